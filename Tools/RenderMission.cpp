// Renders the sample's first encounter, seeded, with ambient occlusion off and then on,
// through the Game's frame on the GL back ends into an offscreen 1280 x 720 target, and
// writes each frame as a PNG. For each it prints the world renderer's draw list (kind,
// depth, order, sequence, environment per item, and a count per kind) and the GL work of
// the frame (draw calls, state changes, state calls, uploads), for a check by hand.
// Needs a display: run it under xvfb-run.
//
//   render_mission [--seed N] [--updates N] [--out DIR] [--busy]
//
// --busy fills the ship as the world renderer's frame benchmark does (30 actors, 200
// objects, 20 projectiles, 2,000 decorations).

#include "BusySampleMission.h"
#include "DrawItem.h"
#include "GLLightOverlayDevice.h"
#include "GLRenderState.h"
#include "GLTestContext.h"
#include "GLTestTarget.h"
#include "GLTextureDevice.h"
#include "PrimitiveBatch.h"
#include "QuadBatch.h"
#include "RenderContext.h"
#include "RenderCounters.h"
#include "RgbImage.h"
#include "SampleGameHost.h"
#include "ScreenLayout.h"
#include "ScreenTable.h"
#include "SettingsHandler.h"
#include "VisualizerAccess.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using namespace zov;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

const char* KindName(DrawItemKind kind)
{
    static const std::array<const char*, 10> names = {"tile_layer", "light_quads", "decoration",    "sprite",
                                                      "character",  "particles",   "hull",          "light_map",
                                                      "trail",      "shield_beam"};
    const auto index = static_cast<size_t>(kind);
    return index < names.size() ? names[index] : "?";
}

void PrintDrawList(const Visualizer& visualizer)
{
    const std::vector<DrawItem>& items = test::VisualizerAccess::GetDrawList(visualizer);
    std::array<int, 10> perKind{};
    std::printf("draw list: %zu items\n", items.size());
    for (const DrawItem& item : items) {
        std::printf("  %-11s z %9.2f order %8d sequence %5d environment %3u\n", KindName(item.kind), item.z,
                    item.order, item.sequence, static_cast<unsigned>(item.environment));
        if (static_cast<size_t>(item.kind) < perKind.size()) {
            ++perKind[static_cast<size_t>(item.kind)];
        }
    }
    std::printf("per kind:");
    for (size_t kind = 0; kind < perKind.size(); ++kind) {
        std::printf(" %s %d", KindName(static_cast<DrawItemKind>(kind)), perKind[kind]);
    }
    std::printf("\nlight effects %zu, light trails %zu, bar objects %zu, bar actors %zu\n",
                test::VisualizerAccess::GetFrameLightEffects(visualizer).size(),
                test::VisualizerAccess::GetFrameLightTrails(visualizer).size(),
                test::VisualizerAccess::GetFrameBarObjects(visualizer).size(),
                test::VisualizerAccess::GetFrameBarActors(visualizer).size());
}

bool WriteFrame(const test::GLTestImage& image, const std::filesystem::path& path)
{
    tools::Image out;
    out.width = image.width;
    out.height = image.height;
    out.rgb.resize(static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 3);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const uint8_t* pixel = image.At(x, y);
            out.Set(x, y, (uint32_t{pixel[0]} << 16) | (uint32_t{pixel[1]} << 8) | pixel[2]);
        }
    }
    return tools::WritePng(out, path.string());
}

