/*
 * Assembles the console text for one played call, then hands it to the log by pointer and length.
 * One string collects the line while the other holds a single value's text before it is appended.
 * A missing name, return value or error adds nothing, but the labels around it stay.
 */
#include "playback/call_log_line.h"

#include <string_view>

#include "base/log.h"
#include "calls/call_info.h"
#include "calls/value_types.h"
#include "playback/playback_messages.h"

namespace qv {
namespace {

// The line is built by hand, piece by piece in this order.
static_assert(std::string_view(playback_text::kFrameLine) == "Frame(P): %d Call:%d %s %s => %s :: Error: %s ");

const char* OrEmpty(const char* text) { return text != nullptr ? text : ""; }

// " (" + each parameter's short text + " , " + ")", nothing without parameters.
void AppendParameterText(CKvetString& line, CKvetString& one, const CGenCallInfo& info) {
  const auto* params = info.GetParams();
  if (params == nullptr) return;
  line += " (";
  for (const SApiTypeBase* value : *params) {
    // Emptied before each: a block list writes nothing into it.
    one.SetLength(0);
    if (value != nullptr) value->ToText(one, nullptr);
    line += one;
    // The separator follows the last value too: texts 3 and 7 give " (3 , 7 , )".
    line += " , ";
  }
  line += ")";
}

void AppendFullText(CKvetString& line, CKvetString& one, const SApiTypeBase* value) {
  if (value == nullptr) return;
  // The scratch string still holds the previous value's text, so it is emptied first.
  one.SetLength(0);
  value->ToFullText(one);
  line += one;
}

}  // namespace

void BuildCallLogLine(CKvetString& line, CKvetString& value, const CGenCallInfo& info, u32 frame,
                      u32& loggedCalls) {
  line = "Frame(P): ";
  line.AppendDecimal(static_cast<int>(frame));
  line += " Call:";
  line.AppendDecimal(static_cast<int>(loggedCalls + 1));
  line += " ";
  line += OrEmpty(info.GetApiName());
  line += " ";
  AppendParameterText(line, value, info);
  // Counted only after the parameter texts are built, so an exception there leaves the count
  // alone. With loggedCalls at 4, the line shows 5 and the counter becomes 5 here.
  ++loggedCalls;
  line += " => ";
  AppendFullText(line, value, info.GetReturnValue());
  line += " :: Error: ";
  AppendFullText(line, value, info.GetError());
  line += " ";
}

void LogCallLine(CKvetString& line, CKvetString& value, const CGenCallInfo& info, u32 frame, u32& loggedCalls) {
  BuildCallLogLine(line, value, info, frame, loggedCalls);
  LogMessageText(line.CStr(), line.Length());
}

}  // namespace qv
