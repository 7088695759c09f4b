# Helpers that keep every source folder a library of its own.
#
#   zov_library(Name [STATIC] [DEPS lib...] [PRIVATE_DEPS lib...] [PRIVATE_HEADERS h...] [BACKEND GL|AL|SDL...])
#                                        in a source folder: a static library of the
#                                        folder's .cpp files (shared under ZOV_SHARED_LIBS,
#                                        unless STATIC); the folder is its include root,
#                                        and only its public headers reach dependents.
#                                        BACKEND names the third-party APIs it may include.
#   zov_library_part(Name)               in a sibling folder: its sources and headers join
#                                        the library Name declared in another folder.
#   zov_library_group(Name lib...)       one name linking several libraries.
#   zov_test(FileStem LABELS l... [DEPS lib...] [ENV k=v...] [BACKEND ...] [TIMEOUT s] [ALONE])
#                                        in a test folder: the GoogleTest cases of FileStem.cpp,
#                                        registered with CTest as FileStem under the labels. The
#                                        files of one folder (with the same back ends) share one
#                                        program, and each CTest entry runs its own suites through
#                                        a filter; ALONE, and every thread test, keeps a program of
#                                        its own. SPLIT case... (ALONE only) gives each named
#                                        case (a parameter's name) an entry FileStem.case of its
#                                        own, so long cases run side by side; FileStem runs the rest.
#   zov_benchmark(FileStem [DEPS lib...])
#   zov_fuzz(FileStem [DEPS lib...])     libFuzzer target with seeds in corpus/FileStem
#                                        (all of them one program, zov_fuzz); the CTest
#                                        entry FileStemSeeds (label fuzzseeds) replays them.
#
# Instrumentation (ZOV_SANITIZE, ZOV_FUZZ, ZOV_TSAN) reaches every library, so one
# build of the libraries serves the tests and, under clang, the fuzz targets.
# Tests named in ZOV_THREAD_TESTS (Tests/CMakeLists.txt) get the label "threads"; tests that
# compare kept images or files, or run the whole program, get the label "bothbuilds" and join
# the target zov_bothbuilds_tests, which CI builds and runs in the players' configuration too.

set(ZOV_WARNINGS -Wall -Wextra -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual -Wpedantic)
if(ZOV_WERROR)
  list(APPEND ZOV_WARNINGS -Werror)
endif()

if(ZOV_TSAN)
  set(ZOV_SANITIZE_FLAGS -fsanitize=thread -fno-omit-frame-pointer)
  set(ZOV_SANITIZE_LINK -fsanitize=thread)
elseif(ZOV_SANITIZE OR ZOV_FUZZ)
  set(ZOV_SANITIZE_FLAGS -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all)
  set(ZOV_SANITIZE_LINK -fsanitize=address,undefined)
  if(ZOV_FUZZ)
    # Coverage for libFuzzer without its main, in the libraries' own objects: the fuzz
    # targets add their own, and the tests link the same objects, taking the no-op
    # coverage hooks of the sanitizer runtime, so their code needs none. The libraries
    # leave out the comparison hooks: they cost a fifth of each library's compile time,
    # more than the few seconds each target fuzzes in a test run win from them. The
    # targets' own code keeps them, and their edge counters reach every library.
    set(ZOV_COVERAGE_FLAGS -fsanitize=fuzzer-no-link -fno-sanitize-coverage=trace-cmp)
  endif()
else()
  set(ZOV_SANITIZE_FLAGS)
  set(ZOV_SANITIZE_LINK)
endif()

# Test and fuzz harness sources leave out UndefinedBehaviorSanitizer's dynamic-type
# check: on the GoogleTest bodies it nearly doubles their compile time, the larger
# part of a test build. The game's own code, which the tests run, keeps it.
if(ZOV_SANITIZE_FLAGS AND NOT ZOV_TSAN)
  set(ZOV_HARNESS_FLAGS -fno-sanitize=vptr)
else()
  set(ZOV_HARNESS_FLAGS)
endif()

# ThreadSanitizer reads its suppressions (third-party code only) from the test environment.
if(ZOV_TSAN)
  set(ZOV_TEST_ENV "TSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/Tests/ThreadSanitizer.supp:second_deadlock_stack=1")
