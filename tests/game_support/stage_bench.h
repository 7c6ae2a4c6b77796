// What the stages' benches and runs share: the field put still at world (0, 0) on a stage without
// a map, the enemy-shot pool read and cleared by type, an enemy pool's slot found by type, and
// the capsule items in play.
#pragma once

#include <cstdint>
#include <vector>

#include "stg_src/field/enemies/enemy_records.h"
#include "stg_src/field/shots/enemy_shots.h"

// Clears every object and puts the field on `stage` at that difficulty: the screen and the view
// box at world (0, 0) and still, rank 0, no solid-enemy or clear timers, no shake, the ship at
// (320, 200).
void PrepareStageBench(int stage, int difficulty);

// The enemy shots of a type in use, in slot order.
std::vector<const EnemyShot*> EnemyShotsOfType(int32_t type);
// How many of them there are.
int CountEnemyShotsOfType(int32_t type);
// Frees every enemy shot.
void ClearEnemyShots();

// The first slot among the `count` objects of `pool` that holds an object of this type: one in
// use (any state but free) for SlotInUse, one live (state 2) for LiveSlot; -1 when none does.
int16_t SlotInUse(const EnemyObject* pool, int count, int type);
int16_t LiveSlot(const EnemyObject* pool, int count, int type);

// Every stage's boss: pool 0, type 10.
constexpr int kStageBossType = 10;

// Damage that destroys any enemy part in one hit.
constexpr int32_t kDeadlyDamage = 10000000;

// The capsule items (kind 7) in play.
int CapsuleItems();
