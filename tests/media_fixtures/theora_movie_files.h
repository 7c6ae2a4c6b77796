// Ogg Theora movies made by tests with libtheora's encoder: flat frames whose colour tells the
// frame's number, a band of fixed noise at the bottom that makes key frames large, and an
// optional Vorbis track interleaved by time.
#pragma once

#include <theora/codec.h>

#include <cstdint>
#include <vector>

#include "tests/media_fixtures/sound_files.h"

struct TheoraMovieOptions {
  int Frames = 12;
  int Width = 64;  // the picture; the coded frame is rounded up to 16
  int Height = 48;
  th_pixel_fmt PixelFormat = TH_PF_420;
  int KeyFrameInterval = 4;
  int FramesPerFlush = 2;  // video pages are written after every this many frames
  // Most lacing segments of a video page: small values cut the large key-frame packets across
  // pages, so pages begin with the rest of a packet.
  int SegmentsPerPage = 255;
  int NoiseRows = 16;     // rows of fixed noise at the bottom of the picture
  bool WithAudio = true;  // 44,100 Hz mono, as long as the video
  int FpsNumerator = 10;
  int FpsDenominator = 1;
  int Quality = 63;    // the encoder's 0 to 63
  bool Black = false;  // every frame black (Y 16, U and V 128) rather than its number's colour
};

struct TheoraMovie {
  Bytes File;
  std::vector<int> KeyFrames;  // as the encoder marked them
  std::vector<int16_t> Audio;  // the samples encoded
};

TheoraMovie EncodeTheoraMovie(const TheoraMovieOptions& options);
// A silent 1080p movie of black frames at the encoder's lowest quality: its frames cost next
// to nothing, as a black opening or ending does.
TheoraMovie EncodeBlack1080pMovie(int frames);
// The movie with its identification header made to claim a frame (and picture) of the given
// size in 16 x 16 blocks, its page checksums mended.
Bytes WithTheoraFrameClaimed(Bytes movie, int widthInBlocks, int heightInBlocks);

// The flat colour of a frame, in Y, Cb (U) and Cr (V).
struct MovieFrameColor {
  int Y;
  int U;
  int V;
};
MovieFrameColor MovieFrameYuv(int frame);
// The rows of the picture that are flat for sure (clear of the noise band and its filtering).
int MovieFlatRows(const TheoraMovieOptions& options);
