#pragma once
// ostrel: the small windowing service the player draws into, here on X11.
// Every call returns 0 on success and -1 with errno set on failure, so a
// caller can report it with perror. A window handle is the X window id,
// which Mesa's EGL takes as its native window (EGL_PLATFORM=x11).
#include <cstdint>

struct ostrel_context;
using ostrel_context_t = ostrel_context*;
using ostrel_window_t = uintptr_t;

enum : int {
  OSTREL_PROPERTY_ID_STRING = 20,  // window title, (length, text)
  OSTREL_PROPERTY_SIZE = 40,       // {width, height}, each 1..32767
  OSTREL_PROPERTY_USAGE = 48,      // {usage bits}; accepted and kept
};

// Opens the X connection named by $DISPLAY (once; later calls hand out the
// same context). flags must be 0.
int ostrel_create_context(ostrel_context_t* context, int flags);

// A new 640x480 window, unmapped until its buffers are created. *window is
// written only on success, with an id the server has confirmed.
int ostrel_create_window(ostrel_window_t* window, ostrel_context_t context);

int ostrel_set_window_property_cv(ostrel_window_t window, int property, int length, const char* text);
int ostrel_set_window_property_iv(ostrel_window_t window, int property, const int* values);

// Maps the window; count (1..8) is the number of buffers asked for.
int ostrel_create_window_buffers(ostrel_window_t window, int count);

int ostrel_destroy_window(ostrel_window_t window);
