#pragma once
// Whole-word search of an extension string (GL_EXTENSIONS, EGL_EXTENSIONS):
// true when `name` appears in `extensions` as one space-separated word, so
// GL_OES_matrix_palette is not found in "GL_OES_matrix_palette_ext". A null
// string, an empty name or one holding a blank is never found.
bool HasExtension(const char* extensions, const char* name);
