#!/usr/bin/env bash
# One entry point for a fresh Debian 12 machine:
#   bash Tools/dev.sh play      install what is missing, build, start the game
#   bash Tools/dev.sh test      install what is missing, build with sanitizers, run every test
#                               (each fuzz target's seeds among them), then the pictures and
#                               whole-program runs in the players' build, then the threaded ones
#                               under ThreadSanitizer; under CI=true, first check the generated
#                               content (see content)
#   bash Tools/dev.sh fuzz [s]  build the libFuzzer targets (in build/fuzz) and fuzz them for
#                               about s CPU seconds in all (default 600)
#   bash Tools/dev.sh content   rerun the content scripts; fail if the committed output changes
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

packages=(
  build-essential cmake ninja-build ccache pkg-config clang libclang-rt-14-dev lld
  libboost-dev libpugixml-dev zlib1g-dev libpng-dev libogg-dev libvorbis-dev
  libbox2d-dev libutfcpp-dev libsdl2-dev libglew-dev libopenal-dev
  libgtest-dev libgmock-dev libbenchmark-dev libabsl-dev libglm-dev libimgui-dev
  xvfb xauth libgl1-mesa-dri mesa-utils
  python3 python3-pil fonts-dejavu-core vorbis-tools procps
)

install_missing() {
  local missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo=sudo
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

jobs=$(nproc 2>/dev/null || echo 2)
export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=1
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-5G}

# Runs a command with a display: the real one when there is one, else a virtual X server.
with_display() {
  if [ -n "${DISPLAY:-}" ] && [ "${CI:-}" != "true" ]; then
    "$@"
  else
    xvfb-run -a -s "-screen 0 1280x1024x24" "$@"
  fi
}

# Configures a build folder with the named compiler (clang or gcc); one first configured
# with the other starts afresh.
configure_with() {
  local compiler=$1 dir=$2 fresh=() cc cxx
  shift 2
  if [ "$compiler" = clang ]; then cc=clang cxx=clang++; else cc=gcc cxx=g++; fi
  if [ -f "$dir/CMakeCache.txt" ] && ! grep -q "^CMAKE_CXX_COMPILER:[A-Z]*=.*/$cxx\$" "$dir/CMakeCache.txt"; then
    fresh=(--fresh)
  fi
  CC=$cc CXX=$cxx cmake "${fresh[@]}" -S "$root" -B "$dir" -G Ninja "$@"
}

# What players run: gcc, optimised, each library's sources compiled in batches (a fresh
# build is several times faster than one source at a time; an edit rebuilds its batch).
players_flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=64
  -DZOV_BUILD_BENCHMARKS=OFF)

# Reruns the scripts that generate committed data and fails when their output differs
# from what is committed: a hand edit, or a script changed without its output.
check_content() {
  local script
  for script in "$root"/Tools/make_*.py "$root"/Tools/scramble_definitions.py; do
    /usr/bin/python3 "$script" >/dev/null
  done
  local untracked
  untracked=$(git -C "$root" ls-files --others --exclude-standard -- Resources Tests/Fixtures Tests/Fuzz/corpus)
  if ! git -C "$root" diff --exit-code --stat -- Resources Tests/Fixtures Tests/Fuzz/corpus || [ -n "$untracked" ]; then
    echo "The content scripts in Tools/ no longer reproduce the committed files above. $untracked" >&2
    return 1
  fi
  echo "The content scripts reproduce the committed files."
}

