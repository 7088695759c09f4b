#!/usr/bin/env bash
# Fails when code includes what its layer may not see:
#  - a header of the Linux layer outside that layer, its tests and the program entry
#    (common code talks to the platform contract, Framework/Code/Common/Platform);
#  - GL, AL or SDL outside their back ends (the build fence stops these too; this names them all at once).
set -uo pipefail
root=${1:?source folder}
cd "$root" || exit 2

sources() { # the C++ sources outside the given folders
    local exclude=()
    for folder in "$@"; do exclude+=(-not -path "./$folder/*"); done
    find ./Framework ./Code ./Tests ./Benchmarks ./Tools -type f \( -name '*.h' -o -name '*.cpp' \) "${exclude[@]}" \
        -not -path './Tests/Layering/*' -not -path '*/fence/*'
}

status=0
report() { # pattern, what, allowed folders...
    local pattern=$1 what=$2
    shift 2
    local found
    found=$(sources "$@" | xargs grep -nE "$pattern" 2>/dev/null)
    if [ -n "$found" ]; then
        echo "$what:"
        echo "$found"
        status=1
    fi
}

linux_headers=$(find Framework/Code/Linux -name '*.h' -printf '%f\n' | sed 's/\./\\./g' | paste -sd '|')
if [ -n "$linux_headers" ]; then
    report "^\s*#\s*include\s*[\"<]([^\">]*/)?($linux_headers)[\">]" "Linux-layer headers included outside the Linux layer" \
        Framework/Code/Linux Tests/Framework/Code/Linux Framework/Code/Desktop Code/Desktop
fi
report '^\s*#\s*include\s*[\"<][^\">]*Linux/' "Includes by a path into the Linux layer" \
    Framework/Code/Linux Tests/Framework/Code/Linux Framework/Code/Desktop Code/Desktop

gl_users=(Framework/Code/OpenGLRenderer Tests/Support/GL)
# Tests and benchmarks that read back pixels through the GL harness.
for f in $(grep -rlE 'TestSupportGL' --include=CMakeLists.txt Tests Benchmarks); do gl_users+=("${f%/CMakeLists.txt}"); done
report '^\s*#\s*include\s*<GL/' "GL outside the OpenGL renderer" "${gl_users[@]}"
report '^\s*#\s*include\s*<(AL|vorbis|ogg)/' "AL outside the OpenAL back end" Framework/Code/OpenAL
report '^\s*#\s*include\s*<SDL' "SDL outside the desktop layer" \
    Framework/Code/Desktop Tests/Framework/Code/Desktop Tests/Support/GL Tools
exit $status
