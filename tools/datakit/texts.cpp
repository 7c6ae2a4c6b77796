// The ending text and the attract demo's replay.
#include <algorithm>
#include <cstring>

#include "tools/datakit/demo_recording.h"
#include "tools/datakit/kit_build.h"

namespace {

// Read by the ending's scroll: at most 64 lines of at most 43 characters, no empty line.
const char* const kEndingLines[] = {
    "THE LAST GATE FELL SILENT.",
    "ACROSS THE WRECK FIELD THE FIRES DIED",
    "ONE BY ONE, AND THE FLEET TURNED HOME.",
    " ",
    "NO ONE SAW THE SMALL SHIP SLIP PAST",
    "THE CRYSTAL RUINS, NOR HEARD THE ENGINES",
    "FADE INTO THE COPPER DARK BELOW.",
    " ",
    "BUT AT DAWN A SIGNAL CAME:",
    "    KELVANOR, STILL FLYING.",
    " ",
    "            - STAFF -",
    " ",
    "PICTURES ..... DRAWN IN CODE",
    "SOUNDS ....... SYNTHESISED IN CODE",
    "MUSIC ........ COMPOSED IN CODE",
    "STAGES ....... BUILT BY HAND",
    " ",
    "THANK YOU FOR PLAYING.",
};

}  // namespace

std::vector<uint8_t> EndingText() {
  std::vector<uint8_t> out;
  for (const char* line : kEndingLines) {
    out.insert(out.end(), line, line + std::strlen(line));
    out.push_back('\r');
    out.push_back('\n');
  }
  return out;
}

std::vector<uint8_t> DemoReplay() {
  // The game's recording of a played run, padded with zeros to the stream's size as the game
  // saves it.
  std::vector<uint8_t> out(512000, 0);
  std::copy_n(kAttractDemoRecording, std::min(kAttractDemoRecordingSize, out.size()), out.begin());
  return out;
}
