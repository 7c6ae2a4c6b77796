// Stage 7's own maps: a background of dawn sky and the hard main map, which it plays on every
// difficulty (it has no easy map). The main map is open sky with no event cells (the closing
// flight spawns everything itself); its script holds the scroll at 16 a frame for up to 2,400
// frames, so a horizontal loop carries the view on over the same sky for as long as it runs.
#include "tools/datakit/maps/map_text.h"
#include "tools/datakit/maps/stage_maps.h"

namespace {

const std::string& Background() {
  static const std::string background = SheetOrderBackground(
      "# Stage 7 background: the dawn sky, 24 x 5 chips of 80 px, nothing in front of it.\n",
      false);
  return background;
}

// Layers: 0 pictures, 1 foreground, 2 collision and markers, 3 event codes, 4 variants + 1.
const char* const kMain =
    R"(# Stage 7 main map, 64 x 11 cells of open sky, no terrain and nothing to spawn. The start
# marker scrolls right (144 below it). The loop's start (leading-edge command 161, map command
# 32) stands at column 16 and its end (177, command 48) at column 47: each time the view's right
# edge reaches x 1920 the view jumps back 640 px (to columns 16-31), which show the same empty
# sky, and the end is met again 40 frames later.
# The marker's row puts the view at y 20 to 420, past the tenth row: row 10 is there so that the
# shake, which lifts the picture up to 8 px, uncovers map rather than the edge the field blacks
# out. The row does not move the view, which stands at y 20 to 420 on ten rows too (held 400
# high where the map's bottom clamps it); on eleven nothing clamps it.
size 64 11
layers 5
cell 2 4 5 16
cell 3 4 6 144
cell 3 16 0 161
cell 3 47 0 177
)";

}  // namespace

StageMapDescriptions Stage7MapDescriptions() { return {Background().c_str(), kMain, nullptr}; }
