// The note of frames a decoder leaves out: a line for each kind the first time it comes, not one
// per frame nor one each time the kinds take turns.
#include <gtest/gtest.h>

#include <string>

#include "port/ffmpeg/dropped_frames.h"

namespace {

TEST(DroppedFrames, OneLineForEachNewKind) {
  DroppedFrameNote note;
  testing::internal::CaptureStderr();
  for (const char* kind : {"mono frames", "mono frames", "22050 Hz frames", "mono frames",
                           "22050 Hz frames", "mono frames", "8000 Hz frames", "mono frames"})
    NoteDroppedFrame(&note, "the decoder", kind);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "port: the decoder leaves out mono frames\n"
            "port: the decoder leaves out 22050 Hz frames\n"
            "port: the decoder leaves out 8000 Hz frames\n");
}

// A stream that makes up kind after kind gets a line for each of the first ones, then one more
// that says there are further kinds, then none.
TEST(DroppedFrames, KindsBeyondTheFirstSixteenGetOneLine) {
  DroppedFrameNote note;
  testing::internal::CaptureStderr();
  for (int round = 0; round < 2; ++round)
    for (int hz = 1000; hz <= 30000; hz += 1000)
      NoteDroppedFrame(&note, "the decoder", (std::to_string(hz) + " Hz frames").c_str());
  std::string want;
  for (int hz = 1000; hz <= 16000; hz += 1000)
    want += "port: the decoder leaves out " + std::to_string(hz) + " Hz frames\n";
  want += "port: the decoder leaves out frames of further kinds too\n";
  EXPECT_EQ(testing::internal::GetCapturedStderr(), want);
}

}  // namespace
