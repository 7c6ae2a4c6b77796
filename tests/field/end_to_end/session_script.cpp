/*
 * Scripts the shared session: SessionInput gives each frame's pad bits, SessionOptions a driver
 * set-up on the common kit, and StartSession starts the driver, runs two frames, then starts a
 * game on the session stage.
 */
#include "tests/field/end_to_end/session_script.h"

#include <gtest/gtest.h>

#include "tests/game_support/scene_driving.h"

FrameInput SessionInput(int frame) {
  FrameInput in;
  if (frame >= 80 && frame < 100) in.padBits |= kPadUp;
  if (frame >= 100 && frame < 120) in.padBits |= kPadDown;
  if (frame >= 80 && frame < 140) in.padBits |= kPadRight;
  if (frame >= kSessionShotStart && frame < kSessionShotEnd) in.padBits |= kPadShot;
  // From the dive frame on only Down is held; the plain assignment drops every bit set above.
  if (frame >= kSessionDiveStart) in.padBits = kPadDown;
  return in;
}

GameDriver::Options SessionOptions(bool fast) {
  GameDriver::Options options;
  options.kit = "common";
  options.fast = fast;
  return options;
}

bool StartSession(GameDriver& driver) {
  EXPECT_EQ(driver.Start(), 0);
  driver.Run(2);
  const bool started = driver.StartGame({0, 1, kSessionStage});
  EXPECT_TRUE(started);
  return started;
}
