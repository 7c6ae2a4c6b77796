#include "tools/headless/demo_pilot.h"

#include <algorithm>
#include <cmath>

#include "stg_src/field/enemies/enemy_pools.h"
#include "stg_src/field/enemies/hit_shapes.h"
#include "stg_src/field/map/map_loops.h"
#include "stg_src/field/map/scrolling.h"
#include "stg_src/field/shots/enemy_shots.h"
#include "stg_src/field/stage_state.h"
#include "stg_src/field/terrain/terrain.h"
#include "stg_src/game/shared_state.h"

namespace {

constexpr int32_t kLive = 2;
constexpr int kLookAhead = 32;      // frames the ship's course is followed
constexpr int kSteerFrames = 4;     // the second course stops after this many
constexpr double kEdgeMargin = 20;  // the game keeps the ship this far inside the view
constexpr double kDiagonal = 1.4;   // the game's divisor of a diagonal step
constexpr double kShipRadius = 4;   // the ship's circles, roughly
constexpr double kComfortGap = 26;  // closer than this to a danger costs
constexpr double kBossWeight = 4;   // a boss's body sweeps wide and fast: kept well clear of
constexpr double kHitCost = 20000;  // a hit at frame t costs this / t
constexpr double kTerrainCost = 30000;
constexpr double kNearTerrainCost = 400;
constexpr int16_t kNearTerrainRadius = 10;
constexpr double kHomeFromLeft = 150;     // where the ship likes to stand, from the view's left
constexpr double kCorneredFromLeft = 80;  // nearer the view's left edge than this costs
constexpr double kCorneredCost = 40;      // a pixel
constexpr double kClearOfBoss = 40;       // from the view's edge, away from a boss behind
constexpr int kChargePeriod = 600;        // frames between charge shots
constexpr int kChargeHold = 90;           // frames the charge is held before it is let go

bool Hurts(int16_t hitMode) { return hitMode % 2 != 0; }
bool Shootable(int16_t hitMode) { return hitMode % 3 != 0; }

// Calls visit(part) for each live, shown part of an object, behind and in front.
template <typename Visit>
void ForEachShownPart(const EnemyObject& o, Visit visit) {
  for (int array = 0; array < 2; ++array) {
    const EnemyPart* parts = array == 0 ? o.partsA : o.partsB;
    const int count = std::clamp<int>(array == 0 ? o.partCountA : o.partCountB, 0,
                                      array == 0 ? kPartsACount : kPartsBCount);
    for (int j = 0; j < count; ++j)
      if (parts[j].state == kLive && parts[j].imageFrame >= 0) visit(parts[j]);
  }
}

double NextNoise(uint32_t* seed) {
  *seed = *seed * 1664525u + 1013904223u;
  return static_cast<double>(*seed >> 8) / static_cast<double>(1u << 24);
}

}  // namespace

// A boss is beaten through the part that holds the most life while it can be hurt (its core):
// the pilot lines up with that one when it is open.
void DemoPilot::AimAtWeakPoint(const EnemyObject& boss) {
  int32_t most = 0;
  ForEachShownPart(boss, [&](const EnemyPart& p) {
    if (p.life > 0 && Shootable(p.hitMode) && p.maxLife > most)
      most = p.maxLife, aimY_ = p.y + p.drawOffsetY;
  });
}

void DemoPilot::Forget() {
  shotsSeen_.clear();
  enemiesSeen_.clear();
}

