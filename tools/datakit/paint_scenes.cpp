// Backgrounds and scene pictures: the title intro's art, menu panels and frames, skies and the
// map chip sheets of every stage (which join without seams and tile sideways).
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "tools/datakit/painters.h"

namespace {

constexpr float kPi = 3.14159265f;

float Clamp01(float v) { return v < 0 ? 0 : v > 1 ? 1 : v; }

// Stars and a soft nebula over the stage's sky colours; repeats every periodX x periodY, stars
// included, so that a picture cut at its periods joins its last row and column to its first.
void SpaceField(Canvas& c, int x0, int y0, int w, int h, int periodX, int periodY,
                const Palette& pal, uint32_t seed, float brightness) {
  // Noise cells of about 64 pixels, a whole number of them to each period.
  const int px = std::max(1, static_cast<int>(std::lround(periodX / 64.0))),
            py = std::max(1, static_cast<int>(std::lround(periodY / 64.0)));
  const float cellX = periodX / static_cast<float>(px), cellY = periodY / static_cast<float>(py);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const float gx = (x0 + x) / cellX, gy = (y0 + y) / cellY;
      const float n = TiledFbm(gx, gy, px, py, seed, 5);
      const float m = TiledFbm(gx * 2 + 3, gy * 2, px * 2, py * 2, seed + 7, 3);
      const float vertical =
          periodY > 0 ? 0.5f + 0.5f * std::cos((y0 + y) * 2 * kPi / periodY) : 0.5f;
      Rgb col = Mix(pal.skyTop, pal.skyLow, Clamp01(n * 1.3f - 0.2f) * (0.5f + 0.5f * vertical));
      col = col + pal.energy * (Clamp01(m - 0.55f) * 0.25f * brightness);
      BlendOver(c, x0 + x, y0 + y, col, 1);
    }
  // Stars placed once in a period and drawn at each of its copies that reaches the area.
  const int count = periodX * periodY / 700;
  for (int i = 0; i < count; ++i) {
    const uint32_t hsh = HashCoords(i, 17, seed);
    const float sx = static_cast<float>(hsh % static_cast<uint32_t>(periodX));
    const float sy = static_cast<float>((hsh >> 12) % static_cast<uint32_t>(periodY));
    const float b = 0.25f + 0.6f * ((hsh >> 24) / 255.0f);
    const float r = (hsh >> 20) % 11 == 0 ? 1.6f : 0.8f;
    for (int ty = (y0 - 4 - static_cast<int>(sy)) / periodY - 1; sy + ty * periodY < y0 + h + 4;
         ++ty)
      for (int tx = (x0 - 4 - static_cast<int>(sx)) / periodX - 1; sx + tx * periodX < x0 + w + 4;
           ++tx)
        GlowDot(c, sx + tx * periodX, sy + ty * periodY, r, Mix(Rgb{1, 1, 1}, pal.light, 0.3f),
                b * brightness * 0.8f);
  }
}

// Stages whose terrain is rock; the others' is plating.
bool RockyStage(int stage) { return stage == 3 || stage == 5 || stage == 7; }

// The tileable surface texture of a stage's terrain, repeating every 40 pixels.
Rgb TerrainColour(const Palette& pal, int stage, float x, float y, uint32_t seed) {
  const float n = TiledFbm(x / 10, y / 10, 4, 4, seed, 3);
  Rgb base = RockyStage(stage) ? Mix(pal.rock, pal.hull, 0.25f) : Mix(pal.hull, pal.rock, 0.3f);
  return base * (0.55f + 0.35f * n);
}

