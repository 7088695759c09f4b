# Runs every seed of one fuzz target once, without mutating: a seed that crashes, leaks,
# trips a sanitizer or hangs fails the run on any machine, however busy. A target with no
# seeds fails too: its fuzzing would start from nothing and its main path go untested.
#   cmake -DPROGRAM=<target link> -DCORPUS=<seed folder> -DARTIFACTS=<folder> -P ReplayFuzzSeeds.cmake
file(GLOB seeds LIST_DIRECTORIES false "${CORPUS}/*")
list(LENGTH seeds count)
if(count EQUAL 0)
  message(FATAL_ERROR "${PROGRAM}: no seeds in ${CORPUS}; keep at least one that reaches the target's main path")
endif()
file(MAKE_DIRECTORY "${ARTIFACTS}")
# -runs=0 reads and runs the given folder, then stops before the first mutation; the seed
# folder is never written to. A seed's own limit is far below the test's. A build without
# libFuzzer replays with a main of its own, which takes the same arguments.
execute_process(COMMAND "${PROGRAM}" -runs=0 -timeout=60 -rss_limit_mb=2048 "-artifact_prefix=${ARTIFACTS}/" "${CORPUS}"
  OUTPUT_VARIABLE out ERROR_VARIABLE out RESULT_VARIABLE result)
# libFuzzer says INITED once it has read the folder; the plain replayer counts what it ran.
if(NOT result EQUAL 0 OR NOT out MATCHES "INITED|Replayed [1-9][0-9]* inputs")
  message(FATAL_ERROR "${PROGRAM}: replaying ${count} seeds failed (${result}):\n${out}")
endif()
message(STATUS "${PROGRAM}: ${count} seeds replayed")
