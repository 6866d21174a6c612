#pragma once
// An ES 2.0 trace whose frames are self-contained: every frame makes its own
// shaders and program, clears to its own colour and draws one triangle of
// its own colour at its own place, so any frame renders the same alone as in
// sequence once the EGL state of its start is restored. Frame 1 also brings
// EGL up (display, window surface, context, current).
#include <array>
#include <string>

#include "support/trace_writer.h"

namespace qv::test {

struct SFramesSceneOptions {
  int frames = 5;
  int windowWidth = 96;
  int windowHeight = 64;
};

using SceneColour = std::array<int, 3>;
// The clear and triangle colours of frame f (0-based).
SceneColour FramesSceneClear(int frame);
SceneColour FramesSceneTriangle(int frame);

Bytes BuildEs2FramesScene(const SFramesSceneOptions& options = {});
bool WriteEs2FramesScene(const std::string& path, const SFramesSceneOptions& options = {});

}  // namespace qv::test