void TerrainChip(Canvas& c, int ox, int oy, int kind, int index, const Palette& pal, int stage,
                 uint32_t seed) {
  // kind: 0 fill, 1 top surface, 3 left, 4 right, 5 outer corners, 6 slopes, 7 girder, 8 pipe,
  // 9 lights, 10 machinery (the bottom faces are CeilingFaces).
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) {
      float cover = 1;
      float edge = 99;
      switch (kind) {
        case 1:
          cover = y >= 10 ? 1 : 0, edge = y - 10;
          break;
        case 3:
          cover = x >= 10 ? 1 : 0, edge = x - 10;
          break;
        case 4:
          cover = x < 30 ? 1 : 0, edge = 29 - x;
          break;
        case 5: {
          const int corner = index % 4;
          const float cx = corner % 2 ? 0 : 40, cy = corner / 2 ? 0 : 40;
          const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
          cover = d < 30 ? 1 : 0, edge = 30 - d;
          break;
        }
        case 6: {
          const int s = index % 4;
          const float v = s == 0 ? x - y : s == 1 ? (39 - x) - y : s == 2 ? y - x : y - (39 - x);
          cover = v <= 0 ? 1 : 0, edge = -v / 1.41f;
          break;
        }
        case 7:
          cover = (y >= 12 && y < 28) ? 1 : 0, edge = std::fmin(y - 12, 27 - y);
          break;
        case 8:
          cover = (x >= 12 && x < 28) ? 1 : 0, edge = std::fmin(x - 12, 27 - x);
          break;
        default:
          break;
      }
      if (cover <= 0) continue;
      Rgb col = TerrainColour(pal, stage, static_cast<float>(x), static_cast<float>(y), seed);
      if (kind == 7 || kind == 8)
        col =
            Mix(pal.panel, pal.hull, 0.4f) * (0.8f + 0.2f * std::sin((kind == 7 ? y : x) * 0.25f));
      // Lit rim along an exposed top or left edge, shadow along bottom or right.
      if (edge < 3) {
        const bool lit = kind == 1 || kind == 3 || (kind == 5 && index % 4 >= 2) || kind == 6 ||
                         kind == 7 || kind == 8;
        col = lit ? Mix(col, pal.accent, 0.55f) + Rgb{0.1f, 0.1f, 0.1f} : col * 0.45f;
      }
      BlendOver(c, ox + x, oy + y, col, 1);
    }
  KitRandom r(seed + index * 13 + kind * 101);
  const float cx = ox + 20.0f, cy = oy + 20.0f;
  if (kind == 0 && index % 3 == 1) {  // rivets and seams, kept off the edges
    for (int i = 0; i < 4; ++i)
      FillCircle(c, ox + 8 + (i % 2) * 24.0f, oy + 8 + (i / 2) * 24.0f, 1.6f,
                 Mix(pal.panel, Rgb{1, 1, 1}, 0.2f));
  }
  if (kind == 0 && index % 3 == 2)
    StrokeLine(c, cx - 10 + r.Range(-3, 3), cy - 8, cx + 8, cy + 10, 1.2f, pal.rock * 0.4f);
  if (kind == 9) {
    FillRect(c, cx - 12, cy - 6, cx + 12, cy + 6, Hex(0x101218));
    GlowLine(c, cx - 9, cy, cx + 9, cy, 2.5f, index % 2 ? pal.light : pal.energy, 0.8f);
  }
  if (kind == 10) {
    FillRect(c, cx - 14, cy - 14, cx + 14, cy + 14, pal.panel * 0.7f);
    FillRect(c, cx - 11, cy - 11, cx + 11, cy + 11, pal.hull * 0.5f);
    FillCircle(c, cx, cy, 7 + (index % 3), pal.panel * 0.9f);
    FillCircle(c, cx, cy, 3, pal.accent);
  }
}

// A ceiling's lower face: the sixteen chips of a sheet row whose edge runs on from each into the
// next in sheet order (the last into the first), so that a map laying them by column draws an edge
// that repeats only every 640 px. Its collision tile is the whole cell, so the rock comes down to
// the cell's lower edge, where a climbing ship dies, somewhere in every chip, and between rises at
// most kCeilingRecess px above it: less than the ship's body stands above its centre, so it dies
// touching rock wherever it climbs.
constexpr int kFaceChips = 16;
constexpr int kFaceRow = kFaceChips * 40;
constexpr float kCeilingRecess = 7;

// A face row's shape: how far above the cells' lower edge the rock ends at each column, and on
// rock the relief the light falls on, per pixel.
struct FaceShape {
  std::vector<float> depth = std::vector<float>(kFaceRow);
  std::vector<float> relief;
};

