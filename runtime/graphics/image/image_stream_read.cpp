// Stream reads and size checks shared by the image loaders.
#include "runtime/graphics/image/image_stream_read.h"

#include <algorithm>
#include <cstring>

#include "runtime/platform/core/tracked_heap.h"

bool ImageSizeAllowed(int64_t width, int64_t height, int64_t pitch) {
  // The && chain forms width * height only once both sides are at most 32768, so the product
  // cannot overflow. For example, 8192 x 8192 = 2^26 passes and 8193 x 8192 fails.
  return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
         width * height <= kMaxImagePixels && pitch > 0 && pitch * height <= kMaxImageBytes;
}

bool CompressedImageSizePlausible(int64_t pixels, int64_t dataBytes) {
  // Images of 65,536 pixels or fewer pass whatever the data size. A 1,000,000-pixel image needs at
  // least 245 bytes, since 244 x 4096 = 999,424 falls short.
  return pixels <= kSmallImagePixels || pixels <= dataBytes * kMaxPixelsPerCompressedByte;
}

int StreamTell(DataStream* stream) { return stream->Functions.Tell(stream->Handle); }

int StreamSeek(DataStream* stream, int offset, int origin) {
  // Any nonzero result from the stream's Seek becomes -1.
  return stream->Functions.Seek(stream->Handle, offset, origin) == 0 ? 0 : -1;
}

int StreamLength(DataStream* stream) {
  const int position = StreamTell(stream);
  if (position < 0 || StreamSeek(stream, 0, 2) != 0) return -1;
  const int length = StreamTell(stream);
  // If restoring the position fails, -1 is returned, and the stream may be left at its end.
  if (StreamSeek(stream, position, 0) != 0) return -1;
  return length;
}

size_t StreamReadUpTo(DataStream* stream, void* buffer, size_t n) {
  if (n == 0) return 0;
  return stream->Functions.Read(buffer, 1, n, stream->Handle);
}

bool StreamReadExact(DataStream* stream, void* buffer, size_t n) {
  return StreamReadUpTo(stream, buffer, n) == n;
}

uint8_t* StreamReadToEnd(DataStream* stream, int end, size_t minimumSize, size_t* size) {
  *size = 0;
  const int position = StreamTell(stream);
  // A failed tell, or an end at or before the position, gives null with *size left at 0.
  if (position < 0 || end <= position) return nullptr;
  const size_t available = static_cast<size_t>(end - position);
  // For example, 10 bytes left with minimumSize 16 allocates 16, reads 10 and zeroes the last 6. A
  // short read is zeroed from where it stopped.
  const size_t bytes = std::max(available, minimumSize);
  auto* data = static_cast<uint8_t*>(AllocTracked(bytes, __FILE__, __LINE__));
  if (!data) return nullptr;
  const size_t got = StreamReadUpTo(stream, data, available);
  if (got == 0) {
    FreeTracked(data);
    return nullptr;
  }
  std::memset(data + got, 0, bytes - got);
  *size = got;
  return data;
}

void SetLoadedImage(GraphImage* image, const PixelFormat& format, int width, int height, int pitch,
                    uint8_t* pixels) {
  image->Format = format;
  image->Width = width;
  image->Height = height;
  image->Pitch = pitch;
  image->Pixels = pixels;
  image->MipLevels = 0;
}
