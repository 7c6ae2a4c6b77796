/*
 * Writes, rewrites and reads audio and movie files in memory, using FFmpeg functions looked up at
 * run time, and compares decoded results with what was encoded. Encoders() loads the function
 * table once, and every public function returns an empty result when the table is null. A Muxer or
 * Demuxer runs FFmpeg's format layer over a MemoryFile through custom I/O, and a Track pairs a
 * codec context with its stream, frame and packet. Encoding goes: open the muxer, configure and
 * start each track so its stream exists, write the header, send frames, drain with a null frame,
 * write the trailer, flush, then copy the bytes out.
 */
#include "tests/media_fixtures/encoded_media.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "port/ffmpeg/ffmpeg_loader.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
}

namespace {

// The FFmpeg functions the encoders call, found as the port finds its own: the test programs
// do not link FFmpeg either, and load it at the first fixture written.
#define ENCODER_FUNCTIONS(X)                \
  X(Util, av_log_set_level)                 \
  X(Util, av_malloc)                        \
  X(Util, av_freep)                         \
  X(Util, av_channel_layout_default)        \
  X(Util, av_channel_layout_copy)           \
  X(Util, av_dict_set)                      \
  X(Util, av_dict_free)                     \
  X(Util, av_frame_alloc)                   \
  X(Util, av_frame_free)                    \
  X(Util, av_frame_unref)                   \
  X(Util, av_frame_get_buffer)              \
  X(Util, av_frame_make_writable)           \
  X(Util, av_sample_fmt_is_planar)          \
  X(Util, av_get_packed_sample_fmt)         \
  X(Util, av_opt_set)                       \
  X(Codec, avcodec_find_encoder_by_name)    \
  X(Codec, avcodec_find_decoder)            \
  X(Codec, avcodec_parameters_copy)         \
  X(Codec, avcodec_parameters_to_context)   \
  X(Codec, avcodec_send_packet)             \
  X(Codec, avcodec_receive_frame)           \
  X(Codec, av_packet_unref)                 \
  X(Codec, avcodec_alloc_context3)          \
  X(Codec, avcodec_free_context)            \
  X(Codec, avcodec_open2)                   \
  X(Codec, avcodec_parameters_from_context) \
  X(Codec, avcodec_send_frame)              \
  X(Codec, avcodec_receive_packet)          \
  X(Codec, av_packet_alloc)                 \
  X(Codec, av_packet_free)                  \
  X(Codec, av_packet_rescale_ts)            \
  X(Format, avformat_alloc_output_context2) \
  X(Format, avformat_free_context)          \
  X(Format, avformat_new_stream)            \
  X(Format, avformat_write_header)          \
  X(Format, av_interleaved_write_frame)     \
  X(Format, av_write_trailer)               \
  X(Format, avio_alloc_context)             \
  X(Format, avio_context_free)              \
  X(Format, avio_flush)                     \
  X(Format, avformat_alloc_context)         \
  X(Format, avformat_open_input)            \
  X(Format, avformat_find_stream_info)      \
  X(Format, avformat_close_input)           \
  X(Format, av_read_frame)

// One function pointer per ENCODER_FUNCTIONS entry, typed from FFmpeg's own declaration so calls
// are type-checked as if linked.
struct EncoderApi {
#define ENCODER_MEMBER(library, name) decltype(&::name) name;
  ENCODER_FUNCTIONS(ENCODER_MEMBER)
#undef ENCODER_MEMBER
};

// The table, or null when FFmpeg or a function is missing (said once on stderr): every
// fixture then comes out empty, as for a missing encoder.
const EncoderApi* Encoders() {
  static EncoderApi api;
  // A static initialised by a lambda runs the lookup only once; a failure leaves the result false
  // for every later call.
  static const bool loaded = [] {
    std::string error;
// Stops at the first function not found and prints the loader's message; the remaining pointers
// stay unset.
#define ENCODER_FIND(library, name)                               \
  api.name = reinterpret_cast<decltype(api.name)>(                \
      FindFFmpegFunction(FFmpegLibrary::library, #name, &error)); \
  if (!api.name) {                                                \
    std::fprintf(stderr, "encoded media: %s\n", error.c_str());   \
    return false;                                                 \
  }
    ENCODER_FUNCTIONS(ENCODER_FIND)
#undef ENCODER_FIND
    api.av_log_set_level(AV_LOG_QUIET);
    return true;
  }();
  return loaded ? &api : nullptr;
}

// A seekable file in memory: the output of the muxers (which patch their headers at the end),
// or a copy of the bytes the demuxers read.
struct MemoryFile {
  Bytes bytes;
  int64_t at = 0;

  // Writing past the end grows the bytes, while writing after a seek back overwrites in place;
  // muxers rely on this to patch sizes into headers already written.
  static int Write(void* self, uint8_t* data, int size) {
    auto* m = static_cast<MemoryFile*>(self);
    if (m->bytes.size() < static_cast<size_t>(m->at + size)) m->bytes.resize(m->at + size);
    std::memcpy(m->bytes.data() + m->at, data, static_cast<size_t>(size));
    m->at += size;
    return size;
  }
  static int Read(void* self, uint8_t* data, int size) {
    auto* m = static_cast<MemoryFile*>(self);
    const int64_t left = static_cast<int64_t>(m->bytes.size()) - m->at;
    // A position past the end gives a negative remainder, clamped to 0 so it reads as end of file.
    const int n = static_cast<int>(std::min<int64_t>(size, std::max<int64_t>(left, 0)));
    if (n == 0) return AVERROR_EOF;
    std::memcpy(data, m->bytes.data() + m->at, static_cast<size_t>(n));
    m->at += n;
    return n;
  }
  static int64_t Seek(void* self, int64_t offset, int whence) {
    auto* m = static_cast<MemoryFile*>(self);
    // AVSEEK_SIZE asks only for the total size and leaves the position alone.
    if (whence == AVSEEK_SIZE) return static_cast<int64_t>(m->bytes.size());
    whence &= ~AVSEEK_FORCE;
    const int64_t base = whence == SEEK_CUR ? m->at : whence == SEEK_END ? m->bytes.size() : 0;
    // Seeks before the start fail; seeks past the end are allowed, and a later Write zero-fills
    // the gap through resize.
    if (base + offset < 0) return -1;
    m->at = base + offset;
    return m->at;
  }
};

struct Muxer {
  MemoryFile out;
  AVFormatContext* format = nullptr;
  AVIOContext* io = nullptr;

  bool Open(const char* name) {
    const EncoderApi& ff = *Encoders();
    if (ff.avformat_alloc_output_context2(&format, nullptr, name, nullptr) < 0) return false;
    const int size = 65536;
    auto* buffer = static_cast<uint8_t*>(ff.av_malloc(size));
    // Write flag 1 and no read callback: this context only writes and seeks. The buffer passes to
    // the I/O context, so the destructor frees io->buffer rather than the pointer allocated here.
    io = ff.avio_alloc_context(buffer, size, 1, &out, nullptr, &MemoryFile::Write,
                               &MemoryFile::Seek);
    format->pb = io;
    return io != nullptr;
  }
  ~Muxer() {
    const EncoderApi& ff = *Encoders();
    if (io) ff.av_freep(&io->buffer);
    ff.avio_context_free(&io);
    ff.avformat_free_context(format);
  }
};

// A demuxer over bytes in memory, on their first audio stream.
struct Demuxer {
  MemoryFile in;
  AVFormatContext* format = nullptr;
  AVIOContext* io = nullptr;
  int audio = -1;

  bool Open(const Bytes& bytes) {
    const EncoderApi& ff = *Encoders();
    // The bytes are copied, so the caller's buffer need not outlive the demuxer.
    in.bytes = bytes;
    const int size = 65536;
    auto* buffer = static_cast<uint8_t*>(ff.av_malloc(size));
    // Read-only context with read and seek callbacks and no write callback.
    io = ff.avio_alloc_context(buffer, size, 0, &in, &MemoryFile::Read, nullptr, &MemoryFile::Seek);
    format = ff.avformat_alloc_context();
    if (!io || !format) return false;
    format->pb = io;
    // A failed open frees the context.
    if (ff.avformat_open_input(&format, nullptr, nullptr, nullptr) < 0) return false;
    // Reads ahead as needed so stream parameters are filled in before the audio stream is chosen
    // and a decoder set up from them.
    if (ff.avformat_find_stream_info(format, nullptr) < 0) return false;
    // Takes the first audio stream; Open fails when there is none.
    for (unsigned i = 0; i < format->nb_streams && audio < 0; ++i)
      if (format->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO)
        audio = static_cast<int>(i);
    return audio >= 0;
  }
  ~Demuxer() {
    const EncoderApi& ff = *Encoders();
    // Closing the input also nulls format; the custom I/O context and its buffer are freed
    // separately after it.
    ff.avformat_close_input(&format);
    if (io) ff.av_freep(&io->buffer);
    ff.avio_context_free(&io);
  }
};

// One encoder feeding one stream of the muxer.
struct Track {
  AVCodecContext* codec = nullptr;
  AVStream* stream = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  // Advanced by each frame's sample count, so for audio with a 1/rate time base it is both the
  // next pts and the index of the next sample frame.
  int64_t next = 0;  // pts of the next frame, in codec time base

  ~Track() {
    const EncoderApi& ff = *Encoders();
    ff.avcodec_free_context(&codec);
    ff.av_frame_free(&frame);
    ff.av_packet_free(&packet);
  }

  bool Start(Muxer& m) {
    const EncoderApi& ff = *Encoders();
    // The flag must be set before the codec opens, so that formats storing codec headers globally
    // get them from the encoder.
    if (m.format->oformat->flags & AVFMT_GLOBALHEADER) codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (ff.avcodec_open2(codec, codec->codec, nullptr) < 0) return false;
    stream = ff.avformat_new_stream(m.format, nullptr);
    if (!stream || ff.avcodec_parameters_from_context(stream->codecpar, codec) < 0) return false;
    // Writing the header may change the stream's time base, which is why Send rescales every
    // packet to the stream's current one.
    stream->time_base = codec->time_base;
    frame = ff.av_frame_alloc();
    packet = ff.av_packet_alloc();
    return frame && packet;
  }

  // Sends a frame (null: drains) and writes what comes out.
  bool Send(Muxer& m, AVFrame* f) {
    const EncoderApi& ff = *Encoders();
    // A null frame starts draining; receive_packet then runs until AVERROR_EOF.
    if (ff.avcodec_send_frame(codec, f) < 0) return false;
    for (;;) {
      const int r = ff.avcodec_receive_packet(codec, packet);
      // EAGAIN means the encoder wants more input and EOF means draining has finished; both end
      // this call successfully.
      if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
      if (r < 0) return false;
      ff.av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
      packet->stream_index = stream->index;
      if (ff.av_interleaved_write_frame(m.format, packet) < 0) return false;
    }
  }
};

bool StartAudio(Track& t, const char* encoder, int channels, int rate, int bitRate) {
  const EncoderApi& ff = *Encoders();
  const AVCodec* codec = ff.avcodec_find_encoder_by_name(encoder);
  if (!codec) return false;
  t.codec = ff.avcodec_alloc_context3(codec);
  t.codec->sample_rate = rate;
  ff.av_channel_layout_default(&t.codec->ch_layout, channels);
  // Uses the encoder's first listed sample format, or 16-bit when it lists none.
  t.codec->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_S16;
  t.codec->bit_rate = bitRate;
  // One tick per sample frame, so pts values count sample frames.
  t.codec->time_base = AVRational{1, rate};
  return true;
}

// Writes `count` frames of the interleaved samples from `first` into the track's frame, in
// the encoder's sample format.
bool FillAudio(Track& t, const std::vector<int16_t>& samples, size_t first, int count) {
  const EncoderApi& ff = *Encoders();
  AVFrame* f = t.frame;
  // Dropping the previous buffer, which the encoder may still hold, makes av_frame_get_buffer
  // allocate a fresh one on each call.
  ff.av_frame_unref(f);
  f->nb_samples = count;
  f->format = t.codec->sample_fmt;
  ff.av_channel_layout_copy(&f->ch_layout, &t.codec->ch_layout);
  f->sample_rate = t.codec->sample_rate;
  if (ff.av_frame_get_buffer(f, 0) < 0) return false;
  const int channels = t.codec->ch_layout.nb_channels;
  const auto fmt = static_cast<AVSampleFormat>(f->format);
  const bool planar = ff.av_sample_fmt_is_planar(fmt);
  for (int i = 0; i < count; ++i) {
    for (int ch = 0; ch < channels; ++ch) {
      const size_t k = first + static_cast<size_t>(i) * channels + ch;
      // Positions past the end of the samples are written as silence, which pads a final
      // fixed-size frame.
      const int16_t v = k < samples.size() ? samples[k] : 0;
      uint8_t* plane = f->extended_data[planar ? ch : 0];
      // Planar formats keep each channel in its own plane indexed by sample; packed formats
      // interleave channels in plane 0.
      const int index = planar ? i : i * channels + ch;
      switch (ff.av_get_packed_sample_fmt(fmt)) {
        case AV_SAMPLE_FMT_S16:
          reinterpret_cast<int16_t*>(plane)[index] = v;
          break;
        case AV_SAMPLE_FMT_S32:
          // Moves the 16 bits to the top: 1000 becomes 65,536,000.
          reinterpret_cast<int32_t*>(plane)[index] = v * 65536;
          break;
        case AV_SAMPLE_FMT_FLT:
          // Scales into [-1, 1): -32768 gives -1.0 and 32767 about 0.99997.
          reinterpret_cast<float*>(plane)[index] = static_cast<float>(v) / 32768.0f;
          break;
        // Sample formats other than these three are not filled, and the call fails.
        default:
          return false;
      }
    }
  }
  f->pts = t.next;
  t.next += count;
  return true;
}

// Frame size the encoder takes (any for the PCM-like ones).
int AudioFrameSize(const Track& t) { return t.codec->frame_size > 0 ? t.codec->frame_size : 1024; }

// upToFrame and t.next count sample frames, one value per channel. Example: 2000 frames into an
// encoder with 1152-frame frames are sent as frames at 0 and 1152; the second holds 848 real
// frames and 304 of silence, and next ends at 2304. An encoder with no fixed frame size would get
// 1024, then 976.
bool EncodeAudioFrames(Track& t, Muxer& m, const std::vector<int16_t>& samples, size_t upToFrame) {
  const int channels = t.codec->ch_layout.nb_channels;
  const size_t total = samples.size() / channels;
  while (static_cast<size_t>(t.next) < std::min(upToFrame, total)) {
    const int n = AudioFrameSize(t);
    // The last frame of a fixed-size encoder is padded with silence.
    const int count =
        t.codec->frame_size > 0 ? n : static_cast<int>(std::min<size_t>(n, total - t.next));
    if (!FillAudio(t, samples, static_cast<size_t>(t.next) * channels, count)) return false;
    if (!t.Send(m, t.frame)) return false;
  }
  return true;
}

void PaintFrame(AVFrame* f, FlatColour c, int width, int height) {
  // BT.601 limited range, as the encoders expect for YUV 4:2:0.
  auto yuv = [](FlatColour k, uint8_t* y, uint8_t* u, uint8_t* v) {
    // Worked: white gives Y = 16 + 219 = 235 and black gives 16; for any grey the U and V
    // coefficients sum to 0, which leaves 128.
    const double r = k.r, g = k.g, b = k.b;
    *y = static_cast<uint8_t>(std::lround(16 + (65.481 * r + 128.553 * g + 24.966 * b) / 255));
    *u = static_cast<uint8_t>(std::lround(128 + (-37.797 * r - 74.203 * g + 112.0 * b) / 255));
    *v = static_cast<uint8_t>(std::lround(128 + (112.0 * r - 93.786 * g - 18.214 * b) / 255));
  };
  uint8_t y[2], u[2], v[2];
  yuv(c, &y[0], &u[0], &v[0]);
  yuv(FlatColour{static_cast<uint8_t>(255 - c.r), static_cast<uint8_t>(255 - c.g),
                 static_cast<uint8_t>(255 - c.b)},
      &y[1], &u[1], &v[1]);
  // Luma rows in the top half take the colour and the rest take its complement.
  for (int row = 0; row < height; ++row)
    for (int x = 0; x < width; ++x) f->data[0][row * f->linesize[0] + x] = y[row >= height / 2];
  // Chroma is half size each way, so its rows below height/4 cover the picture's top half: at
  // height 64, luma splits at row 32 and chroma at row 16.
  for (int row = 0; row < height / 2; ++row) {
    const int half = row >= height / 4;
    for (int x = 0; x < width / 2; ++x) {
      f->data[1][row * f->linesize[1] + x] = u[half];
      f->data[2][row * f->linesize[2] + x] = v[half];
    }
  }
}

}  // namespace

bool HasEncoder(const char* encoder) {
  const EncoderApi* ff = Encoders();
  // False both when FFmpeg could not be loaded and when it lacks the named encoder.
  return ff && ff->avcodec_find_encoder_by_name(encoder) != nullptr;
}

Bytes EncodeSoundFile(const char* muxer, const char* encoder, const std::vector<int16_t>& samples,
                      int channels, int rate, int bitRate) {
  if (!Encoders()) return {};
  const EncoderApi& ff = *Encoders();
  Muxer m;
  Track t;
  if (!m.Open(muxer) || !StartAudio(t, encoder, channels, rate, bitRate) || !t.Start(m)) return {};
  AVDictionary* options = nullptr;
  // Keeps the mp3 muxer from writing its Xing info frame, so after any tag the file holds only
  // audio frames.
  if (std::strcmp(muxer, "mp3") == 0) ff.av_dict_set(&options, "write_xing", "0", 0);
  const int header = ff.avformat_write_header(m.format, &options);
  // The dictionary is freed whether or not the header consumed every option.
  ff.av_dict_free(&options);
  if (header < 0) return {};
  // SIZE_MAX encodes every sample; the null send then drains the encoder so its last packets are
  // written before the trailer.
  if (!EncodeAudioFrames(t, m, samples, SIZE_MAX) || !t.Send(m, nullptr)) return {};
  if (ff.av_write_trailer(m.format) < 0) return {};
  // Pushes what is left in the I/O buffer through MemoryFile::Write; without it the returned bytes
  // could lack the file's end.
  ff.avio_flush(m.io);
  return m.out.bytes;
}

// Each part is encoded as a file of its own and the files are appended, so the frame format
// changes where parts meet.
Bytes EncodeJoinedMp3(const std::vector<Mp3Part>& parts) {
  Bytes joined;
  for (const Mp3Part& part : parts) {
    std::vector<int16_t> samples;
    // One sine per channel at hz[ch] with peak kJoinedMp3Peak, interleaved; a frequency of 0 gives
    // a silent channel.
    for (int i = 0; i < part.frames; ++i) {
      for (int ch = 0; ch < part.channels; ++ch)
        samples.push_back(static_cast<int16_t>(kJoinedMp3Peak *
                                               std::sin(2 * M_PI * part.hz[ch] * i / part.rate)));
    }
    const Bytes file = EncodeSoundFile("mp3", "libmp3lame", samples, part.channels, part.rate);
    if (file.empty()) return {};
    // "ID3", version, flags, then the tag's size in four 7-bit bytes, after the 10-byte header.
    size_t tag = 0;
    if (!joined.empty() && file.size() >= 10 && std::memcmp(file.data(), "ID3", 3) == 0)
      tag = 10 + (size_t{file[6]} << 21 | size_t{file[7]} << 14 | size_t{file[8]} << 7 | file[9]);
    // min keeps a stated tag size larger than the file from reaching past its end.
    joined.insert(joined.end(), file.begin() + static_cast<long>(std::min(tag, file.size())),
                  file.end());
  }
  return joined;
}

// Copies the first audio stream's packets into another container without decoding, moving their
// timestamps earlier by cutSeconds.
Bytes RemuxSoundFile(const Bytes& file, const char* muxer, double cutSeconds) {
  if (!Encoders()) return {};
  const EncoderApi& ff = *Encoders();
  Demuxer d;
  Muxer m;
  if (!d.Open(file) || !m.Open(muxer)) return {};
  AVStream* in = d.format->streams[d.audio];
  AVStream* out = ff.avformat_new_stream(m.format, nullptr);
  if (!out || ff.avcodec_parameters_copy(out->codecpar, in->codecpar) < 0) return {};
  // Clearing the tag lets the output muxer choose its own tag for the codec instead of carrying
  // over the input container's.
  out->codecpar->codec_tag = 0;
  out->time_base = in->time_base;
  if (ff.avformat_write_header(m.format, nullptr) < 0) return {};
  // Computed after the header, which may have changed the output time base: a 1/44100 base and 0.5
  // seconds give 22050 ticks.
  const int64_t cut = std::llround(cutSeconds / av_q2d(out->time_base));
  AVPacket* packet = ff.av_packet_alloc();
  bool written = packet != nullptr;
  while (written && ff.av_read_frame(d.format, packet) >= 0) {
    if (packet->stream_index == d.audio) {
      ff.av_packet_rescale_ts(packet, in->time_base, out->time_base);
      if (packet->pts != AV_NOPTS_VALUE) packet->pts -= cut;
      if (packet->dts != AV_NOPTS_VALUE) packet->dts -= cut;
      // The output has this one stream only; the input's byte position means nothing in the new
      // file, hence -1.
      packet->stream_index = 0;
      packet->pos = -1;
      written = ff.av_interleaved_write_frame(m.format, packet) >= 0;
    }
    // Every packet read is unreferenced, including other streams' packets and one whose write
    // failed.
    ff.av_packet_unref(packet);
  }
  ff.av_packet_free(&packet);
  if (!written || ff.av_write_trailer(m.format) < 0) return {};
  ff.avio_flush(m.io);
  return m.out.bytes;
}

namespace {

// Appends a decoded frame's samples, interleaved and rounded to 16 bits; false for a sample
// format other than 16-bit or float.
bool AppendDecoded(const AVFrame* f, std::vector<int16_t>* out) {
  const EncoderApi& ff = *Encoders();
  const auto fmt = static_cast<AVSampleFormat>(f->format);
  const bool planar = ff.av_sample_fmt_is_planar(fmt);
  const AVSampleFormat packed = ff.av_get_packed_sample_fmt(fmt);
  if (packed != AV_SAMPLE_FMT_S16 && packed != AV_SAMPLE_FMT_FLT) return false;
  const int channels = f->ch_layout.nb_channels;
  for (int i = 0; i < f->nb_samples; ++i) {
    for (int ch = 0; ch < channels; ++ch) {
      const uint8_t* plane = f->extended_data[planar ? ch : 0];
      const int index = planar ? i : i * channels + ch;
      if (packed == AV_SAMPLE_FMT_S16) {
        out->push_back(reinterpret_cast<const int16_t*>(plane)[index]);
      } else {
        // Full-scale 1.0 rounds to 32768 and is clamped to 32767, while -1.0 gives -32768 exactly.
        const double v = std::lrint(reinterpret_cast<const float*>(plane)[index] * 32768.0);
        out->push_back(static_cast<int16_t>(std::clamp(v, -32768.0, 32767.0)));
      }
    }
  }
  return true;
}

}  // namespace

std::vector<int16_t> DecodeSoundFile(const Bytes& file, int* channels) {
  if (!Encoders()) return {};
  const EncoderApi& ff = *Encoders();
  Demuxer d;
  if (!d.Open(file)) return {};
  const AVStream* stream = d.format->streams[d.audio];
  const AVCodec* codec = ff.avcodec_find_decoder(stream->codecpar->codec_id);
  if (!codec) return {};
  Track t;  // the decoder, and its frame and packet
  t.codec = ff.avcodec_alloc_context3(codec);
  t.frame = ff.av_frame_alloc();
  t.packet = ff.av_packet_alloc();
  if (!t.codec || !t.frame || !t.packet ||
      ff.avcodec_parameters_to_context(t.codec, stream->codecpar) < 0)
    return {};
  // Gives the decoder the time base its packets' timestamps are in.
  t.codec->pkt_timebase = stream->time_base;
  if (ff.avcodec_open2(t.codec, codec, nullptr) < 0) return {};
  *channels = t.codec->ch_layout.nb_channels;
  std::vector<int16_t> samples;
  // Takes every frame ready. EAGAIN (another packet needed) and EOF (fully drained) count as
  // success; another error, or a frame in an unsupported format, counts as failure.
  const auto drain = [&] {
    int r;
    while ((r = ff.avcodec_receive_frame(t.codec, t.frame)) >= 0)
      if (!AppendDecoded(t.frame, &samples)) return false;
    return r == AVERROR(EAGAIN) || r == AVERROR_EOF;
  };
  bool decoded = true;
  while (decoded && ff.av_read_frame(d.format, t.packet) >= 0) {
    if (t.packet->stream_index == d.audio)
      decoded = ff.avcodec_send_packet(t.codec, t.packet) >= 0 && drain();
    ff.av_packet_unref(t.packet);
  }
  // The null packet starts draining, so frames the decoder still holds are appended before
  // returning.
  if (!decoded || ff.avcodec_send_packet(t.codec, nullptr) < 0 || !drain()) return {};
  return samples;
}

std::vector<JoinedMp3Case> JoinedMp3Cases() {
  // Two parts per case, the second changing the channel count in one case and the sample rate in
  // the other.
  return {
      {"stereo then mono", {{2, 44100, 22050, {440, 1250}}, {1, 44100, 22050, {660, 0}}}},
      {"44,100 then 22,050 Hz", {{2, 44100, 22050, {440, 1250}}, {2, 22050, 11025, {660, 990}}}},
  };
}

Bytes EncodeMovieFile(const MovieToEncode& movie) {
  if (!Encoders()) return {};
  const EncoderApi& ff = *Encoders();
  Muxer m;
  if (!m.Open(movie.muxer)) return {};
  Track video;
  const AVCodec* codec = ff.avcodec_find_encoder_by_name(movie.encoder);
  if (!codec) return {};
  video.codec = ff.avcodec_alloc_context3(codec);
  video.codec->width = movie.width;
  video.codec->height = movie.height;
  video.codec->pix_fmt = AV_PIX_FMT_YUV420P;
  video.codec->time_base = AVRational{1, movie.fps};
  video.codec->framerate = AVRational{movie.fps, 1};
  // A keyframe every 4 frames and no B-frames keep decode order equal to display order, with pts
  // equal to the frame index.
  video.codec->gop_size = 4;
  video.codec->max_b_frames = 0;
  video.codec->bit_rate = 2000000;
  // libx264's fastest preset, set through its private options.
  if (std::strcmp(movie.encoder, "libx264") == 0)
    ff.av_opt_set(video.codec->priv_data, "preset", "ultrafast", 0);
  if (!video.Start(m)) return {};

  Track audio;
  std::vector<int16_t> tone;
  // One movie length of tone at the audio rate: 8 colours at 25 fps and 44,100 Hz make 14,112
  // sample frames.
  const int audioFrames =
      static_cast<int>(static_cast<int64_t>(movie.colours.size()) * movie.audioRate / movie.fps);
  if (movie.audioEncoder) {
    if (!StartAudio(audio, movie.audioEncoder, 2, movie.audioRate, 128000) || !audio.Start(m))
      return {};
    // The encoder's delay would start the sound before 0 and shift every stream to make up.
    audio.next = audio.codec->initial_padding;
    for (int i = 0; i < audioFrames; ++i) {
      // A 440 Hz sine of peak 8000, the same on both channels.
      const auto s = static_cast<int16_t>(8000 * std::sin(2 * M_PI * 440.0 * i / movie.audioRate));
      tone.push_back(s);
      tone.push_back(s);
    }
  }
  // Without an edit list: it would cut the last frame where the sound ends.
  AVDictionary* options = nullptr;
  if (std::strcmp(movie.muxer, "mp4") == 0) ff.av_dict_set(&options, "use_editlist", "0", 0);
  const int header = ff.avformat_write_header(m.format, &options);
  ff.av_dict_free(&options);
  if (header < 0) return {};

  AVFrame* f = video.frame;
  f->format = AV_PIX_FMT_YUV420P;
  f->width = movie.width;
  f->height = movie.height;
  // One picture buffer is allocated here and reused for every frame.
  if (ff.av_frame_get_buffer(f, 0) < 0) return {};
  for (size_t i = 0; i < movie.colours.size(); ++i) {
    // If the encoder still references the last picture, make_writable gives the frame its own copy
    // first, so painting cannot alter a frame already sent.
    if (ff.av_frame_make_writable(f) < 0) return {};
    PaintFrame(f, movie.colours[i], movie.width, movie.height);
    f->pts = static_cast<int64_t>(i);
    if (!video.Send(m, f)) return {};
    // After each video frame, audio is encoded up to the same moment, (i + 1) * audioRate / fps
    // sample frames, so the interleaving muxer receives both streams in step.
    if (movie.audioEncoder &&
        !EncodeAudioFrames(audio, m, tone,
                           static_cast<size_t>((i + 1) * movie.audioRate / movie.fps)))
      return {};
  }
  // Video drains first, then the rest of the tone and the audio encoder, all before the trailer.
  if (!video.Send(m, nullptr)) return {};
  if (movie.audioEncoder &&
      (!EncodeAudioFrames(audio, m, tone, SIZE_MAX) || !audio.Send(m, nullptr)))
    return {};
  if (ff.av_write_trailer(m.format) < 0) return {};
  ff.avio_flush(m.io);
  return m.out.bytes;
}

AlignedError AlignAndCompare(const std::vector<int16_t>& got, const std::vector<int16_t>& want,
                             int channels, int maxShift) {
  // Sum of squared differences between the first length values of want and got read from shift
  // sample frames on.
  auto errorAt = [&](int shift, size_t length) {
    const size_t offset = static_cast<size_t>(shift) * channels;
    double error = 0;
    for (size_t i = 0; i < length; ++i) {
      const double d = static_cast<double>(got[offset + i]) - want[i];
      error += d * d;
    }
    return error;
  };
  double power = 0;
  for (int16_t s : want) power += static_cast<double>(s) * s;
  // Returned unchanged, with shift -1 and error 1e9, when want is all zeros or no shift fits
  // inside got.
  AlignedError best{-1, 1e9};
  if (power == 0) return best;
  // The shift is found on the first part of the signal, the error measured over all of it.
  const size_t window = std::min(want.size(), static_cast<size_t>(8192 * channels));
  double least = 0;
  for (int shift = 0; shift <= maxShift; ++shift) {
    // Larger shifts leave even fewer values, so the first shift that would read past got's end
    // ends the search.
    if (static_cast<size_t>(shift) * channels + want.size() > got.size()) break;
    const double e = errorAt(shift, window);
    // Strictly less, so on a tie the smaller shift stays.
    if (best.shift < 0 || e < least) {
      least = e;
      best.shift = shift;
    }
  }
  // Error energy over signal energy as an RMS ratio: an error energy of 1% of the signal's gives
  // 0.1.
  if (best.shift >= 0) best.relativeRms = std::sqrt(errorAt(best.shift, want.size()) / power);
  return best;
}

std::vector<FlatColour> MovieTestColours(int count) {
  static const FlatColour kColours[] = {{220, 40, 40},  {40, 220, 40},  {40, 40, 220},
                                        {220, 220, 40}, {40, 220, 220}, {220, 40, 220},
                                        {150, 90, 30},  {30, 90, 150}};
  std::vector<FlatColour> out;
  // The eight colours repeat: count 10 gives the first two again at indices 8 and 9.
  for (int i = 0; i < count; ++i) out.push_back(kColours[i % std::size(kColours)]);
  return out;
}

int IdentifyMovieFrame(const uint8_t* pixels, int pitch, int width, int height, int bytesPerPixel,
                       const std::vector<FlatColour>& colours, int tolerance) {
  // The mean of a small square in the middle of each half.
  auto mean = [&](int cy) {
    // Sums a 4x4 square (rows cy-2 to cy+1) and divides by 16; bytes are read as blue, green, red,
    // so byte 2 becomes r.
    int sum[3] = {};
    for (int y = cy - 2; y < cy + 2; ++y)
      for (int x = width / 2 - 2; x < width / 2 + 2; ++x)
        for (int c = 0; c < 3; ++c) sum[c] += pixels[y * pitch + x * bytesPerPixel + c];
    return FlatColour{static_cast<uint8_t>(sum[2] / 16), static_cast<uint8_t>(sum[1] / 16),
                      static_cast<uint8_t>(sum[0] / 16)};
  };
  auto near = [tolerance](FlatColour a, FlatColour b) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
  };
  // A quarter and three quarters of the height fall in the middles of the halves that PaintFrame
  // fills with a colour and its complement.
  const FlatColour top = mean(height / 4), bottom = mean(3 * height / 4);
  for (size_t i = 0; i < colours.size(); ++i) {
    const FlatColour c = colours[i];
    const FlatColour complement = {static_cast<uint8_t>(255 - c.r), static_cast<uint8_t>(255 - c.g),
                                   static_cast<uint8_t>(255 - c.b)};
    // The first colour whose top and complement bottom both match within tolerance is taken; -1
    // when none does.
    if (near(top, c) && near(bottom, complement)) return static_cast<int>(i);
  }
  return -1;
}
