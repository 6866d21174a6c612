#pragma once
// Console texts of the extension replay, in one place so that the tests
// quote the same constants.
namespace qv::ext_play_text {

// Through LogWarning; the text's own newline stays.
inline constexpr const char* kNotAvailable = "The extension function '%s' is not available on this platform\n";
// Through LogMessage: the recorded samples, then the live maximum.
inline constexpr const char* kSamplesClampedRenderbuffer =
    "ID_EXT_glRenderbufferStorageMultisampleIMG:  Requested samples is not supported (%d), set to %d\n";
inline constexpr const char* kSamplesClampedTexture =
    "glFramebufferTexture2DMultisampleIMG:  Requested samples is not supported (%d), set to %d\n";

}  // namespace qv::ext_play_text
