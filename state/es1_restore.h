#pragma once
// Puts an ES 1.1 snapshot onto the live OpenGL ES 1.1 library before the
// analysis player draws a frame: textures and buffers that differ from the
// player's tracker are uploaded again (live objects are made where the name
// tables know none), every other piece of fixed-function state, the matrix
// stacks, the client arrays and the OES framebuffer objects are pushed as
// saved.
//
// The restore reaches the library through the entry points listed below,
// typed from the Khronos prototypes, and the recorded-to-live names through
// IEs1RestoreNames: the ES 1.1 family fills both from its host holder and
// its name tables; tests fill them from the fake host.
#include <GLES/gl.h>
#include <GLES/glext.h>

#include "base/types.h"

class Es1ContextState;

// The core entry points the restore calls.
#define QV_ES1_RESTORE_CORE(X)                                                                             \
  X(glActiveTexture) X(glAlphaFunc) X(glBindBuffer) X(glBindTexture) X(glBlendFunc) X(glBufferData)       \
  X(glBufferSubData)                                                                                       \
  X(glClearColor) X(glClearDepthf) X(glClearStencil) X(glClientActiveTexture) X(glClipPlanef) X(glColor4f) \
  X(glColorMask) X(glColorPointer) X(glCompressedTexImage2D) X(glCullFace) X(glDepthFunc) X(glDepthMask)  \
  X(glDepthRangef) X(glDisable) X(glDisableClientState) X(glEnable) X(glEnableClientState) X(glFogf)      \
  X(glFogfv) X(glFrontFace) X(glGenBuffers) X(glGenTextures) X(glGetError) X(glGetIntegerv) X(glGetString) X(glHint)    \
  X(glLightModelf) X(glLightModelfv) X(glLightfv) X(glLineWidth) X(glLoadIdentity) X(glLoadMatrixf) X(glLogicOp)            \
  X(glMaterialfv) X(glMatrixMode) X(glMultiTexCoord4f) X(glNormal3f) X(glNormalPointer) X(glPixelStorei)  \
  X(glPointParameterfv) X(glPointSize) X(glPolygonOffset) X(glPopMatrix) X(glPushMatrix)                  \
  X(glSampleCoverage) X(glScissor) X(glShadeModel) X(glStencilFunc) X(glStencilMask) X(glStencilOp)       \
  X(glTexCoordPointer) X(glTexEnvf) X(glTexEnvfv) X(glTexEnvi) X(glTexImage2D) X(glTexParameterf)         \
  X(glTexSubImage2D)                                                                                       \
  X(glVertexPointer) X(glViewport) X(glPointSizePointerOES)

// The OES extension entry points it calls when the library has them.
#define QV_ES1_RESTORE_EXTENSIONS(X)                                                                      \
  X(glBindVertexArrayOES, PFNGLBINDVERTEXARRAYOESPROC)                                                  \
  X(glGenVertexArraysOES, PFNGLGENVERTEXARRAYSOESPROC)                                                  \
  X(glCurrentPaletteMatrixOES, PFNGLCURRENTPALETTEMATRIXOESPROC)                                        \
  X(glMatrixIndexPointerOES, PFNGLMATRIXINDEXPOINTEROESPROC)                                            \
  X(glWeightPointerOES, PFNGLWEIGHTPOINTEROESPROC)                                                      \
  X(glBindRenderbufferOES, PFNGLBINDRENDERBUFFEROESPROC)                                                \
  X(glGenRenderbuffersOES, PFNGLGENRENDERBUFFERSOESPROC)                                                \
  X(glRenderbufferStorageOES, PFNGLRENDERBUFFERSTORAGEOESPROC)                                          \
  X(glBindFramebufferOES, PFNGLBINDFRAMEBUFFEROESPROC)                                                  \
  X(glGenFramebuffersOES, PFNGLGENFRAMEBUFFERSOESPROC)                                                  \
  X(glCheckFramebufferStatusOES, PFNGLCHECKFRAMEBUFFERSTATUSOESPROC)                                    \
  X(glFramebufferTexture2DOES, PFNGLFRAMEBUFFERTEXTURE2DOESPROC)                                        \
  X(glFramebufferRenderbufferOES, PFNGLFRAMEBUFFERRENDERBUFFEROESPROC)

// Null for an entry point the library lacks.
struct SEs1RestoreEntries {
#define QV_ES1_RESTORE_CORE_ENTRY(fn) decltype(&::fn) fn = nullptr;
#define QV_ES1_RESTORE_EXT_ENTRY(fn, type) type fn = nullptr;
  QV_ES1_RESTORE_CORE(QV_ES1_RESTORE_CORE_ENTRY)
  QV_ES1_RESTORE_EXTENSIONS(QV_ES1_RESTORE_EXT_ENTRY)
#undef QV_ES1_RESTORE_CORE_ENTRY
#undef QV_ES1_RESTORE_EXT_ENTRY
};

// The recorded-to-live name tables of the ES 1.1 objects.
class IEs1RestoreNames {
 public:
  static constexpr u32 kUnknown = 0xffffffffu;

  virtual ~IEs1RestoreNames() = default;
  virtual void EnsureExtensionEntryPoints() = 0;
  virtual u32 GetLiveTexture(u32 recorded) = 0;  // 0 when unknown
  virtual void SetTexture(u32 recorded, u32 live) = 0;
  // kUnknown when unknown.
  virtual u32 GetLiveBuffer(u32 recorded) = 0;
  virtual void SetBuffer(u32 recorded, u32 live) = 0;
  virtual u32 GetLiveFramebuffer(u32 recorded) = 0;
  virtual void SetFramebuffer(u32 recorded, u32 live) = 0;
  virtual u32 GetLiveRenderbuffer(u32 recorded) = 0;
  virtual void SetRenderbuffer(u32 recorded, u32 live) = 0;
  virtual u32 GetLiveVertexArray(u32 recorded) = 0;
  virtual void SetVertexArray(u32 recorded, u32 live) = 0;
  // The next replayed draw rescales the viewport.
  virtual void SetViewportChanged() = 0;
  // After the restore's glBufferData into live, and each glBufferSubData
  // after it: the copy draws read their indices from, which follows them
  // by replay's rule (es2/buffer_copies.h).
  virtual void NoteBufferData(u32 live, const void* bytes, i64 size) = 0;
  virtual void PatchBufferBytes(u32 live, i64 offset, const void* bytes, i64 size) = 0;
  virtual bool HasBufferBytes(u32 live) = 0;
  virtual void ForgetBufferBytes(u32 live) = 0;
  // Whether the live library has the optional client arrays: without them
  // their enums would raise the frame's first error.
  virtual bool HasMatrixPalette() = 0;
  virtual bool HasPointSizeArray() = 0;
};

// saved: the frame's snapshot; current: the player's tracker, describing
// the live context. Neither changes.
void RestoreEs1ContextState(const Es1ContextState& saved, u32 frame, const Es1ContextState& current,
                            const SEs1RestoreEntries& gl, IEs1RestoreNames& names);
// The same onto the ES 1.1 host holder and name tables of the replay. A
// library that cannot be loaded throws CHostLibException.
void RestoreEs1ContextState(const Es1ContextState& saved, u32 frame, const Es1ContextState& current);
