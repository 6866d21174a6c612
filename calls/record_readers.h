#pragma once
// Named record readers. Each decodes one value from the current record into
// its value object and returns the context, so reads can be chained:
//     ReadGLenum(*trace, m_target); ReadGLuint(*trace, m_buffer);
// They are the same as the value's own `Read(CTrace&)` (value_types.h).
//
// Rules every reader keeps:
//  - nothing is read past the end of the current record: a scalar, size or
//    count cut by it reads 0 and takes what is left of the record;
//  - a block, string, pixel or pixmap size, and the bytes of a counted
//    array's elements, are checked against the bytes left in the record
//    before anything is allocated: more throws std::logic_error(kBlockSizeError);
//  - a float type must be recorded 4 bytes wide, else std::logic_error(kFloatWidthError);
//  - a block whose bytes cannot be read is zero-filled.
#include "calls/composite_types.h"
#include "calls/egl_value_types.h"
#include "calls/value_types.h"

class IOManager;

namespace qv {
inline constexpr const char* kBlockSizeError = "Size readed from memmory is greater than blocksize";
inline constexpr const char* kFloatWidthError = "GetEsTypeSize(INDEX) != sizeof(float)";
}  // namespace qv

// One scalar stored in a field of the given recorded width, straight from
// the stream (the trace header's words). Not bounded by a record; a failed
// read gives 0. count is handed to IOManager::Read (callers pass 1).
u32 ReadSizedU32(IOManager* stream, i32 width, u32 count = 1);

template <typename V>
inline CTrace& ReadValue(CTrace& trace, V& v) {
  v.Read(trace);
  return trace;
}

// Scalars.
inline CTrace& ReadPointer(CTrace& t, TPointer& v) { return ReadValue(t, v); }
inline CTrace& ReadEGLint(CTrace& t, TintType<1>& v) { return ReadValue(t, v); }
inline CTrace& ReadEGLBoolean(CTrace& t, TEGLBoolean& v) { return ReadValue(t, v); }
inline CTrace& ReadEGLenum(CTrace& t, TEGLenum& v) { return ReadValue(t, v); }
inline CTrace& ReadEGLConfig(CTrace& t, TuintType<4>& v) { return ReadValue(t, v); }
inline CTrace& ReadEGLContext(CTrace& t, TEGLContext& v) { return ReadValue(t, v); }
inline CTrace& ReadEGLDisplay(CTrace& t, TEGLDisplay& v) { return ReadValue(t, v); }
inline CTrace& ReadEGLSurface(CTrace& t, TEGLSurface& v) { return ReadValue(t, v); }
inline CTrace& ReadEGLClientBuffer(CTrace& t, TuintType<8>& v) { return ReadValue(t, v); }
inline CTrace& ReadGLenum(CTrace& t, TuintType<12>& v) { return ReadValue(t, v); }
inline CTrace& ReadGLboolean(CTrace& t, TGLboolean& v) { return ReadValue(t, v); }
inline CTrace& ReadGLbitfield(CTrace& t, TGLbitfield& v) { return ReadValue(t, v); }
inline CTrace& ReadGLint(CTrace& t, TintType<17>& v) { return ReadValue(t, v); }
inline CTrace& ReadGLsizei(CTrace& t, TintType<18>& v) { return ReadValue(t, v); }
inline CTrace& ReadGLuint(CTrace& t, TuintType<21>& v) { return ReadValue(t, v); }
inline CTrace& ReadGLfixed(CTrace& t, TGLfixed& v) { return ReadValue(t, v); }
inline CTrace& ReadGLclampx(CTrace& t, TGLclampx& v) { return ReadValue(t, v); }
inline CTrace& ReadEGLImageKHR(CTrace& t, TuintType<28>& v) { return ReadValue(t, v); }
inline CTrace& ReadGLuint64(CTrace& t, TuintType<31>& v) { return ReadValue(t, v); }
inline CTrace& ReadGLfloat(CTrace& t, TfloatType<22>& v) { return ReadValue(t, v); }
inline CTrace& ReadGLclampf(CTrace& t, TfloatType<23>& v) { return ReadValue(t, v); }

// Composites.
inline CTrace& ReadDataPtr(CTrace& t, SDataPtr& v) { return ReadValue(t, v); }
inline CTrace& ReadImage2D(CTrace& t, SImage2D& v) { return ReadValue(t, v); }
inline CTrace& ReadImage3D(CTrace& t, SImage3D& v) { return ReadValue(t, v); }
inline CTrace& ReadString(CTrace& t, SString& v) { return ReadValue(t, v); }
template <typename T, int R, int C>
inline CTrace& ReadArrayPtr(CTrace& t, SArrayPtr<T, R, C>& v) {
  return ReadValue(t, v);
}
inline CTrace& ReadGLuintArray(CTrace& t, SArrayPtr<TuintType<21>, 1, 1>& v) { return ReadValue(t, v); }
inline CTrace& ReadGLfloatArray(CTrace& t, SArrayPtr<TfloatType<22>, 1, 1>& v) { return ReadValue(t, v); }
inline CTrace& ReadGLfixedArray(CTrace& t, SArrayPtr<TGLfixed, 1, 1>& v) { return ReadValue(t, v); }
inline CTrace& ReadGLintArray(CTrace& t, SArrayPtr<TintType<17>, 1, 1>& v) { return ReadValue(t, v); }
inline CTrace& ReadGLenumArray(CTrace& t, SArrayPtr<TGLenum, 1, 1>& v) { return ReadValue(t, v); }
inline CTrace& ReadGLsizeiArray(CTrace& t, SArrayPtr<TintType<18>, 1, 1>& v) { return ReadValue(t, v); }
inline CTrace& ReadGLint64Array(CTrace& t, SArrayPtr<TuintType<30>, 1, 1>& v) { return ReadValue(t, v); }
inline CTrace& ReadPointerArray(CTrace& t, SArrayPtr<TPointer, 1, 1>& v) { return ReadValue(t, v); }
inline CTrace& ReadEGLConfigArray(CTrace& t, SArrayPtr<TuintType<4>, 1, 1>& v) { return ReadValue(t, v); }
inline CTrace& ReadEGLintArray(CTrace& t, SArrayPtr<TintType<1>, 1, 1>& v) { return ReadValue(t, v); }
inline CTrace& ReadEGLintEnumArray(CTrace& t, SArrayPtr<TEGLintEnum, 1, 1>& v) { return ReadValue(t, v); }
inline CTrace& ReadGLfloatMatrix(CTrace& t, SPtr<TfloatType<22>, 4, 4>& v) { return ReadValue(t, v); }
inline CTrace& ReadGLfixedMatrix(CTrace& t, SPtr<TGLfixed, 4, 4>& v) { return ReadValue(t, v); }
inline CTrace& ReadNativeWindowDesc(CTrace& t, SEglNativeWindowDesc& v) { return ReadValue(t, v); }
inline CTrace& ReadNativeWindowDesc6(CTrace& t, SEglNativeWindowDesc6& v) { return ReadValue(t, v); }
inline CTrace& ReadNativePixmapDesc(CTrace& t, SEglNativePixmapDesc& v) { return ReadValue(t, v); }
