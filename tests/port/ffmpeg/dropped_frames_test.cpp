// The note of frames a decoder leaves out: a line for each new kind in a row, not one per frame.
#include <gtest/gtest.h>

#include <string>

#include "port/ffmpeg/dropped_frames.h"

namespace {

TEST(DroppedFrames, OneLineForEachNewKindInARow) {
  DroppedFrameNote note;
  testing::internal::CaptureStderr();
  for (const char* kind : {"mono frames", "mono frames", "mono frames", "22050 Hz frames",
                           "mono frames", "mono frames"})
    NoteDroppedFrame(&note, "the decoder", kind);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "port: the decoder leaves out mono frames\n"
            "port: the decoder leaves out 22050 Hz frames\n"
            "port: the decoder leaves out mono frames\n");
}

}  // namespace
