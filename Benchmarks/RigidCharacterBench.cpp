// Rigid characters: reading a 2 MB character file against memcpy of the same
// bytes, and characters of 30 bones with 3 playing tracks updated and drawn
// into a counting batch, per millisecond.
#include "AnimationPlayer.h"
#include "NullTextureBatch.h"
#include "PhysicalTexture.h"
#include "RigidCharacter.h"
#include "RigidCharacterDefinition.h"
#include "TextureSampling.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kBenchBones = 30;
constexpr int kBenchQuads = 24;

// Copies the value's bytes as they lie in memory, so the file takes the byte order of the machine
// that builds it.
void PutU16(std::string& out, uint16_t v)
{
    out.append(reinterpret_cast<const char*>(&v), 2);
}

void PutFloat(std::string& out, float v)
{
    out.append(reinterpret_cast<const char*>(&v), 4);
}

// The 16-bit length goes before the characters, without a terminator, so a text may hold at most
// 65535 bytes.
void PutText(std::string& out, const std::string& text)
{
    PutU16(out, static_cast<uint16_t>(text.size()));
    out += text;
}

// Eight header bytes precede the payload: three of tag, one of version, four of size. The two-byte
// EMP chunk thus takes ten bytes.
void PutChunk(std::string& out, const char* tag, uint8_t version, const std::string& payload)
{
    out.append(tag, 3);
    out += static_cast<char>(version);
    const uint32_t size = static_cast<uint32_t>(payload.size());
    out.append(reinterpret_cast<const char*>(&size), 4);
    out += payload;
}

// 30 bones in a tree, 24 quads, pools of pool entries and animations x keys keys.
std::string MakeBenchCharacter(int animations, int keys, int pool)
{
    // Each section is gathered in its own string first, because a chunk's size is written ahead of
    // its payload.
    std::string tex, bon, qua, tra, act;
    PutU16(tex, 1);
    PutText(tex, "part");
    PutU16(bon, kBenchBones);
    for (int b = 0; b < kBenchBones; ++b) {
        PutU16(bon, static_cast<uint16_t>(b == 0 ? 0 : (b - 1) / 2));
        PutText(bon, "bone" + std::to_string(b));
    }
    PutU16(qua, kBenchQuads);
    for (int q = 0; q < kBenchQuads; ++q) {
        PutU16(qua, static_cast<uint16_t>(q + 1));
        PutU16(qua, 0);
        PutText(qua, "part" + std::to_string(q) + ".png");
        // A 3x3 identity matrix followed by the offset (4, 0, 0).
        for (float v : {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 4.0f, 0.0f, 0.0f}) {
            PutFloat(qua, v);
        }
    }
    // Two counts, one for the translations and one for the matrices, in the order the loops below
    // write them. The pool must be 1 to 65535: it is stored in 16 bits and later used as a
    // divisor.
    PutU16(tra, static_cast<uint16_t>(pool));
    PutU16(tra, static_cast<uint16_t>(pool));
    for (int i = 0; i < pool; ++i) {
        for (float v : {float(i % 17), float(i % 5) - 2.0f, 0.0f}) {
            PutFloat(tra, v);
        }
    }
    for (int i = 0; i < pool; ++i) {
        // Entry i is a rotation about z by i thousandths of a radian, so neighbouring entries
        // differ slightly.
        const float a = 0.001f * float(i);
        for (float v : {std::cos(a), std::sin(a), 0.0f, -std::sin(a), std::cos(a), 0.0f, 0.0f, 0.0f, 1.0f}) {
            PutFloat(tra, v);
        }
    }
    PutU16(act, static_cast<uint16_t>(animations));
    uint32_t n = 0;
    for (int a = 0; a < animations; ++a) {
        PutText(act, "anim" + std::to_string(a));
        PutU16(act, static_cast<uint16_t>(keys));
        for (int k = 0; k < keys; ++k) {
            for (int b = 0; b < kBenchBones; ++b, ++n) {
                // Multiplying by large primes scatters the indices, so successive bones don't walk
                // the pool in order. With a pool of 30000, n = 1 picks 7919 and 14729. The second
                // product can wrap around 32 bits, but the modulo comes afterwards and keeps the
                // index below the pool size.
                PutU16(act, static_cast<uint16_t>(n * 7919u % uint32_t(pool)));
                PutU16(act, static_cast<uint16_t>(n * 104729u % uint32_t(pool)));
            }
            for (int p = 0; p < kBenchQuads; ++p) {
                // Two or three of the 24 flags are set in each key, and the pattern shifts by one
                // quad from key to key.
                act += static_cast<char>((k + p) % 9 == 0 ? 1 : 0);
            }
            // Keys 5, 15, 25 and so on carry "step". The others still write the two length bytes
            // of an empty text.
            PutText(act, k % 10 == 5 ? "step" : "");
        }
    }
    std::string file;
    PutChunk(file, "IRC", 0, "");
    PutChunk(file, "HEA", 0, std::string(1, char(30)));
    PutChunk(file, "TEX", 0, tex);
    PutChunk(file, "BON", 0, bon);
    PutChunk(file, "QUA", 1, qua);
    PutChunk(file, "EMP", 0, std::string(2, '\0'));
    PutChunk(file, "TRA", 0, tra);
    PutChunk(file, "ACT", 4, act);
    return file;
}

