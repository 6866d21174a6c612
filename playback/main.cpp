/*
 * Hands the command line to RunPlayback, whose result becomes the exit status.
 */
#include "playback/command_line.h"

int main(int argc, char** argv) { return RunPlayback(argc, argv); }