void DemoPilot::GatherDangers() {
  dangers_.clear();
  boxes_.clear();
  shotsSeen_.resize(kEnemyShotSlots);
  for (int i = 0; i < kEnemyShotSlots; ++i) {
    const EnemyShot& s = EnemyShots[i];
    Seen& seen = shotsSeen_[i];
    double vx = s.vx, vy = s.vy;
    if (seen.state == kLive && s.state == kLive && seen.type == s.type)
      vx = s.x - seen.x, vy = s.y - seen.y;
    seen = {s.state, s.type, s.x, s.y};
    if (s.state != kLive || s.frame <= 0 || s.hitActive != 1) continue;
    for (int n = 0; n < kEnemyShotHitPoints; ++n) {
      if (s.hitSize[n] <= 0) continue;
      dangers_.push_back({s.hitX[n], s.hitY[n], vx, vy, s.hitSize[n] + s.speed * 0.5});
    }
  }

  hasAim_ = false;
  double aimDistance = 1e9;
  int slot = 0;
  for (int pool = 0; pool < 4; ++pool) {
    int size = 0;
    const EnemyObject* objects = EnemyPoolByNumber(pool, &size);
    for (int i = 0; i < size; ++i, ++slot) {
      const EnemyObject& o = objects[i];
      if (static_cast<int>(enemiesSeen_.size()) <= slot) enemiesSeen_.resize(slot + 1);
      Seen& seen = enemiesSeen_[slot];
      double vx = 0, vy = 0;
      if (seen.state == kLive && o.state == kLive && seen.type == o.type)
        vx = o.x - seen.x, vy = o.y - seen.y;
      seen = {o.state, o.type, o.x, o.y};
      if (o.state != kLive) continue;
      // The boss first, wherever it stands; else the nearest target ahead: a body or a part
      // that shots can hurt (a wall across the way is passed only through its core).
      const bool boss = pool == 0 && BossState > 0 && o.type == BossType;
      if (boss && o.x < PlayerX) {
        // A boss behind the ship cannot be shot and may sweep forward through the ship's row:
        // the pilot keeps to the half of the view the boss is not in.
        const double middle = (ViewTop + ViewBottom) / 2;
        aimDistance = -1, hasAim_ = true;
        aimY_ = o.y > middle ? ViewTop + kClearOfBoss : ViewBottom - kClearOfBoss;
      } else if (boss) {
        aimDistance = -1, aimY_ = o.y, hasAim_ = true;
        AimAtWeakPoint(o);
      } else if (aimDistance >= 0) {
        auto consider = [&](double x, double y) {
          const bool inView = x > CameraX && x < ViewRight && y > ViewTop && y < ViewBottom;
          if (inView && x > PlayerX + 30 && x - PlayerX < aimDistance) {
            aimDistance = x - PlayerX, aimY_ = y, hasAim_ = true;
          }
        };
        if (Shootable(o.hitMode) && o.life > 0 && o.imageFrame >= 0) consider(o.x, o.y);
        ForEachShownPart(o, [&](const EnemyPart& p) {
          if (p.life > 0 && Shootable(p.hitMode)) consider(p.x, p.y + p.drawOffsetY);
        });
      }
      const double weight = pool == 0 && BossState > 0 ? kBossWeight : 1;
      if (Hurts(o.hitMode) && o.imageFrame >= 0) {
        const HitCircles& h = o.hitCircles;
        for (int k = 0; k < kHitCircleCount; ++k) {
          if (h.size[k] <= 0) continue;
          dangers_.push_back(
              {CircleCentreX(o.facingSign, o.x, h.dx[k], h.dy[k], o.angle),
               CircleCentreY(o.facingSign, o.y, h.dx[k], h.dy[k], o.angle) + o.drawOffsetY, vx, vy,
               static_cast<double>(h.size[k]), weight});
        }
      }
      ForEachShownPart(o, [&](const EnemyPart& p) {
        const HitCircles& h = p.hitCircles;
        if (p.hitMode == kSolidBoxHitMode) {
          const double top = p.y + p.drawOffsetY;
          boxes_.push_back({p.x + h.dx[0], p.x + h.dx[1], top + h.dy[0], top + h.dy[1], vx, vy});
          return;
        }
        if (!Hurts(p.hitMode)) return;
        for (int k = 0; k < kHitCircleCount; ++k) {
          if (h.size[k] <= 0) continue;
          dangers_.push_back(
              {PartCircleCentreX(p.facingSign, p.x, h.dx[k], h.dy[k], p.angle),
               PartCircleCentreY(p.facingSign, p.y, h.dx[k], h.dy[k], p.angle) + p.drawOffsetY, vx,
               vy, static_cast<double>(h.size[k]), weight});
        }
      });
    }
  }
}

