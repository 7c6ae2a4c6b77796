// The small stage-4 map whose view stands still (a ceiling and a floor, one cell between them)
// on which the tests of single enemies put their objects.
#pragma once

inline constexpr const char* kStillMap = R"(size 60 15
layers 5
rect 2 0 0 60 3 1
rect 2 0 12 60 3 1
cell 2 5 7 16
)";