# Runs one fuzz target for a bounded time; new inputs go to a scratch corpus beside it.
fuzz_one() {
  local target=$1 seconds=$2 name work scratch seeds=()
  name=$(basename "$target")
  work="$(dirname "$target")/corpus-run/$name"
  rm -rf "$work"
  mkdir -p "$work"
  # An interrupted run skips its own clean-up: whatever it puts in the temporary
  # folder goes into one of its own, removed afterwards.
  scratch="$(dirname "$target")/tmp-run/$name"
  rm -rf "$scratch"
  mkdir -p "$scratch"
  [ -d "$root/Tests/Fuzz/corpus/$name" ] && seeds=("$root/Tests/Fuzz/corpus/$name")
  # libFuzzer counts its time limit in whole seconds and stops a second late, so
  # an interrupt ends the run on time instead. Being interrupted is no finding: the
  # fuzzer then says so and exits 72, or dies of the signal (130) when it comes
  # before the fuzzer has its handler. The input it was running when interrupted may
  # still report after that line, so the whole log is searched.
  # libFuzzer's interrupt handler allocates: an interrupt that lands inside the
  # sanitizer's allocator deadlocks the fuzzer, so it is killed 10 s later (137);
  # that is no finding either unless the log names a saved crash, leak or timeout.
  local status=0
  TMPDIR="$scratch" timeout --preserve-status --kill-after=10 -s INT "$seconds" "$target" -rss_limit_mb=2048 \
    -artifact_prefix="$(dirname "$target")/" "$work" "${seeds[@]}" >"$target.log" 2>&1 || status=$?
  rm -rf "$scratch"
  if [ "$status" -eq 72 ] && grep -q 'libFuzzer: run interrupted' "$target.log"; then
    status=0
  fi
  if [ "$status" -eq 137 ] && ! grep -qE 'Test unit written to .*/(crash|leak|timeout|oom)-|^==[0-9]+==ERROR' "$target.log"; then
    status=0
  fi
  if [ "$status" -ne 0 ] && [ "$status" -ne 130 ]; then
    echo "FUZZ FAILED: $name (exit $status)"
    tail -n 40 "$target.log"
    return 1
  fi
}
export -f fuzz_one
export root

