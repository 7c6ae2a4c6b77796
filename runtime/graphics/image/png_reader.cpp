// PNG images through libpng, fed from a DataStream by a read callback.
#include <png.h>

#include <csetjmp>
#include <cstring>

#include "runtime/graphics/image/image_codec_glue.h"
#include "runtime/graphics/image/image_loader.h"
#include "runtime/graphics/image/image_stream_read.h"
#include "runtime/platform/core/tracked_heap.h"

namespace {

// Deflate, the only compression PNG has, gives at most 1032 bytes for each byte it reads (a
// match of 258 bytes coded in two bits).
constexpr int64_t kMaxDeflateExpansion = 1032;

// libpng's own blocks come from the tracked heap, so that what a file makes it allocate is
// counted with the rest and a block it keeps is listed.
png_voidp AllocPngBlock(png_structp, png_alloc_size_t size) {
  return AllocTracked(size, __FILE__, __LINE__);
}
void FreePngBlock(png_structp, png_voidp block) { FreeTracked(block); }

// Everything that must outlive a jump back out of libpng: kept out of the frame that sets the
// jump buffer, so nothing is left indeterminate by the jump.
struct PngDecode {
  png_structp png;
  png_infop info;
  PngReadStream io;
  uint8_t* pixels;
  png_bytep* rows;
};

// One byte per pixel of grey becomes the grey palette; grey with alpha keeps two bytes, whose
// first is read for all three colours and whose alpha byte is not used.
PixelFormat GreyWithAlphaFormat() {
  PixelFormat f{};
  f.BitsPerPixel = 16;
  f.BytesPerPixel = 2;
  f.RedWidth = f.GreenWidth = f.BlueWidth = 8;
  f.RedMask = f.GreenMask = f.BlueMask = 0xFF;
  f.SpareMask = 0xFF00;
  f.SpareShift = 8;
  f.SpareWidth = 8;
  return f;
}

int DecodePngBody(PngDecode* d, DataStream* stream, GraphImage* image) {
  png_structp png = d->png;
  png_infop info = d->info;
  SetPngReadStream(png, &d->io, stream);
  png_set_sig_bytes(png, 0);
  png_read_info(png, info);
  png_uint_32 width = 0, height = 0;
  int bitDepth = 0, colourType = 0, interlace = 0;
  png_get_IHDR(png, info, &width, &height, &bitDepth, &colourType, &interlace, nullptr, nullptr);
  if (!ImageSizeAllowed(width, height, int64_t{width} * 4)) return -1;
  // The samples the file stores, without the filter bytes, cannot come from less data than
  // deflate needs for them: a header claiming more is refused before the rows are allocated.
  const int64_t sampleBytes = int64_t{width} * height * png_get_channels(png, info) * bitDepth / 8;
  if (sampleBytes > kMaxDeflateExpansion * d->io.DataSize) return -1;

  png_set_strip_16(png);
  png_set_packing(png);
  png_set_packswap(png);
  bool expanded = false;
  if ((colourType == PNG_COLOR_TYPE_GRAY && bitDepth <= 8) ||
      png_get_valid(png, info, PNG_INFO_tRNS)) {
    png_set_expand(png);
    expanded = true;
  }
  png_set_bgr(png);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  const size_t rowBytes = png_get_rowbytes(png, info);
  const int channels = png_get_channels(png, info);
  if (!ImageSizeAllowed(width, height, static_cast<int64_t>(rowBytes))) return -1;

  d->pixels = static_cast<uint8_t*>(AllocTracked(rowBytes * height, __FILE__, __LINE__));
  d->rows = static_cast<png_bytep*>(AllocTracked(sizeof(png_bytep) * height, __FILE__, __LINE__));
  if (!d->pixels || !d->rows) return -1;
  for (png_uint_32 y = 0; y < height; ++y) d->rows[y] = d->pixels + y * rowBytes;
  png_read_image(png, d->rows);
  png_read_end(png, nullptr);

  PixelFormat format{};
  if (colourType == PNG_COLOR_TYPE_PALETTE && !expanded) {
    SetupPalettePixelFormat(&format);
    png_colorp palette = nullptr;
    int count = 0;
    // Only the entries the file has; the rest stay black.
    if (png_get_PLTE(png, info, &palette, &count) != 0)
      for (int i = 0; i < count && i < 256; ++i)
        format.Palette[i] = PaletteEntry{palette[i].blue, palette[i].green, palette[i].red, 0};
  } else if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA) {
    if (channels == 1)
      SetupGrayPalettePixelFormat(&format);
    else
      format = GreyWithAlphaFormat();
  } else if (channels == 4) {
    SetupARGB8PixelFormat(&format);
  } else {
    SetupRGB8PixelFormat(&format);
  }
  SetLoadedImage(image, format, static_cast<int>(width), static_cast<int>(height),
                 static_cast<int>(rowBytes), d->pixels);
  d->pixels = nullptr;
  return 0;
}

