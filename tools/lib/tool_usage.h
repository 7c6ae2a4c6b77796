// How the tool programs answer for their usage: asked for with --help or -h, on standard output
// with status 0; after an argument a tool does not take, on standard error with status 2.
#pragma once

// True when an argument of the command line is --help or -h.
bool AsksForUsage(int argc, char** argv);
// Writes usage (whole lines) to standard output and returns 0 when it was asked for, else to
// standard error and returns 2: the program's status either way.
int PrintUsage(const char* usage, bool asked);
