// qv_analyse_frames <trace> <frame>...: analyses the frames in the order
// given, in one process, through the analysis front end.
#include <cstdlib>

#include "playback/playback_interface.h"

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  AdvancedPlaybackInterface frontEnd;
  if (!frontEnd.LoadTrace(argv[1], 1)) return 1;
  for (int i = 2; i < argc; ++i) frontEnd.AnalyseFrame(std::atoi(argv[i]));
  return 0;
}
