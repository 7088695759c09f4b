// Particle effects at 1,000 and 10,000 live particles: one update under each
// sort mode, with turbulence off and on; and the sorted insertion the effects
// use against appending and std::stable_sort of the same particles each frame.
#include "NullTextureBatch.h"
#include "ParticleDefinitionTable.h"
#include "ParticleEffect.h"
#include "PhysicalTexture.h"
#include "Random.h"
#include "Texture.h"
#include "TextureSet.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// Builds a looping emitter from generated XML, runs it until its population is steady, then times
// updates or draws of that one effect. The ordering benchmark leaves the effect classes out and
// keeps bare ages and lifetimes in a vector, so that insertion and sorting are measured without
// the simulation around them. The filling happens before the timed loop in each case, so the
// numbers describe a settled population. The effect benchmarks create the global random generator
// with a fixed seed before they build the effect, so the setup starts from the same state each
// run.
constexpr float kBenchStep = 0.01f;

// The optional random text becomes a nested parameter named Random inside the parameter it belongs
// to; a null pointer leaves the nested block out. The pieces are joined as they are, without XML
// escaping, so names and values must not contain markup characters.
std::string BenchParameter(const char* name, const std::string& value, const char* random = nullptr)
{
    std::string text = std::string("<Parameter><Name>") + name + "</Name><Value>" + value + "</Value>";
    if (random) {
        text += std::string("<Parameters><Parameter><Name>Random</Name><Value>") + random +
                "</Value></Parameter></Parameters>";
    }
    return text + "</Parameter>";
}

// An emitter that keeps about count particles alive: count per second, each
// living about a second, emitting the 100 an update allows at 0.01 s steps.
std::shared_ptr<zov::ParticleEffect> MakeBenchEffect(int count, int sortMode, bool turbulence)
{
    const std::string text =
        "<Effects><ParticleEffect><Name>bench</Name><Declaration>Emitter</Declaration><Parameters>" +
        BenchParameter("Texture", "dot") + BenchParameter("EmitterLoop", "1") +
        BenchParameter("EmitterSpawnRate", std::to_string(count)) + BenchParameter("ParticleLife", "1", "0.3") +
        BenchParameter("SortMode", std::to_string(sortMode)) + BenchParameter("ParticleGravityScale", "1") +
        BenchParameter("ParticleTurbulenceStrength", turbulence ? "0.5" : "0") +
        "</Parameters></ParticleEffect></Effects>";
    pugi::xml_document document;
    document.load_string(text.c_str());
    auto table = std::make_shared<zov::ParticleDefinitionTable>();
    table->Read(document.document_element());
    auto textures = std::make_shared<zov::TextureSet>();
    // The name must match the Texture parameter of the definition above, "dot", for the effect to
    // find it in this set.
    textures->Add(
        zov::const_string_range(std::string_view("dot")),
        zov::Texture(std::make_shared<zov::PhysicalTexture>(), zov::fpRect(0, 0, 8, 8), zov::const_string_range()));
    auto effect = std::make_shared<zov::ParticleEffect>(table, table->GetDefinition(zov::InternString("bench")),
                                                        nullptr, textures, nullptr);
    effect->Start();
    effect->GetCommon().gravity = zov::fpVector2(0, 1);
    // Fill up to the steady state.
    for (int i = 0; i < 150 + count / 100; ++i) {
        // This takes 160 steps (1.6 s) for 1,000 particles and 250 steps (2.5 s) for 10,000, both
        // longer than the second or so a particle lives, so that deaths balance births before
        // timing starts.
        effect->Update(kBenchStep);
    }
    return effect;
}

