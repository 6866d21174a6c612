#pragma once
// Call objects for the state tests: built by their family's factory from a
// record of the values given in record order (support/call_records.h).
#include "es2/es2_calls.h"
#include "es3/es3_calls.h"
#include "state/context_state.h"
#include "support/call_records.h"
#include "support/es2_records.h"
