#!/usr/bin/env bash
# One entry point for a fresh Debian 12 machine:
#   bash Tools/dev.sh play   install what is missing, build, start the game
#   bash Tools/dev.sh test   install what is missing, build with sanitizers, run every test
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

packages=(
  build-essential cmake ninja-build ccache pkg-config clang libclang-rt-14-dev
  libboost-dev libpugixml-dev zlib1g-dev libpng-dev libogg-dev libvorbis-dev
  libbox2d-dev libutfcpp-dev libsdl2-dev libglew-dev libopenal-dev
  libgtest-dev libgmock-dev libbenchmark-dev libabsl-dev
  xvfb xauth libgl1-mesa-dri mesa-utils
  python3 python3-pil fonts-dejavu-core vorbis-tools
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

run_fuzzers() {
  local dir="$root/build/fuzz"
  CC=clang CXX=clang++ cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DZOV_FUZZ=ON -DZOV_BUILD_TESTS=OFF -DZOV_BUILD_BENCHMARKS=OFF >/dev/null
  cmake --build "$dir" --target zov_fuzzers -j "$jobs"
  local seconds=${ZOV_FUZZ_SECONDS:-20}
  local targets
  targets=$(find "$dir" -maxdepth 3 -type f -name '*Fuzz' -perm -u+x | sort)
  [ -z "$targets" ] && return 0
  echo "Fuzzing each target for ${seconds}s"
  local failed=0
  for t in $targets; do
    local name work
    name=$(basename "$t")
    work="$dir/corpus-run/$name"
    rm -rf "$work"; mkdir -p "$work"
    [ -d "$root/Tests/Fuzz/corpus/$name" ] && cp -r "$root/Tests/Fuzz/corpus/$name/." "$work/"
    echo "$t -max_total_time=$seconds -rss_limit_mb=2048 -artifact_prefix=$dir/ $work >$dir/$name.log 2>&1 || { echo \"FUZZ FAILED: $name\"; tail -n 40 $dir/$name.log; exit 1; }"
  done | xargs -P "$jobs" -I{} bash -c '{}' || failed=1
  [ $failed -eq 0 ] || { echo "A fuzz target found a fault."; return 1; }
  echo "Fuzz targets found nothing."
}

case "${1:-}" in
  play)
    install_missing
    cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DZOV_BUILD_TESTS=OFF -DZOV_BUILD_BENCHMARKS=OFF
    cmake --build "$root/build/release" -j "$jobs"
    # The game data of the work tree, unless the caller points elsewhere.
    export ZOV_RESOURCE_DIR=${ZOV_RESOURCE_DIR:-$root/Resources}
    exec "$root/build/release/quillmarch" "${@:2}"
    ;;
  test)
    install_missing
    cmake -S "$root" -B "$root/build/test" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZOV_SANITIZE=ON
    cmake --build "$root/build/test" -j "$jobs"
    run_fuzzers
    export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
    export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
    cd "$root/build/test"
    with_display ctest --output-on-failure -j "$jobs" "${@:2}"
    ;;
  *)
    echo "usage: bash Tools/dev.sh play|test" >&2
    exit 2
    ;;
esac