void BM_ParticleUpdate(benchmark::State& state)
{
    zov::CreateGlobalRandom(99);
    const auto effect =
        MakeBenchEffect(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), state.range(2) != 0);
    size_t particles = 0;
    for (auto _ : state) {
        effect->Update(kBenchStep);
        // The population wavers from step to step, so the live count is summed after each update.
        // The sum gives the average reported below and makes the item rate count particles instead
        // of updates.
        particles += effect->GetParticles().size();
    }
    state.counters["particles"] = static_cast<double>(particles) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(static_cast<int64_t>(particles));
    zov::DestroyGlobalRandom();
}
// Two counts, three sort modes and two turbulence settings give twelve runs.
BENCHMARK(BM_ParticleUpdate)
    ->ArgNames({"count", "sort", "turbulence"})
    ->ArgsProduct({{1000, 10000}, {0, 1, 2}, {0, 1}});

void BM_ParticleDraw(benchmark::State& state)
{
    zov::CreateGlobalRandom(99);
    const auto effect = MakeBenchEffect(static_cast<int>(state.range(0)), 0, false);
    zov::NullTextureBatch batch(100000);
    for (auto _ : state) {
        batch.Begin(zov::kBlendAlpha, nullptr, zov::Matrix4::Identity());
        effect->Draw(batch);
        batch.Flush();
    }
    // Nothing updates the effect inside the loop, so its particle count is the same for each frame
    // and can be multiplied by the iterations.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * effect->GetParticles().size()));
    zov::DestroyGlobalRandom();
}
BENCHMARK(BM_ParticleDraw)->Arg(1000)->Arg(10000);

// The bare bookkeeping of a sorted effect: each frame the particles age, the
// dead leave in order and count / 100 newcomers arrive.
struct BenchParticle
{
    float age;
    float lifetime;
};

template <bool kStableSort>
void BM_ParticleOrdering(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    zov::Random random(5, 7);
    std::vector<BenchParticle> particles;
    // One frame of bookkeeping, used both to fill the vector and as the timed work. With 1,000
    // particles, 10 arrive per 0.01 s step, and with a mean life of 1 s about 1,000 stay alive.
    const auto step = [&] {
        for (BenchParticle& p : particles) {
            p.age += kBenchStep;
        }
        // remove_if keeps the survivors in their relative order, which the insertion variant
        // relies on because it never sorts.
        particles.erase(std::remove_if(particles.begin(), particles.end(),
                                       [](const BenchParticle& p) { return p.age >= p.lifetime; }),
                        particles.end());
        for (int i = 0; i < count / 100; ++i) {
            const BenchParticle born{0.0f, random.NextFloatRange(0.7f, 1.3f)};
            if constexpr (kStableSort) {
                particles.push_back(born);
            } else {
                // Sort mode 2: before the first particle younger than the newcomer's life.
                const auto at = std::find_if(particles.begin(), particles.end(),
                                             [&](const BenchParticle& p) { return p.age < born.lifetime; });
                // A newcomer with a life of 0.9 goes before the 0.8 in ages 1.1, 0.95, 0.8. When
                // the search finds nothing, which includes an empty vector, it goes to the front.
                particles.insert(at == particles.end() ? particles.begin() : at, born);
            }
        }
        if constexpr (kStableSort) {
            // Newcomers of age 0 were appended and move to the front here; those born in the same
            // step have equal ages, and stability keeps their arrival order.
            std::stable_sort(particles.begin(), particles.end(),
                             [](const BenchParticle& a, const BenchParticle& b) { return a.age < b.age; });
        }
    };
    // 200 steps are 2 s, past the longest life of 1.3 s, so the vector has reached its steady
    // size.
    for (int i = 0; i < 200; ++i) {
        step();
    }
    for (auto _ : state) {
        step();
        benchmark::DoNotOptimize(particles.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * particles.size()));
}
BENCHMARK_TEMPLATE(BM_ParticleOrdering, false)->Name("BM_SortedInsertion")->Arg(1000)->Arg(10000);
BENCHMARK_TEMPLATE(BM_ParticleOrdering, true)->Name("BM_StableSortEachFrame")->Arg(1000)->Arg(10000);

} // namespace

BENCHMARK_MAIN();
