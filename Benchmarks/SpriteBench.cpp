// Sprite-set loading against a plain memcpy of the same bytes, and a 500-sprite
// tree updated (every sprite dirty, then nothing changed) and drawn into the
// CPU side of the frame's quad batch, against the same number of affine
// products with glm::mat4: the cost of the tree walk over the bare math.
#include "GenericBatch.h"
#include "PhysicalTexture.h"
#include "QuadBatch.h"
#include "SpriteManager.h"
#include "SpriteSet.h"
#include "SpriteSetBytes.h"
#include "TextureSet.h"

#include <benchmark/benchmark.h>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace zov {
namespace {

// Times the parsing of a large encoded sprite set, and the updating and drawing of a sprite tree,
// each beside a cheaper reference. Parse and memcpy read the same buffer, encoded once, so their
// byte rates compare directly. The update and draw benchmarks each get their tree from one static
// manager and bring it up to date before timing starts. The glm benchmark shares no data with them
// but repeats the tree's parent-child pattern and reports the same 500 items per pass.
constexpr int kBenchBranches = 20;
constexpr int kBenchLeavesPerBranch = 24; // 20 + 20 x 24 = 500 sprites below the root

// About 5 MB: definitions of ten placements with four keys each, and a marker.
const std::vector<uint8_t>& LargeSpriteSetBytes()
{
    // Encoded once, on the first call. The benchmarks fetch the buffer before their loops, so the
    // encoding is not timed.
    static const std::vector<uint8_t> bytes = [] {
        test::SpriteSetDesc desc;
        desc.definitions.push_back({.name = "leaf", .texture = "leaf"});
        // The leaf already counts as one definition, so the loop adds 2599 more, def_0 to
        // def_2598, holding 25990 placements and 103960 keys.
        for (int d = 0; desc.definitions.size() < 2600; ++d) {
            test::SpriteDefinitionDesc def{.name = "def_" + std::to_string(d), .frameCount = 40};
            for (int p = 0; p < 10; ++p) {
                test::SpritePlacementDesc placement{.instance = "child_" + std::to_string(p), .definition = "leaf"};
                placement.first = 0;
                placement.last = 39;
                for (int k = 0; k < 4; ++k) {
                    // The four keys cover frames 0 to 9, 10 to 19, 20 to 29 and 30 to 39, which
                    // fills the placement's range without gaps or overlaps.
                    placement.keys.push_back(
                        {.first = uint16_t(k * 10), .last = uint16_t(k * 10 + 9), .x = float(k), .rotation = 0.1f * k});
                }
                def.placements.push_back(placement);
            }
            def.labels = {{0, "intro"}, {20, "loop"}};
            def.markers = {{.name = "bounds", .type = 3, .keys = {{.last = 39}}, .points = {0, 0, 10, 0, 10, 10}}};
            desc.definitions.push_back(def);
        }
        return test::SpriteSetWriter::Encode(desc);
    }();
    return bytes;
}

void BM_SpriteSetParse(benchmark::State& state)
{
    const std::vector<uint8_t>& bytes = LargeSpriteSetBytes();
    for (auto _ : state) {
        // The set goes out of scope at the end of each pass, so releasing it is part of the
        // measured time.
        auto set = SpriteSet::Parse(bytes.data(), bytes.size(), "bench", nullptr);
        benchmark::DoNotOptimize(set.get());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_SpriteSetParse)->Unit(benchmark::kMillisecond);

void BM_SpriteSetMemcpy(benchmark::State& state)
{
    const std::vector<uint8_t>& bytes = LargeSpriteSetBytes();
    // Allocated ahead of the loop, so that only the copying is timed.
    std::vector<uint8_t> copy(bytes.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), bytes.data(), bytes.size());
        // Makes the compiler assume the copy is read, so it cannot drop the repeated memcpy.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_SpriteSetMemcpy)->Unit(benchmark::kMillisecond);

// The CPU work of the frame's quad batch, emptied instead of uploaded.
class SpriteBenchBatch : public GenericBatch<Quad<CommonBatchVertexFormat>, true>
{
    using Base = GenericBatch<Quad<CommonBatchVertexFormat>, true>;

public:
    SpriteBenchBatch() : Base(2047, 0.0f) {}
    void Begin(BlendMode, ITextureEffect*, const Matrix4&) override {}
    void Flush() override {}
    // Flush does nothing here, so the draw loop has to call this after each tree to start the next
    // one from an empty pass.
    void Reset() { this->ResetPass(); }
};

SpritePtr MakeBenchTree()
{
    // The set is encoded and parsed only on the first call; later calls just ask the manager for
    // another tree.
    static std::shared_ptr<SpriteManager> manager = [] {
        test::SpriteDefinitionDesc leaf{.name = "leaf", .texture = "leaf"};
        test::SpriteDefinitionDesc branch{.name = "branch", .texture = "leaf"};
        for (int i = 0; i < kBenchLeavesPerBranch; ++i) {
            // 24 turned leaves per branch, under branches stretched by 1.5, so the world matrices
            // hold more than a translation.
            branch.placements.push_back(
                {.instance = "l", .definition = "leaf", .keys = {{.last = 9}}, .x = float(i), .rotation = 0.2f});
        }
        test::SpriteDefinitionDesc tree{.name = "tree"};
        for (int i = 0; i < kBenchBranches; ++i) {
            tree.placements.push_back(
                {.instance = "b", .definition = "branch", .keys = {{.last = 9}}, .x = float(i * 30), .scaleX = 1.5f});
        }
        const std::vector<uint8_t> bytes = test::SpriteSetWriter::Encode({.definitions = {tree, branch, leaf}});
        static const std::string kLeafName = "leaf";
        auto textures = std::make_unique<TextureSet>();
        // The name has to equal the texture name in the leaf and branch definitions. The texture
        // set must be filled before it is moved into Parse.
        textures->Add(kLeafName,
                      Texture(std::make_shared<PhysicalTexture>("bench", fpVector2(32, 32), iVector2(32, 32),
                                                                fpVector2(1.0f / 32, 1.0f / 32), 4, TextureSampling()),
                              fpRect{0, 0, 16, 16}, kLeafName));
        auto made = std::make_shared<SpriteManager>();
        made->Assign(SpriteSet::Parse(bytes.data(), bytes.size(), "bench", std::move(textures)));
        return made;
    }();
    return manager->CreateSprite("tree");
}

// Argument 1: every sprite recomputes (the root moved); 0: nothing changed.
void BM_SpriteTreeUpdate(benchmark::State& state)
{
    SpritePtr tree = MakeBenchTree();
    // Brings the tree up to date first, so the clean case does not pay for the initial computation
    // in its first pass.
    tree->UpdateAll(0.0f);
    const bool dirty = state.range(0) != 0;
    float x = 0.0f;
    for (auto _ : state) {
        if (dirty) {
            // position is a plain field and writing it marks nothing, so the dirty flag has to be
            // set by hand. Moving the root is enough to reach the whole tree.
            tree->position.x = (x += 1.0f);
            tree->dirty = true;
        }
        tree->Update(0.016f);
        benchmark::DoNotOptimize(tree->worldTransform);
    }
    // 20 branches and 480 leaves; the root is not counted.
    state.SetItemsProcessed(int64_t(state.iterations()) * 500);
}
BENCHMARK(BM_SpriteTreeUpdate)->ArgName("dirty")->Arg(1)->Arg(0);

void BM_SpriteTreeDraw(benchmark::State& state)
{
    SpritePtr tree = MakeBenchTree();
    tree->UpdateAll(0.0f);
    SpriteBenchBatch batch;
    // Drawing through the interface keeps the virtual calls a real frame would make.
    ITextureBatch& target = batch;
    for (auto _ : state) {
        tree->Draw(target);
        // Read before the reset, while the count still reflects this tree.
        benchmark::DoNotOptimize(batch.GetCount());
        batch.Reset();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 500);
}
BENCHMARK(BM_SpriteTreeDraw);

// The bare math of a dirty update: 500 local matrices times their parent's.
void BM_GlmAffineProducts(benchmark::State& state)
{
    std::vector<glm::mat4> locals(500);
    std::vector<glm::mat4> worlds(500);
    for (size_t i = 0; i < locals.size(); ++i) {
        locals[i] = glm::rotate(glm::translate(glm::mat4(1.0f), glm::vec3(float(i), 2.0f, 0.0f)), 0.2f,
                                glm::vec3(0.0f, 0.0f, 1.0f));
    }
    glm::mat4 root(1.0f);
    for (auto _ : state) {
        // The root moves on each pass, so the products cannot be computed once and reused.
        root[3][0] += 1.0f;
        for (size_t i = 0; i < locals.size(); ++i) {
            // The first 20 entries act as branches under the root and the other 480 as leaves, 24
            // to a branch. Entry 47 takes worlds[7] as its parent, which this pass has already
            // computed because parents have the lower indices.
            worlds[i] = (i < kBenchBranches ? root : worlds[i % kBenchBranches]) * locals[i];
        }
        benchmark::DoNotOptimize(worlds.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 500);
}
BENCHMARK(BM_GlmAffineProducts);

} // namespace
} // namespace zov
