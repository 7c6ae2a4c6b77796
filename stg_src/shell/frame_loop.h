// The program's frame: WinMain starts the library and sets the game's screen, then runs one
// loop iteration per displayed frame until the player quits or the window closes, then the exit
// sequence. BeginFrame and EndFrame frame each iteration: input sampling, presenting and the
// 17 ms pacing; between them runs RunFrameBody (scene_machine.h). WinMain gives -1 when the game
// does not start, a stage would not load or the display went away, 0 otherwise.
#pragma once

// What WinMain sets before it starts the library: the window title (also the window class),
// the full-screen question (anything but Yes gives a resizable window), the log switched off.
// False, before the question and with one line on standard error, when the folder the game
// runs in holds no game data (neither data/ nor data.ARC) or the display has too few colour
// bits to draw on: WinMain then gives -1.
bool ConfigureGameStart();
// The screen mode 640 x 480 x 32 at 60 Hz, the transparent colour and the default font.
void SetGameScreen();
// One loop iteration; false ends the loop (the exit sequence follows).
bool RunMainLoopIteration();
bool BeginFrame();
bool EndFrame();
// The screenshot counter saved, every image and sound released, the library ended.
void RunExitSequence();
