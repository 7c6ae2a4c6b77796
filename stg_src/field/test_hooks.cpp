/*
 * Holds the test switches and the observer pointer declared in the header, and turns a pool's
 * address into the pool number the observer is given. PoolNumber compares the address with
 * EnemyPool0..3. DamageEnemyForTest looks a target up by number and checks its slot and part
 * before it deals damage.
 */
#include "stg_src/field/test_hooks.h"

#include <algorithm>

#include "stg_src/field/enemies/damage.h"
#include "stg_src/field/enemies/enemy_pools.h"

#include "stg_src/game/deterministic.h"

namespace {

bool ShipImmune = false;
bool PlayFieldDrawn = true;
SpawnObserverForTest* Observer = nullptr;

// Matches the pool's address, not its contents; any other array gives -1, and the note is dropped.
int PoolNumber(const EnemyObject* pool) {
  if (pool == EnemyPool0) return 0;
  if (pool == EnemyPool1) return 1;
  if (pool == EnemyPool2) return 2;
  if (pool == EnemyPool3) return 3;
  return -1;
}

}  // namespace

void SetShipImmuneForTest(bool on) { ShipImmune = on; }

bool IsShipImmuneForTest() { return ShipImmune; }

void SetPlayFieldDrawnForTest(bool on) { PlayFieldDrawn = on; }

bool IsPlayFieldDrawnForTest() { return PlayFieldDrawn; }

bool DamageEnemyForTest(const TestDamageTarget& t, int32_t damage) {
  int count = 0;
  EnemyObject* pool = EnemyPoolByNumber(t.pool, &count);
  // The bounds and free-slot checks come before any reference into the pool is taken.
  if (pool == nullptr || t.slot < 0 || t.slot >= count || pool[t.slot].state == 0) return false;
  EnemyObject& o = pool[t.slot];
  if (t.partArray == kTestBody) {
    DamageEnemyObject(pool, t.slot, damage);
    return true;
  }
  EnemyPart* parts;
  int used;
  if (t.partArray == kTestPartsA) {
    parts = o.partsA;
    // The part count is clamped to the part array's size, so a larger stored count cannot index
    // past it.
    used = std::min<int>(o.partCountA, kPartsACount);
  } else if (t.partArray == kTestPartsB) {
    parts = o.partsB;
    used = std::min<int>(o.partCountB, kPartsBCount);
  } else {
    return false;
  }
  if (t.part < 0 || t.part >= used || parts[t.part].state == 0) return false;
  DamagePart(parts, t.part, damage);
  return true;
}

void SetSpawnObserverForTest(SpawnObserverForTest* observer) { Observer = observer; }

void NoteEnemySpawnForTest(const EnemyObject* pool, int slot, bool fromMap) {
  const int p = PoolNumber(pool);
  // The slot's type is read only when the pool is known, since pool must point at a real slot
  // then.
  if (Observer != nullptr && p >= 0) Observer->EnemySpawned(p, slot, pool[slot].type, fromMap);
}

void NoteEnemyMoveForTest(const EnemyObject* pool, int from, int to) {
  const int p = PoolNumber(pool);
  if (Observer != nullptr && p >= 0) Observer->EnemyMoved(p, from, to);
}

void NoteEnemyPassForTest(int pool, int slot, bool alive) {
  if (Observer != nullptr) Observer->EnemyPassed(pool, slot, alive);
}

void NoteEnemyShotSpawnForTest(int slot, int32_t type) {
  if (Observer != nullptr) Observer->EnemyShotSpawned(slot, type);
}

void NoteEnemyShotPassForTest(int slot, bool alive) {
  if (Observer != nullptr) Observer->EnemyShotPassed(slot, alive);
}

// Only immunity is cleared. The drawing switch and the observer are left as the driver or test set
// them.
void ResetTestHooks() { ShipImmune = false; }
