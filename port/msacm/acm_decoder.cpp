/*
 * Decodes audio described by a WAVEFORMATEX into PCM through FFmpeg, passing PCM input through
 * unchanged. OpenAcmDecoder checks the source and destination formats, keeps its own copy of the
 * source format with its extra bytes, and opens a codec at once for block codings. MPEG audio
 * instead opens a codec for each layer as frames of that layer arrive. ConvertAcmBlocks splits
 * input into whole blocks or whole MPEG frames, decodes them packet by packet through DecodePacket
 * and reports the bytes used on each side. RestartAcmDecoder drops codec state, and
 * CloseAcmDecoder frees the FFmpeg objects.
 */
#include "port/msacm/acm_decoder.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "port/ffmpeg/audio_frame_rate.h"
#include "port/ffmpeg/dropped_frames.h"
#include "port/ffmpeg/ffmpeg_api.h"
#include "port/msacm/msacm.h"

namespace {

// One parsed frame header: its layer, its whole length in bytes including the header, and the
// frames of samples it decodes to.
struct MpegFrame {
  int layer;  // 1, 2 or 3
  int bytes;
  int samples;
};

// The 4-byte MPEG audio frame header (MPEG-1, -2 and 2.5); free-format frames are not taken.
bool ParseMpegFrame(const uint8_t* b, MpegFrame* f) {
  // The first 11 bits must all be set (the sync). Version value 1 and layer value 0 are reserved,
  // bitrate index 0 is free format, and index 15 and frequency index 3 are invalid, so all of
  // these are refused.
  if (b[0] != 0xFF || (b[1] & 0xE0) != 0xE0) return false;
  const int version = (b[1] >> 3) & 3;  // 3 MPEG-1, 2 MPEG-2, 0 MPEG-2.5
  const int layer = 4 - ((b[1] >> 1) & 3);
  const int rateIndex = (b[2] >> 4) & 15;
  const int freqIndex = (b[2] >> 2) & 3;
  if (version == 1 || layer == 4 || rateIndex == 0 || rateIndex == 15 || freqIndex == 3)
    return false;
  static const short kRates[5][15] = {
      {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
      {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
      {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},
      {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
      {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
  };
  static const int kFrequencies[3] = {44100, 48000, 32000};
  const bool mpeg1 = version == 3;
  // MPEG-1 takes the row of its layer. MPEG-2 and 2.5 share row 3 for layer 1 and row 4 for layers
  // 2 and 3.
  const int kbps = kRates[mpeg1 ? layer - 1 : (layer == 1 ? 3 : 4)][rateIndex];
  // MPEG-2 halves the rate and 2.5 quarters it: frequency index 0 gives 22050 Hz on MPEG-2 and
  // 11025 Hz on 2.5.
  const int hz = kFrequencies[freqIndex] >> (mpeg1 ? 0 : version == 2 ? 1 : 2);
  const int padding = (b[2] >> 1) & 1;
  f->layer = layer;
  if (layer == 1) {
    // Layer 1 counts in 4-byte slots, so its padding adds 4 bytes.
    f->bytes = (12000 * kbps / hz + padding) * 4;
    f->samples = 384;
  } else if (layer == 2 || mpeg1) {
    // MPEG-1 layer 3 at 128 kbps and 44100 Hz without padding: 18432000 / 44100 = 417 bytes.
    f->bytes = 144000 * kbps / hz + padding;
    f->samples = 1152;
  } else {
    f->bytes = 72000 * kbps / hz + padding;
    f->samples = 576;
  }
  // A frame shorter than its header is refused, so ConvertMpeg always moves forward by at least 4
  // bytes for each frame it takes.
  return f->bytes >= 4;
}

bool IsMpeg(WORD tag) { return tag == WAVE_FORMAT_MPEG || tag == WAVE_FORMAT_MPEGLAYER3; }

// A tag without a decoder here gives AV_CODEC_ID_NONE, which SuggestAcmDestination refuses unless
// the tag is PCM or MPEG.
AVCodecID CodecOfTag(WORD tag) {
  switch (tag) {
    case WAVE_FORMAT_ADPCM:
      return AV_CODEC_ID_ADPCM_MS;
    case WAVE_FORMAT_IMA_ADPCM:
      return AV_CODEC_ID_ADPCM_IMA_WAV;
    case WAVE_FORMAT_GSM610:
      return AV_CODEC_ID_GSM_MS;
    case WAVE_FORMAT_MULAW:
      return AV_CODEC_ID_PCM_MULAW;
    case WAVE_FORMAT_ALAW:
      return AV_CODEC_ID_PCM_ALAW;
    default:
      return AV_CODEC_ID_NONE;
  }
}

// Output frames of one coded block (of channels bytes for the logarithmic codings), from the
// block layout of each coding; 0 when the block cannot hold a frame.
int FramesPerBlock(const WAVEFORMATEX& f) {
  // With no channels there is nothing per channel, and every coding below then yields 0.
  const int perChannel = f.nChannels ? f.nBlockAlign / f.nChannels : 0;
  switch (f.wFormatTag) {
    case WAVE_FORMAT_ADPCM:
      // Mono MS ADPCM with a 512-byte block: (512 - 7) * 2 + 2 = 1012 frames.
      return perChannel >= 7 ? (perChannel - 7) * 2 + 2 : 0;
    case WAVE_FORMAT_IMA_ADPCM:
      // Mono IMA ADPCM with a 512-byte block: (512 - 4) * 2 + 1 = 1017 frames.
      return perChannel > 4 ? (perChannel - 4) * 2 + 1 : 0;
    case WAVE_FORMAT_GSM610:
      return f.nBlockAlign == 65 ? 320 : 0;
    case WAVE_FORMAT_MULAW:
    case WAVE_FORMAT_ALAW:
      // One byte per channel is one frame, so the block must be exactly nChannels bytes long.
      return f.nBlockAlign == f.nChannels ? 1 : 0;
    default:
      return 0;
  }
}

// Builds a fresh context from the source format. d->codec is replaced only once the open succeeds,
// so a failed open leaves the previous codec in place.
bool OpenCodec(AcmDecoder* d, AVCodecID id) {
  const PortFFmpegApi& ff = *d->ffmpeg;
  const WAVEFORMATEX& f = AcmSourceFormat(*d);
  const AVCodec* codec = ff.avcodec_find_decoder(id);
  if (!codec) return false;
  AVCodecContext* c = ff.avcodec_alloc_context3(codec);
  if (!c) return false;
  c->sample_rate = static_cast<int>(f.nSamplesPerSec);
  ff.av_channel_layout_default(&c->ch_layout, f.nChannels);
  c->block_align = f.nBlockAlign;
  c->bits_per_coded_sample = f.wBitsPerSample;
  // source always holds at least the WAVEFORMATEX itself (OpenAcmDecoder copies it together with
  // cbSize extra bytes). MPEG is opened without extradata.
  const size_t extra = d->source.size() - sizeof(WAVEFORMATEX);
  if (extra > 0 && !IsMpeg(f.wFormatTag)) {
    // The extradata is padded and zeroed as FFmpeg requires. If that allocation fails, the codec
    // opens without extradata.
    c->extradata = static_cast<uint8_t*>(ff.av_mallocz(extra + AV_INPUT_BUFFER_PADDING_SIZE));
    if (c->extradata) {
      std::memcpy(c->extradata, d->source.data() + sizeof(WAVEFORMATEX), extra);
      c->extradata_size = static_cast<int>(extra);
    }
  }
  if (ff.avcodec_open2(c, codec, nullptr) < 0) {
    ff.avcodec_free_context(&c);
    return false;
  }
  ff.avcodec_free_context(&d->codec);
  d->codec = c;
  return true;
}

// Reads sample i of one channel from either a planar or an interleaved frame. 32-bit samples keep
// their top 16 bits. Float samples are scaled and clamped, so 1.0f becomes 32768 and then 32767.
// Any other format gives silence.
int16_t ToSample16(const PortFFmpegApi& ff, const AVFrame* f, int channel, int i) {
  const auto fmt = static_cast<AVSampleFormat>(f->format);
  const int channels = f->ch_layout.nb_channels;
  const bool planar = ff.av_sample_fmt_is_planar(fmt);
  const uint8_t* plane = f->extended_data[planar ? channel : 0];
  const int index = planar ? i : i * channels + channel;
  switch (ff.av_get_packed_sample_fmt(fmt)) {
    case AV_SAMPLE_FMT_S16:
      return reinterpret_cast<const int16_t*>(plane)[index];
    case AV_SAMPLE_FMT_S32:
      return static_cast<int16_t>(reinterpret_cast<const int32_t*>(plane)[index] >> 16);
    case AV_SAMPLE_FMT_FLT: {
      const float v = reinterpret_cast<const float*>(plane)[index] * 32768.0f;
      return static_cast<int16_t>(std::clamp(v, -32768.0f, 32767.0f));
    }
    default:
      return 0;
  }
}

// Sends one packet and writes the frames it gives, at most `maxFrames` of them.
int DecodePacket(AcmDecoder* d, const uint8_t* in, int inBytes, uint8_t* out, int maxFrames) {
  const PortFFmpegApi& ff = *d->ffmpeg;
  AVPacket* p = d->packet;
  // Drops the data of the previous packet before this packet struct is filled again.
  ff.av_packet_unref(p);
  if (ff.av_new_packet(p, inBytes) < 0) return 0;
  std::memcpy(p->data, in, static_cast<size_t>(inBytes));
  if (ff.avcodec_send_packet(d->codec, p) < 0) return 0;
  const int channels = d->destination.nChannels;
  const int rate = static_cast<int>(d->destination.nSamplesPerSec);
  int made = 0;
  while (ff.avcodec_receive_frame(d->codec, d->frame) == 0) {
    const AVFrame* f = d->frame;
    const int frameRate = ReceivedAudioFrameRate(d->codec, f);
    // A frame of another channel count or rate belongs to no stream this one can give (MPEG
    // audio may change either between frames).
    if (f->ch_layout.nb_channels == channels && frameRate == rate) {
      // Samples past maxFrames are not written, because out only has room for maxFrames.
      const int n = std::min(f->nb_samples, maxFrames - made);
      // out is interleaved 16-bit, and `made` frames have already been written.
      auto* o = reinterpret_cast<int16_t*>(out) + made * channels;
      for (int i = 0; i < n; ++i)
        for (int ch = 0; ch < channels; ++ch) *o++ = ToSample16(ff, f, ch, i);
      made += n;
    } else {
      char kind[128];
      std::snprintf(kind, sizeof kind,
                    "audio frames of %d channel(s) at %d Hz (the stream has %d at %d Hz)",
                    f->ch_layout.nb_channels, frameRate, channels, rate);
      NoteDroppedFrame(&d->dropped, "the audio compression manager", kind);
    }
    // Unreferenced so that d->frame can take the next frame.
    ff.av_frame_unref(d->frame);
  }
  return made;
}

// Scans for headers byte by byte. It stops at a frame that is not wholly in the input, or whose
// samples would not fit the output, and leaves that frame for the next call. inUsed also counts
// the bytes skipped while looking for sync.
void ConvertMpeg(AcmDecoder* d, const uint8_t* in, uint32_t inBytes, uint8_t* out,
                 uint32_t outBytes, uint32_t* inUsed, uint32_t* outUsed) {
  const uint32_t frameBytes = d->destination.nBlockAlign;
  uint32_t at = 0, made = 0;
  while (at + 4 <= inBytes) {
    MpegFrame m;
    if (!ParseMpegFrame(in + at, &m)) {
      ++at;  // lost sync: look for the next header
      continue;
    }
    if (at + static_cast<uint32_t>(m.bytes) > inBytes) break;
    // Stereo 16-bit output: 1152 samples * 4 bytes = 4608 bytes needed.
    if (made + static_cast<uint32_t>(m.samples) * frameBytes > outBytes) break;
    // A change of layer reopens the codec. If that fails, mpegLayer stays as it was, and the frame
    // is skipped below but still consumed.
    if (m.layer != d->mpegLayer) {
      const AVCodecID id = m.layer == 1   ? AV_CODEC_ID_MP1
                           : m.layer == 2 ? AV_CODEC_ID_MP2
                                          : AV_CODEC_ID_MP3;
      if (OpenCodec(d, id)) d->mpegLayer = m.layer;
    }
    if (m.layer == d->mpegLayer)
      made += static_cast<uint32_t>(DecodePacket(d, in + at, m.bytes, out + made, m.samples)) *
              frameBytes;
    at += static_cast<uint32_t>(m.bytes);
  }
  *inUsed = at;
  *outUsed = made;
}

}  // namespace

const WAVEFORMATEX& AcmSourceFormat(const AcmDecoder& d) {
  return *reinterpret_cast<const WAVEFORMATEX*>(d.source.data());
}

// PCM keeps its 8 or 16 bits and every other coding becomes 16 bits. For example, stereo ADPCM at
// 22050 Hz gives nBlockAlign 4 and 88200 bytes a second.
bool SuggestAcmDestination(const WAVEFORMATEX& s, int sourceBytes, WAVEFORMATEX* destination) {
  if (s.nChannels == 0 || s.nSamplesPerSec == 0) return false;
  if (s.wFormatTag == WAVE_FORMAT_PCM) {
    if (s.wBitsPerSample != 8 && s.wBitsPerSample != 16) return false;
  } else if (!IsMpeg(s.wFormatTag) && CodecOfTag(s.wFormatTag) == AV_CODEC_ID_NONE) {
    return false;
  }
  // sourceBytes must cover the cbSize extra bytes, except for PCM (tag 1), whose cbSize is not
  // read.
  if (sourceBytes < static_cast<int>(sizeof(WAVEFORMATEX)) + (s.wFormatTag == 1 ? 0 : s.cbSize))
    return false;
  WAVEFORMATEX d = {};
  d.wFormatTag = WAVE_FORMAT_PCM;
  d.nChannels = s.nChannels;
  d.nSamplesPerSec = s.nSamplesPerSec;
  d.wBitsPerSample = s.wFormatTag == WAVE_FORMAT_PCM ? s.wBitsPerSample : 16;
  d.nBlockAlign = static_cast<WORD>(d.nChannels * d.wBitsPerSample / 8);
  d.nAvgBytesPerSec = d.nSamplesPerSec * d.nBlockAlign;
  *destination = d;
  return true;
}

bool OpenAcmDecoder(AcmDecoder* d, const uint8_t* source, int sourceBytes,
                    const WAVEFORMATEX& destination) {
  const auto& s = *reinterpret_cast<const WAVEFORMATEX*>(source);
  WAVEFORMATEX suggested;
  if (!SuggestAcmDestination(s, sourceBytes, &suggested)) return false;
  // The destination must match the suggestion in tag, channels, rate, bits and block align.
  // nAvgBytesPerSec is not checked.
  if (destination.wFormatTag != WAVE_FORMAT_PCM || destination.nChannels != s.nChannels ||
      destination.nSamplesPerSec != s.nSamplesPerSec ||
      destination.wBitsPerSample != suggested.wBitsPerSample ||
      destination.nBlockAlign != suggested.nBlockAlign)
    return false;
  const size_t bytes = sizeof(WAVEFORMATEX) + (s.wFormatTag == WAVE_FORMAT_PCM ? 0u : s.cbSize);
  // The format is copied with its extra bytes, so later calls do not read the caller's buffer.
  d->source.assign(source, source + bytes);
  d->destination = destination;
  // Cleared before anything can fail, so that CloseAcmDecoder sees only what was allocated.
  d->ffmpeg = nullptr;
  d->codec = nullptr;
  d->packet = nullptr;
  d->frame = nullptr;
  d->mpegLayer = 0;
  d->dropped = DroppedFrameNote{};
  if (s.wFormatTag == WAVE_FORMAT_PCM) return true;
  d->ffmpeg = PortFFmpeg();
  if (!d->ffmpeg) return false;
  const PortFFmpegApi& ff = *d->ffmpeg;
  d->packet = ff.av_packet_alloc();
  d->frame = ff.av_frame_alloc();
  // MPEG defers its codec until the first frame shows its layer.
  const bool ready =
      d->packet && d->frame &&
      (IsMpeg(s.wFormatTag) || (FramesPerBlock(s) > 0 && OpenCodec(d, CodecOfTag(s.wFormatTag))));
  if (!ready) CloseAcmDecoder(d);
  return ready;
}

void CloseAcmDecoder(AcmDecoder* d) {
  if (!d->ffmpeg) return;
  const PortFFmpegApi& ff = *d->ffmpeg;
  ff.avcodec_free_context(&d->codec);
  ff.av_packet_free(&d->packet);
  ff.av_frame_free(&d->frame);
}

bool RestartAcmDecoder(AcmDecoder* d) {
  // MPEG reports success here because its codec reopens at the next frame.
  if (!d->ffmpeg) return true;  // PCM keeps no state
  // A new codec context, as a new stream has: MPEG opens its own at the next frame.
  d->ffmpeg->avcodec_free_context(&d->codec);
  d->mpegLayer = 0;
  const WAVEFORMATEX& s = AcmSourceFormat(*d);
  return IsMpeg(s.wFormatTag) || OpenCodec(d, CodecOfTag(s.wFormatTag));
}

void ConvertAcmBlocks(AcmDecoder* d, const uint8_t* in, uint32_t inBytes, uint8_t* out,
                      uint32_t outBytes, uint32_t* inUsed, uint32_t* outUsed) {
  const WAVEFORMATEX& s = AcmSourceFormat(*d);
  const uint32_t frameBytes = d->destination.nBlockAlign;
  if (s.wFormatTag == WAVE_FORMAT_PCM) {
    // Whole frames of the smaller side only: 10 bytes of stereo 16-bit input (4 bytes a frame)
    // copies 8 bytes.
    const uint32_t n = std::min(inBytes, outBytes) / frameBytes * frameBytes;
    std::memcpy(out, in, n);
    *inUsed = *outUsed = n;
    return;
  }
  if (IsMpeg(s.wFormatTag)) {
    ConvertMpeg(d, in, inBytes, out, outBytes, inUsed, outUsed);
    return;
  }
  // Nothing is consumed here, so the caller sees no progress.
  if (!d->codec) {  // a failed restart
    *inUsed = *outUsed = 0;
    return;
  }
  const uint32_t block = s.nBlockAlign;
  const uint32_t framesPerBlock = static_cast<uint32_t>(FramesPerBlock(s));
  // The logarithmic codings take many one-frame blocks in one packet.
  const uint32_t blocksPerPacket = framesPerBlock == 1 ? 4096 : 1;
  uint32_t at = 0, made = 0;
  for (;;) {
    // Limited by the remaining whole input blocks and by the room for their frames. A 512-byte
    // mono IMA block needs 1017 * 2 = 2034 output bytes.
    const uint32_t blocks = std::min({blocksPerPacket, (inBytes - at) / block,
                                      (outBytes - made) / (framesPerBlock * frameBytes)});
    if (blocks == 0) break;
    made +=
        static_cast<uint32_t>(DecodePacket(d, in + at, static_cast<int>(blocks * block), out + made,
                                           static_cast<int>(blocks * framesPerBlock))) *
        frameBytes;
    // Input counts as used even when decoding fails or gives fewer frames.
    at += blocks * block;
  }
  *inUsed = at;
  *outUsed = made;
}

// With toSource set, gives the source bytes needed for `bytes` of PCM; otherwise gives the PCM
// that `bytes` of source yields. The result is clamped to UINT32_MAX.
uint32_t AcmConvertedSize(const AcmDecoder& d, uint32_t bytes, bool toSource) {
  const WAVEFORMATEX& s = AcmSourceFormat(d);
  const uint64_t out = d.destination.nAvgBytesPerSec;
  const uint64_t n = bytes;
  uint64_t result;
  if (s.wFormatTag == WAVE_FORMAT_PCM) {
    result = n;
  } else if (IsMpeg(s.wFormatTag)) {
    // By the average rate, kept to whole output frames.
    const uint64_t coded = s.nAvgBytesPerSec ? s.nAvgBytesPerSec : 1;
    // With a coded rate of 16000 B/s and 176400 B/s of PCM, 16000 source bytes give 176400 bytes,
    // rounded down to whole 4-byte frames.
    result = toSource ? (n * coded + out - 1) / out
                      : n * out / coded / d.destination.nBlockAlign * d.destination.nBlockAlign;
  } else {
    // Whole blocks: a partial block gives nothing, and any PCM needs a whole block.
    const uint64_t coded = s.nBlockAlign;
    const uint64_t pcm = static_cast<uint64_t>(FramesPerBlock(s)) * d.destination.nBlockAlign;
    // An IMA block of 512 bytes gives 2034 PCM bytes. 2035 PCM bytes need 2 blocks (1024 bytes),
    // and 1000 source bytes give a single block's 2034.
    result = toSource ? (n + pcm - 1) / pcm * coded : n / coded * pcm;
  }
  return static_cast<uint32_t>(std::min<uint64_t>(result, UINT32_MAX));
}