else()
  set(ZOV_TEST_ENV)
endif()

function(zov_apply_flags target)
  target_compile_options(${target} PRIVATE ${ZOV_WARNINGS} ${ZOV_SANITIZE_FLAGS})
  target_link_options(${target} PRIVATE ${ZOV_SANITIZE_LINK})
  target_compile_definitions(${target} PRIVATE _FILE_OFFSET_BITS=64)
endfunction()

# The fence: third-party headers that only their back end may include. They sit in
# /usr/include and would compile anywhere, so every other target gets a leading
# include folder whose stand-ins stop the build with the reason.
set(ZOV_FENCE_DIR ${CMAKE_CURRENT_LIST_DIR}/fence)
set(ZOV_CMAKE_DIR ${CMAKE_CURRENT_LIST_DIR})
set(ZOV_BACKENDS GL AL SDL)

function(zov_apply_fence target)
  set(allowed ${ARGN})
  foreach(backend IN LISTS ZOV_BACKENDS)
    if(NOT backend IN_LIST allowed)
      get_target_property(type ${target} TYPE)
      if(type STREQUAL "INTERFACE_LIBRARY")
        continue()
      endif()
      target_include_directories(${target} BEFORE PRIVATE ${ZOV_FENCE_DIR}/${backend})
    endif()
  endforeach()
endfunction()

# Dependents see a library's public headers only: they reach them through a folder in
# the build tree holding links to those headers, while the library itself keeps its
# own folder (with the private headers) on its private include path.
function(zov_public_headers name out_dir)
  set(dir ${CMAKE_BINARY_DIR}/include/${name})
  file(REMOVE_RECURSE ${dir})
  file(MAKE_DIRECTORY ${dir})
  foreach(header IN LISTS ARGN)
    get_filename_component(file ${header} NAME)
    file(CREATE_LINK ${header} ${dir}/${file} SYMBOLIC)
  endforeach()
  set(${out_dir} ${dir} PARENT_SCOPE)
endfunction()

function(zov_library name)
  cmake_parse_arguments(ARG "STATIC" "" "DEPS;PRIVATE_DEPS;PRIVATE_HEADERS;BACKEND" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  set(public_headers ${headers})
  foreach(private IN LISTS ARG_PRIVATE_HEADERS)
    if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${private})
      message(FATAL_ERROR "zov_library(${name}): no private header ${private}")
    endif()
    list(REMOVE_ITEM public_headers ${CMAKE_CURRENT_SOURCE_DIR}/${private})
  endforeach()
  zov_public_headers(${name} public_dir ${public_headers})
  if(NOT sources)
    # Header-only so far: still a target, so the link lists stay as they will be.
    if(ARG_PRIVATE_HEADERS)
      message(FATAL_ERROR "zov_library(${name}): a header-only library has no private headers")
    endif()
    add_library(${name} INTERFACE ${headers})
    target_include_directories(${name} INTERFACE ${public_dir})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS} ${ARG_PRIVATE_DEPS})
    target_compile_options(${name} INTERFACE ${ZOV_SANITIZE_FLAGS})
    target_link_options(${name} INTERFACE ${ZOV_SANITIZE_LINK})
    return()
  endif()
  if(ZOV_SHARED_LIBS AND NOT ARG_STATIC)
    add_library(${name} SHARED ${sources} ${headers})
  else()
    add_library(${name} STATIC ${sources} ${headers})
  endif()
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} PUBLIC ${public_dir})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  zov_apply_fence(${name} ${ARG_BACKEND})
  # Sanitizer instrumentation must reach everything that links the library.
  target_compile_options(${name} PRIVATE ${ZOV_WARNINGS} ${ZOV_COVERAGE_FLAGS})
  target_compile_options(${name} PUBLIC ${ZOV_SANITIZE_FLAGS})
  target_link_options(${name} INTERFACE ${ZOV_SANITIZE_LINK})
  target_compile_definitions(${name} PRIVATE _FILE_OFFSET_BITS=64)
endfunction()

