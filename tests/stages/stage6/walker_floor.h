// The floor of the walkers' test maps: solid cells along row 11, and the world y of its top.
#pragma once

constexpr int kFloorRow = 11;
constexpr double kFloorY = kFloorRow * 40;
