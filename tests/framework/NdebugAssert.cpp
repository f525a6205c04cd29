// Built with NDEBUG (see CMakeLists.txt): here FW_ASSERT must vanish, its expression unevaluated.
#include "framework/Debug.h"

static const char kThisModule[] = "NdebugAssert";

int g_ndebugEvaluations = 0;

void FailACheckWithoutDebugChecks() { FW_ASSERT(++g_ndebugEvaluations == 0); }