# A sibling folder whose sources belong to a library declared elsewhere (the mission's
# Simulators, Actions, Scripts and Generator join GameMission): its .cpp files join the
# library and its headers join the library's public include folder.
function(zov_library_part name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  set(dir ${CMAKE_BINARY_DIR}/include/${name})
  foreach(header IN LISTS headers)
    get_filename_component(file ${header} NAME)
    file(CREATE_LINK ${header} ${dir}/${file} SYMBOLIC)
  endforeach()
  target_sources(${name} PRIVATE ${sources} ${headers})
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
endfunction()

# A name for a group of libraries, for whoever needs all of them.
function(zov_library_group name)
  add_library(${name} INTERFACE)
  target_link_libraries(${name} INTERFACE ${ARGN})
endfunction()

# One GoogleTest program with the test harness, its flags and its fence.
function(zov_test_program program source)
  add_executable(${program} ${source} ${PROJECT_SOURCE_DIR}/Tests/Support/AbortOnProgrammerErrors.cpp)
  zov_apply_flags(${program})
  target_compile_options(${program} PRIVATE ${ZOV_HARNESS_FLAGS})
  zov_apply_fence(${program} ${ARGN})
  target_link_libraries(${program} PRIVATE TestSupport GTest::gtest GTest::gmock GTest::gtest_main)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    target_precompile_headers(${program} REUSE_FROM TestSupport)
  endif()
endfunction()

# The gtest filter that selects the cases of one source file: its suites, and the
# prefixed names of the parameterised suites it instantiates.
function(zov_test_filter source out)
  file(STRINGS ${source} lines REGEX "^[ \t]*(TEST|TEST_F|TYPED_TEST|TYPED_TEST_P|INSTANTIATE_TEST_SUITE_P)[ \t]*\\(")
  set(patterns)
  foreach(line IN LISTS lines)
    if(line MATCHES "^[ \t]*(TEST|TEST_F)[ \t]*\\([ \t]*([A-Za-z0-9_]+)")
      list(APPEND patterns "${CMAKE_MATCH_2}.*")
    elseif(line MATCHES "^[ \t]*INSTANTIATE_TEST_SUITE_P[ \t]*\\([ \t]*([A-Za-z0-9_]+)[ \t]*,[ \t]*([A-Za-z0-9_]+)")
      list(APPEND patterns "${CMAKE_MATCH_1}/${CMAKE_MATCH_2}.*")
    elseif(line MATCHES "^[ \t]*TYPED_TEST")
      message(FATAL_ERROR "${source}: typed tests need zov_test(... ALONE)")
    endif()
  endforeach()
  if(NOT patterns)
    message(FATAL_ERROR "${source}: no TEST or TEST_F found")
  endif()
  list(REMOVE_DUPLICATES patterns)
  set(${out} ${patterns} PARENT_SCOPE)
endfunction()

function(zov_test stem)
  cmake_parse_arguments(ARG "ALONE" "TIMEOUT" "LABELS;DEPS;ENV;BACKEND;SPLIT" ${ARGN})
  if(ARG_SPLIT AND NOT ARG_ALONE)
    message(FATAL_ERROR "zov_test(${stem}): SPLIT needs ALONE")
  endif()
  if(NOT ARG_LABELS)
    message(FATAL_ERROR "zov_test(${stem}) needs LABELS")
  endif()
  # A test that draws through the GL harness may read back with GL itself.
  if("TestSupportGL" IN_LIST ARG_DEPS)
    list(APPEND ARG_BACKEND GL)
  endif()
  list(REMOVE_DUPLICATES ARG_BACKEND)
  list(SORT ARG_BACKEND)
  # What the players' build must draw as the sanitizer build does: every comparison with a
  # kept or computed image or a kept file, and every run of the whole program.
  file(STRINGS ${CMAKE_CURRENT_SOURCE_DIR}/${stem}.cpp kept REGEX "MatchesGoldenImage|MatchesKept\\(|ImagesMatch\\(|ExpectMatchesKeptFile")
  set(bothbuilds OFF)
  if(kept OR "smoke" IN_LIST ARG_LABELS)
    set(bothbuilds ON)
  endif()
  set(entries)
  if(ARG_ALONE OR stem IN_LIST ZOV_THREAD_TESTS)
    set(program ${stem})
    zov_test_program(${program} ${stem}.cpp ${ARG_BACKEND})
    set(command ${program})
    set(rest)
    foreach(case IN LISTS ARG_SPLIT)
      list(APPEND entries ${stem}.${case})
      list(APPEND rest "*/${case}")
      add_test(NAME ${stem}.${case} COMMAND ${program} --gtest_filter=*/${case}
        WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    endforeach()
    if(rest)
      string(JOIN ":" rest ${rest})
      set(command ${program} --gtest_filter=-${rest})
    endif()
  else()
    # Fewer, larger programs: linking one per file cost more than running the tests.
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/Tests ${CMAKE_CURRENT_SOURCE_DIR})
    string(REGEX REPLACE "(^|/)Code/" "\\1" folder "${folder}")
    string(MAKE_C_IDENTIFIER "${folder}" program)
    string(JOIN "" backends ${ARG_BACKEND})
    if(backends)
      set(program "${program}_${backends}")
    endif()
    # A build that runs only these tests compiles only their files.
    if(ZOV_SPLIT_BOTHBUILDS AND bothbuilds)
      set(program "${program}_Both")
    endif()
    set(program "${program}_Tests")
    if(NOT TARGET ${program})
      zov_test_program(${program} ${stem}.cpp ${ARG_BACKEND})
      # Deferred arguments are read when the call runs: bake the name in now.
      cmake_language(EVAL CODE "cmake_language(DEFER CALL zov_check_test_program [[${program}]])")
    else()
      target_sources(${program} PRIVATE ${stem}.cpp)
    endif()
    zov_test_filter(${CMAKE_CURRENT_SOURCE_DIR}/${stem}.cpp patterns)
    # The filter is read from the source: a suite added to it needs a new one.
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${stem}.cpp)
    # A suite in two files would run under both entries.
    get_target_property(taken ${program} ZOV_TEST_SUITES)
    foreach(pattern IN LISTS patterns)
      if(taken AND "${pattern}" IN_LIST taken)
        message(FATAL_ERROR "${stem}.cpp: suite ${pattern} is also in another file of ${program}")
      endif()
    endforeach()
    set_property(TARGET ${program} APPEND PROPERTY ZOV_TEST_SUITES ${patterns})
    set_property(TARGET ${program} APPEND PROPERTY ZOV_TEST_LABELS ${ARG_LABELS})
    string(JOIN ":" filter ${patterns})
    set(command ${program} --gtest_filter=${filter})
  endif()
  target_link_libraries(${program} PRIVATE ${ARG_DEPS})
  add_test(NAME ${stem} COMMAND ${command} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  list(APPEND entries ${stem})
  if(stem IN_LIST ZOV_THREAD_TESTS)
    list(APPEND ARG_LABELS threads)
    add_dependencies(zov_thread_tests ${stem})
  endif()
  if(bothbuilds)
    list(APPEND ARG_LABELS bothbuilds)
    add_dependencies(zov_bothbuilds_tests ${program})
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  set(env ZOV_SOURCE_DIR=${PROJECT_SOURCE_DIR} ZOV_TEST_BINARY_DIR=${CMAKE_CURRENT_BINARY_DIR} ZOV_TEST_NAME=${stem}
    ZOV_HEADLESS=1 ${ZOV_TEST_ENV} ${ARG_ENV})
  set_tests_properties(${entries} PROPERTIES LABELS "${ARG_LABELS}" TIMEOUT ${ARG_TIMEOUT} ENVIRONMENT "${env}")
endfunction()

# Once a folder is read: every case of a shared program must fall under one file's
# filter, or it would never run (a macro the filter scan does not know, say).
function(zov_check_test_program program)
  get_target_property(suites ${program} ZOV_TEST_SUITES)
  get_target_property(labels ${program} ZOV_TEST_LABELS)
  list(REMOVE_DUPLICATES labels)
  string(JOIN ":" filter ${suites})
  add_test(NAME ${program}.EveryCaseRuns
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${program}> -DFILTER=${filter}
      -P ${ZOV_CMAKE_DIR}/CheckTestProgram.cmake)
  set_tests_properties(${program}.EveryCaseRuns PROPERTIES LABELS "${labels}" TIMEOUT 60)
endfunction()

function(zov_benchmark stem)
  cmake_parse_arguments(ARG "" "" "DEPS;BACKEND" ${ARGN})
  add_executable(${stem} ${stem}.cpp)
  zov_apply_flags(${stem})
  if("TestSupportGL" IN_LIST ARG_DEPS)
    list(APPEND ARG_BACKEND GL)
  endif()
  zov_apply_fence(${stem} ${ARG_BACKEND})
  target_link_libraries(${stem} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
endfunction()

# The fuzz targets share one program, zov_fuzz: linking the game's libraries once
# instead of once per target. Each target's entry points are renamed after it, and a
# link named after the target starts the program as that target (or ZOV_FUZZ_TARGET
# names it), so Tests/Fuzz/<Target> runs as before. Each target is an object library
# of its own source; under CMAKE_UNITY_BUILD the sources are instead compiled in
# batches of ZOV_FUZZ_BATCH_SIZE, which saves re-reading the same headers for every
# target, so each file keeps its local names in a namespace of its own.
set(ZOV_FUZZ_BATCH_SIZE 24 CACHE STRING "Fuzz target sources compiled together in a unity build")

function(zov_fuzz stem)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  add_library(${stem} OBJECT ${stem}.cpp)
  zov_fuzz_object_flags(${stem})
  target_compile_definitions(${stem} PRIVATE LLVMFuzzerTestOneInput=${stem}_TestOneInput
    LLVMFuzzerInitialize=${stem}_Initialize)
  target_link_libraries(${stem} PRIVATE ${ARG_DEPS})
  get_property(stems GLOBAL PROPERTY ZOV_FUZZ_STEMS)
  if(NOT stems)
    cmake_language(DEFER CALL zov_fuzz_program)
  endif()
  set_property(GLOBAL APPEND PROPERTY ZOV_FUZZ_STEMS ${stem})
  set_property(GLOBAL APPEND PROPERTY ZOV_FUZZ_DEPS ${ARG_DEPS})
endfunction()

function(zov_fuzz_object_flags target)
  zov_apply_fence(${target})
  zov_apply_flags(${target})
  target_compile_options(${target} PRIVATE ${ZOV_HARNESS_FLAGS})
  if(ZOV_FUZZ)
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer)
  endif()
endfunction()

# The batches of a unity build: a generated source per batch that includes its targets'
# sources, each with its entry points renamed, and the union of their definitions,
# include folders and libraries. The targets' own object libraries are left unbuilt.
function(zov_fuzz_batches out)
  get_property(stems GLOBAL PROPERTY ZOV_FUZZ_STEMS)
  set(batches)
  set(index 0)
  set(count 0)
  list(LENGTH stems total)
  set(content "")
  set(members)
  foreach(stem IN LISTS stems)
    get_target_property(source_dir ${stem} SOURCE_DIR)
    string(APPEND content "#define LLVMFuzzerTestOneInput ${stem}_TestOneInput\n"
      "#define LLVMFuzzerInitialize ${stem}_Initialize\n"
      "#include \"${source_dir}/${stem}.cpp\"\n"
      "#undef LLVMFuzzerTestOneInput\n#undef LLVMFuzzerInitialize\n")
    list(APPEND members ${stem})
    math(EXPR count "${count} + 1")
    list(LENGTH members size)
    if(size EQUAL ZOV_FUZZ_BATCH_SIZE OR count EQUAL total)
      set(batch zov_fuzz_batch${index})
      set(file ${CMAKE_CURRENT_BINARY_DIR}/${batch}.cpp)
      # Written only when it changes, so a configure does not rebuild the batch.
      file(CONFIGURE OUTPUT ${file}
        CONTENT "// Generated: fuzz targets compiled as one source.\n${content}" @ONLY)
      add_library(${batch} OBJECT ${file})
      set_source_files_properties(${file} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      zov_fuzz_object_flags(${batch})
      foreach(member IN LISTS members)
        set_target_properties(${member} PROPERTIES EXCLUDE_FROM_ALL ON)
        foreach(property COMPILE_DEFINITIONS INCLUDE_DIRECTORIES LINK_LIBRARIES)
          get_target_property(values ${member} ${property})
          if(NOT values)
            continue()
          endif()
          # The renaming of the entry points is done in the batch source itself.
          list(FILTER values EXCLUDE REGEX "^LLVMFuzzer")
          # The fence and the flags are already the batch's own.
          list(REMOVE_ITEM values ${ZOV_FENCE_DIR}/GL ${ZOV_FENCE_DIR}/AL ${ZOV_FENCE_DIR}/SDL _FILE_OFFSET_BITS=64)
          set_property(TARGET ${batch} APPEND PROPERTY ${property} ${values})
        endforeach()
      endforeach()
      foreach(property COMPILE_DEFINITIONS INCLUDE_DIRECTORIES LINK_LIBRARIES)
        get_target_property(values ${batch} ${property})
        list(REMOVE_DUPLICATES values)
        set_property(TARGET ${batch} PROPERTY ${property} ${values})
      endforeach()
      list(APPEND batches ${batch})
      math(EXPR index "${index} + 1")
      set(content "")
      set(members)
    endif()
  endforeach()
  set(${out} ${batches} PARENT_SCOPE)
endfunction()

# Runs once the fuzz folder is read: the program with every target and its dispatcher.
function(zov_fuzz_program)
  get_property(stems GLOBAL PROPERTY ZOV_FUZZ_STEMS)
  get_property(deps GLOBAL PROPERTY ZOV_FUZZ_DEPS)
  list(REMOVE_DUPLICATES deps)
  set(declarations "")
  set(entries "")
  foreach(stem IN LISTS stems)
    string(APPEND declarations "extern \"C\" int ${stem}_TestOneInput(const uint8_t*, size_t);\n"
      "extern \"C\" int ${stem}_Initialize(int*, char***) __attribute__((weak));\n")
    string(APPEND entries "    {\"${stem}\", ${stem}_TestOneInput, ${stem}_Initialize},\n")
  endforeach()
  set(ZOV_FUZZ_DECLARATIONS "${declarations}")
  set(ZOV_FUZZ_ENTRIES "${entries}")
  configure_file(${ZOV_CMAKE_DIR}/FuzzDispatch.cpp.in ${CMAKE_CURRENT_BINARY_DIR}/FuzzDispatch.cpp @ONLY)
  add_executable(zov_fuzz ${CMAKE_CURRENT_BINARY_DIR}/FuzzDispatch.cpp)
  zov_apply_fence(zov_fuzz)
  zov_apply_flags(zov_fuzz)
  if(ZOV_FUZZ)
    target_compile_options(zov_fuzz PRIVATE -fsanitize=fuzzer)
    target_link_options(zov_fuzz PRIVATE -fsanitize=fuzzer)
  else()
    # Without libFuzzer a main of our own runs each input once: the seed tests only.
    target_sources(zov_fuzz PRIVATE ${ZOV_CMAKE_DIR}/FuzzReplayMain.cpp)
  endif()
  if(CMAKE_UNITY_BUILD)
    zov_fuzz_batches(objects)
  else()
    set(objects ${stems})
  endif()
  foreach(object IN LISTS objects)
    target_sources(zov_fuzz PRIVATE $<TARGET_OBJECTS:${object}>)
  endforeach()
  foreach(stem IN LISTS stems)
    add_custom_command(TARGET zov_fuzz POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E create_symlink zov_fuzz ${stem}
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR} VERBATIM)
  endforeach()
  target_link_libraries(zov_fuzz PRIVATE ${deps})
  add_dependencies(zov_fuzzers zov_fuzz)
  # Every target's seeds are replayed by an ordinary test, so a seed that fails fails every
  # run; the fuzzing stage, cut short on a busy machine, may never reach them.
  if(ZOV_BUILD_TESTS)
    foreach(stem IN LISTS stems)
      add_test(NAME ${stem}Seeds
        COMMAND ${CMAKE_COMMAND} -DPROGRAM=${CMAKE_CURRENT_BINARY_DIR}/${stem}
          -DCORPUS=${CMAKE_CURRENT_SOURCE_DIR}/corpus/${stem}
          -DARTIFACTS=${CMAKE_CURRENT_BINARY_DIR}/seed-failures/${stem}
          -P ${ZOV_CMAKE_DIR}/ReplayFuzzSeeds.cmake)
      set_tests_properties(${stem}Seeds PROPERTIES LABELS fuzzseeds TIMEOUT 300
        ENVIRONMENT "ZOV_SOURCE_DIR=${PROJECT_SOURCE_DIR};ZOV_HEADLESS=1")
    endforeach()
  endif()
endfunction()
