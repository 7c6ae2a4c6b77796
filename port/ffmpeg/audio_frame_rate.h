// The sample rate of an audio frame just received from a decoder, which the MPEG audio decoders
// report late in the frame itself.
#pragma once

struct AVCodecContext;
struct AVFrame;

// The rate of `frame`, received from `codec` by the last avcodec_receive_frame, before the
// codec decodes anything more. The MPEG audio decoders give a frame the rate of the frame
// before it (the first one that of the codec's opening) and set the codec's own rate to the
// frame's once it is decoded, so a stream that changes its rate (parts of other encodings
// joined) is told by the codec; other decoders' frames tell their own.
int ReceivedAudioFrameRate(const AVCodecContext* codec, const AVFrame* frame);
