#pragma once

#include "fpVector2.h"

#include <atomic>
#include <cstdint>

namespace zov {

// Marsaglia's multiply-with-carry generator: two 16-bit MWC sequences (z with
// multiplier 18000, w with 36969) combined into one 32-bit value per step.
//
// The whole state is the two words, 8 bytes whose memory image is z then w, so
// a generator can be saved and resumed (GetState / SetState). Two zero words
// stay zero for ever. Every draw advances the state by exactly one step, except
// NextGaussian (two or more steps, or none when it hands out its held-over value).
//
// Threads: an instance is used by one thread at a time, except the program-wide
// generator of GetGlobalRandom, whose draws and GetState/SetState are atomic so
// the main thread and the worker may both draw from it; each thread then sees a
// part of the one sequence, in order. Copying the program-wide generator while
// another thread draws is not safe: take its words with GetState instead.
class Random
{
public:
    Random(uint32_t z, uint32_t w);

    void SetState(uint32_t z, uint32_t w);
    void GetState(uint32_t& z, uint32_t& w) const;

    // The step's value v.
    uint32_t NextUInt();
    // v & 0x7FFFFFFF.
    int32_t NextInt31();
    // True when the top bit of v is set.
    bool NextBool();
    // Upper 32 bits of n * v: uniform in [0, n) for n > 0, 0 for n = 0.
    int32_t NextInt(int32_t n);
    // min + upper 32 bits of (max - min) * v: uniform in [min, max); min when max == min.
    int32_t NextIntRange(int32_t min, int32_t max);
    // u = float(v) * 2^-32, rounded to the nearest float: in [0, 1], 1 for v >= 0xFFFFFF80.
    float NextFloat();
    float NextFloatMax(float max);
    float NextFloatRange(float min, float max);
    // (cos a, sin a) for a = u * 2 pi.
    fpVector2 NextUnitVector();
    // mean + deviation * a standard normal value (polar method). The second value
    // of each generated pair is held over for the next call on this thread, by
    // whichever instance that call is made.
    float NextGaussian(float mean, float deviation);
    // Combines each byte by exclusive or with the low 8 bits of the next value,
    // one step per byte: the scrambling of stored files. Not for the
    // program-wide generator.
    void XorLowBytes(uint8_t* bytes, uint64_t length);

private:
    uint32_t Step();

    // z in the low word, w in the high word: the image is z then w on our
    // little-endian machines. Aligned for atomic access (program-wide instance).
    alignas(std::atomic_ref<uint64_t>::required_alignment) uint64_t m_state;
};

static_assert(sizeof(Random) == 8, "A generator's state is exactly its two words");

// Makes the program-wide generator with z = seed and w = seed * 16052147 (mod 2^32),
// replacing any earlier one. Called once by the engine's start-up, before any
// other thread draws.
void CreateGlobalRandom(int32_t seed);
// The program-wide generator; null before CreateGlobalRandom and after DestroyGlobalRandom.
// On a thread inside a ScopedThreadRandom, that scope's generator instead.
Random* GetGlobalRandom();
// A generator that starts where the program-wide one stands, read without drawing
// from it; (fallbackZ, fallbackW) when there is none. Presentation draws from such a
// copy, so a windowed and a headless run of one game draw the same numbers.
Random ForkGlobalRandom(uint32_t fallbackZ, uint32_t fallbackW);
// Deletes the program-wide generator. No other thread may be drawing from it.
void DestroyGlobalRandom();

// The seed for a clock reading: hundredths of a second since 1 January 2001
// 00:00 UTC, modulo 2147483647, truncated.
int32_t RandomSeedFromTime(double secondsSinceReferenceDate);
// RandomSeedFromTime of the system clock now.
int32_t RandomSeedFromClock();

// The seed an unattended run fixes (the command line's -seed); normal runs fix
// none and seed from the clock. Set on the main thread before any other thread
// reads it.
void SetFixedRandomSeed(int32_t seed);
// Back to seeding from the clock; for tests that fix a seed for one case.
void ClearFixedRandomSeed();
// False while no seed is fixed.
bool GetFixedRandomSeed(int32_t& seed);

// Gives the calling thread a generator of its own: while the scope lives,
// GetGlobalRandom on this thread returns it, and the other threads keep the
// program-wide one. A job whose draws must not interleave with another
// thread's (a world built from a fixed seed) runs inside one. Scopes nest; the
// generator is not owned and must outlive the scope.
class ScopedThreadRandom
{
public:
    explicit ScopedThreadRandom(Random& random);
    ~ScopedThreadRandom();
    ScopedThreadRandom(const ScopedThreadRandom&) = delete;
    ScopedThreadRandom& operator=(const ScopedThreadRandom&) = delete;

private:
    Random* m_previous;
};

// The generator presentation draws from: particles, sprites' random frames, sound
// variants. Never the program-wide generator nor a ScopedThreadRandom's, which
// belong to the simulation: what the menus, the HUD or a cutscene draw, however
// often, then cannot change how a seeded game plays, nor can a sprite made while a
// seeded world is built shift that world. Each thread has its own, started from the
// same fixed words (the cutscene player prepares on the worker), so no lock.
Random& GetPresentationRandom();

} // namespace zov