// Rock hangs in lumps that end in points over hollows, boulders bulging above them; plating
// hangs in plates of a few depths.
FaceShape CeilingShape(int stage, uint32_t seed) {
  FaceShape f;
  std::vector<float>& depth = f.depth;
  if (RockyStage(stage)) {
    for (int x = 0; x < kFaceRow; ++x) {
      const float n = TiledFbm(x / 16.0f, 0.5f, kFaceRow / 16, 1, seed + 41, 3);
      depth[x] = kCeilingRecess * (0.6f + 0.4f * Clamp01((n - 0.3f) / 0.4f));
    }
    // Each lump: its centre and half sizes. One or two a chip end in points at the edge, well
    // inside the chip; three more bulge higher up, clear of the chip's top rows, so the fill above
    // meets a flat face.
    struct Lump {
      float x, y, rx, ry;
    };
    std::vector<Lump> lumps;
    for (int chip = 0; chip < kFaceChips; ++chip) {
      KitRandom r(seed + chip * 31 + 5);
      const int points = 1 + r.Below(2);
      for (int k = 0; k < points; ++k) {
        const float centre = chip * 40 + r.Range(9, 31);
        const float half = r.Range(4, 9);
        for (int x = static_cast<int>(centre - half); x <= static_cast<int>(centre + half); ++x) {
          const float t = std::fabs(x + 0.5f - centre) / half;
          depth[x] = std::fmin(depth[x], kCeilingRecess * std::pow(t, 1.4f));
        }
        lumps.push_back({centre, 34, half * 1.4f, 9});
      }
      for (int k = 0; k < 3; ++k) {
        const float x = chip * 40 + r.Range(0, 40);
        const float y = r.Range(19, 30);
        const float rx = r.Range(6, 12);
        lumps.push_back({x, y, rx, std::fmin(rx * 0.7f, 8.0f)});
      }
    }
    // Broken rock: a pixel's roughness on the slopes and hollows, none at the points.
    for (int x = 0; x < kFaceRow; ++x) {
      const float rough = static_cast<float>(HashCoords(x, 3, seed) % 3) * 0.6f;
      if (depth[x] > 1) depth[x] = std::fmin(depth[x] + rough, kCeilingRecess);
    }
    f.relief.assign(static_cast<size_t>(kFaceRow) * 40, 0);
    for (const Lump& l : lumps)
      for (int y = 0; y < 40; ++y)
        for (int x = 0; x < kFaceRow; ++x) {
          // The row's ends meet, so a lump near one reaches across into the other.
          const float dx = std::remainder(x + 0.5f - l.x, static_cast<float>(kFaceRow)) / l.rx;
          const float dy = (y + 0.5f - l.y) / l.ry;
          const float s = 1 - dx * dx - dy * dy;
          if (s > 0) f.relief[static_cast<size_t>(y) * kFaceRow + x] += l.ry * 0.8f * s * s;
        }
    return f;
  }
  // Plates 6 to 12 px wide at 0, 2, 4 or 6 px up, each chip's own. A chip starts at the level
  // the one before it ends at, so the edge runs on across every join, and one of its inner plates
  // comes down to the edge and one stands 4 px or more up where its draws gave none.
  KitRandom r(seed + 43);
  float joins[kFaceChips];
  for (float& level : joins) level = static_cast<float>(r.Below(4) * 2);
  for (int chip = 0; chip < kFaceChips; ++chip) {
    std::vector<int> starts;
    for (int x = 0; x < 40;) {
      int width = std::min(6 + r.Below(7), 40 - x);
      if (40 - x - width > 0 && 40 - x - width < 6) width = 40 - x >= 12 ? 40 - x - 6 : 40 - x;
      starts.push_back(x);
      x += width;
    }
    const size_t plates = starts.size();
    starts.push_back(40);
    std::vector<float> levels(plates);
    for (size_t k = 1; k + 1 < plates; ++k) levels[k] = static_cast<float>(r.Below(4) * 2);
    levels.front() = joins[chip];
    levels.back() = joins[(chip + 1) % kFaceChips];
    auto uneven = [&] {
      return *std::min_element(levels.begin(), levels.end()) == 0 &&
             *std::max_element(levels.begin(), levels.end()) >= 4;
    };
    for (size_t k = 1; k + 1 < plates && !uneven(); ++k)
      for (float level : {0.0f, 6.0f}) {
        const float drawn = levels[k];
        levels[k] = level;
        if (uneven()) break;
        levels[k] = drawn;
      }
    if (!uneven()) levels[1] = 0, levels[2] = 6;
    for (size_t k = 0; k < plates; ++k)
      std::fill(depth.begin() + chip * 40 + starts[k], depth.begin() + chip * 40 + starts[k + 1],
                levels[k]);
  }
  return f;
}

