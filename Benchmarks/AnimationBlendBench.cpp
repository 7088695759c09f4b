// The bone blend's vector slerp against glm's, over the same unit vectors and
// fractions. Ours also carries the vectors' lengths and falls back to a mix for
// near-parallel pairs; glm's expects unit vectors.
#include "AnimationPlayer.h"

#include <benchmark/benchmark.h>

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/glm.hpp>
#include <glm/gtx/rotate_vector.hpp>

#include <cmath>
#include <vector>

namespace {

constexpr int kBlendPairs = 1024;

struct BlendPair
{
    zov::fpVector3 a;
    zov::fpVector3 b;
    float t;
};

// Unit vectors a fixed 10 to 170 degrees apart, in varied planes.
std::vector<BlendPair> MakeBlendPairs()
{
    std::vector<BlendPair> pairs;
    for (int i = 0; i < kBlendPairs; ++i) {
        const float yaw = 0.37f * static_cast<float>(i);
        const float pitch = 0.11f * static_cast<float>(i % 29);
        const float spread = 0.17f + 2.8f * static_cast<float>(i % 17) / 16.0f;
        const zov::fpVector3 a(std::cos(yaw) * std::cos(pitch), std::sin(yaw) * std::cos(pitch), std::sin(pitch));
        const zov::fpVector3 b(std::cos(yaw + spread) * std::cos(pitch), std::sin(yaw + spread) * std::cos(pitch),
                               std::sin(pitch));
        pairs.push_back({a, b, static_cast<float>(i % 10) / 10.0f});
    }
    return pairs;
}

void BM_SlerpVector(benchmark::State& state)
{
    const std::vector<BlendPair> pairs = MakeBlendPairs();
    for (auto _ : state) {
        for (const BlendPair& p : pairs) {
            benchmark::DoNotOptimize(zov::SlerpVector(p.a, p.b, p.t));
        }
    }
    state.SetItemsProcessed(state.iterations() * kBlendPairs);
}
BENCHMARK(BM_SlerpVector);

void BM_GlmSlerp(benchmark::State& state)
{
    const std::vector<BlendPair> source = MakeBlendPairs();
    std::vector<std::pair<glm::vec3, glm::vec3>> pairs;
    std::vector<float> fractions;
    for (const BlendPair& p : source) {
        pairs.emplace_back(glm::vec3(p.a.x, p.a.y, p.a.z), glm::vec3(p.b.x, p.b.y, p.b.z));
        fractions.push_back(p.t);
    }
    for (auto _ : state) {
        for (size_t i = 0; i < pairs.size(); ++i) {
            benchmark::DoNotOptimize(glm::slerp(pairs[i].first, pairs[i].second, fractions[i]));
        }
    }
    state.SetItemsProcessed(state.iterations() * kBlendPairs);
}
BENCHMARK(BM_GlmSlerp);

} // namespace

BENCHMARK_MAIN();
