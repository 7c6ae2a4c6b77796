// Start-up and shutdown of the runtime library, its fatal-error exit, and the desktop
// composition setter. The other setters made before start-up live with what they set:
// ChangeWindowMode, SetWindowResizable and SetWindowTitleText in main_window.h, SetLogOutput
// in log.h.
#pragma once

// 0 when the library runs (at once, without the call lock, when it already did). -1 when
// start-up failed: the steps that had completed are undone first, the call lock included.
int InitLibrary();
// 0 when the desktop has the colour bits the library draws in, 16 or more; otherwise -1, with
// the player's line ("could not start: an 8-bit colour display is not supported (use 16 or 32
// bits)"). Start-up refuses such a desktop the same way; a program that asks the player
// something before it starts the library checks first, so that a display it cannot draw on is
// told before the question rather than after the answer. Starts nothing.
int CheckDesktopColourDepth();
// 0. Takes the library down and frees the call lock; does nothing while it is not running.
int EndLibrary();
// The library's fatal exit: writes the text and a line end to the log, tells the player the
// reason (words of their own, since the log is often off and its text is Shift-JIS) in one
// line on standard error, shuts down what runs (also part-way through start-up), frees the
// call lock and ends the process with exit code -1.
[[noreturn]] void AbortWithLog(const char* text, const char* reason);

// 1 on, 0 off. Until dwmapi is loaded the wish is only remembered; afterwards a change from the
// remembered state is passed to the desktop window manager. 0.
int SetDesktopComposition(int flag);
// Switches composition back on when the library had switched it off.
void RestoreDesktopComposition();
