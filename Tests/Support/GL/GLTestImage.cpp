/*
 * Reads pixels back from OpenGL into RGBA images and compares them with expected images channel by
 * channel. Framebuffer or texture contents become a GLTestImage, which is checked against another
 * image or a golden TGA file on disk. A mismatch writes both images out as TGA files and names
 * their paths in the assertion message. The GL reads need a current context; the file and
 * comparison code does not.
 */
#include "GLTestImage.h"

#include "GLStateCache.h"

#include <GL/glew.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <utility>
#include <sstream>

namespace zov::test {

// glReadPixels returns the bottom row first, so the rows are copied in reverse to put the top row
// at index 0. With h = 4, row 0 comes from row 3 of the read. x and y still count from the lower
// left corner, as GL does.
GLTestImage ReadFramebuffer(int x, int y, int w, int h)
{
    GLTestImage flipped(w, h);
    // Rows must be packed tightly to fit the buffer: under an alignment of 8, an odd width would
    // add 4 bytes to each row and run past its end.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, flipped.pixels.data());
    GLTestImage image(w, h);
    const size_t row = static_cast<size_t>(w) * 4;
    for (int r = 0; r < h; ++r) {
        std::memcpy(image.At(0, r), flipped.At(0, h - 1 - r), row);
    }
    return image;
}

// Reads level 0 in the row order GL stores, without the flip of ReadFramebuffer. A texture without
// a level 0 image reports size 0 and gives an empty image. The texture stays bound afterwards.
GLTestImage ReadTexture(uint32_t glName)
{
    BindTextureOnActiveUnit(glName);
    GLint w = 0;
    GLint h = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
    GLTestImage image(w, h);
    if (w > 0 && h > 0) {
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
    }
    return image;
}

bool WriteTga(const std::filesystem::path& path, const GLTestImage& image)
{
    // A failure here is not reported by itself; opening the file below then fails and returns
    // false.
    std::error_code ignored;
    std::filesystem::create_directories(path.parent_path(), ignored);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) {
        return false;
    }
    uint8_t header[18] = {};
    header[2] = 2; // uncompressed true colour
    // Sizes are stored low byte first in 16 bits: a width of 300 becomes 44 and 1. Each side can
    // therefore be at most 65535.
    header[12] = static_cast<uint8_t>(image.width & 0xff);
    header[13] = static_cast<uint8_t>((image.width >> 8) & 0xff);
    header[14] = static_cast<uint8_t>(image.height & 0xff);
    header[15] = static_cast<uint8_t>((image.height >> 8) & 0xff);
    header[16] = 32;
    header[17] = 0x28; // 8 alpha bits, top row first
    file.write(reinterpret_cast<const char*>(header), sizeof(header));
    // TGA keeps pixels as blue, green, red, alpha, so red and blue trade places.
    std::vector<uint8_t> bgra(image.pixels.size());
    for (size_t i = 0; i + 3 < image.pixels.size(); i += 4) {
        bgra[i + 0] = image.pixels[i + 2];
        bgra[i + 1] = image.pixels[i + 1];
        bgra[i + 2] = image.pixels[i + 0];
        bgra[i + 3] = image.pixels[i + 3];
    }
    file.write(reinterpret_cast<const char*>(bgra.data()), static_cast<std::streamsize>(bgra.size()));
    return static_cast<bool>(file);
}

// Accepts only the layout WriteTga produces. The ID length in header[0] must be 0 because the
// pixels are read straight after the 18 header bytes. On failure, including a missing file, image
// is left unchanged.
bool ReadTga(const std::filesystem::path& path, GLTestImage& image)
{
    std::ifstream file(path, std::ios::binary);
    uint8_t header[18] = {};
    if (!file.read(reinterpret_cast<char*>(header), sizeof(header)) || header[2] != 2 || header[16] != 32 ||
        header[17] != 0x28 || header[0] != 0) {
        return false;
    }
    const int width = header[12] | header[13] << 8;
    const int height = header[14] | header[15] << 8;
    GLTestImage read(width, height);
    if (!file.read(reinterpret_cast<char*>(read.pixels.data()), static_cast<std::streamsize>(read.pixels.size()))) {
        return false;
    }
    for (size_t i = 0; i + 3 < read.pixels.size(); i += 4) {
        std::swap(read.pixels[i], read.pixels[i + 2]);
    }
    image = std::move(read);
    return true;
}

// Only builds the path, under the current folder when the variable is unset; WriteTga creates the
// folder.
std::filesystem::path FailureImagePath(const std::string& name)
{
    const char* base = std::getenv("ZOV_TEST_BINARY_DIR");
    const std::filesystem::path dir = base ? std::filesystem::path(base) : std::filesystem::current_path();
    return dir / "failed-images" / (name + ".tga");
}

::testing::AssertionResult ImagesMatch(const std::string& name, const GLTestImage& actual, const GLTestImage& expected,
                                       int tolerance)
{
    // The text doubles as the result: while it is empty, no difference has been found. The first
    // differing pixel ends the inner loop, and the outer condition then stops the scan.
    std::ostringstream problem;
    if (actual.width != expected.width || actual.height != expected.height) {
        problem << "size " << actual.width << "x" << actual.height << ", expected " << expected.width << "x"
                << expected.height;
    } else {
        for (int y = 0; y < actual.height && problem.tellp() == 0; ++y) {
            for (int x = 0; x < actual.width; ++x) {
                const uint8_t* a = actual.At(x, y);
                const uint8_t* e = expected.At(x, y);
                bool differs = false;
                for (int c = 0; c < 4; ++c) {
                    // The tolerance is inclusive and applies to each channel alone: with 2, 100
                    // matches 102 but not 103.
                    differs = differs || std::abs(int(a[c]) - int(e[c])) > tolerance;
                }
                if (differs) {
                    problem << "pixel (" << x << ", " << y << ") is (" << int(a[0]) << ", " << int(a[1]) << ", "
                            << int(a[2]) << ", " << int(a[3]) << "), expected (" << int(e[0]) << ", " << int(e[1])
                            << ", " << int(e[2]) << ", " << int(e[3]) << ") within " << tolerance;
                    break;
                }
            }
        }
    }
    if (problem.tellp() == 0) {
        return ::testing::AssertionSuccess();
    }
    const std::filesystem::path actualPath = FailureImagePath(name + "_actual");
    const std::filesystem::path expectedPath = FailureImagePath(name + "_expected");
    WriteTga(actualPath, actual);
    WriteTga(expectedPath, expected);
    return ::testing::AssertionFailure() << name << ": " << problem.str() << "; images written to "
                                         << actualPath.string() << " and " << expectedPath.string();
}

::testing::AssertionResult MatchesGoldenImage(const std::string& name, const GLTestImage& actual,
                                              const std::filesystem::path& golden, int tolerance)
{
    // Only the exact value "1" rewrites the golden file, and the test then passes without a
    // comparison.
    if (const char* update = std::getenv("ZOV_UPDATE_GOLDEN"); update != nullptr && std::string(update) == "1") {
        std::error_code ignored;
        std::filesystem::create_directories(golden.parent_path(), ignored);
        if (!WriteTga(golden, actual)) {
            return ::testing::AssertionFailure() << "cannot write " << golden;
        }
        return ::testing::AssertionSuccess();
    }
    GLTestImage expected;
    // An unreadable golden file fails the test; it is not created from the actual image.
    if (!ReadTga(golden, expected)) {
        return ::testing::AssertionFailure() << "cannot read " << golden;
    }
    return ImagesMatch(name, actual, expected, tolerance);
}

} // namespace zov::test
