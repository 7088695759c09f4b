// Frames of the front end drawn in perspective into a 1920 x 1080 target, GL work
// finished each frame: one cutscene frame of a 300-sprite scene, and one frame of the
// shipped "default" backdrop (a tiled and a covering layer, the two particle effects of
// its dust, updated and drawn). Each reports its time per frame as a fraction of the
// 16.7 ms frame and the draw calls it issues. Needs a display (run under xvfb-run where
// there is none; Mesa then draws); skipped without one.

#include "AssetHandler.h"
#include "AssetTypes.h"
#include "BackdropDefinition.h"
#include "Camera.h"
#include "CutsceneDefinition.h"
#include "CutscenePlayer.h"
#include "DefinitionLoader.h"
#include "DynamicBackdrop.h"
#include "EffectDefinition.h"
#include "FileHandler.h"
#include "FrameTime.h"
#include "GLTestContext.h"
#include "Matrix4.h"
#include "MenuDefinition.h"
#include "NullTextureBatch.h"
#include "PngTestFile.h"
#include "PrimitiveBatch.h"
#include "QuadBatch.h"
#include "Random.h"
#include "RenderContext.h"
#include "RenderCounters.h"
#include "RenderTarget.h"
#include "ScreenLayout.h"
#include "ScreenTable.h"
#include "SpriteSetBytes.h"
#include "SystemComponents.h"
#include "ThreadInfo.h"
#include "VertexBufferPool.h"

#include <GL/glew.h>
#include <benchmark/benchmark.h>
#include <pugixml.hpp>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <forward_list>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zov {
namespace {

constexpr int kSceneSprites = 300;
constexpr double kFrameSeconds = 1.0 / 60.0;

void WriteFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The root and 299 boxes over four depths, spread over the view.
std::string SceneSet()
{
    using test::SpriteDefinitionDesc;
    SpriteDefinitionDesc box{.name = "img_box", .texture = "box", .offsetX = -8.0f, .offsetY = -8.0f};
    SpriteDefinitionDesc scene{.name = "scene", .frameCount = 120};
    for (int i = 0; i < kSceneSprites - 1; ++i) {
        const std::string name = "part" + std::to_string(i) + "__depth_" + std::to_string((i % 4) * 100);
        scene.placements.push_back({.instance = name,
                                    .definition = "img_box",
                                    .last = 119,
                                    .keys = {{.last = 119}},
                                    .x = static_cast<float>((i * 97) % 1800 - 900),
                                    .y = static_cast<float>((i * 53) % 1000 - 500),
                                    .scaleX = 4.0f,
                                    .scaleY = 4.0f});
    }
    const std::vector<uint8_t> bytes = test::SpriteSetWriter::Encode({.frameRate = 60.0f, .definitions = {scene, box}});
    return std::string(bytes.begin(), bytes.end());
}

// Loads a shipped definition file into a program table; the documents stay alive, as
// definitions may keep nodes of them.
void LoadShipped(DefinitionTableBase& table, const char* file)
{
    static std::forward_list<pugi::xml_document> documents;
    pugi::xml_document& document = documents.emplace_front();
    const std::filesystem::path path =
        std::filesystem::path(ZOV_SOURCE_DIR) / "Resources" / "Bundle" / "Definitions" / file;
    document.load_file(path.c_str());
    LoadDefinitionEntries(table, document.document_element(), file);
}

// What every frame here needs, set up once for the run: the GL context, a bundle of the
// run's own (the shipped shaders, texture rules, backdrop images and particles, and the
// cutscene's sprite set) and a 1920 x 1080 screen.
struct BenchBundle
{
    test::GLTestContext gl{64, 64};
    std::unique_ptr<AssetHandler> assets;
    std::unique_ptr<SystemComponents> components;

