// Decoded frames that a decoder leaves out because it cannot convert them to what it hands on
// (a stream that changes to parameters no converter takes): one line on stderr the first time
// each kind of such frame comes, so that a long run of them, or kinds that take turns, do not
// flood it.
#pragma once

#include <cstdint>

struct DroppedFrameNote {
  // The kinds told of, by a hash of their text. A damaged stream can make up any number of
  // kinds: past this many, one line says so and the rest go untold.
  static constexpr int kMaxKinds = 16;
  uint64_t kinds[kMaxKinds] = {};
  int count = 0;  // kMaxKinds + 1 once the line of further kinds is written
};

// Writes "port: <decoder> leaves out <kind>" unless a frame of that kind was left out before.
void NoteDroppedFrame(DroppedFrameNote* note, const char* decoder, const char* kind);
