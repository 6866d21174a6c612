#pragma once
// Console texts of the ES 3.0 replay, in one place so that the tests quote
// the same constants. All go through the message format.
namespace qv::es3_play_text {

inline constexpr const char* kRecordedError = "Es3 Call:Error. (Recorded GL_ERROR) %s";
inline constexpr const char* kInvalidContext = "Es3 Call:Error. Invalid context";

// Guards of this player.
inline constexpr const char* kMissingEntryPoint = "Es3 Call: %s is missing from the host library (%s)";
inline constexpr const char* kShortArray =
    "%s: the recorded array holds %llu values, the call reads %u; not replayed";
inline constexpr const char* kSamplesClamped =
    "glRenderbufferStorageMultisample:  Requested samples is not supported (%d), set to %d\n";
inline constexpr const char* kRangeOutsideIndices =
    "%s: [%u, %u] holds none of the indices drawn and ends past the vertex data; not drawn";
inline constexpr const char* kInstancedVertexCap =
    "%s: %d vertices x %d instances without an enabled array; drawn as %d x %d";
inline constexpr const char* kUnknownElementRange =
    "%s: the indices in the bound element buffer cannot be read; client arrays not pointed, not drawn";

}  // namespace qv::es3_play_text
