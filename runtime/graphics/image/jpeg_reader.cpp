// JPEG images through libjpeg, fed from a DataStream by a source manager.
#include <cstring>

#include "runtime/graphics/image/image_codec_glue.h"
#include "runtime/graphics/image/image_loader.h"
#include "runtime/graphics/image/image_stream_read.h"
#include "runtime/platform/core/tracked_heap.h"

namespace {

// The precision to which each coefficient of each component has come so far, as the standard
// has a file send it: a band's first scan (Ah 0) brings its coefficients to Al, and each later
// scan of the band brings them one bit lower, from Ah = that Al. Every scan passes over all the
// blocks of its components whatever it holds, and a scan of nothing but runs of empty blocks
// costs a few bytes: a scan bringing no bit that has not come (a band sent again, a refinement
// out of turn) is refused as it starts. A sequential file's scan brings its components whole.
// Each coefficient then comes in 14 scans at most (Al 13 down to 0), so that however many scans
// a file has, they pass over each block at most 64 x 14 times: over a large picture, whose
// blocks are no more than its file's bits (JpegBlocksPlausible), about 7,200 block passes for
// each byte of the file.
constexpr int8_t kNotSent = -1;

struct JpegProgression {
  jpeg_progress_mgr Monitor;  // first: the library calls it with the record
  int CheckedScan;
  int8_t SentTo[MAX_COMPONENTS][DCTSIZE2];  // the Al each coefficient has come to, or kNotSent
};

// Everything that must outlive a jump back out of libjpeg, kept out of the frame that sets
// the jump buffer.
struct JpegDecode {
  jpeg_decompress_struct info;
  JpegErrorManager errors;
  JpegProgression progression;
  uint8_t* pixels;
};

int64_t ComponentBlocks(const jpeg_component_info* component) {
  return int64_t{component->width_in_blocks} * component->height_in_blocks;
}

int64_t ImageBlocks(const jpeg_decompress_struct* info) {
  int64_t blocks = 0;
  for (int i = 0; i < info->num_components; ++i) blocks += ComponentBlocks(&info->comp_info[i]);
  return blocks;
}

// Every block of every component costs a Huffman-coded file at least one bit, the code of its
// DC difference in the first scan that holds the component (common encoders spend two at
// least: an end-of-block code too, or a DC refinement scan). Data that end early decode as far
// as they go, so a header claiming more blocks than the file has bits would size the rows, and
// in a progressive file 128 bytes of coefficients a block, from a few bytes.
bool JpegBlocksPlausible(const jpeg_decompress_struct* info, int64_t dataBytes) {
  return int64_t{info->image_width} * info->image_height <= kSmallImagePixels ||
         ImageBlocks(info) <= dataBytes * 8;
}

// The progress monitor, called before each row of input: each new scan is checked before any
// of its data are decoded.
void CheckJpegScan(j_common_ptr common) {
  auto* info = reinterpret_cast<j_decompress_ptr>(common);
  auto* progression = reinterpret_cast<JpegProgression*>(info->progress);
  if (info->input_scan_number == progression->CheckedScan) return;
  progression->CheckedScan = info->input_scan_number;
  // The library has checked a progressive scan's own parameters: the DC coefficients or a band
  // of AC coefficients of one component, Al below 14, and a refinement's Al one below its Ah.
  const bool progressive = info->progressive_mode;
  const int first = progressive ? info->Ss : 0;
  const int last = progressive ? info->Se : DCTSIZE2 - 1;
  const int from = progressive && info->Ah != 0 ? info->Ah : kNotSent;
  const int to = progressive ? info->Al : 0;
  for (int i = 0; i < info->comps_in_scan; ++i) {
    int8_t* sent = progression->SentTo[info->cur_comp_info[i]->component_index];
    for (int k = first; k <= last; ++k) {
      if (sent[k] != from) JpegErrorExit(common);
      sent[k] = static_cast<int8_t>(to);
    }
  }
}

void SetJpegProgressionCheck(JpegProgression* progression, j_decompress_ptr info) {
  progression->Monitor.progress_monitor = &CheckJpegScan;
  progression->CheckedScan = 0;
  std::memset(progression->SentTo, kNotSent, sizeof progression->SentTo);
  info->progress = &progression->Monitor;
}

int DecodeJpegBody(JpegDecode* d, DataStream* stream, GraphImage* image) {
  j_decompress_ptr info = &d->info;
  jpeg_create_decompress(info);
  UseTrackedJpegMemory(reinterpret_cast<j_common_ptr>(info));
  const int start = StreamTell(stream);
  const int length = StreamLength(stream);
  const int64_t dataBytes = start >= 0 && length >= start ? length - start : 0;
  SetJpegSourceStream(info, stream);
  jpeg_read_header(info, TRUE);
  if (!ImageSizeAllowed(info->image_width, info->image_height, int64_t{info->image_width} * 3))
    return -1;
  if (!JpegBlocksPlausible(info, dataBytes)) return -1;
  // Grey and colour only: four-component (CMYK) images are refused from the header, before a
  // progressive file's scans are all read in by the start of the decompression.
  jpeg_calc_output_dimensions(info);
  const int components = info->output_components;
  if (components != 1 && components != 3) return -1;
  SetJpegProgressionCheck(&d->progression, info);
  jpeg_start_decompress(info);
  const int width = static_cast<int>(info->output_width);
  const int height = static_cast<int>(info->output_height);
  const size_t rowLength = static_cast<size_t>(width) * components;
  JSAMPARRAY row = (*info->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(info), JPOOL_IMAGE,
                                              static_cast<JDIMENSION>(rowLength), 1);
  d->pixels = static_cast<uint8_t*>(AllocTracked(rowLength * height, __FILE__, __LINE__));
  if (!d->pixels) return -1;
  while (info->output_scanline < info->output_height) {
    uint8_t* out = d->pixels + rowLength * info->output_scanline;
    if (jpeg_read_scanlines(info, row, 1) != 1) return -1;
    if (components == 1) {
      std::memcpy(out, row[0], rowLength);
    } else {
      // R, G, B from the library; B, G, R in memory.
      for (int x = 0; x < width; ++x) {
        out[x * 3] = row[0][x * 3 + 2];
        out[x * 3 + 1] = row[0][x * 3 + 1];
        out[x * 3 + 2] = row[0][x * 3];
      }
    }
  }
  jpeg_finish_decompress(info);
  PixelFormat format{};
  if (components == 1)
    SetupGrayPalettePixelFormat(&format);
  else
    SetupRGB8PixelFormat(&format);
  SetLoadedImage(image, format, width, height, static_cast<int>(rowLength), d->pixels);
  d->pixels = nullptr;
  return 0;
}

// Any libjpeg error comes back here with -1.
int DecodeJpeg(JpegDecode* d, DataStream* stream, GraphImage* image) {
  if (setjmp(d->errors.Jump)) return -1;
  return DecodeJpegBody(d, stream, image);
}

}  // namespace

int LoadJpegImage(DataStream* stream, GraphImage* image) {
  JpegDecode d;
  std::memset(&d, 0, sizeof d);
  d.info.err = SetupJpegErrorManager(&d.errors);
  const int result = DecodeJpeg(&d, stream, image);
  jpeg_destroy_decompress(&d.info);
  FreeTracked(d.pixels);
  if (result != 0) std::memset(image, 0, sizeof *image);
  return result;
}
