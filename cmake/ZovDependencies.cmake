# Third-party packages, all from Debian. Each library names the ones it uses.
find_package(Threads REQUIRED)
find_package(Boost 1.74 REQUIRED)
find_package(ZLIB REQUIRED)
find_package(PkgConfig REQUIRED)
find_package(pugixml REQUIRED)
find_package(PNG REQUIRED)
find_package(SDL2 REQUIRED)
find_package(GLEW REQUIRED)
find_package(OpenGL REQUIRED)
find_package(utf8cpp QUIET)
# Rigid-body physics of the mission world (Debian's libbox2d-dev, 2.4).
find_package(box2d 2.4 REQUIRED)
# Sound: OpenAL Soft for output, libvorbisfile over libvorbis and libogg for Ogg Vorbis.
pkg_check_modules(OpenAL REQUIRED IMPORTED_TARGET openal)
pkg_check_modules(VorbisFile REQUIRED IMPORTED_TARGET vorbisfile)
pkg_check_modules(Vorbis REQUIRED IMPORTED_TARGET vorbis)
pkg_check_modules(Ogg REQUIRED IMPORTED_TARGET ogg)

if(ZOV_BUILD_TESTS OR ZOV_BUILD_BENCHMARKS)
  find_package(GTest REQUIRED)
endif()
if(ZOV_BUILD_BENCHMARKS)
  find_package(benchmark REQUIRED)
  find_package(absl QUIET)
endif()

# SDL2's Debian config exports SDL2::SDL2; keep one name for our folders.
if(NOT TARGET SDL2::SDL2 AND TARGET SDL2::SDL2-static)
  add_library(SDL2::SDL2 ALIAS SDL2::SDL2-static)
endif()
