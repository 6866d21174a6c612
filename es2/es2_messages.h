/*
 * Holds the console strings that the replay code passes to the logger as format strings, so each
 * one fixes the number, order and types of the arguments its callers supply. Byte counts print
 * with %llu, which is why callers cast them to unsigned long long. Changing a conversion means
 * changing every call that uses the string. Being inline constexpr, the constants can be included
 * from several sources without duplicate definitions.
 */
#pragma once
// Console texts of the ES 2.0 family (replay and host holder), in one place
// so that the tests quote the same constants. All go through the message
// format unless marked.
namespace qv::es2_play_text {

inline constexpr const char* kSkippedRecordedError =
    "Es2 Call: (Original Call return GL_ERROR. Skipped on Playback) %s";
inline constexpr const char* kInvalidContext = "Es2 Call:Error. Invalid context";
inline constexpr const char* kDefaultFbo = "Default FBO: %d";
inline constexpr const char* kGlError = "OGLES2 Error Code: 0x%lx, Call= %s";
// Five blanks before the newline.
inline constexpr const char* kLinkStatus =
    "Playback Link Status: %d <Link Program: %d> Shaders(%d,%d)     \n Log: %s";
// Printed through "%s" when the call lists no vertex blocks, and again when recorded attribute
// kinds exist but none matches an enabled client-side array.
inline constexpr const char* kDrawArraysNoData =
    "glDrawArrays: No enought Data. No Pointer replaced with real memory. glDrawArrays would crash.";
inline constexpr const char* kDrawElementsNoData =
    "glDrawElements: No enought Data. No Pointer replaced with real memory. glDrawElements would crash.";

// Guards of this player (message format).
inline constexpr const char* kMissingEntryPoint = "Es2 Call: %s is missing from the host library (%s)";
inline constexpr const char* kUnknownProgram = "Es2 Call: %s names program %u, which playback never created";
inline constexpr const char* kUnknownShader = "Es2 Call: %s names shader %u, which playback never created";
inline constexpr const char* kNoVertexData =
    "%s: an enabled client-side array has no recorded vertex data; not drawn";
// The attribute is the recorded index, not the live location. Three floats for 100 vertices need
// 1200 bytes, so a block of 1188 is refused.
inline constexpr const char* kShortVertexBlock =
    "%s: the recorded block for attribute %d holds %llu bytes, the draw reads %llu; not drawn";
inline constexpr const char* kNoIndices =
    "%s: no element buffer is bound and no indices were recorded; not drawn";
inline constexpr const char* kShortIndices =
    "%s: the recorded index block holds %llu bytes, the draw reads %llu; not drawn";
// Reached for a client-side array when kNegativeFirst did not stop the draw, as with first -1 and
// count 0.
inline constexpr const char* kNegativeDraw = "%s: a negative first or count; not drawn";
inline constexpr const char* kNegativeFirst = "%s: first is %d; not drawn";
// The element buffer passed its size check, but the player's own copy of its bytes is absent or
// too short to scan for the largest index.
inline constexpr const char* kUnknownVertexRange =
    "%s: the indices in the element buffer are not known, so the client-side arrays cannot be checked; not drawn";
// The attribute here is the live location. Offset 12, stride 16, ten rows and a 4-byte vertex read
// 12 + 9 * 16 + 4 = 160 bytes.
inline constexpr const char* kShortArrayBuffer =
    "%s: the buffer of attribute %u holds %llu bytes, the draw reads %llu; not drawn";
inline constexpr const char* kShortElementBuffer =
    "%s: the element buffer holds %llu bytes, the draw reads %llu; not drawn";
inline constexpr const char* kVertexCap = "%s: %d vertices without an enabled array; drawn as %d";
inline constexpr const char* kTextureTooLarge = "%s: %d x %d is larger than the library's limit of %d; not replayed";
inline constexpr const char* kVolumeTooLarge =
    "%s: %d x %d x %d is larger than the library's limits of %d and %d layers; not replayed";
// Wanted comes before held here, the reverse of the byte-count messages.
inline constexpr const char* kShortParameterVector =
    "%s: 0x%x reads %u values, %llu were recorded; not replayed";

// Uploads whose block is shorter than what the library reads (warning format).
inline constexpr const char* kPaddedUpload =
    "%s: the recorded block holds %llu bytes, the library reads %llu; replayed from a zero-padded copy";
inline constexpr const char* kUploadTooLarge =
    "%s: the recorded block holds %llu bytes, the library would read %llu; not replayed";

}  // namespace qv::es2_play_text

// Console texts of the holder, quoted by the tests.
namespace qv::es2_host_text {
inline constexpr const char* kEntryPointsFailed =
    "Quorvane ES2 - ERROR: failed to load entry points from host library\n"
    "Please check library paths in quorvane.cfg\n";
inline constexpr const char* kCouldNotLoad =
    "Could not load Host library OGLES2. Please check library paths in quorvane.cfg";
}  // namespace qv::es2_host_text
