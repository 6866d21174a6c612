#pragma once
// Included first by the generated libGLESv2.so entry points and its hooks.
#define GL_GLEXT_PROTOTYPES 1
#include <GLES3/gl3.h>
// The names of the ES 3.1/3.2 state an ES 2.0 context of Mesa also reads.
#include <GLES3/gl32.h>
#include <GLES2/gl2ext.h>

#include "tests/fakes/fake_record.h"
