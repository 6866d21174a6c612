#pragma once
// The client memory of the ES 2.0 and ES 3.0 draws (es2/client_memory.h is
// the rule and the sizes): the vertices a draw reads, its indices, the
// client-side vertex arrays pointed at the recorded vertex blocks for the
// draw and released after it, and the viewport rescale a draw to the window
// runs first (the ES 1.1 draws share its rule).
#include <GLES3/gl3.h>

#include <functional>
#include <vector>

#include "base/types.h"
#include "calls/call_table.h"
#include "calls/composite_types.h"
#include "calls/draw_blocks.h"
#include "es2/client_memory.h"
#include "es2/es2_host.h"

namespace qv::client {

// True when the live context is OpenGL ES 3.0 or later.
bool LiveContextIsEs3(SEs2Host& host);
// The holder's glGetIntegerv, for the live state and limits of
// es2/client_memory.h.
inline TGetIntegerv LiveGetIntegerv(SEs2Host& host) { return Need(host.core.glGetIntegerv, "glGetIntegerv"); }
// The unpack state the holder's live context reads pixels by.
inline SPixelUnpack LiveUnpack(SEs2Host& host) {
  return LiveUnpack(LiveGetIntegerv(host), Need(host.core.glGetString, "glGetString"));
}

// The vertices a draw reads from its arrays: first + count of an array
// draw, largest index + 1 of an indexed one; unknown for indices in an
// element buffer whose bytes the player cannot read. `negative`: a negative
// first or count, which no client copy may be pointed for.
struct SDrawVertices {
  u64 count = 0;
  bool known = false;
  bool negative = false;
  u64 smallest = 0;  // of an indexed draw: its smallest index
};

// The vertices count indices read on the live context: up to the largest
// index + 1, from the smallest, the restart index left out while
// GL_PRIMITIVE_RESTART_FIXED_INDEX is on (it names no vertex).
void IndexedVertices(SEs2Host& host, const u8* bytes, u32 indexBytes, u64 count, SDrawVertices& vertices);

// The vertices of glDrawArrays(first, count); false, printed, for a
// negative first, which makes the library read before every array.
bool ArrayDrawVertices(const char* apiName, GLint first, GLsizei count, SDrawVertices& vertices);

// Client-side indices of an element draw: the recorded block must hold the
// count indices read; their largest sets `vertices`. False, reported, when
// the draw must not be issued.
bool ClientIndexRange(SEs2Host& host, const char* apiName, const SDataPtr& indexBlock, GLsizei count, GLenum type,
                      SDrawVertices& vertices);
// With an element buffer bound: offset + count x index size lies within its
// GL_BUFFER_SIZE; false, printed, when the draw would read past it.
bool ElementBufferHolds(SEs2Host& host, const char* apiName, GLsizei count, GLenum type, u64 offset);
// The indices of an indexed draw of count indices of type. Without an
// element buffer (elementBuffer 0) they are the recorded block, which must
// hold them all (indices: its bytes); with one, they must lie within it
// (indices: null). The vertex range comes from the largest index, of the
// block or of the player's copy of the buffer. False, printed, when the draw
// must not be issued.
bool ElementDrawIndices(SEs2Host& host, const char* apiName, GLsizei count, GLenum type, const SDataPtr& block,
                        u32 elementBuffer, u64 offset, const u8*& indices, SDrawVertices& vertices);

// What the ES 3.0 draws add to the walk over the client-side arrays.
struct SClientArrayOptions {
  // Instances drawn: an attribute with divisor d reads ceil(instances / d)
  // rows instead of the vertices.
  u64 instances = 1;
  // An enabled array without a block is disabled (its live index goes to
  // `disabled`) instead of failing the draw.
  std::vector<GLuint>* disabled = nullptr;
  // Asked once, when an array is to be pointed while the vertices are not
  // known: fills them in, or false (unknownRangeText printed with the API
  // name, the draw not issued). Unset: such a draw is not issued.
  std::function<bool(SDrawVertices&)> findVertices;
  const char* unknownRangeText = nullptr;
  // When given, gets the number of enabled arrays.
  u32* enabledArrays = nullptr;
  // When given, gets the fewest vertices a block pointed for a client-side
  // array (not an instanced one) holds; UINT64_MAX for none pointed.
  u64* verticesHeld = nullptr;
};

// Checks every enabled array of every live attribute location against the
// vertices the draw reads, and points the client-side ones at the recorded
// vertex blocks (by their recorded attribute kinds when the layout has them,
// else in order). A buffer-backed array must hold the range within its
// buffer; a client-side one needs a block that holds the range, found
// through the recorded index mapped to its location (one at a location no
// recorded index reaches is off for the draw). On an ES 3.0 or later context
// each array's divisor counts, and an integer array is pointed with
// glVertexAttribIPointer, in an ES 2.0 draw too: glVertexAttribPointer would
// make it a float one. False, with the reason printed, when the draw must
// not be issued (noDataText: the draw's "no data" line). Expects
// GL_ARRAY_BUFFER bound to 0 and leaves it so. Follow the draw with
// ReleaseClientArrays.
bool PointClientArrays(SEs2Host& host, const char* apiName, const SVertexBlockList& blocks, SDrawVertices vertices,
                       const char* noDataText, const SClientArrayOptions& options = {});

// Points the arrays PointClientArrays pointed at blocks at null again, so no
// block stays reachable once the draw is done (they are freed with the call
// under --noMemory), and turns the arrays it turned off on again.
void ReleaseClientArrays(SEs2Host& host);

// The pointer a replayed glVertexAttribPointer (or glVertexAttribIPointer)
// for live index hands the library: with an array buffer bound, the
// recorded offset, zero-extended; without one, null, as the recorded value
// is an address of the recording. The player keeps that value for the draws.
const void* AttribPointerForLibrary(SEs2Host& host, GLuint index, u64 recorded);

// ---- The viewport rescale ----
// After a glViewport, the first draw issued to the window scales the
// viewport by live / recorded window size.

struct SWindowScale {
  i32 liveWidth = -1, liveHeight = -1, recordedWidth = -1, recordedHeight = -1;
};
// Syncs the window geometry into `scale`; false when the draw is not to the
// window (bound is not defaultFramebuffer), the sizes are alike, or one is
// not positive (it would divide by zero or collapse the viewport).
bool WindowRescaleNeeded(GLint bound, u32 defaultFramebuffer, SWindowScale& scale);
// A scaled viewport value, truncated and held within the GLint range.
GLint ViewportValue(double value);
// Carries out a pending rescale (the mark of ObjectNameMaps) of the recorded
// viewport: the draws of the ES 2.0 and ES 3.0 families run it first.
void ApplyPendingViewportRescale(SEs2Host& host, u32 defaultFramebuffer);

}  // namespace qv::client
