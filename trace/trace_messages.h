#pragma once
// The trace reader's texts, in one place so tests quote the same constants.

namespace qv::trace_text {

// Through the error format.
inline constexpr const char* kUnrecognizedFileType = "Unrecognized file type.\n";
inline constexpr const char* kUnsupportedEndianness = "Unsupported trace endianness.\n";
inline constexpr const char* kUnsupportedVersion = "Unsupported file format version...\n";
inline constexpr const char* kRecordedWithNoData = "Trace file was recorded with no data, unable to replay.\n";
inline constexpr const char* kCorruptedHeader = "Corrupted trace header.\n";

// Through the message format.
inline constexpr const char* kOpening = "Opening Trace file: %s";
inline constexpr const char* kOpeningNoMemory = "Opening Trace file (noMemory): %s";
inline constexpr const char* kFileOpen = "Trace file open : %s";
inline constexpr const char* kProcessing = "Processing File....";
inline constexpr const char* kProcessingDone = "Processing File... Done";
inline constexpr const char* kProcessingDoneWithErrors = "Processing File... Done with Errors:%d";
inline constexpr const char* kFooterCorrupted = "The footer is currupted, no valid Render State Data.";
inline constexpr const char* kFooterCorruptedCheck2 = "The footer is currupted (Check 2), no valid Render State Data.";
inline constexpr const char* kMultipleThreads =
    "Multiple Thread detected. Quorvane doesn't support Multi-Context trace in playback.";
inline constexpr const char* kErrorReleasing = "Error releasing resources closing Trace";

// Plain lines: "Exception: " and the text on standard output, the text on
// standard error; the other text on standard error.
inline constexpr const char* kExceptionPrefix = "Exception: ";
inline constexpr const char* kExceptionOccurred = "An exception occurred";

// Progress texts.
inline constexpr const char* kProgressReading = "Reading File";
inline constexpr const char* kProgressRead = "File Read";
inline constexpr const char* kProgressProcessed = "Trace Processed";
inline constexpr const char* kProgressError = "Trace Error";
inline constexpr const char* kProgressFrame = "Frame: %d  @ ";

}  // namespace qv::trace_text
