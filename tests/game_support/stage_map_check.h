// The check every stage's kit maps pass: each main map the stage loader reads (the easy and the
// hard one; stage 7 only its hard one) loads through LoadStage with the background and nothing
// logged (no file refused, no value refused, no marker missing); it has a start marker and
// checkpoints; its event cells hold only the codes the stage uses; and every checkpoint lies at
// least 16 columns before each boss cell (10 rows, along the scroll, on a vertical stretch); and,
// where asked, the rows under the screen's top bar are closed.
// A stage test fills the rules with its own codes and adds rules of its own.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "stg_src/field/map/map_codes.h"

// How far below the screen's top bar the kit's ceilings come down, at the least.
constexpr int kCeilingBelowTheBar = 20;

// The code of the cells that bring a stage's boss, and the leading code of the view-range
// command, which every stage's maps use.
constexpr int kBossCellCode = 11;
constexpr int kViewRangeCode = LeadingCommandCode(kMapCommandViewRange);

struct StageMapRules {
  int stage = 1;
  // The event codes (value % kVariantStep, in map_codes.h's ranges: pool 0 from kPool0Codes,
  // pool 1 from kPool1Codes, map commands from kLeadingCommandCodes) the stage's maps may hold.
  std::set<int> codes;
  // The codes of the cells that bring the stage's boss (pool 0 type 10).
  std::set<int> bossCodes = {kBossCellCode};
  int checkpoints = 1;  // at least this many beyond the start
  int bossLeadColumns = 16;
  int bossLeadRows = 10;
  // From stage 3 on the screen is black above y 80 of the 400-px view. When above 0: wherever
  // the view stands at the top of its range on a level stretch (from the start and from every
  // checkpoint, through the view-range commands and jumps, up to a sloped scroll or a vertical
  // loop), every column in view is solid (tile 1) from the ship's highest point (20 px below the
  // range's top) to this many px below the bar, so a ship that climbs meets a ceiling it sees.
  int closedTopBand = 0;
  // The stage's own rules, run on each loaded main map (the field's map arrays and markers):
  // a problem is added as one line.
  std::function<void(int difficulty, std::vector<std::string>& problems)> more;
};

// The problems found, one line each, naming the map (by difficulty); empty when every map passes.
// Runs its own field (FieldFixture): no game may be running.
std::vector<std::string> CheckStageMaps(const StageMapRules& rules);
