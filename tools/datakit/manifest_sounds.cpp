/*
 * Holds the kit's sound tables and the manifest lookups that need no picture data. KitSounds joins
 * the common effects, each stage kit's sounds and the music into one list built on the first call.
 * PaintSurface says how each painter kind keeps transparency, and StageOfPath reads a stage number
 * out of a file path. Effect entries carry a slot id that picks a recipe, and music entries carry
 * a track id that the kit builder composes and takes the length of.
 */
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "tools/datakit/kit_manifest.h"
#include "tools/datakit/stages/stage_kits.h"

namespace {

// The common sound effects by slot (the recipe id is the slot; the title's two beam sounds
// take 50 and 51).
const KitSound kCommonEffects[] = {
    {"data/se/jiki/m1.wav", KitSoundKind::Effect, 0},
    {"data/se/jiki/m2.wav", KitSoundKind::Effect, 1},
    {"data/se/jiki/m3.wav", KitSoundKind::Effect, 2},
    {"data/se/jiki/m4.wav", KitSoundKind::Effect, 3},
    {"data/se/jiki/s1.wav", KitSoundKind::Effect, 4},
    {"data/se/jiki/s2.wav", KitSoundKind::Effect, 5},
    {"data/se/jiki/s3.wav", KitSoundKind::Effect, 6},
    {"data/se/jiki/s4.wav", KitSoundKind::Effect, 7},
    {"data/se/jiki/s5.wav", KitSoundKind::Effect, 8},
    {"data/se/jiki/s6.wav", KitSoundKind::Effect, 9},
    {"data/se/jiki/c1.wav", KitSoundKind::Effect, 10},
    {"data/se/jiki/c1_2.wav", KitSoundKind::Effect, 11},
    {"data/se/jiki/c2.wav", KitSoundKind::Effect, 12},
    {"data/se/jiki/c3.wav", KitSoundKind::Effect, 13},
    {"data/se/jiki/charge.wav", KitSoundKind::Effect, 14},
    {"data/se/jiki/jiki_death.wav", KitSoundKind::Effect, 15},
    {"data/se/jiki/shieldhit.wav", KitSoundKind::Effect, 16},
    {"data/se/item/item0.wav", KitSoundKind::Effect, 17},
    {"data/se/item/item1.wav", KitSoundKind::Effect, 18},
    {"data/se/item/item2.wav", KitSoundKind::Effect, 19},
    {"data/se/item/item3.wav", KitSoundKind::Effect, 20},
    {"data/se/item/item4.wav", KitSoundKind::Effect, 21},
    {"data/se/item/item5.wav", KitSoundKind::Effect, 22},
    {"data/se/item/item6.wav", KitSoundKind::Effect, 23},
    {"data/se/menu/cursor.wav", KitSoundKind::Effect, 24},
    {"data/se/menu/ok.wav", KitSoundKind::Effect, 25},
    {"data/se/menu/cancel.wav", KitSoundKind::Effect, 26},
    {"data/se/boss_death.wav", KitSoundKind::Effect, 27},
    {"data/se/charge.wav", KitSoundKind::Effect, 28},
    {"data/se/enemy_death0.wav", KitSoundKind::Effect, 29},
    {"data/se/enemy_death1.wav", KitSoundKind::Effect, 30},
    {"data/se/enemy_death2.wav", KitSoundKind::Effect, 31},
    {"data/se/jiki/w_change.wav", KitSoundKind::Effect, 32},
    {"data/se/enemy_shot2.wav", KitSoundKind::Effect, 33},
    {"data/se/enemy_shot3.wav", KitSoundKind::Effect, 34},
    {"data/se/enemy_shot4.wav", KitSoundKind::Effect, 35},
    {"data/se/enemy_shot5.wav", KitSoundKind::Effect, 36},
    {"data/se/enemy_shot6.wav", KitSoundKind::Effect, 37},
    {"data/se/enemy_shot7.wav", KitSoundKind::Effect, 38},
    {"data/se/enemy_shot8.wav", KitSoundKind::Effect, 39},
    {"data/se/enemy_shot9.wav", KitSoundKind::Effect, 40},
    {"data/se/enemy_shot10.wav", KitSoundKind::Effect, 41},
    {"data/se/ext.wav", KitSoundKind::Effect, 42},
    {"data/se/hit.wav", KitSoundKind::Effect, 43},
    {"data/se/mech.wav", KitSoundKind::Effect, 44},
    {"data/se/mech2.wav", KitSoundKind::Effect, 45},
    {"data/se/mech3.wav", KitSoundKind::Effect, 46},
    {"data/se/quake.wav", KitSoundKind::Effect, 47},
    {"data/se/robo_down.wav", KitSoundKind::Effect, 48},
    {"data/se/op/beam1.wav", KitSoundKind::Effect, 50},
    {"data/se/op/beam2.wav", KitSoundKind::Effect, 51},
};

// Each id is the track the kit builder composes and sizes the job by.
const KitSound kMusic[] = {
    {"data/music/boss.ogg", KitSoundKind::Music, 0},
    {"data/music/stage1.ogg", KitSoundKind::Music, 1},
    {"data/music/stage2.ogg", KitSoundKind::Music, 2},
    {"data/music/stage3.ogg", KitSoundKind::Music, 3},
    {"data/music/stage4.ogg", KitSoundKind::Music, 4},
    {"data/music/stage5.ogg", KitSoundKind::Music, 5},
    {"data/music/stage6.ogg", KitSoundKind::Music, 6},
    {"data/music/warning.ogg", KitSoundKind::Music, 7},
    {"data/music/lastboss.ogg", KitSoundKind::Music, 8},
    {"data/music/goodend.ogg", KitSoundKind::Music, 9},
    {"data/music/badend.ogg", KitSoundKind::Music, 10},
    {"data/music/gameover.ogg", KitSoundKind::Music, 11},
    {"data/music/select.ogg", KitSoundKind::Music, 12},
};

}  // namespace

