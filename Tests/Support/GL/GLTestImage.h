#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace zov::test {

// An 8-bit RGBA image, top row first, rows packed.
struct GLTestImage
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels; // width * height * 4 bytes

    GLTestImage() = default;
    GLTestImage(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h * 4, 0) {}

    uint8_t* At(int x, int y) { return &pixels[(static_cast<size_t>(y) * width + x) * 4]; }
    const uint8_t* At(int x, int y) const { return &pixels[(static_cast<size_t>(y) * width + x) * 4]; }
};

// The w x h pixels at (x, y) of the bound read framebuffer, flipped so that
// the image's first row is the framebuffer's top row.
GLTestImage ReadFramebuffer(int x, int y, int w, int h);

// Level 0 of a 2D texture as RGBA bytes, in the order its rows were
// specified (first row first). Leaves the texture bound to unit 0's 2D target.
GLTestImage ReadTexture(uint32_t glName);

// Writes an uncompressed 32-bit TGA, top row first; false when it cannot.
bool WriteTga(const std::filesystem::path& path, const GLTestImage& image);

// Reads what WriteTga writes (32-bit, uncompressed, top row first); false for any
// other file.
bool ReadTga(const std::filesystem::path& path, GLTestImage& image);

// Where a test's image goes on failure: "failed-images/<name>.tga" below the
// test's binary folder.
std::filesystem::path FailureImagePath(const std::string& name);

// Success when both have the same size and every channel differs by at most
// tolerance. Otherwise both images are written next to the build
// (<name>_actual.tga, <name>_expected.tga) and the failure says where, with
// the first differing pixel.
::testing::AssertionResult ImagesMatch(const std::string& name, const GLTestImage& actual, const GLTestImage& expected,
                                       int tolerance = 0);

// ImagesMatch against the kept image at golden. With ZOV_UPDATE_GOLDEN=1 the actual
// image is written over the kept one instead (folders made as needed).
::testing::AssertionResult MatchesGoldenImage(const std::string& name, const GLTestImage& actual,
                                              const std::filesystem::path& golden, int tolerance = 0);

} // namespace zov::test
