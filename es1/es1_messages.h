/*
 * Holds the printf-style texts of the ES 1.1 replay and its library holder; a text's specifiers
 * fix the number, order and width of the arguments, so the two must change together.
 */
#pragma once
// Console texts of the ES 1.1 replay (message format), in one place so that
// the tests quote the same constants. The draws' "no data" lines and the
// index-block refusals are the ES 2.0 player's (es2/es2_messages.h).
namespace qv::es1_play_text {

inline constexpr const char* kRestoreError = "OGLES1 Error Code  0x%lx, Setting Es1ContextState\n";

inline constexpr const char* kMissingEntryPoint = "Es1 Call: %s is missing from the host library (%s)";
inline constexpr const char* kTooFewValues =
    "%s: %llu recorded values, the library reads %u for pname 0x%x; not replayed";
inline constexpr const char* kNoValues = "%s: no recorded values; not replayed";
inline constexpr const char* kTextureUnitPastLimit =
    "glActiveTexture: texture unit %u is past the last of the library's %d units; not replayed";
inline constexpr const char* kReadPixelsRefused =
    "glReadPixels: a %dx%d read of format 0x%x, type 0x%x cannot be served; not replayed";
// Kind is 0 for color, 1 normal, 2 vertex, 3 point size, 4 matrix index, 5 weight, and 6 + u for
// the coordinates of texture unit u, so 8 means unit 2.
inline constexpr const char* kNoVertexData =
    "%s: an enabled client-side array (kind %d) has no recorded vertex data; not drawn";
// Ten vertices of three floats need 10 * 3 * 4 = 120 bytes, so a 96-byte block is refused with 96
// and 120 here.
inline constexpr const char* kShortVertexBlock =
    "%s: the recorded block for array kind %d holds %llu bytes, the draw reads %llu; not drawn";
inline constexpr const char* kShortArrayBuffer =
    "%s: the buffer of array kind %d holds %llu bytes, the draw reads %llu; not drawn";
inline constexpr const char* kNegativeFirst =
    "glDrawArrays: first %d is negative while client arrays are re-pointed; not drawn";
inline constexpr const char* kNoElementBytes = "glDrawElements: element buffer %u has no recorded bytes; not drawn";
// The offset counts against the size: 12 bytes read from offset 96 of a 100-byte buffer are
// refused, as just 4 remain.
inline constexpr const char* kShortElementBuffer =
    "glDrawElements: element buffer %u holds %llu bytes, the draw reads %llu from offset %llu; not drawn";

}  // namespace qv::es1_play_text

// Host holder.
namespace qv::es1_host_text {
inline constexpr const char* kEntryPointsFailed =
    "Quorvane ES1 - ERROR: failed to load entry points from host library\n"
    "Please check library paths in quorvane.cfg\n";
inline constexpr const char* kCouldNotLoad =
    "Could not load Host library OGLES1. Please check library paths in quorvane.cfg if you are not using "
    "Extensions.Ignored..";
}  // namespace qv::es1_host_text
