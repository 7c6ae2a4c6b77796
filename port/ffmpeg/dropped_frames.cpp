#include "port/ffmpeg/dropped_frames.h"

#include <cstdio>
#include <cstring>

void NoteDroppedFrame(DroppedFrameNote* note, const char* decoder, const char* kind) {
  if (std::strncmp(note->lastKind, kind, sizeof note->lastKind - 1) == 0) return;
  std::snprintf(note->lastKind, sizeof note->lastKind, "%s", kind);
  std::fprintf(stderr, "port: %s leaves out %s\n", decoder, kind);
}
