// The attract demo's replay as record_demo saved it from real play of stages 1 and 2: the bytes
// the run used (the game's file holds zeros after them). CMake builds the array from
// tools/datakit/recordings/attract_demo.rpy.
#pragma once

#include <cstddef>
#include <cstdint>

extern const uint8_t kAttractDemoRecording[];
extern const size_t kAttractDemoRecordingSize;
