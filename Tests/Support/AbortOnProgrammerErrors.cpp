// Joins every test program: programmer errors abort in release builds too, so the
// death tests of mistakes hold whatever the build type (release only logs them).
#include "Assert.h"

namespace {

const bool g_testsAbortOnProgrammerErrors = (zov::SetProgrammerErrorsAbort(true), true);

} // namespace
