// The pools' digest: every field of every slot, free slots and unused parts included, since a
// spawn or an attach leaves most fields as the previous occupant left them. The four pools hold
// over four megabytes, summed after every frame of the tests and replays, so a record is read as
// 8-byte words with its padding masked out (the mask is built from every field, member by
// member) and the words are summed into eight accumulators, as fast hashes of bulk data do; the
// record's accumulators then enter the run's digest. The processor's AVX2 form sums four lanes
// to a register and gives exactly the plain form's sums. Built optimised even in debug builds.
#include <cstddef>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "stg_src/field/enemies/enemy_pools.h"
#include "stg_src/field/test_hooks.h"

#include "stg_src/game/deterministic.h"

namespace {

constexpr int kLanes = 8;
// Each lane's word is keyed before its halves are multiplied, so that a zero half does not
// wipe out the product of a common word.
alignas(32) constexpr uint64_t kLaneKeys[kLanes] = {
    0xbe4ba423396cfeb8ull, 0x1cad21f72c81017cull, 0xdb979083e96dd4deull, 0x1f67b3b7a4a44072ull,
    0x78e5c0cc4ee679cbull, 0x2172ffcc7dd05a82ull, 0x8e2443f7744608b8ull, 0x4c263a81e69035e0ull};
constexpr size_t kObjectWords = sizeof(EnemyObject) / 8;
static_assert(sizeof(EnemyObject) % 8 == 0);

// 0xFF over the bytes of a field, 0 over padding.
struct RecordMask {
  unsigned char bytes[sizeof(EnemyObject)] = {};
  uint64_t words[kObjectWords] = {};