# Runs every fuzz target built in the folder. A budget of CPU seconds ($2) is shared
# out, each target getting 1 to 60 seconds.
run_fuzzers() {
  local targets
  mapfile -t targets < <(find "$1/Tests/Fuzz" -maxdepth 1 -type l -name '*Fuzz' | sort)
  [ ${#targets[@]} -eq 0 ] && return 0
  local seconds=$(($2 * jobs / ${#targets[@]}))
  [ "$seconds" -lt 1 ] && seconds=1
  [ "$seconds" -gt 60 ] && seconds=60
  echo "Fuzzing ${#targets[@]} targets for ${seconds}s each"
  if ! printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'fuzz_one "$1" "$2"' _ {} "$seconds"; then
    echo "A fuzz target found a fault." >&2
    return 1
  fi
  echo "Fuzz targets found nothing."
}

# CPU seconds (user+system) used so far by the finished child processes of this shell.
child_cpu() {
  local f
  read -ra f </proc/$$/stat
  echo $((f[15] + f[16]))
}

# Runs one step of the test run and reports its wall and CPU seconds, the CPU being what
# a shared or small CI machine pays for.
stage() {
  local name=$1 wall=$SECONDS cpu ticks
  shift
  cpu=$(child_cpu)
  local status=0
  "$@" || status=$?
  ticks=$(getconf CLK_TCK)
  echo "Stage $name: $((SECONDS - wall)) s wall, $((($(child_cpu) - cpu) / ticks)) s CPU"
  return "$status"
}

# Ends a process and everything it started.
kill_tree() {
  local child
  for child in $(pgrep -P "$1" || true); do
    kill_tree "$child"
  done
  kill "$1" 2>/dev/null || true
}

case "${1:-}" in
  play)
    install_missing
    configure_with gcc "$root/build/release" "${players_flags[@]}" -DZOV_BUILD_TESTS=OFF
    cmake --build "$root/build/release" --target quillmarch -j "$jobs"
    # The game data of the work tree, unless the caller points elsewhere.
    export ZOV_RESOURCE_DIR=${ZOV_RESOURCE_DIR:-$root/Resources}
    exec "$root/build/release/quillmarch" "${@:2}"
    ;;
  test)
    install_missing
    if [ "${CI:-}" = true ]; then stage content check_content; fi
    # One clang build serves the tests (AddressSanitizer, UndefinedBehaviorSanitizer),
    # the fuzz targets among them as programs that replay their seeds. Fuzzing is
    # `dev.sh fuzz`: the second or so each target got in a test run was too short to
    # find anything, and instrumenting every library for it cost a fifth of their
    # compile time.
    # A clean CI machine builds everything once: it batches each library's sources
    # and keeps only the line tables that sanitizer reports need. It leaves out the
    # benchmarks, which it never runs; a local test run still builds them. Its libraries
    # are shared, so the many test programs do not each link the whole game again.
    ci_flags=()
    if [ "${CI:-}" = true ]; then
      ci_flags=(-DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=64 -DCMAKE_CXX_FLAGS_DEBUG=-gline-tables-only -DZOV_BUILD_BENCHMARKS=OFF
        -DZOV_SHARED_LIBS=ON)
    fi
    stage configure configure_with clang "$root/build/test" -DCMAKE_BUILD_TYPE=Debug -DZOV_SANITIZE=ON -DZOV_FUZZ=OFF \
      "${ci_flags[@]}"
    stage build cmake --build "$root/build/test" -j "$jobs"
    # ThreadSanitizer: only the tests labelled "threads" and the libraries they link.
    # Its build runs behind the tests at the lowest priority, on the
    # CPU time they leave idle (the whole-program tests wait on the display and the
    # worker), and is waited for once they are done.
    (
      renice -n 19 "$BASHPID" >/dev/null
      configure_with clang "$root/build/tsan" -DCMAKE_BUILD_TYPE=Debug -DZOV_TSAN=ON \
        -DZOV_BUILD_BENCHMARKS=OFF "${ci_flags[@]}"
      cmake --build "$root/build/tsan" --target zov_thread_tests -j "$jobs"
    ) >"$root/build/tsan-build.log" 2>&1 &
    tsan_build=$!
    # The players' build: the play build's code (gcc leaves the code it makes the same
    # without debug information, which only slows the build), with the tests that compare
    # pictures or run the whole program, and a test that plays the scripted runs in both
    # builds and compares their slots. Built behind the rest too.
    (
      renice -n 19 "$BASHPID" >/dev/null
      configure_with gcc "$root/build/players" "${players_flags[@]}" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG" \
        -DZOV_OTHER_QUILLMARCH="$root/build/test/quillmarch" -DZOV_SPLIT_BOTHBUILDS=ON
      cmake --build "$root/build/players" --target zov_bothbuilds_tests -j "$jobs"
    ) >"$root/build/players-build.log" 2>&1 &
    players_build=$!
    trap 'kill_tree "$tsan_build"; kill_tree "$players_build"' EXIT
    export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
    export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
    # The scripted whole-program runs are checked in the players' build, which also plays
    # each of their scripts here under the sanitizers (QuillmarchBuildsAgreeTest).
    stage tests with_display ctest --test-dir "$root/build/test" --output-on-failure -j "$jobs" -LE '^scripted$' "${@:2}"
    if ! stage players-build wait "$players_build"; then
      tail -n 60 "$root/build/players-build.log"
      echo "The players' build failed (build/players-build.log)." >&2
      exit 1
    fi
    stage players-tests with_display ctest --test-dir "$root/build/players" -L bothbuilds --output-on-failure -j "$jobs"
    if ! stage tsan-build wait "$tsan_build"; then
      tail -n 60 "$root/build/tsan-build.log"
      echo "The ThreadSanitizer build failed (build/tsan-build.log)." >&2
      exit 1
    fi
    trap - EXIT
    stage tsan-tests with_display ctest --test-dir "$root/build/tsan" -L threads --output-on-failure -j "$jobs"
    ;;
  fuzz)
    install_missing
    configure_with clang "$root/build/fuzz" -DCMAKE_BUILD_TYPE=Debug -DZOV_SANITIZE=ON -DZOV_FUZZ=ON \
      -DZOV_BUILD_BENCHMARKS=OFF
    cmake --build "$root/build/fuzz" --target zov_fuzzers -j "$jobs"
    run_fuzzers "$root/build/fuzz" "${2:-600}"
    ;;
  content)
    install_missing
    check_content
    ;;
  *)
    echo "usage: bash Tools/dev.sh play|test|fuzz|content" >&2
    exit 2
    ;;
esac
