/*
 * Holds the console texts of the EGL replay as format strings, grouped by the work that prints
 * them: loading the host library, matching configs and playing calls. A caller must pass arguments
 * whose number, order and type fit the conversions, so changing a conversion means changing its
 * callers too. Some texts carry their own line breaks and others carry none, so the console layout
 * depends on the order of printing.
 */
#pragma once
// The EGL family's console texts, in one place so tests quote the same
// constants. Each is one message of the given format.
namespace qv::egl_text {

// Host holder.
inline constexpr const char* kEntryPointsFailed =
    "Quorvane EGL - ERROR: failed to load entry points from host library\n"
    "Please check library paths in quorvane.cfg\n";
inline constexpr const char* kAborting = "\nQuorvane - aborting\n";
// In printf terms %lx takes an unsigned long, while an EGLint has 32 bits, so the error code needs
// widening at the call.
inline constexpr const char* kEglErrorCode = "EGL Error Code: 0x%lx, Call= %s\n";

// Config matching.
inline constexpr const char* kOriginalConfigInvalid =
    "Original EGLConfig is not valid (%d), attempting to find a similar valid config. Error: 0x%x "
    "Return value=%d Comfigs found=%d";
// The leading line break ends the line that kOriginalConfigInvalid leaves open.
inline constexpr const char* kValidConfigFound = "\n Valid config found. Using config: %d";
inline constexpr const char* kUsingBareConfig = "Could not determine equivalent EGLConfig: Using bare config\n";
inline constexpr const char* kBareConfigInvalid = "Bare config not valid, getting any available configs...\n";
inline constexpr const char* kNoValidConfigs =
    "Could not find any valid EGLConfigs. Please try a different playback platform.\n";
inline constexpr const char* kImpossibleContext = "Impossible to create a proper EGL Context";
inline constexpr const char* kFinalConfig = "\n Final Config: %d";
inline constexpr const char* kNewLine = "\n";
inline constexpr const char* kUndefinedValue = "%d (Undefined)";
inline constexpr const char* kPlainValue = "%d";

// Play dispatcher.
inline constexpr const char* kCopyBuffersSkipped = "Not Implemented. Call using pixmap, skipping";
inline constexpr const char* kPixmapsUnsupported = "Pixmaps not supported in playback";
inline constexpr const char* kClientPbuffersUnsupported = "Pbuffers not supported in playback (client)";
inline constexpr const char* kUnknownCall = "EGL Unknown call";
inline constexpr const char* kWindowSurfaceError = "eglCreateWindowSurface EGL Error Code: 0x%lx, CallID = %d\n";
inline constexpr const char* kInvalidScreenSize = "Invalid Screen Size (Android bug). Fixing...";

}  // namespace qv::egl_text
