#pragma once
// The texture units the live ES 1.1 library keeps. Mesa takes glActiveTexture
// for more units than it keeps texture matrix stacks and environments for,
// and glPushMatrix on such a unit's stack crashes it: neither the replay nor
// a restore selects a unit past GL_MAX_TEXTURE_UNITS.
#include <GLES/gl.h>

#include "base/types.h"

namespace qv::es1 {

// The live GL_MAX_TEXTURE_UNITS.
inline GLint LiveTextureUnits(void (*getIntegerv)(GLenum, GLint*)) {
  GLint units = 0;
  getIntegerv(GL_MAX_TEXTURE_UNITS, &units);
  return units;
}

// Whether GL_TEXTUREi names a unit past the library's `units`. An enum below
// GL_TEXTURE0 is no unit: the library refuses it with an error.
inline bool PastLiveUnits(GLenum texture, GLint units) {
  return texture >= GL_TEXTURE0 && static_cast<i64>(texture - GL_TEXTURE0) >= units;
}

}  // namespace qv::es1