    // Null without an OpenGL context.
    static BenchBundle* Get()
    {
        static BenchBundle* instance = Create();
        return instance;
    }

private:
    static BenchBundle* Create()
    {
        auto bench = std::make_unique<BenchBundle>();
        if (!bench->gl.IsValid()) {
            return nullptr;
        }
        InitThreadInfo();
        const std::filesystem::path root =
            std::filesystem::temp_directory_path() / ("frame-bench-" + std::to_string(getpid()));
        const std::filesystem::path bundle = root / "Resources" / "Bundle";
        const std::filesystem::path source = std::filesystem::path(ZOV_SOURCE_DIR) / "Resources" / "Bundle";
        const auto copyOptions =
            std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing;
        std::filesystem::create_directories(bundle / "Definitions");
        std::filesystem::create_directories(bundle / "Effects");
        std::filesystem::copy(source / "Shaders", bundle / "Shaders", copyOptions);
        std::filesystem::copy(source / "Backdrops", bundle / "Backdrops", copyOptions);
        std::filesystem::copy(source / "Effects" / "Backdrops", bundle / "Effects" / "Backdrops", copyOptions);
        std::filesystem::copy(source / "Definitions" / "textures.xml", bundle / "Definitions" / "textures.xml",
                              copyOptions);
        WriteFile(bundle / "Atlases" / "atlases.map", "");
        WriteFile(bundle / "Cutscenes" / "bench" / "spriteset.dat", SceneSet());
        WriteFile(bundle / "Cutscenes" / "bench" / "atlas.lst", "atlases:\nbench\n");
        test::PngTestFile png;
        png.width = 16;
        png.height = 16;
        png.samples.assign(16 * 16 * 4, 0xC0);
        WriteFile(bundle / "Cutscenes" / "bench" / "bench.png", png.Build());
        WriteFile(bundle / "Cutscenes" / "bench" / "bench.txt", "box = 0 0 16 16\n");
        setenv("ZOV_RESOURCE_DIR", (root / "Resources").string().c_str(), 1);
        setenv("ZOV_USER_DIR", (root / "User").string().c_str(), 1);
        FileHandler::Init("Bundle");
        InitVertexBufferPool(1);
        RegisterAssetTypes();

        SetScreenCount(1);
        ScreenLayout& layout = GetMutableScreenLayout(0);
        layout.SetTarget(iVector2(1920, 1080), iRect(0, 0, 1920, 1080));
        layout.SetVirtualSize(fpVector2(1920.0f, 1080.0f), 1, 1.0f);

        bench->assets = std::make_unique<AssetHandler>();
        bench->components = std::make_unique<SystemComponents>(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                               bench->assets.get(), nullptr);
        return bench.release(); // lives for the whole run
    }
};

// The cutscene past its loading screen and fade in; null without an OpenGL context or
// when the scene did not load. Lives for the whole run.
CutscenePlayer* MakeScenePlayer()
{
    BenchBundle* shared = BenchBundle::Get();
    if (shared == nullptr) {
        return nullptr;
    }
    static DefinitionTable<CutsceneDefinition> table("CutsceneDefinitions", "CutsceneDefinition", "Name", "", 0);
    pugi::xml_document document;
    document.load_string("<Root><CutsceneDefinition><Name>bench</Name><SpriteSet>Cutscenes/bench</SpriteSet>"
                         "<Sprite>scene</Sprite></CutsceneDefinition></Root>");
    LoadDefinitionEntries(table, document.document_element(), "bench.xml");
    // Without the engine's queues the scene is prepared at once.
    auto player = std::make_unique<CutscenePlayer>(*shared->components, table.FindShared("bench"));
    FrameTime frame;
    frame.m_step = 0.05f;
    for (int i = 0; i < 30; ++i) {
        player->Update(frame);
    }
    return player->HasScene() ? player.release() : nullptr;
}

// The shipped menus' backdrop, its particles settled for two seconds; null without an
// OpenGL context or when the backdrop lacks its layers or effects. Lives for the whole run.
DynamicBackdrop* MakeBackdrop()
{
    BenchBundle* shared = BenchBundle::Get();
    if (shared == nullptr) {
        return nullptr;
    }
    CreateGlobalRandom(2026);
    LoadShipped(MenuDefinition::GetTable(), "menus.xml");
    LoadShipped(EffectDefinition::GetTable(), "effects.xml");
    LoadShipped(BackdropDefinition::GetTable(), "backdrops.xml");
    auto backdrop = std::make_unique<DynamicBackdrop>(*shared->assets, nullptr, true);
    backdrop->SetBackdrop("default");
    if (backdrop->GetLayers().empty() || backdrop->GetEffects().size() != 2) {
        return nullptr;
    }
    // A first drawing sizes the layers the effects are placed over.
    NullTextureBatch sizing(4096);
    RenderContext context;
    context.quads = &sizing;
    backdrop->Render(context);
    for (int i = 0; i < 120; ++i) {
        backdrop->Update(static_cast<float>(kFrameSeconds));
    }
    return backdrop.release();
}

// Draws frames into a 1920 x 1080 target, finishing the GL work of each, and reports
// the draw calls per frame and the time per frame over the 16.7 ms frame.
void RunFrames(benchmark::State& state, const std::function<void(RenderContext&)>& drawFrame)
{
    TextureSampling linear;
    RenderTarget target(iVector2(1920, 1080), 0, linear);
    target.Bind(true);
    QuadBatch quads(2047);
    PrimitiveBatch primitives;
    const Camera screen(Matrix4::Identity(), GetScreenLayout(0), true, -1024.0f, 1024.0f);
    quads.SetCamera(screen);
    primitives.SetCamera(screen);
    RenderContext context;
    context.quads = &quads;
    context.primitives = &primitives;
    ResetRenderCounters();
    for (auto _ : state) {
        drawFrame(context);
        RecycleVertexBuffers();
        glFinish();
    }
    const RenderCounters& counters = GetRenderCounters();
    const double frames = static_cast<double>(state.iterations());
    state.counters["drawCalls/frame"] = static_cast<double>(counters.drawCalls) / frames;
    // Seconds per frame over the 16.7 ms frame.
    state.counters["frameFraction"] =
        benchmark::Counter(kFrameSeconds, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void BM_CutsceneFrame_300Sprites(benchmark::State& state)
{
    static CutscenePlayer* player = MakeScenePlayer();
    if (player == nullptr) {
        state.SkipWithError("no OpenGL context or no scene");
        return;
    }
    RunFrames(state, [](RenderContext& context) { player->Render(context); });
}
BENCHMARK(BM_CutsceneFrame_300Sprites)->Unit(benchmark::kMillisecond);

void BM_BackdropFrame_Default(benchmark::State& state)
{
    static DynamicBackdrop* backdrop = MakeBackdrop();
    if (backdrop == nullptr) {
        state.SkipWithError("no OpenGL context or no backdrop");
        return;
    }
    RunFrames(state, [](RenderContext& context) {
        backdrop->Update(static_cast<float>(kFrameSeconds));
        backdrop->Render(context);
    });
}
BENCHMARK(BM_BackdropFrame_Default)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace zov