// The face row at oy: the stage's terrain down to the edge, lit from the top left over its
// relief, darkening toward the edge as it turns under, and along the edge the lit lip a floor has
// along its top.
void CeilingFaces(Canvas& c, int oy, const Palette& pal, int stage, uint32_t seed) {
  const FaceShape shape = CeilingShape(stage, seed);
  const std::vector<float>& depth = shape.depth;
  const bool rocky = RockyStage(stage);
  auto relief = [&](int x, int y) {
    const int wrapped = (x + kFaceRow) % kFaceRow, inside = std::clamp(y, 0, 39);
    return shape.relief[static_cast<size_t>(inside) * kFaceRow + wrapped];
  };
  for (int x = 0; x < kFaceRow; ++x)
    for (int y = 0; y < 40; ++y) {
      const float bottom = 40 - depth[x];
      if (y + 0.5f >= bottom) continue;
      // The distance to the open space under the edge, across the neighbouring columns (the
      // row's ends meet, as the maps lay the last chip before the first).
      float edge = bottom - (y + 0.5f);
      for (int dx = -3; dx <= 3; ++dx) {
        const float open = 40 - depth[(x + dx + kFaceRow) % kFaceRow];
        const float down = std::fmax(open - (y + 0.5f), 0.0f);
        if (dx != 0) edge = std::fmin(edge, std::hypot(std::abs(dx) - 0.5f, down));
      }
      Rgb col = TerrainColour(pal, stage, static_cast<float>(x % 40), static_cast<float>(y), seed);
      if (rocky) {
        // Lit where the relief rises toward the right and down: a lump's upper left.
        const float slope =
            (relief(x + 1, y) - relief(x - 1, y) + relief(x, y + 1) - relief(x, y - 1)) / 2;
        col = col * std::clamp(1 + 0.3f * slope, 0.6f, 1.4f);
      }
      // The plating's seams run up from each step, a dark line with its lit side to the right.
      const float before = depth[(x + kFaceRow - 1) % kFaceRow];
      const float twoBefore = depth[(x + kFaceRow - 2) % kFaceRow];
      const bool seam = !rocky && depth[x] != before;
      const bool seamSide = !rocky && !seam && before != twoBefore;
      if (edge < 2.5f) {
        col = Mix(col, pal.accent, 0.55f) + Rgb{0.1f, 0.1f, 0.1f};
      } else if (seam) {
        col = col * 0.45f;
      } else if (seamSide) {
        col = col * 1.25f;
      } else if (edge < 7) {
        col = col * (0.75f + 0.25f * (edge - 2.5f) / 4.5f);
      }
      BlendOver(c, x, oy + y, col, 1);
    }
}

// A background map lays five rows of 80-pixel chips and repeats them down the view: its sheets
// repeat (or join across their edge) every 400 pixels down, and the far haze lies 330 down each.
constexpr int kBackgroundBand = 400;
constexpr float kHazeLine = 330;

// Stage 1's sky past its last background switch: the game lays eight strips of sora.png 160
// pixels apart, their centres 265 pixels down the view, and they slide left together over the
// backdrop map1b_2.bmp. The strip repeats every 160 pixels across, so overlapping strips join;
// its top fades in, and the backdrop holds the same sky where the strips first lie, so that
// neither their arrival nor their edge shows.
constexpr int kSkyStripSpacing = 160;
constexpr int kSkyStripCentreY = 265;
constexpr int kSkyStripHeight = 400;
constexpr uint32_t kSkyCloudSeed = 0x51A7u;

struct SkyPixel {
  Rgb colour;
  float alpha;
};

