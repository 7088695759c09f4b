#pragma once

// Deterministic smooth noise (no seed: the same coordinates always give the same
// value) in one, two and three dimensions, in single precision.

namespace zov {

// Roughly in [-1, 1]; 0 at every lattice point (whole-number coordinates).
float SimplexNoise(float x);
float SimplexNoise(float x, float y);
float SimplexNoise(float x, float y, float z);

// The same mapped to [0, 1] as (noise + 1) / 2.
float SimplexNoise01(float x);
float SimplexNoise01(float x, float y);
float SimplexNoise01(float x, float y, float z);

// The normalised sum of `octaves` layers of SimplexNoise01, each at twice the
// frequency and `persistence` times the amplitude of the one before; in [0, 1].
// Fewer than one octave gives 0.5, the value of no noise.
float FractalNoise(int octaves, float x, float persistence);
float FractalNoise(int octaves, float x, float y, float persistence);
float FractalNoise(int octaves, float x, float y, float z, float persistence);

} // namespace zov
