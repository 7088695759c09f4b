/*
 * Times single draws from zov::Random beside the standard mt19937 engine, as raw integers, bounded
 * integers and floats. Each case sets up its generator from fixed seeds before its loop, which
 * keeps the setup out of the measured time. DoNotOptimize takes each drawn value, because the
 * compiler could otherwise drop a draw that nobody reads.
 */
#include "Random.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

void BM_RandomNextUInt(benchmark::State& state)
{
    zov::Random random(12345, 67890);
    for (auto _ : state) {
        benchmark::DoNotOptimize(random.NextUInt());
    }
}
BENCHMARK(BM_RandomNextUInt);

// The program-wide generator takes each step with a compare-and-swap.
void BM_GlobalRandomNextUInt(benchmark::State& state)
{
    // The global generator has to exist before its pointer is fetched, and it lives until the loop
    // is over.
    zov::CreateGlobalRandom(12345);
    zov::Random* random = zov::GetGlobalRandom();
    for (auto _ : state) {
        benchmark::DoNotOptimize(random->NextUInt());
    }
    zov::DestroyGlobalRandom();
}
BENCHMARK(BM_GlobalRandomNextUInt);

void BM_Mt19937(benchmark::State& state)
{
    std::mt19937 engine(12345);
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine());
    }
}
BENCHMARK(BM_Mt19937);

void BM_RandomNextInt(benchmark::State& state)
{
    zov::Random random(12345, 67890);
    for (auto _ : state) {
        benchmark::DoNotOptimize(random.NextInt(1000));
    }
}
BENCHMARK(BM_RandomNextInt);

void BM_Mt19937UniformInt(benchmark::State& state)
{
    std::mt19937 engine(12345);
    // Both bounds are inclusive, so 0 to 999 gives 1000 possible values.
    std::uniform_int_distribution<int> distribution(0, 999);
    for (auto _ : state) {
        benchmark::DoNotOptimize(distribution(engine));
    }
}
BENCHMARK(BM_Mt19937UniformInt);

void BM_RandomNextFloat(benchmark::State& state)
{
    zov::Random random(12345, 67890);
    for (auto _ : state) {
        benchmark::DoNotOptimize(random.NextFloat());
    }
}
BENCHMARK(BM_RandomNextFloat);

void BM_Mt19937UniformFloat(benchmark::State& state)
{
    std::mt19937 engine(12345);
    std::uniform_real_distribution<float> distribution(0.0f, 1.0f);
    for (auto _ : state) {
        benchmark::DoNotOptimize(distribution(engine));
    }
}
BENCHMARK(BM_Mt19937UniformFloat);

} // namespace