  void Mark(size_t offset, size_t size) { std::memset(bytes + offset, 0xFF, size); }
};

#define MARK(base, record, field) mask.Mark(base + offsetof(record, field), sizeof(record::field))

void MarkHitCircles(RecordMask& mask, size_t base) {
  MARK(base, HitCircles, size);
  MARK(base, HitCircles, dx);
  MARK(base, HitCircles, dy);
}

// beamDrawn is the drawing's own mark (set while drawing, cleared by the next pass before
// anything reads it): a run's digest must not depend on whether a frame was drawn.
void MarkPart(RecordMask& mask, size_t base, DigestScope scope) {
  MARK(base, EnemyPart, state);
  MARK(base, EnemyPart, counter);
  MARK(base, EnemyPart, partType);
  MARK(base, EnemyPart, facing);
  MARK(base, EnemyPart, scoreBase);
  MARK(base, EnemyPart, angle);
  MARK(base, EnemyPart, baseAngle);
  MARK(base, EnemyPart, recoil);
  MARK(base, EnemyPart, x);
  MARK(base, EnemyPart, y);
  MARK(base, EnemyPart, offsetX);
  MARK(base, EnemyPart, offsetY);
  MARK(base, EnemyPart, cullMarginX);
  MARK(base, EnemyPart, cullMarginY);
  MARK(base, EnemyPart, life);
  MARK(base, EnemyPart, maxLife);
  MARK(base, EnemyPart, imageFrame);
  MARK(base, EnemyPart, work0);
  MARK(base, EnemyPart, work1);
  MarkHitCircles(mask, base + offsetof(EnemyPart, hitCircles));
  MARK(base, EnemyPart, cue);
  MARK(base, EnemyPart, startX);
  MARK(base, EnemyPart, startCos);
  MARK(base, EnemyPart, startY);
  MARK(base, EnemyPart, startSin);
  MARK(base, EnemyPart, hitMode);
  MARK(base, EnemyPart, facingSign);
  MARK(base, EnemyPart, hitFlash);
  MARK(base, EnemyPart, drawOffsetY);
  MARK(base, EnemyPart, beamStopped);
  MARK(base, EnemyPart, stopFrame);
  MARK(base, EnemyPart, beamReach);
  MARK(base, EnemyPart, beamReachLast);
  if (scope == DigestScope::All) MARK(base, EnemyPart, beamDrawn);
  MARK(base, EnemyPart, linkActive);
  MARK(base, EnemyPart, sideFlag);
  MARK(base, EnemyPart, unlockWeight);
  MARK(base, EnemyPart, parentPart);
  MARK(base, EnemyPart, variant);
  MARK(base, EnemyPart, blend);
  MARK(base, EnemyPart, brightness);
}

void MarkObject(RecordMask& mask, DigestScope scope) {
  constexpr size_t base = 0;
  MARK(base, EnemyObject, state);
  MARK(base, EnemyObject, frame);
  MARK(base, EnemyObject, type);
  MARK(base, EnemyObject, facing);
  MARK(base, EnemyObject, solid);
  MARK(base, EnemyObject, sideCount);
  MARK(base, EnemyObject, scoreBase);
  MARK(base, EnemyObject, angle);
  MARK(base, EnemyObject, angle2);
  MARK(base, EnemyObject, groundSlope);
  MARK(base, EnemyObject, x);
  MARK(base, EnemyObject, y);
  MARK(base, EnemyObject, life);
  MARK(base, EnemyObject, maxLife);
  MARK(base, EnemyObject, imageFrame);
  MARK(base, EnemyObject, vx);
  MARK(base, EnemyObject, vy);
  MARK(base, EnemyObject, speed);
  MARK(base, EnemyObject, groundSpeed);
  MARK(base, EnemyObject, airFrames);
  MARK(base, EnemyObject, landTimer);
  MARK(base, EnemyObject, spare1);
  MARK(base, EnemyObject, heading);
  MarkHitCircles(mask, offsetof(EnemyObject, hitCircles));
  MARK(base, EnemyObject, phase);
  MARK(base, EnemyObject, onMarker);
  MARK(base, EnemyObject, intWork0);
  MARK(base, EnemyObject, intWork1);
  MARK(base, EnemyObject, intWork2);
  MARK(base, EnemyObject, intWork3);
  MARK(base, EnemyObject, realWork0);
  MARK(base, EnemyObject, realWork1);
  MARK(base, EnemyObject, hitMode);
  MARK(base, EnemyObject, facingSign);
  MARK(base, EnemyObject, despawnMarginX);
  MARK(base, EnemyObject, despawnMarginY);
  MARK(base, EnemyObject, cullMarginX);
  MARK(base, EnemyObject, cullMarginY);
  MARK(base, EnemyObject, useViewBox);
  MARK(base, EnemyObject, hitFlash);
  MARK(base, EnemyObject, probeOffset);
  MARK(base, EnemyObject, partCountA);
  MARK(base, EnemyObject, partCountB);
  for (int i = 0; i < kPartsACount; ++i)
    MarkPart(mask, offsetof(EnemyObject, partsA) + i * sizeof(EnemyPart), scope);
  for (int i = 0; i < kPartsBCount; ++i)
    MarkPart(mask, offsetof(EnemyObject, partsB) + i * sizeof(EnemyPart), scope);
  MARK(base, EnemyObject, drawOffsetY);
  MARK(base, EnemyObject, spare2);
  MARK(base, EnemyObject, realWork2);
  MARK(base, EnemyObject, realWork3);
  MARK(base, EnemyObject, spare3);
  MARK(base, EnemyObject, blend);
  MARK(base, EnemyObject, brightness);
  MARK(base, EnemyObject, spawnDir);
  MARK(base, EnemyObject, acceptDir);
  MARK(base, EnemyObject, variant);
  MARK(base, EnemyObject, rank);
}

#undef MARK

RecordMask MakeObjectMask(DigestScope scope) {
  RecordMask m;
  MarkObject(m, scope);
  std::memcpy(m.words, m.bytes, sizeof(m.words));
  return m;
}

const RecordMask& ObjectMask(DigestScope scope) {
  static const RecordMask run = MakeObjectMask(DigestScope::Run);
  static const RecordMask all = MakeObjectMask(DigestScope::All);
  return scope == DigestScope::Run ? run : all;
}

// Word i of the record goes to lane i mod 8: the word itself is added to the neighbouring lane
// (so any change of a word moves a sum by the change itself) and the product of its keyed halves
// to its own.
#define NO_SANITIZE __attribute__((no_sanitize("address", "undefined")))

NO_SANITIZE void AccumulateWord(uint64_t* lanes, size_t i, uint64_t word) {
  const int k = static_cast<int>(i % kLanes);
  const uint64_t keyed = word ^ kLaneKeys[k];
  lanes[k ^ 1] += word;
  lanes[k] += (keyed & 0xFFFFFFFFu) * (keyed >> 32);
}

// Words from up to end.
NO_SANITIZE void AccumulatePlain(uint64_t* lanes, const unsigned char* bytes, const uint64_t* mask,
                                 size_t from, size_t end) {
  for (size_t i = from; i < end; ++i) {
    uint64_t word;
    std::memcpy(&word, bytes + 8 * i, 8);
    AccumulateWord(lanes, i, word & mask[i]);
  }
}

#if defined(__x86_64__)
// Lanes 0-3 and 4-7 in two registers; the neighbour's add swaps the 64-bit halves of each pair.
__attribute__((target("avx2"))) NO_SANITIZE void AccumulateAvx2(uint64_t* lanes,
                                                                const unsigned char* bytes,
                                                                const uint64_t* mask,
                                                                size_t words) {
  __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lanes));
  __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lanes + 4));
  const __m256i lowKeys = _mm256_load_si256(reinterpret_cast<const __m256i*>(kLaneKeys));
  const __m256i highKeys = _mm256_load_si256(reinterpret_cast<const __m256i*>(kLaneKeys + 4));
  for (size_t i = 0; i + kLanes <= words; i += kLanes) {
    __m256i* const accumulators[2] = {&low, &high};
    const __m256i* const keys[2] = {&lowKeys, &highKeys};
    for (int half = 0; half < 2; ++half) {
      const size_t w = i + 4 * half;
      const __m256i word =
          _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + 8 * w)),
                           _mm256_loadu_si256(reinterpret_cast<const __m256i*>(mask + w)));
      const __m256i keyed = _mm256_xor_si256(word, *keys[half]);
      const __m256i product = _mm256_mul_epu32(keyed, _mm256_srli_epi64(keyed, 32));
      const __m256i swapped = _mm256_shuffle_epi32(word, _MM_SHUFFLE(1, 0, 3, 2));
      *accumulators[half] =
          _mm256_add_epi64(*accumulators[half], _mm256_add_epi64(product, swapped));
    }
  }
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(lanes), low);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(lanes + 4), high);
  const size_t done = words - words % kLanes;
  AccumulatePlain(lanes, bytes, mask, done, words);
}

