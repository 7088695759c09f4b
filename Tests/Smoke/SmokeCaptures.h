#pragma once

// Reading the frames the program captures (-capture): uncompressed true-colour TGA
// images in the user folder's "Captures", and the measures the smoke tests take of them.

#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

namespace zov::test {

struct TgaImage
{
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    std::vector<uint8_t> pixels; // B, G, R, A per pixel, bottom row first
};

inline bool ReadTga(const std::filesystem::path& path, TgaImage& image)
{
    const std::string bytes = ReadFileBytes(path);
    if (bytes.size() < 18 || bytes[2] != 2) {
        return false;
    }
    const auto byte = [&bytes](size_t i) { return static_cast<uint8_t>(bytes[i]); };
    image.width = byte(12) | byte(13) << 8;
    image.height = byte(14) | byte(15) << 8;
    image.bitsPerPixel = byte(16);
    const size_t start = 18 + byte(0);
    const size_t size = static_cast<size_t>(image.width) * image.height * (image.bitsPerPixel / 8);
    if (image.bitsPerPixel < 24 || bytes.size() < start + size) {
        return false;
    }
    image.pixels.assign(bytes.begin() + static_cast<std::ptrdiff_t>(start),
                        bytes.begin() + static_cast<std::ptrdiff_t>(start + size));
    return true;
}

inline std::vector<std::filesystem::path> SortedCaptures(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> images;
    if (!std::filesystem::is_directory(folder)) {
        return images;
    }
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(folder)) {
        images.push_back(entry.path());
    }
    std::sort(images.begin(), images.end());
    return images;
}

// The background of a captured image as a hue: each channel scaled to 0..4
// of the brightest, so a state's colour reads the same through its fades.
inline std::array<int, 3> BackgroundHue(const TgaImage& image)
{
    const size_t stride = static_cast<size_t>(image.bitsPerPixel / 8);
    const size_t corner = (static_cast<size_t>(image.height - 6) * image.width + 5) * stride; // near the top left
    const int b = image.pixels[corner], g = image.pixels[corner + 1], r = image.pixels[corner + 2];
    const int top = std::max({r, g, b, 1});
    return {(r * 4 + top / 2) / top, (g * 4 + top / 2) / top, (b * 4 + top / 2) / top};
}

// Nearly white pixels: the capture's own status lines in the debug font, drawn after each
// frame into the next one.
inline size_t CountTextPixels(const TgaImage& image)
{
    const size_t stride = static_cast<size_t>(image.bitsPerPixel / 8);
    size_t text = 0;
    for (size_t i = 0; i + 2 < image.pixels.size(); i += stride) {
        text += (image.pixels[i] > 160 && image.pixels[i + 1] > 160 && image.pixels[i + 2] > 160) ? 1 : 0;
    }
    return text;
}

// Whether a run's images show the capture's status lines: only when it draws every
// frame, since the lines live for one update.
enum class CaptureStatus
{
    Shown,
    NotDrawn,
};

// The background hues of the images in order, each run of equal ones once;
// checks each image's size (width x height) and, when shown, the status text.
inline std::vector<std::array<int, 3>> StateHues(const std::vector<std::filesystem::path>& images, int width,
                                                 int height, CaptureStatus status = CaptureStatus::Shown)
{
    std::vector<std::array<int, 3>> states;
    for (const std::filesystem::path& path : images) {
        SCOPED_TRACE(path.filename().string());
        TgaImage image;
        EXPECT_TRUE(ReadTga(path, image));
        if (image.pixels.empty()) {
            continue;
        }
        EXPECT_EQ(image.width, width);
        EXPECT_EQ(image.height, height);
        if (status == CaptureStatus::Shown) {
            EXPECT_GT(CountTextPixels(image), 0u);
        }
        const std::array<int, 3> hue = BackgroundHue(image);
        if (states.empty() || states.back() != hue) {
            states.push_back(hue);
        }
    }
    return states;
}

// Pure red: the physics debug drawing's outlines.
inline bool IsOutlineRed(const TgaImage& image, int x, int y)
{
    const size_t i = (static_cast<size_t>(y) * image.width + x) * static_cast<size_t>(image.bitsPerPixel / 8);
    return image.pixels[i] < 40 && image.pixels[i + 1] < 40 && image.pixels[i + 2] > 215;
}

// The most pure red pixels in one row. The physics debug drawing outlines the
// player's ship in that red, its hull's long edges across the view; the other
// debug shapes in game are a tile or so wide.
inline int WidestRedRow(const std::filesystem::path& path)
{
    TgaImage image;
    if (!ReadTga(path, image)) {
        return 0;
    }
    int widest = 0;
    for (int y = 0; y < image.height; ++y) {
        int red = 0;
        for (int x = 0; x < image.width; ++x) {
            red += IsOutlineRed(image, x, y) ? 1 : 0;
        }
        widest = std::max(widest, red);
    }
    return widest;
}

// The rows of an image that hold pure red: the outlines of the ships in view, so a
// second hull docked beside the player's adds rows.
inline int RedRowCount(const std::filesystem::path& path)
{
    TgaImage image;
    if (!ReadTga(path, image)) {
        return 0;
    }
    int rows = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            if (IsOutlineRed(image, x, y)) {
                ++rows;
                break;
            }
        }
    }
    return rows;
}

// The image captured about an update when every image closes framesPerImage updates;
// an empty path past the last.
inline std::filesystem::path CaptureAt(const std::vector<std::filesystem::path>& images, int update,
                                       int framesPerImage)
{
    const size_t index = static_cast<size_t>(std::max(update / framesPerImage, 0));
    return index < images.size() ? images[index] : std::filesystem::path();
}