// The strip's pixel at (x, y): the sky's gradient under a deck of cloud that thickens with
// depth, none in the faded top.
SkyPixel SkyStripPixel(const Palette& pal, int x, int y) {
  const float across = (x % kSkyStripSpacing) * 3.0f / kSkyStripSpacing;
  const float noise = TiledFbm(across, y / 30.0f, 3, 16, kSkyCloudSeed, 4);
  const float deck = Clamp01((y - 40) / 120.0f);
  const float cloud = Clamp01(noise * 1.6f - 0.6f) * deck;
  Rgb colour = Mix(pal.skyTop, pal.skyLow * 1.4f, y / static_cast<float>(kSkyStripHeight));
  colour = Mix(colour, Mix(pal.panel, Rgb{0.8f, 0.8f, 0.85f}, 0.4f), cloud * 0.35f);
  const float fade = Clamp01(y / 60.0f);
  return {colour, fade * fade * (3 - 2 * fade)};
}

}  // namespace

void PaintAlphaBlack(Canvas& c, const PaintCell&) {
  // The bars' edges soften over a few pixels only: a ceiling's face just below the top bar
  // stays in sight.
  constexpr float kSoftEdge = 6;
  for (int y = 0; y < c.h; ++y) {
    const float d = std::fabs(y + 0.5f - c.h / 2.0f) / kSoftEdge;
    const float a = Clamp01(1 - d);
    for (int x = 0; x < c.w; ++x) BlendOver(c, x, y, Rgb{0, 0, 0}, a * a * (3 - 2 * a));
  }
}

void PaintTitleBoss(Canvas& c, const PaintCell& p) {
  PaintCell boss = p;
  boss.stage = 4;
  boss.frame = 0;
  boss.count = 1;
  PaintBoss(c, boss);
}

void PaintHeroShip(Canvas& c, const PaintCell& p) {
  // The ship, big, with its engine trail across the picture.
  const Palette& pal = StagePalette(0);
  const float k = 14, cx = c.w * 0.58f, cy = c.h * 0.5f;
  for (int i = 0; i < 40; ++i) {
    const float t = i / 39.0f;
    GlowDot(c, cx - 25 * k - t * 420, cy, 34 * (1 - t * 0.7f), Hex(0x4A90FF), 0.25f * (1 - t));
  }
  Body b(c.w, c.h);
  DrawShipBody(b, cx, cy, k, 0.15f, pal);
  Material m;
  m.seed = p.seed;
  m.shine = 0.6f;
  m.grainScale = 30;
  m.grain = 0.05f;
  ShadeBody(c, b, m);
  GlowDot(c, cx - 25 * k, cy, 40, Hex(0x60B0FF), 1);
}

void PaintBackdrop(Canvas& c, const PaintCell& p) {
  SpaceField(c, 0, 0, c.w, c.h, c.w, c.h, StagePalette(p.variant ? 5 : 2), p.seed, 0.9f);
  if (p.variant == 1) {
    // Weapon select: a lit grid floor (the scene writes its own heading and timer on top).
    for (int y = 300; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x) {
        const float depth = (y - 300) / 180.0f;
        const float gx = std::fabs(std::fmod((x - 320) / (0.3f + depth) + 1000, 40.0f) - 20);
        const float gy = std::fabs(std::fmod(1.0f / (depth + 0.05f) * 60, 40.0f) - 20);
        const float line = std::fmax(Clamp01(1 - gx / 1.5f), Clamp01(1 - gy / 1.5f));
        AddLight(c, x, y, Hex(0x3060C0) * (line * depth * 0.6f));
      }
  }
}

void PaintPanel(Canvas& c, const PaintCell&) {
  for (int y = 0; y < c.h; ++y)
    for (int x = 0; x < c.w; ++x) {
      const float d =
          std::fmin(std::fmin(x - 30.0f, c.w - 31.0f - x), std::fmin(y - 40.0f, c.h - 41.0f - y));
      if (d < 0) continue;
      BlendOver(c, x, y, Mix(Hex(0x101830), Hex(0x060810), y / static_cast<float>(c.h)),
                std::fmin(0.7f, d / 6));
    }
  GlowLine(c, 40, 40, c.w - 40, 40, 1.2f, Hex(0x5090FF), 0.7f);
  GlowLine(c, 40, c.h - 41, c.w - 40, c.h - 41, 1.2f, Hex(0x5090FF), 0.7f);
}

