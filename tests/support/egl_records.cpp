/*
 * Lays out the payload of one EGL call record per method, field by field in the order a reader
 * takes them: the recorded error, the return value, then the arguments. Each record method gets a
 * fresh writer from Start, appends its fields and returns the payload bytes paired with the call's
 * id. The builder's type sizes and error go into every record, while its version changes only the
 * layouts of eglMakeCurrent and eglSwapBuffers. Fields carry no names, so a changed order or Es
 * type here must match what the call class reads.
 */
#include "support/egl_records.h"

#include "egl/egl_calls.h"

namespace qv::test {

namespace {
// Recorded pointers of the lists and outputs: any non-null value will do.
constexpr u64 kListPointer = 0x7f0010;
// Calls with two outputs put the second a few bytes on, so the addresses differ: 0x7f0028 for the
// count of eglChooseConfig, 0x7f0024 for the minor version of eglInitialize.
constexpr u64 kOutPointer = 0x7f0020;
// The config the recorder notes with the context it makes current.
constexpr u64 kCurrentConfig = 0x33;
}  // namespace

// A bare writer with the builder's type sizes; unlike Start it has no error written yet.
RecordWriter EglRecordBuilder::Writer() const { return RecordWriter(m_sizes); }

// The error is the head that the EGL family reads before a row's own fields, so it has to be
// written first, and as a signed EGLint.
RecordWriter EglRecordBuilder::Start() const {
  RecordWriter w(m_sizes);
  w.SignedScalar(kEsEGLint, m_error);
  return w;
}

// An empty list is recorded as a null pointer with count 0. The count is the number of words
// passed in, and no terminator is added. Going through u32 keeps a negative word at 32 bits: -1
// becomes 0xFFFFFFFF, not a sign-extended 64-bit value.
void EglRecordBuilder::Attribs(RecordWriter& w, const AttribWords& words) {
  std::vector<u64> values;
  for (EGLint v : words) values.push_back(static_cast<u64>(static_cast<u32>(v)));
  w.Array(words.empty() ? 0 : kListPointer, kEsEGLint, static_cast<u32>(words.size()), values);
}

// Records room for one config and one config returned, whatever `ret` is.
SEglRecord EglRecordBuilder::ChooseConfig(u32 dpy, const AttribWords& attribs, u32 config, EGLBoolean ret) const {
  RecordWriter w = Start();
  w.Scalar(kEsEGLBoolean, ret).Scalar(kEsEGLDisplay, dpy);
  Attribs(w, attribs);
  w.Array(kOutPointer, kEsEGLConfig, 1, {config});
  w.Scalar(kEsEGLint, 1);
  w.Array(kOutPointer + 8, kEsEGLint, 1, {1});
  return {EglId::eglChooseConfig, w.Payload()};
}

// Two lists close the record, the context's attributes and then those of its config; swapping them
// would still give a well-formed record.
SEglRecord EglRecordBuilder::CreateContext(u32 ret, u32 dpy, u32 config, u32 share, const AttribWords& contextAttribs,
                                           const AttribWords& configAttribs) const {
  RecordWriter w = Start();
  w.Scalar(kEsEGLContext, ret).Scalar(kEsEGLDisplay, dpy).Scalar(kEsEGLConfig, config).Scalar(kEsEGLContext, share);
  Attribs(w, contextAttribs);
  Attribs(w, configAttribs);
  return {EglId::eglCreateContext, w.Payload()};
}

SEglRecord EglRecordBuilder::CreatePbufferSurface(u32 ret, u32 dpy, u32 config, const AttribWords& attribs) const {
  RecordWriter w = Start();
  w.Scalar(kEsEGLSurface, ret).Scalar(kEsEGLDisplay, dpy).Scalar(kEsEGLConfig, config);
  Attribs(w, attribs);
  return {EglId::eglCreatePbufferSurface, w.Payload()};
}

// The window's handle and size stand where the native window argument does, between the config and
// the two lists.
SEglRecord EglRecordBuilder::CreateWindowSurface(u32 ret, u32 dpy, u32 config, SRecordedWindow win,
                                                 const AttribWords& attribs, const AttribWords& configAttribs) const {
  RecordWriter w = Start();
  w.Scalar(kEsEGLSurface, ret).Scalar(kEsEGLDisplay, dpy).Scalar(kEsEGLConfig, config);
  w.WindowDesc(win.handle, win.width, win.height);
  Attribs(w, attribs);
  Attribs(w, configAttribs);
  return {EglId::eglCreateWindowSurface, w.Payload()};
}

SEglRecord EglRecordBuilder::DestroyContext(u32 dpy, u32 ctx, EGLBoolean ret) const {
  RecordWriter w = Start();
  w.Scalar(kEsEGLBoolean, ret).Scalar(kEsEGLDisplay, dpy).Scalar(kEsEGLContext, ctx);
  return {EglId::eglDestroyContext, w.Payload()};
}

SEglRecord EglRecordBuilder::DestroySurface(u32 dpy, u32 surface, EGLBoolean ret) const {
  RecordWriter w = Start();
  w.Scalar(kEsEGLBoolean, ret).Scalar(kEsEGLDisplay, dpy).Scalar(kEsEGLSurface, surface);
  return {EglId::eglDestroySurface, w.Payload()};
}

SEglRecord EglRecordBuilder::GetDisplay(u32 ret, u32 nativeDisplay) const {
  RecordWriter w = Start();
  w.Scalar(kEsEGLDisplay, ret).Scalar(kEsEGLNativeDisplayType, nativeDisplay);
  return {EglId::eglGetDisplay, w.Payload()};
}

// `ret` is the value the call returned; the head still holds the builder's own error, so the two
// can differ.
SEglRecord EglRecordBuilder::GetError(EGLint ret) const {
  RecordWriter w = Start();
  w.SignedScalar(kEsEGLint, ret);
  return {EglId::eglGetError, w.Payload()};
}

SEglRecord EglRecordBuilder::Initialize(u32 dpy, EGLint major, EGLint minor, EGLBoolean ret) const {
  RecordWriter w = Start();
  w.Scalar(kEsEGLBoolean, ret).Scalar(kEsEGLDisplay, dpy);
  w.Array(kOutPointer, kEsEGLint, 1, {static_cast<u64>(major)});
  w.Array(kOutPointer + 4, kEsEGLint, 1, {static_cast<u64>(minor)});
  return {EglId::eglInitialize, w.Payload()};
}

// Up to version 8 the record ends with the context; from 9 on a config and its attribute list
// follow, the same fixed ones for every context.
SEglRecord EglRecordBuilder::MakeCurrent(u32 dpy, u32 draw, u32 read, u32 ctx, EGLBoolean ret) const {
  RecordWriter w = Start();
  w.Scalar(kEsEGLBoolean, ret).Scalar(kEsEGLDisplay, dpy).Scalar(kEsEGLSurface, draw).Scalar(kEsEGLSurface, read);
  w.Scalar(kEsEGLContext, ctx);
  if (m_version >= 9) {
    w.Scalar(kEsEGLConfig, kCurrentConfig);
    Attribs(w, kRgba8WindowConfig);
  }
  return {EglId::eglMakeCurrent, w.Payload()};
}

// The value is recorded as a one-element output array, narrowed through u32 as in Attribs.
SEglRecord EglRecordBuilder::QuerySurface(u32 dpy, u32 surface, EGLint attribute, EGLint value, EGLBoolean ret) const {
  RecordWriter w = Start();
  w.Scalar(kEsEGLBoolean, ret).Scalar(kEsEGLDisplay, dpy).Scalar(kEsEGLSurface, surface);
  w.SignedScalar(kEsEGLint, attribute);
  w.Array(kOutPointer, kEsEGLint, 1, {static_cast<u64>(static_cast<u32>(value))});
  return {EglId::eglQuerySurface, w.Payload()};
}

// The version decides the length: up to 8 the record ends at the surface, 9 adds `frame`, and 10
// adds the size and an image block as well. Arguments the version has no field for are dropped.
SEglRecord EglRecordBuilder::SwapBuffers(u32 dpy, u32 surface, u32 frame, EGLBoolean ret, u32 width,
                                         u32 height) const {
  RecordWriter w = Start();
  w.Scalar(kEsEGLBoolean, ret).Scalar(kEsEGLDisplay, dpy).Scalar(kEsEGLSurface, surface);
  if (m_version >= 9) w.Scalar(kEsGLuint, frame);
  if (m_version >= 10) {
    w.Scalar(kEsGLuint, width).Scalar(kEsGLuint, height);
    w.DataBlock(0, {});  // no frame image recorded
  }
  return {EglId::eglSwapBuffers, w.Payload()};
}

SEglRecord EglRecordBuilder::Terminate(u32 dpy, EGLBoolean ret) const {
  RecordWriter w = Start();
  w.Scalar(kEsEGLBoolean, ret).Scalar(kEsEGLDisplay, dpy);
  return {EglId::eglTerminate, w.Payload()};
}

SEglRecord EglRecordBuilder::WaitNative(EGLint engine, EGLBoolean ret) const {
  RecordWriter w = Start();
  w.Scalar(kEsEGLBoolean, ret).SignedScalar(kEsEGLint, engine);
  return {EglId::eglWaitNative, w.Payload()};
}

SEglRecord EglRecordBuilder::SwapInterval(u32 dpy, EGLint interval, EGLBoolean ret) const {
  RecordWriter w = Start();
  w.Scalar(kEsEGLBoolean, ret).Scalar(kEsEGLDisplay, dpy).SignedScalar(kEsEGLint, interval);
  return {EglId::eglSwapInterval, w.Payload()};
}

SEglRecord EglRecordBuilder::BindAPI(EGLenum api, EGLBoolean ret) const {
  RecordWriter w = Start();
  w.Scalar(kEsEGLBoolean, ret).Scalar(kEsEGLenum, api);
  return {EglId::eglBindAPI, w.Payload()};
}

// For calls whose record is just the head and a return value; `returnEsType` sets the width `ret`
// is written at.
SEglRecord EglRecordBuilder::NoArguments(EglId id, int returnEsType, u64 ret) const {
  RecordWriter w = Start();
  w.Scalar(returnEsType, ret);
  return {id, w.Payload()};
}

}  // namespace qv::test
