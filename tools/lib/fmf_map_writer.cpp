/*
 * Turns a line-based text description of a tile map into the bytes of an FMF map file, and writes
 * such bytes to disk. BuildFmfMap reads the description one statement at a time into a
 * Description: "size" and "layers" allocate the cell grid once both are known, and grid, rect,
 * cycle and cell statements then fill it through Place, which checks bounds. Write emits a 20-byte
 * header (a 4-byte magic, three little-endian 32-bit words for data size, width and height, then
 * chip width, chip height, layer count and bits) followed by each layer's cells in order, encoded
 * by Encode. "damage" statements override header fields or pad or trim the output, so the same
 * path can also produce malformed files.
 */
#include "tools/lib/fmf_map_writer.h"

#include <cstdio>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>

namespace {

// Empty cells are written as the largest cell value (0xFF or 0xFFFF), Logical values are chip
// numbers mapped through the layer's sheet columns, and Raw values are written unchanged.
struct CellValue {
  enum Kind { Empty, Logical, Raw } kind = Empty;
  long long number = 0;
};

// Each set field replaces the header value that Write would derive; extend appends zero bytes, and
// cut then trims the output to that length if it is shorter.
struct Damage {
  std::optional<std::string> magic;
  std::optional<uint32_t> size, width, height;
  std::optional<uint8_t> layers, bits, chipWidth, chipHeight;
  std::optional<size_t> cut;
  size_t extend = 0;
};

// A width, height or layer count of -1 means the statement has not been seen yet; cells stays
// empty until both size and layers have been given.
struct Description {
  long long width = -1, height = -1;
  int layers = -1;
  int bits = 16;
  int chipWidth = 40, chipHeight = 40;
  std::map<int, long long> palette;
  std::map<char, std::vector<std::pair<int, CellValue>>> legend;
  std::vector<std::vector<CellValue>> cells;  // [layer][y x width + x]
  Damage damage;
};

[[noreturn]] void Fail(int line, const std::string& message) {
  throw std::invalid_argument("map description line " + std::to_string(line) + ": " + message);
}

// Base 0 accepts decimal, 0x hex and leading-zero octal; any unread characters fail, e.g. "08"
// parses only "0", so used is 1, not 2.
long long ParseNumber(const std::string& text, int line) {
  size_t used = 0;
  long long n = 0;
  try {
    n = std::stoll(text, &used, 0);
  } catch (const std::exception&) { Fail(line, "not a number: \"" + text + "\""); }
  if (used != text.size()) Fail(line, "not a number: \"" + text + "\"");
  return n;
}

CellValue ParseValue(const std::string& text, int line) {
  CellValue v;
  if (text == "-") return v;
  if (text.rfind("raw:", 0) == 0) {
    v.kind = CellValue::Raw;
    v.number = ParseNumber(text.substr(4), line);
  } else {
    v.kind = CellValue::Logical;
    v.number = ParseNumber(text, line);
  }
  // This check covers Raw and Logical values alike, so "raw:-1" fails too.
  if (v.number < 0) Fail(line, "negative value \"" + text + "\"");
  return v;
}

std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

void NeedWords(const std::vector<std::string>& words, size_t count, int line) {
  // words[0] always exists here, because BuildFmfMap skips empty lines before any statement is
  // handled.
  if (words.size() != count)
    Fail(line, "\"" + words[0] + "\" takes " + std::to_string(count - 1) + " arguments");
}

// Cells exist once the size and the layer count are known; content before that is an error.
void Place(Description& d, int layer, long long x, long long y, const CellValue& v, int line) {
  if (d.cells.empty()) Fail(line, "content before \"size\" and \"layers\"");
  if (layer < 0 || layer >= d.layers) Fail(line, "no layer " + std::to_string(layer));
  if (x < 0 || y < 0 || x >= d.width || y >= d.height) {
    Fail(line, "cell (" + std::to_string(x) + ", " + std::to_string(y) + ") outside the map");
  }
  // Each layer's cells are stored row-major: y * width + x.
  d.cells[layer][y * d.width + x] = v;
}

void StartCells(Description& d, int line) {
  // Runs after both size and layers, in either order, and allocates only once both are known; zero
  // layers leaves cells empty, so later content fails and Write emits only the header.
  if (!d.cells.empty()) Fail(line, "\"size\" and \"layers\" come once, before the content");
  if (d.width > 0 && d.layers >= 0) {
    d.cells.assign(d.layers, std::vector<CellValue>(d.width * d.height));
  }
}

uint32_t Encode(const Description& d, int layer, const CellValue& v) {
  // An 8-bit cell holds at most 0xFF and a 16-bit cell at most 0xFFFF.
  const uint32_t limit = d.bits == 8 ? 0xFF : 0xFFFF;
  long long raw = limit;
  if (v.kind == CellValue::Raw) raw = v.number;
  if (v.kind == CellValue::Logical) {
    auto it = d.palette.find(layer);
    const long long columns = it == d.palette.end() ? 16 : it->second;
    // With the default 16 columns, chip 35 becomes (35 / 16) * 256 + 35 % 16 = 515, which fits 16
    // bits but fails for 8.
    raw = (v.number / columns) * 256 + v.number % columns;
  }
  if (raw > limit) {
    throw std::invalid_argument("map description: value " + std::to_string(v.number) +
                                " does not fit a cell of layer " + std::to_string(layer));
  }
  return static_cast<uint32_t>(raw);
}

void PutLe32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void ApplyDamage(Damage& damage, const std::vector<std::string>& words, int line) {
  if (words.size() != 3) Fail(line, "\"damage\" takes a kind and a value");
  const std::string& what = words[1];
  if (what == "magic") {
    damage.magic = words[2];
    return;
  }
  // The narrowing casts keep the low bits: "damage layers 300" writes 44, and "damage size -1"
  // writes 0xFFFFFFFF.
  const long long n = ParseNumber(words[2], line);
  if (what == "size") {
    damage.size = static_cast<uint32_t>(n);
  } else if (what == "width") {
    damage.width = static_cast<uint32_t>(n);
  } else if (what == "height") {
    damage.height = static_cast<uint32_t>(n);
  } else if (what == "layers") {
    damage.layers = static_cast<uint8_t>(n);
  } else if (what == "bits") {
    damage.bits = static_cast<uint8_t>(n);
  } else if (what == "chipw") {
    damage.chipWidth = static_cast<uint8_t>(n);
  } else if (what == "chiph") {
    damage.chipHeight = static_cast<uint8_t>(n);
  } else if (what == "cut") {
    damage.cut = static_cast<size_t>(n);
  } else if (what == "extend") {
    damage.extend = static_cast<size_t>(n);
  } else {
    Fail(line, "unknown damage \"" + what + "\"");
  }
}

std::vector<uint8_t> Write(const Description& d) {
  const Damage& damage = d.damage;
  // The "bits" statement only allows 8 or 16, so each cell is one or two bytes; "damage bits"
  // changes only the header byte.
  const size_t cellBytes = d.bits / 8;
  // For example, 2 layers of 10 x 4 cells at 16 bits give 2 * 40 * 2 = 160 bytes.
  const uint32_t dataSize = static_cast<uint32_t>(d.layers * d.width * d.height * cellBytes);
  std::vector<uint8_t> out;
  const std::string magic = damage.magic.value_or("FMF_");
  // The magic is cut or zero-padded to exactly 4 bytes.
  for (int i = 0; i < 4; ++i) out.push_back(i < static_cast<int>(magic.size()) ? magic[i] : 0);
  PutLe32(out, damage.size.value_or(dataSize));
  PutLe32(out, damage.width.value_or(static_cast<uint32_t>(d.width)));
  PutLe32(out, damage.height.value_or(static_cast<uint32_t>(d.height)));
  out.push_back(damage.chipWidth.value_or(static_cast<uint8_t>(d.chipWidth)));
  out.push_back(damage.chipHeight.value_or(static_cast<uint8_t>(d.chipHeight)));
  out.push_back(damage.layers.value_or(static_cast<uint8_t>(d.layers)));
  out.push_back(damage.bits.value_or(static_cast<uint8_t>(d.bits)));
  for (int layer = 0; layer < d.layers; ++layer) {
    for (const CellValue& v : d.cells[layer]) {
      const uint32_t raw = Encode(d, layer, v);
      out.push_back(static_cast<uint8_t>(raw));
      // Two-byte cells are written low byte first.
      if (cellBytes == 2) out.push_back(static_cast<uint8_t>(raw >> 8));
    }
  }
  // Padding comes before the cut, so a cut can also remove padded bytes.
  out.resize(out.size() + damage.extend, 0);
  if (damage.cut && *damage.cut < out.size()) out.resize(*damage.cut);
  return out;
}

}  // namespace

