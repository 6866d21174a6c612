#pragma once
// The console texts of the command line, the front ends, the basic player,
// the host-library loader and the native windows, in one place so a text is
// changed once and the tests quote the same constant. Banners and the usage text are plain lines; the others go through
// the message, error or warning format of base/log.h.
namespace qv::playback_text {

// Start-up and usage (plain lines except kRunning).
inline constexpr const char* kRunning = "Running QuorvanePlayback....";
inline constexpr const char* kUsage = "Usage: %s <tracefile> [--args]\n\n";
inline constexpr const char* kUsageLines[] = {
    "\t--noMemory:\t\t\t\tAvoid to load the whole trace in memory. Only a fixed amount of memory is used (~20MB).",
    "\t--sync:\t\t\t\t\tEnable Sync.",
    "\t--noSkipCallOnError:\tThe playback will not skip call which failed on recording.",
    "\t--skipFramesRangeStart:\tSkip Frame Range Start",
    "\t--skipFramesRangeEnd:\tSkip Frame Range End",
    "\t",
    "Advance options (--noMemory option is incompatible",
    "\t--frame:\t\t\t  Render specified frames.",
    "\t--random:\t\t\t  Play --iterations in a random order.",
    "\t--iterations:\t\t  Number of renders to play back. (Default=10000.",
};

// Option banners (plain lines).
inline constexpr const char* kAdvanceWithNoMemory =
    "****** Advance options are not compatible with --noMemory option. Abort ******";
inline constexpr const char* kLowMemory = "****** Low Memory option enabled ******";
inline constexpr const char* kSyncEnabled = "****** Sync enabled ******";
inline constexpr const char* kNoSkipCallOnError = "****** NoskipCallOnError enable ******";
inline constexpr const char* kSyncEnable = "****** Sync enable ******";
inline constexpr const char* kSkipFrames = "****** SkipFrames enable: [%d - %d]\n";

// Front ends (message format) and the text they throw.
inline constexpr const char* kErrorLoadingFile = "*** Error loading file ***";
inline constexpr const char* kExceptionProcessing = "Exception processing trace file";
inline constexpr const char* kExceptionTrying = "Exception trying process file";
// The analysis front end (message format).
inline constexpr const char* kMultiThreadUnsupported = "Current trace contain more than one thread....Unsupported.";
inline constexpr const char* kRecordedWithoutData = "Current trace file recorded without Data....Abort";
inline constexpr const char* kMultiThreadMayCrash = "Current trace contain more than one thread.... Playback could crash.";
// An exception of another kind reaching main (error format).
inline constexpr const char* kUnknownException = "Unknown exception during playback";

// Basic player.
inline constexpr const char* kFrameLine = "Frame(P): %d Call:%d %s %s => %s :: Error: %s ";  // message
inline constexpr const char* kErrorCall = "Error call:%s %d";                                   // message
inline constexpr const char* kPlayCallError = "PlayCall Error: Unrecognized/Error call";        // error
inline constexpr const char* kExceptionDrawing = "Exception drawing call\n";                    // error
inline constexpr const char* kExceptionReading = "Exception reading the next call record";      // error
inline constexpr const char* kAborting = "Aborting Playback....";                               // message
inline constexpr const char* kRangeHeader = "m_skipFrameRange....";                             // message
inline constexpr const char* kRangeNotValid = "Disabling SkipFrameRange. Range is not valid.  %d-%d\n";  // message

// Analysis player.
inline constexpr const char* kNoTraceData = "No trace data!";                                    // error
inline constexpr const char* kExceptionPlayingCall = "Exception playing call.\n";               // error
inline constexpr const char* kRenderFailed = "Render Failed. Critical error";                    // message
inline constexpr const char* kUserAborted = "CAnalysisPlayback::Analyse: USER_ABORTED";          // message
inline constexpr const char* kEventHandlerFailed = "Failed to process OS Environment event handler";  // error
inline constexpr const char* kExpectedSwapBuffer = "Exception <expented SwapBuffer call\n";      // error
inline constexpr const char* kSwapFailed = "Failed to call swap buffer function.";              // error
inline constexpr const char* kExceptionSwapping = "Exception calling swap buffer.";              // error

}  // namespace qv::playback_text

// Console texts of the loader, quoted by the tests.
namespace qv::hostlib_text {
inline constexpr const char* kDlopenFailed = "dlopen failed with error: %s => %s";
inline constexpr const char* kDlopenModPath = "dlopen loaded (MOD PATH) %s";
inline constexpr const char* kCouldNotLoad = "Could not load Host library.... %s. Path: %s Missing dll/so?";
inline constexpr const char* kLoadLibFailed = "Exception ERROR__LOADLIBFAILD ...";
inline constexpr const char* kLoaded = "Host Library Loaded: %s";
inline constexpr const char* kMissingEntryPoint = "Error loading library %s";
inline constexpr const char* kRecordStart = "QUORVANE record start";
inline constexpr const char* kEmptyScopedPtr = "Error refering empty TraceScopedPtr\n";
}  // namespace qv::hostlib_text

namespace qv::window_text {
inline constexpr const char* kWindowTitle = "QuorvanePlayback";
inline constexpr const char* kCreateContext = "ostrel_create_context";
inline constexpr const char* kCreateWindow = "ostrel_create_window";
inline constexpr const char* kSetSize = "ostrel_set_window_property_iv(OSTREL_PROPERTY_SIZE)";
inline constexpr const char* kSetUsage = "ostrel_set_window_property_iv(OSTREL_PROPERTY_USAGE)";
inline constexpr const char* kCreateBuffers = "ostrel_create_window_buffers";
inline constexpr const char* kWindowCapped = "Window of %d x %d is larger than the library renders; created at %d x %d";
}  // namespace qv::window_text