bool ProcessorHasAvx2() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}

bool UseAvx2 = ProcessorHasAvx2();
#else
bool ProcessorHasAvx2() { return false; }

void AccumulateAvx2(uint64_t* lanes, const unsigned char* bytes, const uint64_t* mask,
                    size_t words) {
  AccumulatePlain(lanes, bytes, mask, 0, words);
}

bool UseAvx2 = false;
#endif

template <int N>
void DigestPool(StateDigest& d, const EnemyObject (&pool)[N], DigestScope scope) {
  for (const EnemyObject& object : pool) DigestEnemyObject(d, object, scope);
}

}  // namespace

// Reads only whole records of the pools, so the sanitizers' checks of every word are left out.
NO_SANITIZE void DigestEnemyObject(StateDigest& d, const EnemyObject& object, DigestScope scope) {
  const uint64_t* mask = ObjectMask(scope).words;
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&object);
  uint64_t lanes[kLanes] = {1, 2, 3, 4, 5, 6, 7, 8};
  if (UseAvx2) {
    AccumulateAvx2(lanes, bytes, mask, kObjectWords);
  } else {
    AccumulatePlain(lanes, bytes, mask, 0, kObjectWords);
  }
  for (uint64_t lane : lanes) DigestWord(d, lane);
}

bool SetEnemyDigestVectorForTest(bool allowed) {
  UseAvx2 = allowed && ProcessorHasAvx2();
  return UseAvx2;
}

#undef NO_SANITIZE

void DigestEnemyPools(StateDigest& d, DigestScope scope) {
  DigestPool(d, EnemyPool0, scope);
  DigestPool(d, EnemyPool1, scope);
  DigestPool(d, EnemyPool2, scope);
  DigestPool(d, EnemyPool3, scope);
}