std::vector<uint8_t> BuildFmfMap(const std::string& description) {
  Description d;
  std::istringstream in(description);
  std::string text;
  int line = 0;
  while (std::getline(in, text)) {
    ++line;
    // Drops a trailing carriage return, so descriptions with CRLF line endings parse the same.
    if (!text.empty() && text.back() == '\r') text.pop_back();
    const std::vector<std::string> words = Words(text);
    if (words.empty() || words[0][0] == '#') continue;
    const std::string& op = words[0];
    if (op == "size") {
      NeedWords(words, 3, line);
      d.width = ParseNumber(words[1], line);
      d.height = ParseNumber(words[2], line);
      // 1 << 24 is 16777216 cells, the upper limit across all columns and rows.
      if (d.width < 1 || d.height < 1 || d.width * d.height > (1 << 24)) {
        Fail(line, "the map must be 1 x 1 to 16M cells");
      }
      StartCells(d, line);
    } else if (op == "layers") {
      NeedWords(words, 2, line);
      d.layers = static_cast<int>(ParseNumber(words[1], line));
      if (d.layers < 0 || d.layers > 255) Fail(line, "0 to 255 layers");
      StartCells(d, line);
    } else if (op == "bits") {
      NeedWords(words, 2, line);
      d.bits = static_cast<int>(ParseNumber(words[1], line));
      if (d.bits != 8 && d.bits != 16) Fail(line, "bits 8 or 16 (damage bits writes others)");
    } else if (op == "chip") {
      NeedWords(words, 3, line);
      // Only the low byte is kept, since the header stores each chip dimension in one byte.
      d.chipWidth = static_cast<int>(ParseNumber(words[1], line)) & 0xFF;
      d.chipHeight = static_cast<int>(ParseNumber(words[2], line)) & 0xFF;
    } else if (op == "palette") {
      NeedWords(words, 3, line);
      const long long columns = ParseNumber(words[2], line);
      if (columns < 1 || columns > 256) Fail(line, "a sheet of 1 to 256 columns");
      // The layer number is not checked against the layer count here; Encode only looks the layer
      // up when writing.
      d.palette[static_cast<int>(ParseNumber(words[1], line))] = columns;
    } else if (op == "legend") {
      if (words.size() < 3 || words[1].size() != 1) Fail(line, "legend CHARACTER LAYER=VALUE...");
      auto& entry = d.legend[words[1][0]];
      // Redefining a character replaces its entries, and the change affects only grid rows read
      // after this line.
      entry.clear();
      for (size_t i = 2; i < words.size(); ++i) {
        const size_t eq = words[i].find('=');
        if (eq == std::string::npos) Fail(line, "legend entries are LAYER=VALUE");
        entry.emplace_back(static_cast<int>(ParseNumber(words[i].substr(0, eq), line)),
                           ParseValue(words[i].substr(eq + 1), line));
      }
    } else if (op == "grid") {
      NeedWords(words, 3, line);
      const long long x0 = ParseNumber(words[1], line), y0 = ParseNumber(words[2], line);
      const int gridLine = line;
      // Rows run y0, y0 + 1 and onward until an "end" line; a character at column i goes to x0 + i
      // on every layer its legend lists.
      for (long long y = y0;; ++y) {
        if (!std::getline(in, text)) Fail(gridLine, "grid without \"end\"");
        ++line;
        if (!text.empty() && text.back() == '\r') text.pop_back();
        // Only an exact "end" closes the grid; surrounding spaces would make it a row.
        if (text == "end") break;
        for (size_t i = 0; i < text.size(); ++i) {
          auto it = d.legend.find(text[i]);
          if (it == d.legend.end()) {
            // A space or '.' without a legend entry leaves the cell as it is.
            if (text[i] == ' ' || text[i] == '.') continue;
            Fail(line, std::string("no legend for '") + text[i] + "'");
          }
          for (const auto& [layer, v] : it->second) Place(d, layer, x0 + i, y, v, line);
        }
      }
    } else if (op == "rect") {
      NeedWords(words, 7, line);
      const int layer = static_cast<int>(ParseNumber(words[1], line));
      const long long x0 = ParseNumber(words[2], line), y0 = ParseNumber(words[3], line);
      const long long w = ParseNumber(words[4], line), h = ParseNumber(words[5], line);
      const CellValue v = ParseValue(words[6], line);
      // A width or height of zero or less places nothing.
      for (long long y = y0; y < y0 + h; ++y) {
        for (long long x = x0; x < x0 + w; ++x) Place(d, layer, x, y, v, line);
      }
    } else if (op == "cycle") {
      NeedWords(words, 8, line);
      const int layer = static_cast<int>(ParseNumber(words[1], line));
      const long long x0 = ParseNumber(words[2], line), y0 = ParseNumber(words[3], line);
      const long long w = ParseNumber(words[4], line), h = ParseNumber(words[5], line);
      const CellValue first = ParseValue(words[6], line);
      const long long count = ParseNumber(words[7], line);
      if (first.kind != CellValue::Logical) Fail(line, "cycle starts at a chip number");
      if (count < 1) Fail(line, "cycle over 1 or more chips");
      for (long long y = y0; y < y0 + h; ++y) {
        for (long long x = x0; x < x0 + w; ++x) {
          // The cycle follows the absolute x, not x - x0: with first 10 and count 3, the cell at x
          // = 4 gets 10 + 4 % 3 = 11.
          Place(d, layer, x, y, CellValue{CellValue::Logical, first.number + x % count}, line);
        }
      }
    } else if (op == "cell") {
      NeedWords(words, 5, line);
      Place(d, static_cast<int>(ParseNumber(words[1], line)), ParseNumber(words[2], line),
            ParseNumber(words[3], line), ParseValue(words[4], line), line);
    } else if (op == "damage") {
      ApplyDamage(d.damage, words, line);
    } else {
      Fail(line, "unknown statement \"" + op + "\"");
    }
  }
  // When cells is still empty, the map is valid only with a positive size and zero layers.
  if (d.cells.empty() && (d.width < 1 || d.layers < 0)) {
    throw std::invalid_argument("map description: no \"size\" or no \"layers\"");
  }
  return Write(d);
}

void WriteFmfMapFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) throw std::runtime_error("cannot write " + path);
  // The write fails on a short write as well as when the file cannot be opened or closed.
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  if (std::fclose(f) != 0 || !ok) throw std::runtime_error("cannot write " + path);
}
