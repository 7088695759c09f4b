#include "Random.h"

#include "Angles.h"

#include <chrono>
#include <cmath>

namespace zov {

namespace {

std::atomic<Random*> g_globalRandom{nullptr};
thread_local Random* t_threadRandom = nullptr;
std::atomic<bool> g_hasFixedSeed{false};
std::atomic<int32_t> g_fixedSeed{0};

// The held-over second value of NextGaussian, shared by every instance of one
// thread. Per thread, so the worker never races the main thread on it.
struct GaussianCache
{
    bool has = false;
    float value = 0.0f;
};
thread_local GaussianCache t_gaussianCache;

constexpr uint64_t Pack(uint32_t z, uint32_t w)
{
    return (static_cast<uint64_t>(w) << 32) | z;
}

// One MWC step from state; the step's value goes to v.
constexpr uint64_t Advance(uint64_t state, uint32_t& v)
{
    uint32_t z = static_cast<uint32_t>(state);
    uint32_t w = static_cast<uint32_t>(state >> 32);
    w = 36969u * (w & 0xFFFFu) + (w >> 16);
    z = 18000u * (z & 0xFFFFu) + (z >> 16);
    v = (w << 16) + z;
    return Pack(z, w);
}

constexpr float kTwoToMinus32 = 2.3283064365386963e-10f;

float ToUnit(uint32_t v)
{
    return static_cast<float>(v) * kTwoToMinus32;
}

bool IsGlobal(const Random* random)
{
    return random == g_globalRandom.load(std::memory_order_relaxed);
}

} // namespace

Random::Random(uint32_t z, uint32_t w) : m_state(Pack(z, w)) {}

void Random::SetState(uint32_t z, uint32_t w)
{
    if (IsGlobal(this)) {
        std::atomic_ref<uint64_t>(m_state).store(Pack(z, w), std::memory_order_relaxed);
    } else {
        m_state = Pack(z, w);
    }
}

void Random::GetState(uint32_t& z, uint32_t& w) const
{
    uint64_t state = m_state;
    if (IsGlobal(this)) {
        state = std::atomic_ref<uint64_t>(const_cast<uint64_t&>(m_state)).load(std::memory_order_relaxed);
    }
    z = static_cast<uint32_t>(state);
    w = static_cast<uint32_t>(state >> 32);
}

uint32_t Random::Step()
{
    uint32_t v = 0;
    if (!IsGlobal(this)) {
        m_state = Advance(m_state, v);
        return v;
    }
    // Main thread and worker may draw at once: each step is one compare-and-swap,
    // so no step is lost or taken twice and one thread alone sees the plain sequence.
    std::atomic_ref<uint64_t> state(m_state);
    uint64_t current = state.load(std::memory_order_relaxed);
    while (!state.compare_exchange_weak(current, Advance(current, v), std::memory_order_relaxed)) {}
    return v;
}

uint32_t Random::NextUInt()
{
    return Step();
}

void Random::XorLowBytes(uint8_t* bytes, uint64_t length)
{
    // A local copy of the state keeps the loop in registers.
    uint64_t state = m_state;
    for (uint64_t i = 0; i < length; ++i) {
        uint32_t v = 0;
        state = Advance(state, v);
        bytes[i] ^= static_cast<uint8_t>(v & 0xFFu);
    }
    m_state = state;
}

int32_t Random::NextInt31()
{
    return static_cast<int32_t>(Step() & 0x7FFFFFFFu);
}

bool Random::NextBool()
{
    return (Step() & 0x80000000u) != 0;
}

int32_t Random::NextInt(int32_t n)
{
    const int64_t product = static_cast<int64_t>(n) * static_cast<int64_t>(Step());
    return static_cast<int32_t>(product >> 32);
}

int32_t Random::NextIntRange(int32_t min, int32_t max)
{
    // The difference is taken in 64 bits so a span wider than int32 cannot wrap;
    // for every span that fits this is the 32-bit computation.
    const int64_t span = static_cast<int64_t>(max) - static_cast<int64_t>(min);
    // A compiler extension, meant: the exact product needs 128 bits.
    __extension__ typedef __int128 Int128;
    const Int128 product = static_cast<Int128>(span) * Step();
    return static_cast<int32_t>(min + static_cast<int64_t>(product >> 32));
}

float Random::NextFloat()
{
    return ToUnit(Step());
}

float Random::NextFloatMax(float max)
{
    return max * ToUnit(Step());
}

float Random::NextFloatRange(float min, float max)
{
    return min + ToUnit(Step()) * (max - min);
}

fpVector2 Random::NextUnitVector()
{
    const float angle = ToUnit(Step()) * kTwoPi;
    return fpVector2(std::cos(angle), std::sin(angle));
}

float Random::NextGaussian(float mean, float deviation)
{
    GaussianCache& cache = t_gaussianCache;
    float g = 0.0f;
    if (cache.has) {
        cache.has = false;
        g = cache.value;
    } else {
        float x1 = 0.0f;
        float x2 = 0.0f;
        float s = 0.0f;
        do {
            x1 = 2.0f * ToUnit(Step()) - 1.0f;
            x2 = 2.0f * ToUnit(Step()) - 1.0f;
            s = x1 * x1 + x2 * x2;
        } while (s >= 1.0f || s == 0.0f);
        const float f = std::sqrt(-2.0f * std::log(s) / s);
        cache.value = x1 * f;
        cache.has = true;
        g = x2 * f;
    }
    return mean + deviation * g;
}

void CreateGlobalRandom(int32_t seed)
{
    const uint32_t z = static_cast<uint32_t>(seed);
    Random* created = new Random(z, z * 16052147u);
    delete g_globalRandom.exchange(created, std::memory_order_acq_rel);
}

Random* GetGlobalRandom()
{
    if (t_threadRandom != nullptr) {
        return t_threadRandom;
    }
    return g_globalRandom.load(std::memory_order_acquire);
}

void DestroyGlobalRandom()
{
    delete g_globalRandom.exchange(nullptr, std::memory_order_acq_rel);
}

int32_t RandomSeedFromTime(double secondsSinceReferenceDate)
{
    return static_cast<int32_t>(std::fmod(secondsSinceReferenceDate * 100.0, 2147483647.0));
}

int32_t RandomSeedFromClock()
{
    // 1 January 2001 00:00 UTC is 978307200 s after the Unix epoch.
    constexpr double kReferenceDateUnixSeconds = 978307200.0;
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const double unixSeconds = std::chrono::duration<double>(now).count();
    return RandomSeedFromTime(unixSeconds - kReferenceDateUnixSeconds);
}

void SetFixedRandomSeed(int32_t seed)
{
    g_fixedSeed.store(seed);
    g_hasFixedSeed.store(true);
}

void ClearFixedRandomSeed()
{
    g_hasFixedSeed.store(false);
}

bool GetFixedRandomSeed(int32_t& seed)
{
    if (!g_hasFixedSeed.load()) {
        return false;
    }
    seed = g_fixedSeed.load();
    return true;
}

Random ForkGlobalRandom(uint32_t fallbackZ, uint32_t fallbackW)
{
    uint32_t z = fallbackZ;
    uint32_t w = fallbackW;
    if (const Random* global = GetGlobalRandom()) {
        global->GetState(z, w);
    }
    return Random(z, w);
}

ScopedThreadRandom::ScopedThreadRandom(Random& random) : m_previous(t_threadRandom)
{
    t_threadRandom = &random;
}

ScopedThreadRandom::~ScopedThreadRandom()
{
    t_threadRandom = m_previous;
}

Random& GetPresentationRandom()
{
    thread_local Random presentation(0x2545F491u, 0x9E3779B9u);
    return presentation;
}

} // namespace zov