// One seeded run with the setting as given: the frame after the updates, drawn, printed
// and written. False when something could not be made.
bool RenderOnce(test::SampleGameHost& host, uint32_t seed, int updates, bool ambientOcclusion, bool busy,
                const std::filesystem::path& out)
{
    SettingsHandler::GetInstance()->SetValue("Visualizer.EnableAO", int32_t{ambientOcclusion ? 1 : 0});
    test::BusySampleMission mission(host, seed, busy);
    if (!mission.IsReady()) {
        std::fprintf(stderr, "render_mission: the encounter %s did not start\n", test::BusySampleMission::kEncounter);
        return false;
    }
    for (int i = 0; i < updates; ++i) {
        mission.Step();
    }
    test::GLTestTarget target(kWidth, kHeight);
    if (!target.IsValid()) {
        std::fprintf(stderr, "render_mission: no target: %s\n", target.GetError().c_str());
        return false;
    }
    QuadBatch quads(8191);
    PrimitiveBatch primitives;
    RenderContext context;
    context.screenIndex = 0;
    context.dt = 1.0f / 60.0f;
    context.quads = &quads;
    context.primitives = &primitives;
    // The late update leaves the light map or the depth target bound: the frame's
    // target is bound again before the render, as a frame must.
    ResetRenderCounters();
    mission.GetGame().PreRender(context, 0.5f);
    target.Bind();
    GetGLRenderState()->ClearColorAndDepth();
    mission.GetGame().Render(context);
    const RenderCounters counters = GetRenderCounters();
    target.Bind();
    const test::GLTestImage image = target.Read();
    test::GLTestTarget::Unbind();

    const char* name = ambientOcclusion ? "mission_ao_on.png" : "mission_ao_off.png";
    std::printf("== ambient occlusion %s, seed %u, %d updates ==\n", ambientOcclusion ? "on" : "off", seed, updates);
    PrintDrawList(mission.GetVisualizer());
    std::printf("gl: draw calls %llu, state changes %llu, state calls %llu, buffer uploads %llu, bytes %llu\n",
                static_cast<unsigned long long>(counters.drawCalls),
                static_cast<unsigned long long>(counters.stateChanges),
                static_cast<unsigned long long>(counters.stateCalls),
                static_cast<unsigned long long>(counters.bufferUploads),
                static_cast<unsigned long long>(counters.bytesUploaded));
    const std::filesystem::path path = out / name;
    if (!WriteFrame(image, path)) {
        std::fprintf(stderr, "render_mission: cannot write %s\n", path.string().c_str());
        return false;
    }
    std::printf("image: %s\n", path.string().c_str());
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    uint32_t seed = 1;
    // Past the boarding's opening letterbox, so the boarded ship is in view.
    int updates = 900;
    bool busy = false;
    std::filesystem::path out = ".";
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--seed") == 0 && hasValue) {
            seed = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10));
        } else if (std::strcmp(argv[i], "--updates") == 0 && hasValue) {
            updates = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--out") == 0 && hasValue) {
            out = argv[++i];
        } else if (std::strcmp(argv[i], "--busy") == 0) {
            busy = true;
        } else {
            std::fprintf(stderr, "usage: render_mission [--seed N] [--updates N] [--out DIR] [--busy]\n");
            return 2;
        }
    }
    std::filesystem::create_directories(out);
    test::GLTestContext gl(kWidth, kHeight);
    if (!gl.IsValid()) {
        std::fprintf(stderr, "render_mission: no GL context (run under xvfb-run): %s\n", gl.GetError().c_str());
        return 1;
    }
    PlatformBackends backends;
    backends.m_createQuadBatch = [](int maxQuads) { return std::make_unique<QuadBatch>(maxQuads); };
    backends.m_createPrimitiveBatch = [] { return std::make_unique<PrimitiveBatch>(); };
    backends.m_textureDevice = GetGLTextureDevice();
    backends.m_renderState = GetGLRenderState();
    backends.m_lightOverlayDevice = GetGLLightOverlayDevice();
    test::SampleGameHost host("render_mission", std::move(backends));
    SetScreenCount(1);
    ScreenLayout& layout = GetMutableScreenLayout(0);
    layout.SetTarget(iVector2(kWidth, kHeight), iRect{0, 0, kWidth, kHeight});
    layout.SetVirtualSize(fpVector2(1920.0f, 1080.0f), 4, 1.0f);
    bool ok = true;
    for (const bool ambientOcclusion : {false, true}) {
        ok = RenderOnce(host, seed, updates, ambientOcclusion, busy, out) && ok;
    }
    host.run.Stop();
    return ok ? 0 : 1;
}