void PaintFrame(Canvas& c, const PaintCell& p) {
  // A window frame: metal border, transparent inside.
  Body b(c.w, c.h);
  const float t = 14;
  BodyBox(b, c.w / 2.0f, t / 2, c.w / 2.0f, t / 2, 0, BodyStyle{Hex(0x46526A), 5, 0});
  BodyBox(b, c.w / 2.0f, c.h - t / 2, c.w / 2.0f, t / 2, 0, BodyStyle{Hex(0x46526A), 5, 0});
  BodyBox(b, t / 2, c.h / 2.0f, t / 2, c.h / 2.0f, 0, BodyStyle{Hex(0x46526A), 5, 0});
  BodyBox(b, c.w - t / 2, c.h / 2.0f, t / 2, c.h / 2.0f, 0, BodyStyle{Hex(0x46526A), 5, 0});
  for (int i = 0; i < 4; ++i)
    BodyBox(b, i % 2 ? c.w - 20.0f : 20.0f, i / 2 ? c.h - 20.0f : 20.0f, 18, 18, 3,
            BodyStyle{Hex(0x6A7A98), 4, 3});
  Material m;
  m.seed = p.seed;
  ShadeBody(c, b, m);
}

void PaintBeamBand(Canvas& c, const PaintCell& p) {
  // A beam across the screen: it flares up over the frames and thins out at the end.
  const float t = p.frame / 7.0f;
  const float k = std::sin(Clamp01(t * 1.2f) * kPi);
  const Rgb col = p.variant ? Hex(0x60A8FF) : Hex(0xFF70C0);
  for (int y = 0; y < c.h; ++y) {
    const float d = std::fabs(y + 0.5f - c.h / 2.0f) / (c.h / 2.0f);
    const float body = std::exp(-d * d * (4 + 10 * (1 - k)));
    for (int x = 0; x < c.w; ++x) {
      const float ripple = 0.85f + 0.15f * std::sin(x * 0.05f + p.frame);
      AddLight(
          c, x, y,
          (col * body * ripple + Rgb{1, 1, 1} * (body * body * body * 0.8f)) * (0.15f + 0.85f * k));
    }
  }
}

void PaintSky(Canvas& c, const PaintCell& p) {
  const Palette& pal = StagePalette(p.stage);
  for (int y = 0; y < c.h; ++y)
    for (int x = 0; x < c.w; ++x) {
      const SkyPixel sky = SkyStripPixel(pal, x, y);
      BlendOver(c, x, y, sky.colour, sky.alpha);
    }
}

void PaintFarChips(Canvas& c, const PaintCell& p) {
  // The far background: space over the stage's colours with a band of distant haze. It repeats
  // across the sheet's width and down every background band, so that chips laid in the sheet's
  // order join in every direction, the band's last row into its first.
  const Palette& pal = StagePalette(p.stage);
  SpaceField(c, 0, 0, c.w, c.h, c.w, kBackgroundBand, pal, p.seed, 1);
  for (int y = 0; y < c.h; ++y) {
    const float fromHaze = std::remainder(y - kHazeLine, static_cast<float>(kBackgroundBand));
    const float band = std::exp(-std::pow(fromHaze / 60.0f, 2));
    if (band < 0.01f) continue;
    for (int x = 0; x < c.w; ++x) {
      const float n = TiledFbm(x / 60.0f, y / 40.0f, c.w / 60, kBackgroundBand / 40, p.seed + 3, 4);
      AddLight(c, x, y, Mix(pal.accent, pal.energy, n) * (band * n * 0.18f));
    }
  }
}

// Variant 1 of the near sheet: each 320 pixels across hold one cluster of structures that rises
// from nothing and sinks back to it, clear of the first and last 16, so that a map can lay
// clusters apart with open sky between them.
constexpr int kNearRepeat = 320;
constexpr float kClusterMargin = 16;
constexpr float kClusterSlope = 80;

float ClusterScale(int x) {
  const float from = static_cast<float>(x % kNearRepeat);
  const float edge = std::fmin(from - kClusterMargin, kNearRepeat - kClusterMargin - from);
  const float t = Clamp01(edge / kClusterSlope);
  return t * t * (3 - 2 * t);
}

