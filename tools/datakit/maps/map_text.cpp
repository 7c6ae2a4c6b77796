/*
 * Builds a map description as text, one line at a time: the constructor writes the comment
 * heading, size and layer count, and each Rect, Cell and Put call appends one more line. Cells on
 * the collision and event layers are remembered, so a second write to the same place throws, and
 * PutNudged uses that record to move an event up to a free cell. SheetOrderBackground writes a
 * whole background in one go.
 */
#include "tools/datakit/maps/map_text.h"

#include <stdexcept>

MapText::MapText(int stage, int columns, int rows) : stage_(stage) {
  const std::string size = std::to_string(columns) + " x " + std::to_string(rows);
  text_ += "# Stage " + std::to_string(stage) + " main map: " + size +
           " cells of 40 pixels; layers 0 and 1 pictures, 2 collision,\n";
  text_ += "# 3 event codes, 4 event variants + 1.\n";
  Line("size " + std::to_string(columns) + " " + std::to_string(rows));
  Line("layers 5");
}

void MapText::Line(const std::string& line) { text_ += line + "\n"; }

void MapText::Rect(int layer, int x, int y, int w, int h, int value) {
  Line("rect " + std::to_string(layer) + " " + std::to_string(x) + " " + std::to_string(y) + " " +
       std::to_string(w) + " " + std::to_string(h) + " " + std::to_string(value));
}

void MapText::Cell(int layer, int x, int y, int value) {
  // taken_[0] records layer 2 and taken_[1] layer 3; layers 0, 1 and 4 may be written again
  // freely.
  if ((layer == 2 || layer == 3) &&
      !taken_[layer - 2].emplace(std::make_pair(x, y), value).second) {
    throw std::logic_error("stage " + std::to_string(stage_) + " map: layer " +
                           std::to_string(layer) + " cell (" + std::to_string(x) + ", " +
                           std::to_string(y) + ") written twice");
  }
  Line("cell " + std::to_string(layer) + " " + std::to_string(x) + " " + std::to_string(y) + " " +
       std::to_string(value));
}

void MapText::Put(const MapEvent& event) {
  Cell(3, event.column, event.row, event.code);
  if (event.variant >= 0) Cell(4, event.column, event.row, event.variant + 1);
}

void MapText::PutNudged(MapEvent event) {
  while (taken_[1].count({event.column, event.row}) && event.row > 1) --event.row;
  Put(event);
}

std::string SheetOrderBackground(const std::string& heading, bool nearLayer) {
  std::string d = heading + "size 24 5\nlayers 2\npalette 0 12\npalette 1 12\n";
  for (int row = 0; row < 5; ++row)
    for (int column = 0; column < 24; ++column) {
      const std::string at = std::to_string(column) + " " + std::to_string(row) + " ";
      // Columns 12 to 23 repeat the sheet's 12 columns: column 15 of row 2 takes chip 2 * 12 + 3 =
      // 27.
      const std::string chip = std::to_string(row * 12 + column % 12);
      d += "cell 0 " + at + chip + "\n";
      if (nearLayer) d += "cell 1 " + at + chip + "\n";
    }
  return d;
}
