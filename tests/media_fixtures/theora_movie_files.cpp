/*
 * Encodes an Ogg Theora movie with libtheora: the headers first, then one flat-coloured frame
 * after another with an optional band of fixed noise at the bottom. OggPager turns the packets
 * into pages, and each data page is tagged with the time its contents are due. When audio is
 * wanted, a matching Vorbis sine comes from EncodeVorbisPages. The file is laid out as both
 * streams' first pages, then the remaining headers, then all data pages stable-sorted by time.
 * WithTheoraFrameClaimed patches the frame size in the identification header and mends the page
 * checksums.
 */
#include "tests/media_fixtures/theora_movie_files.h"

#include <ogg/ogg.h>
#include <theora/theoraenc.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <stdexcept>

#include "tests/media_fixtures/ogg_pager.h"
#include "tests/media_fixtures/sound_signals.h"

namespace {

// Distinct serial numbers keep the two streams apart in the interleaved file.
constexpr uint32_t kVideoSerial = 0x7E0;
constexpr uint32_t kAudioSerial = 0xA0D;
constexpr int kAudioRate = 44100;

struct TimedPage {
  Bytes bytes;
  double time;  // when the last thing it completes is due
};

// The same generator as MakeFaintNoisePcm24, returning its top byte.
uint8_t Noise(uint32_t* state) {
  *state = *state * 1664525u + 1013904223u;
  return static_cast<uint8_t>(*state >> 24);
}

}  // namespace

MovieFrameColor MovieFrameYuv(int frame) {
  // E.g. frame 0 is Y 40, U 104, V 108 and frame 1 is 55, 128, 148; Y repeats every 13 frames, U
  // every 3 and V every 2.
  return {40 + 15 * (frame % 13), 128 + 24 * (frame % 3 - 1), 128 + 20 * (frame % 2 * 2 - 1)};
}

int MovieFlatRows(const TheoraMovieOptions& options) {
  // The loop filter reaches a few rows across the block edge where the band starts.
  return options.NoiseRows > 0 ? std::max(0, options.Height - options.NoiseRows - 8)
                               : options.Height;
}