// A box of window pixels, y counted from the top as the scripted pointer is.
struct PixelBox
{
    int left = 0;
    int top = 0;
    int right = 0;  // exclusive
    int bottom = 0; // exclusive
};

// The pure red pixels inside the box.
inline int RedPixelsIn(const std::filesystem::path& path, const PixelBox& box)
{
    TgaImage image;
    if (!ReadTga(path, image)) {
        return 0;
    }
    int red = 0;
    for (int y = std::max(box.top, 0); y < std::min(box.bottom, image.height); ++y) {
        for (int x = std::max(box.left, 0); x < std::min(box.right, image.width); ++x) {
            red += IsOutlineRed(image, x, image.height - 1 - y) ? 1 : 0;
        }
    }
    return red;
}

// The pure red pixels left of column `right`.
inline int RedPixelsLeftOf(const std::filesystem::path& path, int right)
{
    return RedPixelsIn(path, {0, 0, right, std::numeric_limits<int>::max()});
}

// The pixels inside the box that differ between two images of one size; -1 when
// either does not read or the sizes differ.
inline int DifferingPixelsIn(const std::filesystem::path& a, const std::filesystem::path& b, const PixelBox& box)
{
    TgaImage first;
    TgaImage second;
    if (!ReadTga(a, first) || !ReadTga(b, second) || first.width != second.width ||
        first.height != second.height || first.bitsPerPixel != second.bitsPerPixel) {
        return -1;
    }
    const size_t stride = static_cast<size_t>(first.bitsPerPixel / 8);
    int differing = 0;
    for (int y = std::max(box.top, 0); y < std::min(box.bottom, first.height); ++y) {
        for (int x = std::max(box.left, 0); x < std::min(box.right, first.width); ++x) {
            const size_t i = (static_cast<size_t>(first.height - 1 - y) * first.width + x) * stride;
            differing += std::equal(first.pixels.begin() + static_cast<std::ptrdiff_t>(i),
                                    first.pixels.begin() + static_cast<std::ptrdiff_t>(i + 3),
                                    second.pixels.begin() + static_cast<std::ptrdiff_t>(i))
                             ? 0
                             : 1;
        }
    }
    return differing;
}

// The drawn world in the sample art's colours, as (r, g, b): the ships' floor tiles are
// a muted green, their hulls a blue grey, and the fog of war over rooms nobody has seen
// is black. A world drawn unlit shows none of the first two.
inline bool IsTileGreen(int r, int g, int b)
{
    return g >= 55 && g < 200 && g > r + 12 && g > b + 12;
}

inline bool IsHullGrey(int r, int g, int b)
{
    return b >= 75 && b < 215 && b >= r && b - r < 60 && std::abs(r - g) < 40;
}

inline bool IsFogBlack(int r, int g, int b)
{
    return std::max({r, g, b}) < 12;
}

// The HUD in the sample art's colours: the talk box's plate for the crew's own lines is
// a light beige, and a crew member's health bar on the crew strip a bright green that
// the floor tiles never reach.
inline bool IsTalkBeige(int r, int g, int b)
{
    return std::abs(r - 236) < 14 && std::abs(g - 222) < 14 && std::abs(b - 190) < 16;
}

inline bool IsHealthGreen(int r, int g, int b)
{
    return g >= 200 && r < 130 && b < 140;
}

// The space map in the sample art's colours: a mission node's marker is an orange red
// that nothing else on the map uses, and the briefing's panels a deep navy.
inline bool IsMissionMarkerRed(int r, int g, int b)
{
    return r > 180 && g >= 60 && g <= 110 && b >= 50 && b <= 90;
}

inline bool IsBriefingNavy(int r, int g, int b)
{
    return r < 24 && g >= 15 && g < 30 && b >= 28 && b < 46 && b > r + 12;
}

// The mission summary's stars, a warm gold.
inline bool IsStarGold(int r, int g, int b)
{
    return r > 230 && g >= 180 && g < 225 && b < 100;
}

// The pixels inside the box that the test holds true.
template <class Test>
int PixelsIn(const std::filesystem::path& path, const PixelBox& box, Test test)
{
    TgaImage image;
    if (!ReadTga(path, image)) {
        return 0;
    }
    const size_t stride = static_cast<size_t>(image.bitsPerPixel / 8);
    int count = 0;
    for (int y = std::max(box.top, 0); y < std::min(box.bottom, image.height); ++y) {
        for (int x = std::max(box.left, 0); x < std::min(box.right, image.width); ++x) {
            const size_t i = (static_cast<size_t>(image.height - 1 - y) * image.width + x) * stride;
            count += test(image.pixels[i + 2], image.pixels[i + 1], image.pixels[i]) ? 1 : 0;
        }
    }
    return count;
}

// The smallest box holding every pure red pixel (the outlines of the ships in view);
// an empty box when there is none.
inline PixelBox RedOutlineBox(const std::filesystem::path& path)
{
    TgaImage image;
    PixelBox box{std::numeric_limits<int>::max(), std::numeric_limits<int>::max(), 0, 0};
    if (!ReadTga(path, image)) {
        return {};
    }
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            if (IsOutlineRed(image, x, image.height - 1 - y)) {
                box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
                       std::max(box.bottom, y + 1)};
            }
        }
    }
    return box.right > box.left ? box : PixelBox{};
}

} // namespace zov::test
