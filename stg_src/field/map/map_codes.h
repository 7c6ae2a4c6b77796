// The codes of the main map's event layer and the map commands they carry: which codes spawn
// from pool 0 or 1 and which run a command at the scroll's leading or trailing edge, and the
// commands by name, for the map spawner and for whatever writes or checks a map.
#pragma once

// An event cell holds its code plus this step times (variant + 1).
constexpr int kVariantStep = 1000;

// A code (value % kVariantStep) from kPool0Codes up to 63 spawns pool-0 type code - kPool0Codes;
// from kPool1Codes pool-1 type code - kPool1Codes; from kLeadingCommandCodes it runs command
// code - (kLeadingCommandCodes + 1) on the leading edge, from kTrailingCommandCodes command
// code - (kTrailingCommandCodes + 1) on the trailing edge; from kEventCodeEnd on, nothing. So the
// first code of each command range runs command -1, a speed of -0.5.
constexpr int kPool0Codes = 1;
constexpr int kPool1Codes = 65;
constexpr int kLeadingCommandCodes = 128;
constexpr int kTrailingCommandCodes = 192;
constexpr int kEventCodeEnd = 256;

// The map commands (RunMapCommand). Up to kMapCommandLastSpeed a command sets the scroll speed
// (command x 0.5), up to kMapCommandLastDirection the scroll angle ((command -
// kMapCommandScrollRight) x kScrollAngleStep); any command past that first ends a vertical loop.
enum MapCommand : int {
  kMapCommandLastSpeed = 14,
  kMapCommandScrollRight = 15,
  kMapCommandScrollDown = 19,
  kMapCommandScrollLeft = 23,
  kMapCommandScrollUp = 27,
  kMapCommandLastDirection = 30,
  kMapCommandViewTop = 31,            // the view range's top to this row's y
  kMapCommandLoopStart = 32,          // the horizontal loop returns to this column's x
  kMapCommandViewJump = 33,           // the view jumps to this row, everything with it
  kMapCommandViewRange = 34,          // the range from this row's y, one view high
  kMapCommandFreeVerticalOn = 35,     // every row is read and scrolled over
  kMapCommandVerticalLoopTop = 36,    // the range's top and the vertical loop's top
  kMapCommandViewBottom = 47,         // the range's bottom below this row
  kMapCommandLoopEnd = 48,            // the horizontal loop wraps past this column
  kMapCommandCameraJump = 49,         // the view's right edge jumps past this column
  kMapCommandFreeVerticalOff = 51,    // the range's rows only
  kMapCommandVerticalLoopBottom = 52  // the range's and the loop's bottom a view and a row down
};

// One step of the scroll direction commands, in the angle units of ScrollAngle.
constexpr int kScrollAngleStep = 64;

// The speed command for a scroll speed of halves x 0.5 (0..14).
constexpr int ScrollSpeedCommand(int halves) { return halves; }
// The event codes that run a command on the leading and on the trailing edge.
constexpr int LeadingCommandCode(int command) { return kLeadingCommandCodes + 1 + command; }
constexpr int TrailingCommandCode(int command) { return kTrailingCommandCodes + 1 + command; }
