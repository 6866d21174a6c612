#pragma once
// Included first by the generated libEGL.so entry points and the EGL hooks.
#define EGL_EGLEXT_PROTOTYPES 1
#include <EGL/egl.h>
#include <EGL/eglext.h>

#include "tests/fakes/fake_record.h"
