// The per-frame message processing: dispatching the window messages that have arrived, sleeping
// while the window is inactive, and the library's per-frame services.
#pragma once

// Holds the call lock around PumpWindowMessages. 0 go on, -1 quit.
int ProcessWindowMessages();
// 0 go on, -1 once WM_QUIT has been seen. Also called by library code that waits for the window.
int PumpWindowMessages();
// Returns when the window is active (at once while painting or active).
void WaitWhileInactive();
// 1 once the display went away (its connection lost, or a request refused on it), the
// window's or, before there was one, a message box's; the player hears why on standard error,
// once. The pump asks every pass.
int ReportLostDisplay();
// 1 once the display the window was shown on went away (as above): the pump told the player so
// on standard error, and the window closed, which ends the loop as a close does.
int GetDisplayLostFlag();
