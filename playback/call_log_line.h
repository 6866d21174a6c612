#pragma once
// The console line of every played call, text::kFrameLine inside the message
// format, built in a string the caller keeps from call to call.
#include "base/kvet_string.h"
#include "base/types.h"

class CGenCallInfo;

namespace qv {

// Builds the line's text into line (value holds one value's text on the
// way). loggedCalls is the process's count of logged calls; it is taken one
// further once the parameters have their text, and the line shows the new
// count.
void BuildCallLogLine(CKvetString& line, CKvetString& value, const CGenCallInfo& info, u32 frame,
                      u32& loggedCalls);

// Builds the line and writes it to the console.
void LogCallLine(CKvetString& line, CKvetString& value, const CGenCallInfo& info, u32 frame, u32& loggedCalls);

}  // namespace qv