const std::vector<KitSound>& KitSounds() {
  // Built once, on the first call; as a function-local static it is initialised by the first
  // caller while any others wait, and every later call returns the same list.
  static const std::vector<KitSound> sounds = [] {
    std::vector<KitSound> all(std::begin(kCommonEffects), std::end(kCommonEffects));
    // Stage kits are read from 1 to 7 after the common effects; a path listed in two tables stays
    // in the list twice.
    for (int stage = 1; stage <= 7; ++stage)
      for (const KitSound& sound : StageKitOf(stage).sounds) all.push_back(sound);
    // Music comes last, in kMusic's order.
    all.insert(all.end(), std::begin(kMusic), std::end(kMusic));
    return all;
  }();
  return sounds;
}

const char* const kDifficultyFolders[4] = {"easy", "normal", "hard", "insane"};

// Every kind not named below, such as the ship, effects, shots and enemies, is a sprite.
Surface PaintSurface(Paint paint) {
  switch (paint) {
    // These never hold a transparent pixel.
    case Paint::Board:
    case Paint::Backdrop:
    case Paint::Logo:
    case Paint::FarChips:
    case Paint::Skyline:
      return Surface::Opaque;
    // These may be transparent anywhere, the near and main chip sheets among them, while the far
    // chips and the skyline are opaque.
    case Paint::AlphaBlack:
    case Paint::Hide:
    case Paint::Panel:
    case Paint::MenuBar:
    case Paint::Frame:
    case Paint::BeamBand:
    case Paint::Gauge:
    case Paint::BossBand:
    case Paint::WarnLine:
    case Paint::Beam:
    case Paint::Sky:
    case Paint::NearChips:
    case Paint::MainChips:
      return Surface::Layer;
    default:
      return Surface::Sprite;
  }
}

int StageOfPath(const std::string& path) {
  const size_t at = path.find("stage");
  // at + 5 is the character after the word; the bound keeps that read inside the string.
  if (at == std::string::npos || at + 5 >= path.size()) return 0;
  // A non-digit gives a value outside 1..7 and so 0.
  const int n = path[at + 5] - '0';
  return n >= 1 && n <= 7 ? n : 0;
}
