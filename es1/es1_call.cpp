#include "es1/es1_call.h"

#include "ext/ext_call.h"
#include "trace/call_families.h"

