#include "es2/es2_call.h"

#include "es3/es3_call.h"
#include "ext/ext_call.h"
#include "trace/call_families.h"

