/*
 * Loads and releases a stage's assets. The order is images, then the stage's sound effects in
 * slots 49..54, then the maps, whose result is the load's result. The sound slots are always
 * stopped and deleted before they are refilled or zeroed.
 */
#include "stg_src/shell/stage_load.h"

#include "runtime/sound/sound_file_loading.h"
#include "runtime/sound/sound_handles.h"
#include "stg_src/field/play_field.h"
#include "stg_src/game/sound_requests.h"
#include "stg_src/shell/enemy_assets.h"
#include "stg_src/shell/game_sound.h"
#include "stg_src/shell/shell_state.h"

#include "stg_src/game/deterministic.h"

namespace {

// The stage's own sound effects, slots 49..54 of SoundEffectHandles.
constexpr int kStageSoundFirst = 49;
constexpr int kStageSoundLast = 54;
struct StageSound {
  int slot;
  const char* file;
};
// Each row is a stage from 1 to 7, and each entry names its slot. Entries a row leaves out have a
// null file and are skipped, so stages 5 and 7 load nothing. Stage 1 fills only 49 and 54.
const StageSound kStageSounds[7][6] = {
    {{49, "data/se/stage1/transform.wav"}, {54, "data/se/stage1/don.wav"}},
    {{49, "data/se/stage2/bossarm.wav"}},
    {{49, "data/se/stage3/kazan.wav"},
     {50, "data/se/stage3/shokushu1.wav"},
     {51, "data/se/stage3/shokushu2.wav"},
     {52, "data/se/stage3/hibashira.wav"},
     {53, "data/se/stage3/hibashira2.wav"},
     {54, "data/se/stage1/don.wav"}},
    {{49, "data/se/stage6/granade.wav"},
     {50, "data/se/enemy_death0.wav"},
     {51, "data/se/enemy_death1.wav"},
     {52, "data/se/enemy_death2.wav"}},
    {},
    {{49, "data/se/stage6/granade.wav"},
     {50, "data/se/stage6/warp.wav"},
     {51, "data/se/stage6/tama1.wav"},
     {52, "data/se/stage6/tama2.wav"},
     {54, "data/se/stage1/don.wav"}},
    {},
};

// Every slot from 49 to 54 is stopped and deleted, whether the current stage filled it or not.
void StopAndDeleteStageSounds() {
  for (int slot = kStageSoundFirst; slot <= kStageSoundLast; ++slot) {
    StopSoundHandleIfPlaying(SoundEffectHandles[slot]);
    DeleteSoundHandle(SoundEffectHandles[slot]);
  }
}

}  // namespace

uint8_t LoadStage(int16_t stage) {
  LoadStageEnemyAssets(stage);
  // This flag is set before sounds and maps load, so it is 1 even when LoadStageMaps returns 0.
  StageAssetsLoaded = 1;
  LoadStageSounds(stage);
  return LoadStageMaps(stage);
}

void LoadStageSounds(int16_t stage) {
  StopAndDeleteStageSounds();  // the slots the stage does not fill keep their deleted handles
  // A stage outside 1..7 loads no effects, but the slots are still emptied.
  if (stage >= 1 && stage <= 7) {
    for (const StageSound& sound : kStageSounds[stage - 1]) {
      if (sound.file != nullptr) SoundEffectHandles[sound.slot] = LoadGameSoundFile(sound.file);
    }
  }
  ApplySoundEffectVolume(kStageSoundFirst);
  // Stage 4's three death sounds play quieter. The integer result for volume 100 is 100*255/800 =
  // 31.
  if (stage == 4) {
    for (int slot : {50, 51, 52}) {
      SetSoundVolume(SoundEffectVolume * 255 / 800, SoundEffectHandles[slot]);
    }
  }
}

void ReleaseStageSounds() {
  StopAndDeleteStageSounds();
  // Zeroing the slots after deletion means that no later code holds a handle to a deleted sound.
  for (int slot = kStageSoundFirst; slot <= kStageSoundLast; ++slot) SoundEffectHandles[slot] = 0;
}