TheoraMovie EncodeTheoraMovie(const TheoraMovieOptions& o) {
  th_info info;
  th_info_init(&info);
  // The coded frame is rounded up to a multiple of 16 (1080 becomes 1088), while the picture keeps
  // the requested size.
  info.frame_width = static_cast<uint32_t>((o.Width + 15) & ~15);
  info.frame_height = static_cast<uint32_t>((o.Height + 15) & ~15);
  info.pic_width = static_cast<uint32_t>(o.Width);
  info.pic_height = static_cast<uint32_t>(o.Height);
  info.pic_x = 0;
  info.pic_y = 0;
  info.colorspace = TH_CS_UNSPECIFIED;
  info.pixel_fmt = o.PixelFormat;
  info.quality = o.Quality;
  info.keyframe_granule_shift = 6;
  info.fps_numerator = static_cast<uint32_t>(o.FpsNumerator);
  info.fps_denominator = static_cast<uint32_t>(o.FpsDenominator);
  th_enc_ctx* encoder = th_encode_alloc(&info);
  if (!encoder) throw std::runtime_error("th_encode_alloc refused the format");
  uint32_t interval = static_cast<uint32_t>(o.KeyFrameInterval);
  // Forces key frames at the requested interval; KeyFrames later records the frames the encoder
  // actually marked.
  th_encode_ctl(encoder, TH_ENCCTL_SET_KEYFRAME_FREQUENCY_FORCE, &interval, sizeof interval);

  TheoraMovie movie;
  OggPager video(kVideoSerial, o.SegmentsPerPage);
  std::vector<Bytes> videoHeaders;
  std::vector<TimedPage> data;

  th_comment comment;
  th_comment_init(&comment);
  ogg_packet packet;
  // Each header packet is paged as it comes; only the first (n == 0) is flushed at once, so it
  // sits alone on the stream's first page.
  for (int n = 0; th_encode_flushheader(encoder, &comment, &packet) > 0; ++n) {
    video.Add(packet);
    // The identification header alone on the stream's first page.
    if (n == 0)
      for (OggPageBytes& page : video.Flush(false)) videoHeaders.push_back(page.bytes);
  }
  // The remaining headers share the pages flushed here; the flag is true only when no frame will
  // follow.
  for (OggPageBytes& page : video.Flush(o.Frames == 0)) videoHeaders.push_back(page.bytes);
  th_comment_clear(&comment);

  // A pixel format with bit 0 clear halves the chroma planes across, and one with bit 1 clear
  // halves them down.
  const int xShift = !(o.PixelFormat & 1);
  const int yShift = !(o.PixelFormat & 2);
  const int width = static_cast<int>(info.frame_width);
  const int height = static_cast<int>(info.frame_height);
  const int chromaWidth = width >> xShift;
  const int chromaHeight = height >> yShift;
  std::vector<uint8_t> y(static_cast<size_t>(width * height));
  std::vector<uint8_t> u(static_cast<size_t>(chromaWidth * chromaHeight));
  std::vector<uint8_t> v(u.size());
  const int bandTop = o.Height - o.NoiseRows;
  for (int frame = 0; frame < o.Frames; ++frame) {
    const MovieFrameColor c = o.Black ? MovieFrameColor{16, 128, 128} : MovieFrameYuv(frame);
    std::fill(y.begin(), y.end(), static_cast<uint8_t>(c.Y));
    std::fill(u.begin(), u.end(), static_cast<uint8_t>(c.U));
    std::fill(v.begin(), v.end(), static_cast<uint8_t>(c.V));
    // The same noise in every frame: it costs only the key frames.
    uint32_t state = 99;
    for (int row = std::max(0, bandTop); row < o.Height; ++row) {
      for (int x = 0; x < width; ++x) y[static_cast<size_t>(row * width + x)] = Noise(&state);
      for (int x = 0; x < chromaWidth; ++x) {
        // With vertical subsampling, two luma rows map to the same chroma row, and the second
        // overwrites the first.
        const size_t at = static_cast<size_t>((row >> yShift) * chromaWidth + x);
        u[at] = static_cast<uint8_t>(96 + Noise(&state) / 4);
        v[at] = static_cast<uint8_t>(96 + Noise(&state) / 4);
      }
    }
    th_ycbcr_buffer planes = {
        {width, height, width, y.data()},
        {chromaWidth, chromaHeight, chromaWidth, u.data()},
        {chromaWidth, chromaHeight, chromaWidth, v.data()},
    };
    if (th_encode_ycbcr_in(encoder, planes) != 0) throw std::runtime_error("frame refused");
    // The final frame tells the encoder this is the end of the stream; the loop drains every
    // packet the frame produced.
    while (th_encode_packetout(encoder, frame == o.Frames - 1, &packet) > 0) {
      if (th_packet_iskeyframe(&packet) == 1) movie.KeyFrames.push_back(frame);
      video.Add(packet);
    }
    // E.g. 12 frames at 2 per flush write pages after frames 1, 3 … 11; at 10 fps the page after
    // frame 1 is due at 0.2 s.
    if ((frame + 1) % o.FramesPerFlush == 0 || frame == o.Frames - 1) {
      const double time = static_cast<double>(frame + 1) * o.FpsDenominator / o.FpsNumerator;
      for (OggPageBytes& page : video.Flush(frame == o.Frames - 1))
        data.push_back({page.bytes, time});
    }
  }
  th_encode_free(encoder);
  th_info_clear(&info);

  std::vector<OggPageBytes> audio;
  if (o.WithAudio) {
    // Audio as long as the video: 12 frames at 10 fps give 52,920 samples; the 64-bit product
    // avoids overflow.
    const int samples = static_cast<int>(static_cast<int64_t>(o.Frames) * kAudioRate *
                                         o.FpsDenominator / o.FpsNumerator);
    movie.Audio = BytesToSamples16(MakeSinePcm(16, 1, kAudioRate, samples, 440.0, 8000.0));
    audio = EncodeVorbisPages(movie.Audio, 1, kAudioRate, kAudioSerial);
  }

  // Every stream's first page, then the rest of the headers, then the data in time order.
  auto append = [&movie](const Bytes& page) {
    movie.File.insert(movie.File.end(), page.begin(), page.end());
  };
  // The identification page flushed at n == 0 leads the file; this needs at least one header page
  // to exist.
  append(videoHeaders[0]);
  if (!audio.empty()) append(audio[0].bytes);
  for (size_t i = 1; i < videoHeaders.size(); ++i) append(videoHeaders[i]);
  for (size_t i = 1; i < audio.size(); ++i)
    if (audio[i].header) append(audio[i].bytes);
  for (const OggPageBytes& page : audio)
    if (!page.header)
      data.push_back({page.bytes, static_cast<double>(page.granule) / kAudioRate + 1e-9});
  // A stable sort keeps each stream's pages in their own order when their times are equal.
  std::stable_sort(data.begin(), data.end(),
                   [](const TimedPage& a, const TimedPage& b) { return a.time < b.time; });
  for (const TimedPage& page : data) append(page.bytes);
  return movie;
}

TheoraMovie EncodeBlack1080pMovie(int frames) {
  // Fields not named keep the TheoraMovieOptions defaults, such as the key-frame interval of 4.
  return EncodeTheoraMovie({.Frames = frames,
                            .Width = 1920,
                            .Height = 1080,
                            .NoiseRows = 0,
                            .WithAudio = false,
                            .Quality = 0,
                            .Black = true});
}

Bytes WithTheoraFrameClaimed(Bytes movie, int widthInBlocks, int heightInBlocks) {
  static const uint8_t kIdentification[] = {0x80, 't', 'h', 'e', 'o', 'r', 'a'};
  // Finds the identification header by its packet type byte 0x80 followed by "theora".
  const auto header = std::search(movie.begin(), movie.end(), std::begin(kIdentification),
                                  std::end(kIdentification));
  if (header == movie.end()) throw std::invalid_argument("no Theora identification header");
  // Behind the version: the frame in blocks (16 bits each), the picture (24 bits each) and its
  // offset.
  const int width = widthInBlocks * 16, height = heightInBlocks * 16;
  const uint8_t fields[] = {static_cast<uint8_t>(widthInBlocks >> 8),
                            static_cast<uint8_t>(widthInBlocks),
                            static_cast<uint8_t>(heightInBlocks >> 8),
                            static_cast<uint8_t>(heightInBlocks),
                            static_cast<uint8_t>(width >> 16),
                            static_cast<uint8_t>(width >> 8),
                            static_cast<uint8_t>(width),
                            static_cast<uint8_t>(height >> 16),
                            static_cast<uint8_t>(height >> 8),
                            static_cast<uint8_t>(height),
                            0,
                            0};
  // Offset 10 skips the 7-byte mark and 3 version bytes. The fields are written big-endian: 16-bit
  // block counts, 24-bit picture sizes, then a zero picture offset.
  std::copy(std::begin(fields), std::end(fields), header + 10);
  // The patched page would fail its checksum without this, and readers would drop it instead of
  // reading the changed sizes.
  MendOggChecksums(&movie);
  return movie;
}