const std::string& BenchFile()
{
    // Built once on first use and shared, so loading and memcpy handle the same bytes. The pool
    // takes most of them: 30000 entries of 48 bytes are 1,440,000, while the 2400 keys add about
    // 350,000.
    static const std::string file = MakeBenchCharacter(20, 120, 30000);
    return file;
}

void BM_IrcLoad(benchmark::State& state)
{
    const std::string& file = BenchFile();
    for (auto _ : state) {
        // A fresh definition per iteration, so its construction and destruction are timed along
        // with the load.
        zov::RigidCharacterDefinition definition;
        definition.LoadFromMemory("Characters/bench.irc", reinterpret_cast<const uint8_t*>(file.data()), file.size(),
                                  nullptr);
        if (!definition.IsLoaded()) {
            // SkipWithError only marks the run as failed; the break is what leaves the loop.
            state.SkipWithError("the bench file did not load");
            break;
        }
        benchmark::DoNotOptimize(definition.GetData().keys.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file.size()));
}
BENCHMARK(BM_IrcLoad)->Unit(benchmark::kMillisecond);

void BM_IrcMemcpy(benchmark::State& state)
{
    const std::string& file = BenchFile();
    std::vector<char> copy(file.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), file.data(), file.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file.size()));
}
BENCHMARK(BM_IrcMemcpy)->Unit(benchmark::kMillisecond);

// Update and draw of characters with three looping tracks on three layers,
// the top two fading, so that every bone is blended three times.
void BM_CharacterUpdateDraw(benchmark::State& state)
{
    const std::string file = MakeBenchCharacter(3, 60, 2000);
    auto loaded = std::make_shared<zov::RigidCharacterDefinition>();
    loaded->LoadFromMemory("Characters/bench.irc", reinterpret_cast<const uint8_t*>(file.data()), file.size(), nullptr);
    // The data is edited in a local object: texture 0, the only one in the file, is replaced by
    // one made in memory. The result goes into a second definition, which all the characters
    // share.
    zov::RigidCharacterData data = loaded->GetData();
    data.textures[0] =
        zov::Texture(std::make_shared<zov::PhysicalTexture>("part", zov::fpVector2(8.0f, 8.0f), zov::iVector2(8, 8),
                                                            zov::fpVector2(0.125f, 0.125f), 4, zov::TextureSampling()));
    auto definition = std::make_shared<zov::RigidCharacterDefinition>();
    definition->Assign(std::move(data));

    const int count = static_cast<int>(state.range(0));
    std::vector<std::unique_ptr<zov::RigidCharacter>> characters;
    for (int i = 0; i < count; ++i) {
        auto& character = characters.emplace_back(std::make_unique<zov::RigidCharacter>(definition));
        character->position = zov::fpVector3(float(i), 0.0f, 0.0f);
        for (uint32_t layer = 0; layer < 3; ++layer) {
            zov::AnimationPlayRequest request;
            request.name = "anim" + std::to_string(layer);
            request.layer = layer;
            request.mode = zov::AnimationPlayMode::Loop;
            // Start times run from 0 to 0.6 in steps of 0.1, so the characters don't all play in
            // step: number 10 starts at 0.3.
            request.startTime = 0.1f * float(i % 7);
            request.weight = layer == 0 ? 1.0f : 0.5f;
            character->player.Play(request);
        }
    }
    zov::NullTextureBatch batch(2047);
    for (auto _ : state) {
        for (auto& character : characters) {
            character->Update(1.0f / 60.0f);
            // Begin and Flush enclose each character, not the whole crowd, so their cost is
            // counted once per character.
            batch.Begin(zov::kBlendAlpha, nullptr, zov::Matrix4::Identity());
            character->Draw(batch);
            batch.Flush();
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * count);
}
BENCHMARK(BM_CharacterUpdateDraw)->Arg(100)->Unit(benchmark::kMillisecond);

} // namespace
