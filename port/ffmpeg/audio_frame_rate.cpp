/*
 * Takes the codec's sample rate for the MPEG audio decoders, whose frames still carry the previous
 * frame's rate, and the frame's own rate for every other decoder.
 */
#include "port/ffmpeg/audio_frame_rate.h"

#include "port/ffmpeg/ffmpeg_api.h"

int ReceivedAudioFrameRate(const AVCodecContext* codec, const AVFrame* frame) {
  switch (codec->codec_id) {
    case AV_CODEC_ID_MP1:
    case AV_CODEC_ID_MP2:
    case AV_CODEC_ID_MP3:
    case AV_CODEC_ID_MP3ADU:
    case AV_CODEC_ID_MP3ON4:
      return codec->sample_rate;
    default:
      return frame->sample_rate;
  }
}
