#pragma once
// Included first by the generated libGLES_CM.so entry points and its hooks.
#define GL_GLEXT_PROTOTYPES 1
#include <GLES/gl.h>
#include <GLES/glext.h>

#include "tests/fakes/fake_record.h"