void PaintNearChips(Canvas& c, const PaintCell& p) {
  // The near layer: silhouettes of structures on a transparent sky in bands of 480 pixels, each
  // repeating every 320 across so that its top 320 x 400 can scroll on its own. Within a band
  // the structures stand on ground that runs on across the band's edge into a jagged overhang at
  // its top, so that a map laying the band's five rows joins the last to the first.
  const Palette& pal = StagePalette(p.stage);
  for (int block = 0; block < c.h / 480 + 1; ++block) {
    const int y0 = block * 480;
    for (int x = 0; x < c.w; ++x) {
      const float sx = (x % kNearRepeat) / static_cast<float>(kNearRepeat);
      const float scale = p.variant == 1 ? ClusterScale(x) : 1;
      if (scale <= 0) continue;
      const float height = 80 + 140 * TiledFbm(sx * 6, block * 3.0f, 6, 1000, p.seed, 3);
      const bool tower = TiledNoise(sx * 12, 0.5f, 12, 1, p.seed + 5) > 0.7f;
      const float top = kBackgroundBand - scale * height - scale * (tower ? 70 : 0);
      auto shade = [&](int y) {
        return Mix(pal.hull * 0.35f, pal.skyTop, Clamp01((y - y0 - top) / (scale * height) * 0.6f));
      };
      for (int y = std::max(y0, static_cast<int>(y0 + top));
           y < std::min(c.h, y0 + kBackgroundBand); ++y) {
        Rgb col = shade(y);
        if (y - y0 - top < 2) col = Mix(col, pal.accent, 0.4f);
        // Windows and lights.
        const uint32_t hsh = HashCoords(x / 6, y / 8, p.seed + block);
        if (x % 6 >= 2 && y % 8 >= 3 && hsh % 23 == 0) col = col + pal.light * 0.6f;
        BlendOver(c, x, y, col, 1);
      }
      // The overhang keeps the ground's colour at the band's foot.
      const float overhang = 10 + 18 * TiledFbm(sx * 10, block * 5.0f + 1, 10, 1000, p.seed + 9, 3);
      const Rgb ground = shade(y0 + kBackgroundBand - 1);
      for (int y = y0; y < std::min(c.h, y0 + static_cast<int>(overhang)); ++y)
        BlendOver(c, x, y, ground, 1);
    }
  }
}

void PaintMainChips(Canvas& c, const PaintCell& p) {
  // 16 x 16 chips of 40 x 40. Rows: 0-3 solid fill (plain, riveted, seamed), 4 top surfaces,
  // 5 ceilings' lower faces (laid in order), 6 left faces, 7 right faces, 8 rounded outer corners
  // (four turns), 9 slopes (four turns), 10 girders, 11 pipes, 12 lamps, 13-15 machinery blocks.
  // Fill and edge textures repeat every 40 pixels, so chips join wherever they are placed.
  const Palette& pal = StagePalette(p.stage);
  static const int kinds[16] = {0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 10, 10};
  const uint32_t seed = p.seed + p.variant * 977;
  for (int row = 0; row < 16; ++row) {
    if (kinds[row] == 2) {
      CeilingFaces(c, row * 40, pal, p.stage, seed);
      continue;
    }
    for (int col = 0; col < 16; ++col)
      TerrainChip(c, col * 40, row * 40, kinds[row], row * 16 + col, pal, p.stage, seed);
  }
}

void PaintSkyline(Canvas& c, const PaintCell& p) {
  // Above the strips' first place the sky darkens to the stage's top colour with a few stars;
  // from there down it is the strips' own picture, as they will cover it.
  const Palette& pal = StagePalette(p.stage);
  const int stripTop = kSkyStripCentreY - kSkyStripHeight / 2;
  for (int y = 0; y < c.h; ++y)
    for (int x = 0; x < c.w; ++x)
      BlendOver(c, x, y, y >= stripTop ? SkyStripPixel(pal, x, y - stripTop).colour : pal.skyTop,
                1);
  const int stars = c.w * stripTop / 500;
  for (int i = 0; i < stars; ++i) {
    const uint32_t hsh = HashCoords(i, 29, p.seed);
    const float sy = 4 + static_cast<float>((hsh >> 12) % static_cast<uint32_t>(stripTop - 12));
    GlowDot(c, 2 + static_cast<float>(hsh % static_cast<uint32_t>(c.w - 4)), sy, 0.8f,
            Mix(Rgb{1, 1, 1}, pal.light, 0.3f), 0.25f + 0.5f * ((hsh >> 24) / 255.0f));
  }
}