// Any libpng error comes back here with -1.
int DecodePng(PngDecode* d, DataStream* stream, GraphImage* image) {
  if (setjmp(png_jmpbuf(d->png))) return -1;
  return DecodePngBody(d, stream, image);
}

}  // namespace

void PngReadCallback(png_structp png, png_bytep buffer, png_size_t length) {
  auto* io = static_cast<PngReadStream*>(png_get_io_ptr(png));
  const int position = StreamTell(io->Stream);
  if (position < 0 || static_cast<int64_t>(io->DataEnd) - position < static_cast<int64_t>(length) ||
      !StreamReadExact(io->Stream, buffer, length))
    png_error(png, "Read Error");
  // libpng sizes a chunk's buffer by its length field before it reads the data, and warns
  // only of a length past its limits: a chunk (length, type, data and CRC) that cannot end
  // inside the data is refused as soon as its length is read.
  const int64_t end = int64_t{position} + static_cast<int64_t>(length);
  for (int64_t at = io->NextChunk + io->LengthBytesRead; at >= position && at < end;
       at = io->NextChunk + io->LengthBytesRead) {
    io->NextLength = io->NextLength << 8 | buffer[at - position];
    if (++io->LengthBytesRead < 4) continue;
    if (int64_t{io->NextLength} > int64_t{io->DataEnd} - io->NextChunk - 12)
      png_error(png, "Chunk longer than the data");
    io->NextChunk += 12 + int64_t{io->NextLength};
    io->NextLength = 0;
    io->LengthBytesRead = 0;
  }
}

void SetPngReadStream(png_structp png, PngReadStream* record, DataStream* stream) {
  record->Stream = stream;
  const int start = StreamTell(stream);
  const int length = StreamLength(stream);
  record->DataSize = start >= 0 && length >= start ? length - start : 0;
  record->DataEnd = (start >= 0 ? start : 0) + record->DataSize;
  // The first chunk follows the 8-byte signature.
  record->NextChunk = int64_t{start >= 0 ? start : 0} + 8;
  record->NextLength = 0;
  record->LengthBytesRead = 0;
  png_set_read_fn(png, record, &PngReadCallback);
}

int LoadPngImage(DataStream* stream, GraphImage* image) {
  PngDecode d{};
  d.png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, nullptr, &PngQuietError, &PngQuietWarning,
                                   nullptr, &AllocPngBlock, &FreePngBlock);
  if (!d.png) return -1;
  d.info = png_create_info_struct(d.png);
  if (!d.info) {
    png_destroy_read_struct(&d.png, nullptr, nullptr);
    return -1;
  }
#ifdef PNG_MAXIMUM_INFLATE_WINDOW
  // Old encoders wrote zlib headers naming a smaller window than their data reach back into;
  // zlib itself reads such data with its full window, and so do we.
  png_set_option(d.png, PNG_MAXIMUM_INFLATE_WINDOW, PNG_OPTION_ON);
#endif
  // Nothing but the image is kept: every ancillary chunk but tRNS (text, profiles, palettes
  // of suggestions, ...) is read over rather than allocated and decoded.
  png_set_keep_unknown_chunks(d.png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
  const int result = DecodePng(&d, stream, image);
  FreeTracked(d.rows);
  FreeTracked(d.pixels);
  png_destroy_read_struct(&d.png, &d.info, nullptr);
  if (result != 0) std::memset(image, 0, sizeof *image);
  return result;
}