// The cost of holding the direction (dx, dy): the worse of two courses is not asked, the better
// is taken, since the pilot chooses again next frame: the stick held all the way, or let go
// after a few frames.
double DemoPilot::ScoreMove(int dx, int dy) const {
  double step = ShipSpeed + 2.5;
  if (dx != 0 && dy != 0) step /= kDiagonal;
  double best = 1e18;
  for (int steer : {kLookAhead, kSteerFrames}) {
    double x = PlayerX, y = PlayerY, cost = 0;
    for (int t = 1; t <= kLookAhead; ++t) {
      const double oldX = x, oldY = y;
      const double moving = t <= steer ? 1 : 0;
      x += dx * step * moving + ScrollDeltaX;
      y += dy * step * moving + ScrollDeltaY;
      const double left = CameraX + ScrollDeltaX * t + kEdgeMargin;
      const double right = ViewRight + ScrollDeltaX * t - kEdgeMargin;
      x = std::clamp(x, left, std::max(left, right));
      if (VerticalLoopBottom <= 0)
        y = std::clamp(y, ViewTop + kEdgeMargin, ViewBottom - kEdgeMargin);
      if (TestTerrainHit(x, y, oldX, oldY, 1) >= 0) cost += kTerrainCost / t;
      if (TestTerrainHit(x, y, oldX, oldY, kNearTerrainRadius) >= 0) cost += kNearTerrainCost / t;
      for (const Box& b : boxes_) {
        const double gapX = std::max({b.left + b.vx * t - x, x - b.right - b.vx * t, 0.0});
        const double gapY = std::max({b.top + b.vy * t - y, y - b.bottom - b.vy * t, 0.0});
        const double gap = std::hypot(gapX, gapY) - kShipRadius;
        if (gap < 0) {
          cost += kHitCost / t;
        } else if (gap < kComfortGap) {
          cost += (kComfortGap - gap) * (kComfortGap - gap) * 2 / t;
        }
      }
      for (const Danger& d : dangers_) {
        const double gap = std::hypot(d.x + d.vx * t - x, d.y + d.vy * t - y) - d.r - kShipRadius;
        const double comfort = kComfortGap * d.weight;
        if (gap < 0) {
          cost += kHitCost * d.weight / t;
        } else if (gap < comfort) {
          cost += (comfort - gap) * (comfort - gap) * 2 / t;
        }
      }
    }
    best = std::min(best, cost);
  }
  // Where the pilot likes to be: level with its target, in the view's left part.
  const double endX = PlayerX + dx * step + ScrollDeltaX;
  const double endY = PlayerY + dy * step + ScrollDeltaY;
  if (hasAim_) best += std::fabs(endY - aimY_) * 2;
  best += std::fabs(endX - (CameraX + ScrollDeltaX + kHomeFromLeft)) * 3;
  // Backing off to the left edge leaves no way out once the scroll pushes something there.
  const double fromLeft = endX - (CameraX + ScrollDeltaX);
  if (fromLeft < kCorneredFromLeft) best += (kCorneredFromLeft - fromLeft) * kCorneredCost;
  return best;
}

uint8_t DemoPilot::Choose(double noise, uint32_t* seed) {
  GatherDangers();
  frame_ += 1;
  int bestX = 0, bestY = 0;
  double bestCost = 1e18;
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      double cost = ScoreMove(dx, dy);
      if (noise > 0) cost += NextNoise(seed) * noise;
      if (cost < bestCost) bestCost = cost, bestX = dx, bestY = dy;
    }
  }
  uint8_t byte = 0;
  if (bestX < 0) byte |= kPilotLeft;
  if (bestX > 0) byte |= kPilotRight;
  if (bestY < 0) byte |= kPilotUp;
  if (bestY > 0) byte |= kPilotDown;
  // No charge shot while a boss is about: its blast could break the markers the boss steers by.
  const bool charging = BossState == 0 && frame_ % kChargePeriod >= kChargePeriod - kChargeHold;
  byte |= charging ? kPilotCharge : kPilotShot;
  return byte;
}
