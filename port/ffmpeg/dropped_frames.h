// Decoded frames that a decoder leaves out because it cannot convert them to what it hands on
// (a stream that changes to parameters no converter takes): one line on stderr for each new kind
// of such frame, so that a long run of them does not flood it.
#pragma once

struct DroppedFrameNote {
  char lastKind[128] = "";  // the kind of the last frame left out
};

// Writes "port: <decoder> leaves out <kind>" unless the last frame left out was of the same kind.
void NoteDroppedFrame(DroppedFrameNote* note, const char* decoder, const char* kind);
