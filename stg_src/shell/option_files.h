// The option files under "Option/": one decimal number per file for the volumes, the pad and
// key assignments, the high score and furthest start stage of each difficulty, and the
// screenshot counter. Read once at boot; written when the value changes (the counter at exit),
// each through a temporary file synced and renamed over the old one (ReplaceFileContents), so
// neither a failed write nor a power cut loses the old value; the sixteen settings files are
// replaced as one (ReplaceFilesContents). A file that is missing or holds no number in its
// value's range keeps the boot value and is logged.
#pragma once

#include <cstddef>
#include <cstdint>

#include "stg_src/game/input_state.h"

extern const char* const DifficultyNames[4];  // "easy", "normal", "hard", "insane"
// The assignments the settings fall back on: pad bits 4, 5, 6 and 8 for Shot, ChargeWeapon,
// WeaponChange and ScreenShot (the directions are fixed), keys NUMPAD4, NUMPAD8, NUMPAD6,
// NUMPAD2, Z, X, C, P, R and Q.
extern const int32_t kDefaultPadBits[kPadRoleCount];
extern const int32_t kDefaultKeyConfig[kRoleCount];

// Boot only, in this order.
void LoadSettings();
void LoadHighScores();
void LoadStartStages();
void LoadScreenshotCounter();

// All sixteen settings files, unless the Shot and ChargeWeapon pad bits are equal: every one
// replaced, or, when one cannot be written or renamed, none, those renamed before it put back
// from their old files kept aside; the player is told which file failed and why. Some new and
// some old (each whole) can follow only a put-back that fails too, which the line says, or a
// power cut while the files are renamed.
void SaveSettings();
// Normal play only.
void SaveHighScore(int16_t difficulty);
// Normal play only, for a stage 1..3 above the stored entry, which it becomes.
void SaveStartStage(int16_t difficulty, int16_t stage);
void SaveScreenshotCounter();

// Every frame after the quit test: the ScreenShot button pressed this frame (key or pad bit,
// also in playback and while paused) writes the frame as "ScreenShots/SS<counter>.bmp", except
// on the configuration pages (where the button is being assigned).
void SaveScreenshotOnButton();
// The rules of the button and the counter: the name of the screenshot this frame takes, the
// counter moved on, or false when none is taken. A negative counter takes none, and neither
// does one at 2,147,483,647, which could not count on. A number whose file exists is passed
// over, so a shot already taken is never overwritten. When ScreenShots cannot be looked into
// (a file of that name, a folder the game may not enter), none is taken, the counter stays and
// the player is told why.
bool TakeScreenshotName(char* name, size_t size);

// Replaces the file's contents through ReplaceFileContents. False when that fails; the player
// is then told on standard error, with `unsaved` saying what is lost, unless it is null: the
// file and why, or its leftover temporary that is in the way and cannot be removed.
bool SaveFileContents(const char* path, const void* bytes, size_t size,
                      const char* unsaved = nullptr);
