// Image files made in memory for tests, tools and the fuzz corpus.
#include "tools/lib/image_file_fixtures.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include <jpeglib.h>
#include <zlib.h>

namespace {

// Writes the low 16 bits of v little-endian and drops the rest, so 0x1234 becomes the bytes 34 12.
void Put16(ByteString* out, uint32_t v) {
  out->push_back(static_cast<uint8_t>(v));
  out->push_back(static_cast<uint8_t>(v >> 8));
}

// The low half goes first, which makes the four bytes little-endian in all.
void Put32(ByteString* out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// Overwrites four bytes in place, little-endian, so at + 4 must already lie within the string.
void Set32(ByteString* out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) (*out)[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

void Append(ByteString* out, const ByteString& more) {
  out->insert(out->end(), more.begin(), more.end());
}

}  // namespace

// The width is taken from the first row, and every row must hold at least that many values. The
// stride is the row's bit count rounded up to a 32-bit word, in bytes: 5 pixels at 4 bits are 20
// bits, giving (20 + 31) / 32 * 4 = 4 bytes; at 24 bits they are 120 bits, giving 16 bytes.
ByteString PackDibRows(const std::vector<std::vector<uint32_t>>& rows, int bits, bool topDown) {
  if (rows.empty()) return {};
  const size_t width = rows[0].size();
  const size_t stride = (width * bits + 31) / 32 * 4;
  ByteString out(stride * rows.size(), 0);
  for (size_t r = 0; r < rows.size(); ++r) {
    // Bottom-up storage puts the first given row into the last stored row.
    uint8_t* row = out.data() + (topDown ? r : rows.size() - 1 - r) * stride;
    for (size_t x = 0; x < width; ++x) {
      const uint32_t v = rows[r][x];
      if (bits < 8) {
        const size_t bit = x * bits;
        // The shift puts the leftmost pixel in the byte's high bits. At 4 bits, x = 0 shifts by 4
        // into the high nibble and x = 1 shifts by 0 into the low one. Each value is expected to
        // fit in `bits`.
        row[bit / 8] |= static_cast<uint8_t>(v << (8 - bits - bit % 8));
      } else {
        // Depths of 8 bits and more write bits / 8 bytes, low byte first, so 24 bits give 3 bytes
        // for each pixel.
        for (int b = 0; b < bits / 8; ++b)
          row[x * (bits / 8) + b] = static_cast<uint8_t>(v >> (8 * b));
      }
    }
  }
  return out;
}

// The info header's fields follow the 40-byte BITMAPINFOHEADER order: size, width, height, one
// plane, bit count, compression, image size, 2835 pixels a metre both ways (72 dpi), colours used
// and zero colours important.
ByteString MakeBmpFile(const BmpFileLayout& layout, const ByteString& pixelData) {
  ByteString info;
  Put32(&info, layout.headerSize);
  Put32(&info, static_cast<uint32_t>(layout.width));
  Put32(&info, static_cast<uint32_t>(layout.height));
  Put16(&info, 1);
  Put16(&info, layout.bitCount);
  Put32(&info, layout.compression);
  Put32(&info, static_cast<uint32_t>(pixelData.size()));
  Put32(&info, 2835);
  Put32(&info, 2835);
  Put32(&info, layout.colorsUsed);
  Put32(&info, 0);
  // A header of 52 bytes or more has room for three masks at offsets 40 to 51, so the masks are
  // overwritten there. A shorter header gets them appended after it, as BI_BITFIELDS masks follow
  // a 40-byte header.
  const bool masksInside = layout.headerSize >= 52;
  // Zero-fills a longer header or cuts a shorter one. Either way the masks and palette begin
  // exactly at headerSize.
  info.resize(layout.headerSize, 0);
  for (size_t i = 0; i < layout.masks.size(); ++i) {
    if (masksInside)
      Set32(&info, 40 + 4 * i, layout.masks[i]);
    else
      Put32(&info, layout.masks[i]);
  }
  // Each entry is 0x00RRGGBB written little-endian, giving B, G, R, 0; the top byte is cleared.
  for (uint32_t c : layout.palette) Put32(&info, c & 0xFFFFFF);

  // The 14-byte file header: the signature, the total file size, a reserved zero, and the pixel
  // offset past the info header with its masks and palette.
  ByteString file = {'B', 'M'};
  Put32(&file, static_cast<uint32_t>(14 + info.size() + pixelData.size()));
  Put32(&file, 0);
  Put32(&file, static_cast<uint32_t>(14 + info.size()));
  Append(&file, info);
  Append(&file, pixelData);
  return file;
}

ByteString MakeTgaFile(const TgaFileLayout& layout, const ByteString& pixelData) {
  const bool mapped = layout.imageType == 1 || layout.imageType == 9;
  ByteString file;
  file.push_back(static_cast<uint8_t>(layout.id.size()));
  // The colour map type is 1 for the colour-mapped types 1 and 9, and also whenever a map is
  // supplied with another type.
  file.push_back(mapped || !layout.colourMap.empty() ? 1 : 0);
  file.push_back(static_cast<uint8_t>(layout.imageType));
  Put16(&file, static_cast<uint32_t>(layout.mapFirst));
  Put16(&file, static_cast<uint32_t>(layout.mapLength));
  file.push_back(static_cast<uint8_t>(layout.mapEntryBits));
  Put16(&file, static_cast<uint32_t>(layout.xOrigin));
  Put16(&file, static_cast<uint32_t>(layout.yOrigin));
  Put16(&file, static_cast<uint32_t>(layout.width));
  Put16(&file, static_cast<uint32_t>(layout.height));
  file.push_back(static_cast<uint8_t>(layout.depth));
  file.push_back(static_cast<uint8_t>(layout.descriptor));
  Append(&file, layout.id);
  Append(&file, layout.colourMap);
  Append(&file, pixelData);
  // The footer is 26 bytes: two zero offsets, then the 17-character signature and its NUL.
  if (layout.footer) {
    Put32(&file, 0);  // no extension area
    Put32(&file, 0);  // no developer area
    const char signature[] = "TRUEVISION-XFILE.";
    file.insert(file.end(), signature, signature + sizeof signature);  // with its NUL
  }
  return file;
}

// A trailing partial element is ignored. A run packet is 0x80 | (n - 1) followed by one element; a
// raw packet is n - 1 followed by n elements.
ByteString EncodeTgaRuns(const ByteString& elements, int elementBytes) {
  const size_t count = elements.size() / elementBytes;
  auto same = [&](size_t a, size_t b) {
    return std::memcmp(&elements[a * elementBytes], &elements[b * elementBytes], elementBytes) == 0;
  };
  ByteString out;
  size_t i = 0;
  while (i < count) {
    size_t run = 1;
    while (i + run < count && run < 128 && same(i, i + run)) ++run;
    // A run needs at least two equal elements; a single element falls through to a raw packet.
    if (run >= 2) {
      out.push_back(static_cast<uint8_t>(0x80 | (run - 1)));
      out.insert(out.end(), elements.begin() + i * elementBytes,
                 elements.begin() + (i + 1) * elementBytes);
      i += run;
      continue;
    }
    size_t raw = 1;
    // A raw packet stops before a pair of equal elements so that the pair can open the next run.
    // With one-byte elements A B C C: A differs from B, so raw grows to 2 and stops at the C C
    // pair, giving 01 A B. The next pass makes the run 81 C.
    while (i + raw < count && raw < 128 && !(i + raw + 1 < count && same(i + raw, i + raw + 1)))
      ++raw;
    out.push_back(static_cast<uint8_t>(raw - 1));
    out.insert(out.end(), elements.begin() + i * elementBytes,
               elements.begin() + (i + raw) * elementBytes);
    i += raw;
  }
  return out;
}

// h is the 124-byte header that follows the magic. The flags are caps 0x1, height 0x2, width 0x4
// and pixel format 0x1000. Mip counts add 0x20000, a pitch adds 0x8 and a fourCC adds the
// linear-size flag 0x80000.
ByteString MakeDdsFile(const DdsFileLayout& layout, const ByteString& data) {
  ByteString h(124, 0);
  uint32_t flags = 0x1 | 0x2 | 0x4 | 0x1000;
  if (layout.mipCount > 0) flags |= 0x20000;
  if (layout.pitch != 0) flags |= 0x8;
  if (layout.fourCC) flags |= 0x80000;
  Set32(&h, 0, 124);
  Set32(&h, 4, flags);
  Set32(&h, 8, static_cast<uint32_t>(layout.height));
  Set32(&h, 12, static_cast<uint32_t>(layout.width));
  // This field holds the given pitch if there is one, else the whole data size as the linear size
  // of a compressed file, else 0.
  Set32(&h, 16,
        static_cast<uint32_t>(layout.pitch != 0
                                  ? layout.pitch
                                  : (layout.fourCC ? static_cast<int>(data.size()) : 0)));
  Set32(&h, 24, static_cast<uint32_t>(layout.mipCount));
  // The pixel format begins at offset 72 with its size, 32. The fourCC flag 0x4 is followed by
  // four bytes read from fourCC. Otherwise the RGB flag 0x40 is set, plus alpha 0x1 when an alpha
  // mask is set, followed by the bit count at 84 and the four masks at 88.
  Set32(&h, 72, 32);
  if (layout.fourCC) {
    Set32(&h, 76, 0x4);
    std::memcpy(&h[80], layout.fourCC, 4);
  } else {
    Set32(&h, 76, 0x40 | (layout.masks[3] ? 0x1 : 0));
    Set32(&h, 84, static_cast<uint32_t>(layout.bitCount));
    for (int i = 0; i < 4; ++i) Set32(&h, 88 + 4 * i, layout.masks[i]);
  }
  // The caps word at 104 always has the texture bit, and for mipmapped files also the complex 0x8
  // and mipmap 0x400000 bits.
  Set32(&h, 104, 0x1000 | (layout.mipCount > 0 ? 0x8 | 0x400000 : 0));
  ByteString file;
  file.reserve(4 + h.size() + data.size());
  Append(&file, ByteString{'D', 'D', 'S', ' '});
  Append(&file, h);
  Append(&file, data);
  return file;
}

// A 16-byte header of the tag, depth code, width and height, each little-endian, followed by the
// data unchanged.
ByteString MakeBgraFile(uint32_t depthCode, uint32_t width, uint32_t height,
                        const ByteString& data) {
  ByteString file = {'B', 'G', 'R', 'A'};
  Put32(&file, depthCode);
  Put32(&file, width);
  Put32(&file, height);
  Append(&file, data);
  return file;
}

namespace {

// libpng's write callback appends each block to the ByteString set as the io pointer.
void PngToVector(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<ByteString*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

// Jumps back to the setjmp in WritePng instead of returning, which libpng's error handlers must
// not do. The message is dropped.
void PngFixtureError(png_structp png, png_const_charp) { png_longjmp(png, 1); }

bool WritePng(png_structp png, png_infop info, const PngFileLayout& layout,
              const std::vector<ByteString>& rows, ByteString* out) {
  // Any libpng error raised by the calls below lands here and reports failure, so setjmp must come
  // before them in this frame.
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, out, &PngToVector, nullptr);
  png_set_IHDR(png, info, static_cast<png_uint_32>(layout.width),
               static_cast<png_uint_32>(layout.height), layout.bitDepth, layout.colourType,
               layout.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> palette;
  for (uint32_t c : layout.palette)
    palette.push_back(png_color{static_cast<png_byte>(c >> 16), static_cast<png_byte>(c >> 8),
                                static_cast<png_byte>(c)});
  // PLTE is written only when a palette is given, and a palette tRNS only when alphas are given.
  if (!palette.empty()) png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
  if (!layout.transparency.empty())
    png_set_tRNS(png, info, layout.transparency.data(),
                 static_cast<int>(layout.transparency.size()), nullptr);
  if (layout.transparentGrey >= 0) {
    png_color_16 grey{};
    grey.gray = static_cast<png_uint_16>(layout.transparentGrey);
    png_set_tRNS(png, info, nullptr, 0, &grey);
  }
  png_write_info(png, info);
  std::vector<png_bytep> pointers;
  // libpng writes from row pointers. rows must hold height rows of the packed length, and for an
  // interlaced image png_write_image makes the Adam7 passes from these same rows.
  for (const ByteString& row : rows) pointers.push_back(const_cast<png_bytep>(row.data()));
  png_write_image(png, pointers.data());
  png_write_end(png, nullptr);
  return true;
}

// The manager must stay the first member so that the err pointer libjpeg holds can be cast back to
// the whole struct to reach the jump buffer.
struct JpegFixtureError {
  jpeg_error_mgr manager;
  jmp_buf jump;
};

// Replaces libjpeg's default error_exit, which ends the process, with a jump back into WriteJpeg
// or ReadJpeg.
void JpegFixtureExit(j_common_ptr info) {
  longjmp(reinterpret_cast<JpegFixtureError*>(info->err)->jump, 1);
}

bool WriteJpeg(jpeg_compress_struct* info, int width, int height, int components,
               const ByteString& samples, const JpegFileOptions& options, unsigned char** buffer,
               unsigned long* size) {
  if (setjmp(reinterpret_cast<JpegFixtureError*>(info->err)->jump)) return false;
  jpeg_create_compress(info);
  jpeg_mem_dest(info, buffer, size);
  info->image_width = static_cast<JDIMENSION>(width);
  info->image_height = static_cast<JDIMENSION>(height);
  info->input_components = components;
  // Any component count other than 1 or 3 is taken as CMYK.
  info->in_color_space = components == 1 ? JCS_GRAYSCALE : components == 3 ? JCS_RGB : JCS_CMYK;
  jpeg_set_defaults(info);
  // TRUE forces baseline quantisation tables, keeping every entry within 8 bits.
  jpeg_set_quality(info, options.quality, TRUE);
  info->optimize_coding = options.optimizeCoding ? TRUE : FALSE;
  // Setting luma to 1 x 1 makes its sampling equal to the chroma's, so no chroma is subsampled.
  if (options.fullChroma) info->comp_info[0].h_samp_factor = info->comp_info[0].v_samp_factor = 1;
  if (options.progressive) jpeg_simple_progression(info);
  std::vector<jpeg_scan_info> script;
  for (const JpegScan& scan : options.scans) {
    jpeg_scan_info s{};
    s.comps_in_scan = static_cast<int>(scan.components.size());
    std::copy(scan.components.begin(), scan.components.end(), s.component_index);
    s.Ss = scan.first;
    s.Se = scan.last;
    s.Ah = scan.high;
    s.Al = scan.low;
    script.push_back(s);
  }
  // A given script replaces the simple progression. It is read during compression, so the vector
  // must live until jpeg_finish_compress, which it does.
  if (!script.empty()) {
    info->scan_info = script.data();
    info->num_scans = static_cast<int>(script.size());
  }
  jpeg_start_compress(info, TRUE);
  // Rows are handed over one at a time from the interleaved samples, which must hold width x
  // height x components bytes.
  while (info->next_scanline < info->image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(
        &samples[static_cast<size_t>(info->next_scanline) * width * components]);
    jpeg_write_scanlines(info, &row, 1);
  }
  jpeg_finish_compress(info);
  return true;
}

bool ReadJpeg(jpeg_decompress_struct* info, const ByteString& jpeg, JpegDecoded* out) {
  if (setjmp(reinterpret_cast<JpegFixtureError*>(info->err)->jump)) return false;
  jpeg_create_decompress(info);
  jpeg_mem_src(info, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
  jpeg_read_header(info, TRUE);
  jpeg_start_decompress(info);
  // Output dimensions are known only after jpeg_start_decompress.
  out->width = static_cast<int>(info->output_width);
  out->height = static_cast<int>(info->output_height);
  out->components = info->output_components;
  const size_t rowBytes = static_cast<size_t>(out->width) * out->components;
  out->samples.resize(rowBytes * out->height);
  while (info->output_scanline < info->output_height) {
    JSAMPROW row = &out->samples[rowBytes * info->output_scanline];
    jpeg_read_scanlines(info, &row, 1);
  }
  jpeg_finish_decompress(info);
  return true;
}

uint32_t GetBe32(const ByteString& b, size_t at) {
  return static_cast<uint32_t>(b[at]) << 24 | static_cast<uint32_t>(b[at + 1]) << 16 |
         static_cast<uint32_t>(b[at + 2]) << 8 | b[at + 3];
}

void SetBe32(ByteString* b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) (*b)[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

void AppendBe32(ByteString* out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<uint8_t>(v >> (24 - 8 * i)));
}

// Inflates a whole zlib stream with the given windowBits (0: the window its header names),
// handing out `step` bytes a call. zlib reaches back into what the same call wrote without its
// window, so only a step of 1 reaches back through the window alone, as a reader that takes a
// row at a time does.
bool InflateZlib(const ByteString& stream, int windowBits, size_t step, ByteString* out) {
  z_stream z{};
  if (inflateInit2(&z, windowBits) != Z_OK) return false;
  z.next_in = const_cast<Bytef*>(stream.data());
  z.avail_in = static_cast<uInt>(stream.size());
  uint8_t chunk[4096];
  // The step is clamped to the 4096-byte chunk.
  step = step < sizeof chunk ? step : sizeof chunk;
  int ret;
  do {
    z.next_out = chunk;
    z.avail_out = static_cast<uInt>(step);
    ret = inflate(&z, Z_NO_FLUSH);
    // Only the bytes this call produced are appended.
    out->insert(out->end(), chunk, chunk + (step - z.avail_out));
  } while (ret == Z_OK);
  inflateEnd(&z);
  return ret == Z_STREAM_END;
}

// Replaces the IDAT chunks of a PNG file with one whose zlib stream names a window of
// 2^windowBits bytes while its deflate data are made with the full window.
void NarrowZlibWindowHeader(ByteString* file, int windowBits) {
  // 15 would be the full window and narrow nothing; values below 8 cannot be written in the
  // header.
  if (windowBits < 8 || windowBits > 14) throw std::invalid_argument("PNG header window bits");
  ByteString out(file->begin(), file->begin() + 8), stream;
  size_t idatAt = 0;
  // Each chunk is a length, a type, the data and a CRC, 12 + length bytes. Every chunk but IDAT is
  // copied whole, and all IDAT data are joined into one zlib stream. idatAt is the place of the
  // first IDAT in out; since out starts with the 8-byte signature, 0 can only mean that none was
  // found.
  for (size_t at = 8; at + 12 <= file->size();) {
    const uint32_t length = GetBe32(*file, at);
    const auto chunk = file->begin() + static_cast<ptrdiff_t>(at);
    if (std::memcmp(&(*file)[at + 4], "IDAT", 4) == 0) {
      if (idatAt == 0) idatAt = out.size();
      stream.insert(stream.end(), chunk + 8, chunk + 8 + length);
    } else {
      out.insert(out.end(), chunk, chunk + 12 + length);
    }
    at += 12 + length;
  }
  ByteString raw;
  // Recovers the filtered scanlines with the full window.
  if (idatAt == 0 || !InflateZlib(stream, 15, 4096, &raw))
    throw std::runtime_error("PNG fixture IDAT");

  z_stream z{};
  // A raw deflate stream (windowBits -15) carries no zlib header, so a header naming the narrow
  // window can be written by hand in front of it.
  if (deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("PNG fixture deflate");
  // deflateBound gives room enough for a single Z_FINISH call to finish the stream.
  ByteString deflated(deflateBound(&z, static_cast<uLong>(raw.size())));
  z.next_in = raw.data();
  z.avail_in = static_cast<uInt>(raw.size());
  z.next_out = deflated.data();
  z.avail_out = static_cast<uInt>(deflated.size());
  const int ret = deflate(&z, Z_FINISH);
  deflated.erase(deflated.end() - z.avail_out, deflated.end());
  deflateEnd(&z);
  if (ret != Z_STREAM_END) throw std::runtime_error("PNG fixture deflate");

  // CMF holds the window as CINFO = windowBits - 8 in its high nibble, with method 8. FLG makes
  // CMF x 256 + FLG a multiple of 31. For windowBits 14, CMF is 0x68 = 104, 104 x 256 = 26624
  // leaves 26 mod 31, so FLG is 5.
  const uint8_t cmf = static_cast<uint8_t>((windowBits - 8) << 4 | Z_DEFLATED);
  const uint8_t flg = static_cast<uint8_t>((31 - (cmf << 8) % 31) % 31);
  ByteString idat = {'I', 'D', 'A', 'T', cmf, flg};
  Append(&idat, deflated);
  // The zlib trailer is the Adler-32 of the uncompressed data, big-endian.
  AppendBe32(&idat, static_cast<uint32_t>(adler32(1, raw.data(), static_cast<uInt>(raw.size()))));
  // The file must be one that the window its header names cannot inflate.
  ByteString check;
  // windowBits 0 takes the header's narrow window, and step 1 makes every back-reference go
  // through it alone. If that still inflates, the file tests nothing.
  if (InflateZlib(ByteString(idat.begin() + 4, idat.end()), 0, 1, &check))
    throw std::invalid_argument("PNG image data reach no further back than the header's window");

  ByteString chunk;
  // The length field excludes the type; the CRC covers the type and data.
  AppendBe32(&chunk, static_cast<uint32_t>(idat.size() - 4));
  Append(&chunk, idat);
  AppendBe32(&chunk, static_cast<uint32_t>(crc32(0, idat.data(), static_cast<uInt>(idat.size()))));
  // The single new IDAT takes the first one's place, so IEND and any later chunks still follow it.
  out.insert(out.begin() + static_cast<ptrdiff_t>(idatAt), chunk.begin(), chunk.end());
  *file = std::move(out);
}

}  // namespace

ByteString MakePngFile(const PngFileLayout& layout, const std::vector<ByteString>& rows) {
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, &PngFixtureError, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  ByteString out;
  const bool ok = png && info && WritePng(png, info, layout, rows, &out);
  // The structs are destroyed before any throw, on success and failure alike.
  png_destroy_write_struct(&png, &info);
  if (!ok) throw std::runtime_error("PNG fixture could not be written");
  // The window narrowing rewrites the finished file, after libpng is done with it.
  if (layout.headerWindowBits != 0) NarrowZlibWindowHeader(&out, layout.headerWindowBits);
  return out;
}

ByteString MakeJpegFile(int width, int height, int components, const ByteString& samples,
                        int quality) {
  JpegFileOptions options;
  options.quality = quality;
  return MakeJpegFile(width, height, components, samples, options);
}

ByteString MakeJpegFile(int width, int height, int components, const ByteString& samples,
                        const JpegFileOptions& options) {
  jpeg_compress_struct info;
  std::memset(&info, 0, sizeof info);
  JpegFixtureError errors;
  info.err = jpeg_std_error(&errors.manager);
  errors.manager.error_exit = &JpegFixtureExit;
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  const bool ok = WriteJpeg(&info, width, height, components, samples, options, &buffer, &size);
  jpeg_destroy_compress(&info);
  ByteString out;
  // jpeg_mem_dest allocates the buffer with malloc, so it is copied out and freed here on either
  // path.
  if (ok) out.assign(buffer, buffer + size);
  std::free(buffer);
  if (!ok) throw std::runtime_error("JPEG fixture could not be written");
  return out;
}

// The first scan holds the DC coefficients of all components interleaved. Each of the first
// acComponents components then gets 63 one-coefficient scans, k = 1 to 63. Colour with one AC
// component gives 1 + 63 = 64 scans.
std::vector<JpegScan> JpegOneCoefficientScans(int components, int acComponents) {
  std::vector<JpegScan> scans(1);
  for (int c = 0; c < components; ++c) scans[0].components.push_back(c);
  scans[0].last = 0;
  for (int c = 0; c < acComponents; ++c)
    for (int k = 1; k < 64; ++k) scans.push_back({{c}, k, k, 0, 0});
  return scans;
}

namespace {

// A band's first scan at Al = top, then a refinement for each lower bit.
void AddEveryBitOfBand(std::vector<JpegScan>* scans, const std::vector<int>& components, int first,
                       int last, int top) {
  // The first scan sends the band's bits above Al = top. Each refinement then has Ah = bit and Al
  // = bit - 1, so a top of 10 makes 11 scans.
  scans->push_back({components, first, last, 0, top});
  for (int bit = top; bit > 0; --bit) scans->push_back({components, first, last, bit, bit - 1});
}

}  // namespace

std::vector<JpegScan> JpegEveryBitScans(int components) {
  // The encoder's largest Al is 10: a DC coefficient of 8-bit samples has 11 bits besides its
  // sign, an AC coefficient 10.
  std::vector<JpegScan> scans;
  // The colour case lists components 0, 1 and 2 and so assumes three components.
  AddEveryBitOfBand(&scans, components == 1 ? std::vector<int>{0} : std::vector<int>{0, 1, 2}, 0, 0,
                    10);
  struct Band {
    int component, first, last;
  };
  // Each table covers coefficients 1 to 63 in eight bands: the grey one in eight luma bands, the
  // colour one in four luma bands and two for each chroma. At top 9 each band takes 10 scans, so
  // both give 11 + 80 = 91.
  static const Band kGrey[] = {{0, 1, 2},   {0, 3, 5},   {0, 6, 9},   {0, 10, 14},
                               {0, 15, 20}, {0, 21, 27}, {0, 28, 40}, {0, 41, 63}};
  static const Band kColour[] = {{0, 1, 5}, {0, 6, 14},  {0, 15, 27}, {0, 28, 63},
                                 {1, 1, 9}, {1, 10, 63}, {2, 1, 9},   {2, 10, 63}};
  // Both arrays have eight entries and so share one type. The conditional then yields an array,
  // which the range-for needs; changing either length breaks this line.
  for (const Band& b : components == 1 ? kGrey : kColour)
    AddEveryBitOfBand(&scans, {b.component}, b.first, b.last, 9);
  return scans;
}

JpegDecoded DecodeJpegFile(const ByteString& jpeg) {
  jpeg_decompress_struct info;
  std::memset(&info, 0, sizeof info);
  JpegFixtureError errors;
  info.err = jpeg_std_error(&errors.manager);
  errors.manager.error_exit = &JpegFixtureExit;
  JpegDecoded out;
  const bool ok = ReadJpeg(&info, jpeg, &out);
  jpeg_destroy_decompress(&info);
  if (!ok) throw std::runtime_error("libjpeg refused the JPEG file");
  return out;
}

ByteString MakeJpegClaimingSize(int components, bool progressive, int width, int height,
                                size_t size) {
  ByteString samples;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x)
      for (int c = 0; c < components; ++c)
        samples.push_back(static_cast<uint8_t>(30 + x + y + c * 40));
  JpegFileOptions options;
  options.progressive = progressive;
  ByteString file = MakeJpegFile(64, 64, components, samples, options);
  // The frame header's height and width, behind its marker, length and sample precision.
  const uint8_t marker[] = {0xFF, static_cast<uint8_t>(progressive ? 0xC2 : 0xC0)};
  const size_t frame =
      static_cast<size_t>(std::search(file.begin(), file.end(), marker, marker + 2) - file.begin());
  // The marker is followed by a two-byte length, one precision byte, the height and the width, so
  // the fields sit at frame + 5 to frame + 8. A missing marker leaves frame at the file's size and
  // throws here.
  if (frame + 9 > file.size()) throw std::runtime_error("JPEG fixture frame header");
  const uint8_t fields[] = {static_cast<uint8_t>(height >> 8), static_cast<uint8_t>(height),
                            static_cast<uint8_t>(width >> 8), static_cast<uint8_t>(width)};
  std::copy(fields, fields + 4, file.begin() + static_cast<ptrdiff_t>(frame + 5));
  // A COM segment is its marker, a two-byte length counting itself, and the payload, so it spans 4
  // to 65537 bytes. For a 1000-byte file and a size of 4096, the segment is 3096 bytes, with a
  // length of 3094 and 3092 'x' bytes.
  if (size < file.size() + 4 || size > file.size() + 65537)
    throw std::invalid_argument("JPEG fixture size");
  const size_t length = size - file.size();
  ByteString comment = {0xFF, 0xFE, static_cast<uint8_t>((length - 2) >> 8),
                        static_cast<uint8_t>(length - 2)};
  comment.resize(length, 'x');
  // The segment goes right after the SOI marker.
  file.insert(file.begin() + 2, comment.begin(), comment.end());
  return file;
}

ByteString WithJpegLastScanRepeated(const ByteString& jpeg, int times) {
  static const uint8_t kScan[] = {0xFF, 0xDA}, kEnd[] = {0xFF, 0xD9};
  // Entropy-coded data stuff every 0xFF with a 0x00, so FF DA and FF D9 found in the file are real
  // markers. The last of each marks the final scan and the end.
  const auto scan = std::find_end(jpeg.begin(), jpeg.end(), kScan, kScan + 2);
  const auto end = std::find_end(jpeg.begin(), jpeg.end(), kEnd, kEnd + 2);
  if (scan == jpeg.end() || end == jpeg.end() || end < scan)
    throw std::invalid_argument("JPEG fixture without a scan");
  // Each repeat copies the last scan, from its SOS up to the end marker, just before the end
  // marker.
  ByteString out(jpeg.begin(), end);
  for (int i = 0; i < times; ++i) out.insert(out.end(), scan, end);
  out.insert(out.end(), end, jpeg.end());
  return out;
}

std::vector<ByteString> CostlyJpegFiles() {
  // Each entry is a 64 x 64 image claiming a large frame, padded to the last argument's size.
  std::vector<ByteString> files = {MakeJpegClaimingSize(1, true, 4096, 4049, 4096),
                                   MakeJpegClaimingSize(3, true, 4096, 4049, 4096),
                                   MakeJpegClaimingSize(3, false, 8192, 4096, 8192),
                                   MakeJpegClaimingSize(1, true, 8192, 8192, 16384)};
  ByteString samples(64 * 48, 0x40);
  JpegFileOptions options;
  options.progressive = true;
  // The fifth file is a 64 x 48 grey progressive image whose last scan comes 100 more times.
  files.push_back(WithJpegLastScanRepeated(MakeJpegFile(64, 48, 1, samples, options), 100));
  return files;
}

ByteString WithPngChunk(const ByteString& png, const char* type, const ByteString& data,
                        bool afterImage) {
  size_t at = 8;
  // Walks whole chunks to the first IDAT, or to IEND with afterImage, and inserts the new chunk
  // before it.
  while (at + 12 <= png.size() && std::memcmp(&png[at + 4], afterImage ? "IEND" : "IDAT", 4) != 0)
    at += 12 + GetBe32(png, at);
  if (at + 12 > png.size()) throw std::invalid_argument("PNG fixture without image data");
  ByteString chunk;
  AppendBe32(&chunk, static_cast<uint32_t>(data.size()));
  chunk.insert(chunk.end(), type, type + 4);
  Append(&chunk, data);
  // The CRC covers the type and data, which start four bytes into the chunk.
  AppendBe32(&chunk,
             static_cast<uint32_t>(crc32(0, &chunk[4], static_cast<uInt>(data.size() + 4))));
  ByteString file = png;
  file.insert(file.begin() + static_cast<ptrdiff_t>(at), chunk.begin(), chunk.end());
  return file;
}

ByteString MakePngClaimingChunk(const char* type, uint32_t claimedLength, bool afterImage) {
  PngFileLayout layout;
  layout.width = 1;
  layout.height = 1;
  static const char kStart[] = "Comment\0a few bytes";
  // sizeof - 1 drops the literal's own terminating NUL and keeps the embedded one: 19 bytes.
  const ByteString start(kStart, kStart + sizeof kStart - 1);
  const ByteString whole = MakePngFile(layout, {{0x12, 0x34, 0x56}});
  ByteString file = WithPngChunk(whole, type, start, afterImage);
  // Cut behind the data given, and the length field made to claim the rest.
  const size_t chunk =
      static_cast<size_t>(std::search(file.begin(), file.end(), type, type + 4) - file.begin() - 4);
  // Keeps the length, type and data and drops the CRC and everything after.
  file.resize(chunk + 8 + start.size());
  SetBe32(&file, chunk, claimedLength);
  return file;
}

ByteString MakePngClaimingSize(uint32_t width, uint32_t height) {
  PngFileLayout one;
  one.width = 1;
  one.height = 1;
  ByteString file = MakePngFile(one, {{0x12, 0x34, 0x56}});
  // IHDR's width and height, behind the signature and the chunk's length and type.
  SetBe32(&file, 16, width);
  SetBe32(&file, 20, height);
  // Only IHDR's CRC changes, so libpng goes on to check the claimed size.
  RepairPngChunkCrcs(&file);
  return file;
}

std::vector<ByteString> ClaimingPngFiles() {
  std::vector<ByteString> files;
  // Six chunk types claiming 1 GiB each, then a tEXt at 0x7FFFFFFF, the largest length PNG allows,
  // one after the image data, one IDAT and the oversized header: 10 files.
  for (const char* type : {"tEXt", "zTXt", "iTXt", "iCCP", "sPLT", "eXIf"})
    files.push_back(MakePngClaimingChunk(type, 0x40000000, false));
  files.push_back(MakePngClaimingChunk("tEXt", 0x7FFFFFFF, false));
  files.push_back(MakePngClaimingChunk("tEXt", 0x40000000, true));
  files.push_back(MakePngClaimingChunk("IDAT", 0x40000000, false));
  files.push_back(MakePngClaimingSize(8192, 8192));
  return files;
}

void RepairPngChunkCrcs(ByteString* file) {
  ByteString& b = *file;
  size_t at = 8;
  while (at + 12 <= b.size()) {
    const uint32_t length = GetBe32(b, at);
    // The check is written as a subtraction so that it cannot overflow; the loop condition keeps
    // b.size() - at - 12 from wrapping. The walk stops at the first chunk that runs past the end,
    // leaving it and any truncated tail as they were.
    if (length > b.size() - at - 12) return;
    // The CRC covers the type and data, so it starts at at + 4 and spans length + 4 bytes.
    SetBe32(file, at + 8 + length, static_cast<uint32_t>(crc32(0, &b[at + 4], length + 4)));
    at += 12 + length;
  }
}
