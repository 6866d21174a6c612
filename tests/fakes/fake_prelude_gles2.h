#pragma once
// Included first by the generated libGLESv2.so entry points and its hooks.
#define GL_GLEXT_PROTOTYPES 1
#include <GLES3/gl3.h>
#include <GLES2/gl2ext.h>

#include "tests/fakes/fake_record.h"
