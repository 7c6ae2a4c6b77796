// Stage 3's own maps: a background, the hard main map and the easy one (the form:
// tools/lib/fmf_map_writer.h). The stage runs right through a burning cave to world x 9880. Its
// last stretch before the turn is the serpent's lair, two rows deeper: the serpent holds the scroll
// at 9200 while it lives, the view settles into the lair as it stops, and the falling fire pours
// down the lair's left side. Past the lair the view jumps 1600 px down onto the cave's floor run,
// which starts with the lair's very rows, so the jump shows nothing (the fire curtain fades once
// the view is below world y 1400, and the background variant follows the window); the floor run
// goes on right to the boss.
#include <string>

#include "tools/datakit/maps/map_text.h"
#include "tools/datakit/maps/stage_maps.h"

namespace {

// The cave. Layers: 0 and 1 pictures, 2 collision and markers, 3 event codes, 4 variants + 1.
// Rock everywhere (fill chip 1, full-block tile 1), cut open: the upper run (rows 3-8, columns
// 0-212), the lair (rows 5-10, columns 213-251), the floor run 40 rows below the lair (rows
// 45-50 from column 228). The screen is black above y 80 of the view, so every ceiling comes down
// to 20-40 px below that line where the view stands (y 20-420 in the upper run, 80-480 in the
// lair, 1680-2080 on the floor run): a ship that climbs meets a ceiling it sees. Chips: row 4 of
// the sheet holds the floors' top faces, row 5 the ceilings' lower faces (laid by column, which
// joins their uneven edge from each into the next).
const char* const kCave = R"(size 300 52
layers 5
rect 0 0 0 300 52 1
rect 2 0 0 300 52 1
rect 0 0 3 213 6 -
rect 2 0 3 213 6 -
rect 0 213 5 39 6 -
rect 2 213 5 39 6 -
rect 0 228 45 72 6 -
rect 2 228 45 72 6 -
cycle 0 0 2 213 1 80 16
rect 0 0 9 213 1 64
cycle 0 213 4 39 1 80 16
rect 0 213 11 39 1 64
cycle 0 228 44 72 1 80 16
rect 0 228 51 72 1 64

# Outcrops of the upper run: floors that rise a row, ceilings that hang one lower.
rect 0 36 8 6 1 64
rect 2 36 8 6 1 1
rect 0 36 9 6 1 1
cycle 0 88 3 5 1 80 16
rect 2 88 3 5 1 1
rect 0 88 2 5 1 1
rect 0 142 8 8 1 64
rect 2 142 8 8 1 1
rect 0 142 9 8 1 1
cycle 0 184 3 6 1 80 16
rect 2 184 3 6 1 1
rect 0 184 2 6 1 1
rect 0 268 50 6 1 64
rect 2 268 50 6 1 1
rect 0 268 51 6 1 1

# Markers (layer 2): the start, checkpoints 1 and 2 in the upper run, checkpoint 3 on the floor
# run (33 columns before the boss's cell). Under each, its scroll direction (129 + code: 144
# right); near each, a speed inside its first view. Checkpoint 3's view takes the floor run's
# range (129 + 34) as the jump leaves it.
cell 2 6 5 16
cell 3 6 6 144
cell 3 10 2 135
cell 2 120 5 17
cell 3 120 6 144
cell 3 124 2 135
cell 2 180 5 32
cell 3 180 6 144
cell 3 182 4 135
cell 2 252 46 33
cell 3 252 47 144
cell 3 256 42 135
cell 3 255 42 163

# Into the lair and down (129 + code: 34 view range, 35 every row read, 33 jump, 51 the window's
# rows only): the view settles 60 px into the lair (y 80-480) as the serpent stops the scroll,
# which arms the falling fire; past the serpent every row is read, and the view jumps from y 80 to
# 1680, onto rows that match the lair's. The stop at the boss.
cell 3 229 2 163
cell 3 244 5 164
cell 3 246 42 162
cell 3 248 46 180
cell 3 290 42 129

# The boss (pool-0 type 10): it places itself on the screen; its cell only says when.
cell 3 285 46 11

# Common enemies of the upper run: item boxes on the ship's row (main power-up, shield),
# turrets on the floor and the ceiling, fliers.
cell 3 22 5 9
cell 4 22 5 34
cell 3 26 5 9
cell 4 26 5 34
cell 3 30 4 9
cell 4 30 4 40
cell 3 48 8 1
cell 3 54 3 2
cell 3 68 4 69
cell 3 76 6 72
cell 3 96 8 1
cell 3 104 3 2
cell 3 128 3 73
cell 3 134 5 9
cell 4 134 5 38
cell 3 156 6 69
cell 3 176 8 1
cell 3 178 3 2

# A pillar on the lair's floor short of the serpent's stop, for the sliding rock to land against.
rect 0 222 8 2 1 64
rect 0 222 9 2 2 1
rect 2 222 8 2 3 1

# The stage's own (an upper-layer value is the variant + 1). The fire curtain from the start;
# vents blowing right before world x 9200 and left after it, armed once the screen brings them
# to their row (floor vents row 9, ceiling vents row 4); the rock spout starting at screen x
# 320; fireball launchers on the screen's right edge firing left and down-left; the spawners
# that hold their places until the serpent moves; tentacles hanging (2) and growing (3); the
# serpent before the scroll's stop; rocks, mines on the floor (2), the ceiling (3) and free
# (1); walkers; a sliding rock that lands against the pillar. The falling fire (vent variant 30)
# waits at the top of the view until the view settles into the lair, which brings it to the
# screen's top edge at screen x 100 as the serpent stops the scroll.
cell 3 14 3 19
cell 3 44 8 12
cell 4 44 8 10
cell 3 60 3 12
cell 4 60 3 5
cell 3 62 8 20
cell 4 62 8 3
cell 3 150 8 12
cell 4 150 8 10
cell 3 200 8 12
cell 4 200 8 10
cell 3 100 8 13
cell 4 100 8 2
cell 3 80 3 15
cell 4 80 3 59
cell 3 170 4 16
cell 4 170 4 58
cell 3 50 4 17
cell 3 140 5 18
cell 3 186 4 20
cell 4 186 4 2
cell 3 214 6 14
cell 3 216 1 12
cell 4 216 1 31
cell 3 110 4 75
cell 3 130 6 76
cell 3 160 3 77
cell 3 164 5 78
cell 3 166 6 79
cell 3 120 3 80
cell 4 120 3 3
cell 3 174 8 80
cell 4 174 8 2
cell 3 190 8 81
cell 3 196 3 82
cell 3 219 9 83
cell 4 219 9 11

# The floor run: a rock, a free mine, vents, a hanging tentacle, a flier.
cell 3 250 47 76
cell 3 258 47 80
cell 4 258 47 1
cell 3 262 50 12
cell 4 262 50 10
cell 3 264 45 20
cell 4 264 45 2
cell 3 274 47 75
)";

// The hard map adds a second wave over the same cave.
const char* const kHardExtras = R"(
# Hard and insane: more fliers, rocks and vents.
cell 3 72 3 73
cell 3 114 6 69
cell 3 146 3 72
cell 3 168 3 78
cell 3 208 3 12
cell 4 208 3 5
cell 3 226 7 77
cell 3 260 46 69
cell 3 278 50 12
cell 4 278 50 10
)";

}  // namespace

StageMapDescriptions Stage3MapDescriptions() {
  static const std::string background = SheetOrderBackground(
      "# Stage 3 background: the far glow and the near silhouettes, 24 x 5 chips of 80 px.\n",
      true);
  static const std::string easy = std::string("# Stage 3, easy and normal.\n") + kCave;
  static const std::string hard =
      std::string("# Stage 3, hard and insane.\n") + kCave + kHardExtras;
  return {background.c_str(), hard.c_str(), easy.c_str()};
}
