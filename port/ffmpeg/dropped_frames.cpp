/*
 * Remembers each kind of left-out frame by a 64-bit FNV-1a hash in a fixed table, and writes one
 * stderr line per new kind, then one further line once the table is full.
 */
#include "port/ffmpeg/dropped_frames.h"

#include <algorithm>
#include <cstdio>

namespace {

uint64_t HashKind(const char* kind) {
  uint64_t h = 14695981039346656037ull;  // FNV-1a
  for (const char* c = kind; *c; ++c) h = (h ^ static_cast<unsigned char>(*c)) * 1099511628211ull;
  return h;
}

}  // namespace

void NoteDroppedFrame(DroppedFrameNote* note, const char* decoder, const char* kind) {
  const uint64_t h = HashKind(kind);
  // count reaches kMaxKinds + 1 after the overflow line, so only the first kMaxKinds slots are
  // searched.
  const int known = std::min(note->count, DroppedFrameNote::kMaxKinds);
  if (std::find(note->kinds, note->kinds + known, h) != note->kinds + known) return;
  if (note->count < DroppedFrameNote::kMaxKinds) {
    note->kinds[note->count++] = h;
    std::fprintf(stderr, "port: %s leaves out %s\n", decoder, kind);
  } else if (note->count == DroppedFrameNote::kMaxKinds) {
    ++note->count;
    std::fprintf(stderr, "port: %s leaves out frames of further kinds too\n", decoder);
  }
}
