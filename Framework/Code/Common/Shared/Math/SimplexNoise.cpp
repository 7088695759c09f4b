/*
 * Computes gradient noise on simplex grids and layers it into fractal sums. Each SimplexNoise
 * overload finds the cell holding the point, takes the offsets from that cell's corners, hashes
 * the corners through one shared permutation table and adds their fading gradient contributions.
 * In two and three dimensions the point is skewed first, so that plain truncation finds the cell.
 * SimplexNoise01 remaps the result, and OctaveSum samples that once per octave. The table is a
 * compile-time constant, so no state passes between calls.
 */
#include "SimplexNoise.h"

#include <cmath>
#include <cstdint>

namespace zov {

namespace {

// Perlin's reference permutation, twice in a row so perm[i + perm[j]] needs no wrap.
struct PermutationTable
{
    // The largest index formed below is 255 + 1 + 255 = 511, the last entry.
    uint8_t values[512];

    constexpr PermutationTable() : values()
    {
        constexpr uint8_t kBase[256] = {
            151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103, 30,
            69,  142, 8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,  197, 62,
            94,  252, 219, 203, 117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174, 20,  125, 136,
            171, 168, 68,  175, 74,  165, 71,  134, 139, 48,  27,  166, 77,  146, 158, 231, 83,  111, 229, 122,
            60,  211, 133, 230, 220, 105, 92,  41,  55,  46,  245, 40,  244, 102, 143, 54,  65,  25,  63,  161,
            1,   216, 80,  73,  209, 76,  132, 187, 208, 89,  18,  169, 200, 196, 135, 130, 116, 188, 159, 86,
            164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250, 124, 123, 5,   202, 38,  147, 118, 126,
            255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,  182, 189, 28,  42,  223, 183, 170, 213,
            119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,   129, 22,  39,  253,
            19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104, 218, 246, 97,  228, 251, 34,  242, 193,
            238, 210, 144, 12,  191, 179, 162, 241, 81,  51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,
            181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,
            222, 114, 67,  29,  24,  72,  243, 141, 128, 195, 78,  66,  215, 61,  156, 180,
        };
        for (int i = 0; i < 512; ++i) {
            values[i] = kBase[i & 255];
        }
    }
};

constexpr PermutationTable kPerm;

// The index is not checked here: callers mask cell numbers with 255 before adding corner steps and
// inner hashes.
int Perm(int64_t i)
{
    return kPerm.values[i];
}

// trunc(v) when v > 0, else trunc(v) - 1: a negative whole number falls into the
// cell below (the noise is 0 on lattice points either way). Values too large for
// the cast (and NaN) give 0; such floats are whole numbers anyway.
int64_t CellIndex(float v)
{
    // The bound stays under 2^63, beyond which the cast is undefined, and the negated test lets
    // NaN in as well.
    if (!(std::fabs(v) < 4.0e18f)) {
        return 0;
    }
    const auto truncated = static_cast<int64_t>(v);
    // Zero takes the lower branch too: 0.0 lands in cell -1 at offset 1, and -0.3 also lands in
    // cell -1, at offset 0.7.
    return v > 0.0f ? truncated : truncated - 1;
}

// The low three bits choose a slope from 1 to 8 and bit 3 its sign: hash 10 gives -3 * x.
float Gradient1(int hash, float x)
{
    const float g = static_cast<float>((hash & 7) + 1) * x;
    return (hash & 8) != 0 ? -g : g;
}

// Bit 2 chooses which axis gets the double weight, bits 0 and 1 the signs, for eight directions in
// all: hash 6 gives y - 2x.
float Gradient2(int hash, float x, float y)
{
    const int h = hash & 7;
    const float u = h < 4 ? x : y;
    const float v = h < 4 ? y : x;
    return ((h & 1) != 0 ? -u : u) + ((h & 2) != 0 ? -2.0f * v : 2.0f * v);
}

// Each direction is a signed sum of two different axes. There are twelve of those for sixteen
// hashes, so 12 to 15 repeat four of them: 12 gives x + y, as 0 does.
float Gradient3(int hash, float x, float y, float z)
{
    const int h = hash & 15;
    const float u = h < 8 ? x : y;
    const float v = h < 4 ? y : (h == 12 || h == 14 ? x : z);
    return ((h & 1) != 0 ? -u : u) + ((h & 2) != 0 ? -v : v);
}

// Raising to the fourth power makes a corner's contribution reach 0 with no slope at its cut-off,
// so no crease shows there.
float Fourth(float t)
{
    t *= t;
    return t * t;
}

float ToUnit(float noise)
{
    return (noise + 1.0f) / 2.0f;
}

template <typename Sample>
float OctaveSum(int octaves, float persistence, Sample&& sample)
{
    float amplitude = 1.0f;
    float frequency = 1.0f;
    float total = 0.0f;
    float weight = 0.0f;
    for (int i = 0; i < octaves; ++i) {
        total += sample(frequency) * amplitude;
        weight += amplitude;
        amplitude *= persistence;
        frequency *= 2.0f;
    }
    // No octaves (or weights that cancel) would divide 0 by 0.
    return weight != 0.0f ? total / weight : 0.5f;
}

} // namespace

float SimplexNoise(float x)
{
    const int64_t i0 = CellIndex(x);
    const int64_t i1 = i0 + 1;
    const float x0 = x - static_cast<float>(i0);
    const float x1 = x0 - 1.0f;
    // Within a cell both weights lie in [0, 1]; the test only matters for inputs too
    // large for a cell index, which would otherwise overflow to infinity.
    const auto corner = [](int h, float cx) {
        const float c = 1.0f - cx * cx;
        return c < 0.0f ? 0.0f : Fourth(c) * Gradient1(h, cx);
    };
    // Halfway through a cell with slopes 8 and -8, the corners add up to 0.75^4 * 8 = 2.53, which
    // 0.395 scales to about 1.
    return 0.395f * (corner(Perm(i0 & 255), x0) + corner(Perm(i1 & 255), x1));
}

float SimplexNoise(float x, float y)
{
    // kF is (sqrt(3) - 1) / 2 and turns the triangular grid into squares; kG is (3 - sqrt(3)) / 6
    // and undoes that. The two must change together.
    constexpr float kF = 0.3660254f;
    constexpr float kG = 0.21132487f;
    const float s = (x + y) * kF;
    const int64_t i = CellIndex(x + s);
    const int64_t j = CellIndex(y + s);
    const float t = static_cast<float>(i + j) * kG;
    const float x0 = x - (static_cast<float>(i) - t);
    const float y0 = y - (static_cast<float>(j) - t);

    // The larger offset picks which of the cell's two triangles holds the point: offsets (0.5,
    // 0.2) take the middle corner (1, 0).
    const int i1 = x0 > y0 ? 1 : 0;
    const int j1 = x0 > y0 ? 0 : 1;
    const float x1 = x0 - static_cast<float>(i1) + kG;
    const float y1 = y0 - static_cast<float>(j1) + kG;
    // The far corner steps along both axes, so 2 * kG is added back.
    const float x2 = x0 - 1.0f + 0.42264974f;
    const float y2 = y0 - 1.0f + 0.42264974f;

    // The mask also wraps negative cells, -1 to 255, so the hashes repeat every 256 cells and run
    // on across zero.
    const int64_t ii = i & 255;
    const int64_t jj = j & 255;
    const int h0 = Perm(ii + Perm(jj));
    const int h1 = Perm(ii + i1 + Perm(jj + j1));
    const int h2 = Perm(ii + 1 + Perm(jj + 1));

    const auto corner = [](int h, float cx, float cy) {
        // A negative c has to be cut to 0 here, since the even power would make it positive and
        // let distant corners contribute.
        const float c = 0.5f - cx * cx - cy * cy;
        return c < 0.0f ? 0.0f : Fourth(c) * Gradient2(h, cx, cy);
    };
    return 40.0f * (corner(h0, x0, y0) + corner(h1, x1, y1) + corner(h2, x2, y2));
}

float SimplexNoise(float x, float y, float z)
{
    constexpr float kF = 0.33333334f;
    constexpr float kG = 0.16666667f;
    const float s = (x + y + z) * kF;
    const int64_t i = CellIndex(x + s);
    const int64_t j = CellIndex(y + s);
    const int64_t k = CellIndex(z + s);
    const float t = static_cast<float>(i + j + k) * kG;
    const float x0 = x - (static_cast<float>(i) - t);
    const float y0 = y - (static_cast<float>(j) - t);
    const float z0 = z - (static_cast<float>(k) - t);

    // The two middle corners follow the order of x0, y0 and z0.
    int i1, j1, k1, i2, j2, k2;
    // The path from the near corner to the far one steps along the axis with the largest offset
    // first. Offsets (0.3, 0.1, 0.2) go through (1, 0, 0) and then (1, 0, 1).
    if (x0 >= y0) {
        if (y0 >= z0) {
            i1 = 1, j1 = 0, k1 = 0, i2 = 1, j2 = 1, k2 = 0;
        } else if (x0 >= z0) {
            i1 = 1, j1 = 0, k1 = 0, i2 = 1, j2 = 0, k2 = 1;
        } else {
            i1 = 0, j1 = 0, k1 = 1, i2 = 1, j2 = 0, k2 = 1;
        }
    } else {
        if (y0 < z0) {
            i1 = 0, j1 = 0, k1 = 1, i2 = 0, j2 = 1, k2 = 1;
        } else if (x0 < z0) {
            i1 = 0, j1 = 1, k1 = 0, i2 = 0, j2 = 1, k2 = 1;
        } else {
            i1 = 0, j1 = 1, k1 = 0, i2 = 1, j2 = 1, k2 = 0;
        }
    }

    const float x1 = x0 - static_cast<float>(i1) + kG;
    const float y1 = y0 - static_cast<float>(j1) + kG;
    const float z1 = z0 - static_cast<float>(k1) + kG;
    const float x2 = x0 - static_cast<float>(i2) + 2.0f * kG;
    const float y2 = y0 - static_cast<float>(j2) + 2.0f * kG;
    const float z2 = z0 - static_cast<float>(k2) + 2.0f * kG;
    // Three axis steps add back 3 * kG = 0.5.
    const float x3 = x0 - 1.0f + 0.5f;
    const float y3 = y0 - 1.0f + 0.5f;
    const float z3 = z0 - 1.0f + 0.5f;

    const int64_t ii = i & 255;
    const int64_t jj = j & 255;
    const int64_t kk = k & 255;
    const auto hash = [&](int ox, int oy, int oz) { return Perm(ii + ox + Perm(jj + oy + Perm(kk + oz))); };

    const auto corner = [](int h, float cx, float cy, float cz) {
        const float c = 0.6f - cx * cx - cy * cy - cz * cz;
        return c < 0.0f ? 0.0f : Fourth(c) * Gradient3(h, cx, cy, cz);
    };
    return 32.0f * (corner(hash(0, 0, 0), x0, y0, z0) + corner(hash(i1, j1, k1), x1, y1, z1) +
                    corner(hash(i2, j2, k2), x2, y2, z2) + corner(hash(1, 1, 1), x3, y3, z3));
}

float SimplexNoise01(float x)
{
    return ToUnit(SimplexNoise(x));
}

float SimplexNoise01(float x, float y)
{
    return ToUnit(SimplexNoise(x, y));
}

float SimplexNoise01(float x, float y, float z)
{
    return ToUnit(SimplexNoise(x, y, z));
}

// The overloads differ only in how many floats they take, and the last one is the persistence, so
// a dropped argument silently selects a lower dimension.
float FractalNoise(int octaves, float x, float persistence)
{
    return OctaveSum(octaves, persistence, [&](float f) { return SimplexNoise01(f * x); });
}

float FractalNoise(int octaves, float x, float y, float persistence)
{
    return OctaveSum(octaves, persistence, [&](float f) { return SimplexNoise01(f * x, f * y); });
}

float FractalNoise(int octaves, float x, float y, float z, float persistence)
{
    return OctaveSum(octaves, persistence, [&](float f) { return SimplexNoise01(f * x, f * y, f * z); });
}

} // namespace zov
