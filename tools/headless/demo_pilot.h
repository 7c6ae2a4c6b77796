// The attract demo's pilot: each play frame it reads the play field's pools and picks the stick
// direction that keeps the ship farthest from enemy shots, enemies and terrain a few frames
// ahead, while it lines up with the nearest enemy ahead, keeps Shot held and now and then
// charges and looses the charge shot. It only chooses input: the game does the rest.
#pragma once

#include <cstdint>
#include <vector>

#include "stg_src/field/enemies/enemy_records.h"

// The replay stream's input bits, as the game records them.
constexpr uint8_t kPilotLeft = 1 << 0;
constexpr uint8_t kPilotUp = 1 << 1;
constexpr uint8_t kPilotRight = 1 << 2;
constexpr uint8_t kPilotDown = 1 << 3;
constexpr uint8_t kPilotShot = 1 << 4;
constexpr uint8_t kPilotCharge = 1 << 5;

class DemoPilot {
 public:
  // The input byte for the next play frame. noise (0 for none) shakes the scores of the nine
  // directions by up to that much, drawn from *seed, so that a retried stretch flies otherwise.
  uint8_t Choose(double noise, uint32_t* seed);
  // A new stage, or a ship that has just come back: nothing remembered of earlier frames.
  void Forget();

 private:
  struct Seen {
    int32_t state = 0, type = 0;
    double x = 0, y = 0;
  };
  // A shot or enemy circle that may hurt the ship, with its motion of the last frame.
  struct Danger {
    double x, y, vx, vy, r;
    double weight = 1;  // a boss's body is kept farther from than a shot
  };
  // A solid box part (the ship may not touch it), in world coordinates.
  struct Box {
    double left, right, top, bottom, vx, vy;
  };
  void GatherDangers();
  void AimAtWeakPoint(const EnemyObject& boss);
  double ScoreMove(int dx, int dy) const;

  std::vector<Seen> shotsSeen_;
  std::vector<Seen> enemiesSeen_;
  std::vector<Danger> dangers_;
  std::vector<Box> boxes_;
  double aimY_ = 0;
  bool hasAim_ = false;
  int frame_ = 0;
};
