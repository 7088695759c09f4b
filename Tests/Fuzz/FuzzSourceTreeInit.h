// The libFuzzer initialiser of a target whose fixtures (the actor test ship and its
// kin) load the sample content from the source tree: it points them there unless the
// environment already names a tree. It defines LLVMFuzzerInitialize, so only the one
// source file of a target includes it; the target defines ZOV_SOURCE_DIR. No include
// guard: the batched build compiles several targets in one unit, each under its own
// renamed LLVMFuzzerInitialize, and every one of them needs its copy.
// The fixtures' scratch folders go below a folder of the process's own, removed
// when the run ends.

#include "FuzzTempFolder.h"

#include <stdlib.h>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    setenv("ZOV_SOURCE_DIR", ZOV_SOURCE_DIR, 0);
    zov::fuzz::UseOwnFixtureScratchFolder();
    return 0;
}
