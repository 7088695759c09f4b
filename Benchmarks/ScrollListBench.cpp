// One frame of a scrolling list of 200 labelled buttons: our toolkit's update
// and render of a sprite-built scroll area (quads into the frame batch, one
// flush, GL calls counted with RenderCounters) next to Dear ImGui building the
// same 200 buttons in a window and producing its draw lists (no rendering
// backend: ImGui's side stops at the vertex data a backend would upload).
// Our side needs a display (run under xvfb-run where there is none).

#include "Button.h"
#include "DynamicTexture.h"
#include "FileHandler.h"
#include "FocusNavigator.h"
#include "Font.h"
#include "FrameTime.h"
#include "GLTestContext.h"
#include "MenuItemDesc.h"
#include "MenuItemFactory.h"
#include "NullTextureBatch.h"
#include "QuadBatch.h"
#include "RenderContext.h"
#include "RenderCounters.h"
#include "ScreenLayout.h"
#include "ScreenTable.h"
#include "ScrollArea.h"
#include "SpriteManager.h"
#include "SpriteSet.h"
#include "SpriteSetBytes.h"
#include "TestFont.h"
#include "TextLayoutState.h"
#include "TextureSet.h"
#include "ThreadInfo.h"
#include "VertexBufferPool.h"

#include <benchmark/benchmark.h>
#include <imgui.h>

#include <GL/glew.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace zov {
namespace {

// Two of the three benchmarks share one scene, which is built at the first request and kept until
// the process ends; the third builds its own list in Dear ImGui. The scene makes a sprite set in
// memory, lets a ScrollArea create its buttons from it and gives them a font and labels. The first
// benchmark draws the list through a real QuadBatch, the second through a batch that only counts.
// Because the scene keeps its state, each run sets focus and scroll again before its loop.
constexpr int kListButtons = 200;
constexpr float kButtonHeight = 40.0f;
// Rows are 44 apart, so the last button starts at 199 * 44 = 8756 and ends at 8796, far beyond the
// 600 of the visible list.
constexpr float kButtonGap = 4.0f;
constexpr float kListWidth = 400.0f;
constexpr float kListHeight = 600.0f;

// A GL context, the shader files and a sprite-built list of buttons with the
// test font, made once for the whole run; null without a display.
struct ScrollListScene
{
    // Declared first, so the context exists before the members below and is destroyed after them
    // when Create gives up halfway.
    test::GLTestContext gl{1920, 1080};
    std::shared_ptr<SpriteManager> kit;
    std::shared_ptr<FontInternal> fontData;
    // The buttons get a plain pointer to this font, so the scene has to keep it alive.
    std::unique_ptr<Font> font;
    std::shared_ptr<ScrollArea> list;

    static ScrollListScene* Get()
    {
        // The result is kept even when it is null, so a failed setup is not tried again by the
        // next benchmark.
        static ScrollListScene* instance = Create();
        return instance;
    }

private:
    static ScrollListScene* Create()
    {
        auto scene = std::make_unique<ScrollListScene>();
        if (!scene->gl.IsValid()) {
            return nullptr;
        }
        // A directory set by the caller wins. Otherwise it is the Resources folder beside the one
        // that holds this source file.
        if (std::getenv("ZOV_RESOURCE_DIR") == nullptr) {
            const std::filesystem::path resources =
                std::filesystem::path(__FILE__).parent_path().parent_path() / "Resources";
            setenv("ZOV_RESOURCE_DIR", resources.string().c_str(), 1);
        }
        FileHandler::Init("Bundle");
        InitThreadInfo();
        InitVertexBufferPool(1);
        SetFontsLoading(false);
        SetScreenCount(1);
        ScreenLayout& layout = GetMutableScreenLayout(0);
        // Target and virtual size are equal, so the list's measures need no scaling to the screen.
        layout.SetTarget(iVector2(1920, 1080), iRect(0, 0, 1920, 1080));
        layout.SetVirtualSize(fpVector2(1920.0f, 1080.0f), 4, 1.0f);
        MenuItemFactory::RegisterDefaults();

        const std::vector<uint8_t> pixels(256 * 256 * 4, 200);
        // The button face and the font are both made from this one page, so going from a face to
        // its label needs no change of texture.
        Texture page(DynamicTexture::Create(kTextureRGBA8, iVector2(256, 256), TextureSampling(), 0, pixels.data()));
        static const std::string kFaceName = "face";
        auto textures = std::make_unique<TextureSet>();
        textures->Add(kFaceName, Texture(page.texture, fpRect{0, 0, kListWidth, kButtonHeight}, kFaceName));

        using test::SpriteDefinitionDesc;
        SpriteDefinitionDesc face{.name = "face", .texture = "face"};
        // The points are x, y pairs going round the rectangle: 0,0 then 400,0 then 400,40 then
        // 0,40.
        face.markers = {{.name = "bounds",
                         .type = 3,
                         .keys = {{}},
                         .points = {0, 0, kListWidth, 0, kListWidth, kButtonHeight, 0, kButtonHeight}}};
        SpriteDefinitionDesc list{.name = "list"};
        for (int i = 0; i < kListButtons; ++i) {
            // Row i sits at 44 * i, so button_b3 is at y = 132.
            list.placements.push_back({.instance = "button_b" + std::to_string(i),
                                       .definition = "face",
                                       .keys = {{.y = (kButtonHeight + kButtonGap) * static_cast<float>(i)}}});
        }
        // These bounds cover the visible 600 only, not the full height of the rows, which is what
        // leaves the list something to scroll.
        list.markers = {{.name = "bounds",
                         .type = 3,
                         .keys = {{}},
                         .points = {0, 0, kListWidth, 0, kListWidth, kListHeight, 0, kListHeight}}};
        const std::vector<uint8_t> bytes = test::SpriteSetWriter::Encode({.definitions = {list, face}});
        scene->kit = std::make_shared<SpriteManager>();
        // The texture set is handed over here and must not be used afterwards.
        scene->kit->Assign(SpriteSet::Parse(bytes.data(), bytes.size(), "bench", std::move(textures)));

        scene->fontData = test::TestFont::Make(page);
        scene->font = std::make_unique<Font>(scene->fontData);
        MenuItemDesc desc;
        MenuItemDesc::Parse("scrollarea_list", desc);
        scene->list = std::make_shared<ScrollArea>(nullptr, nullptr, desc, SpriteRef(scene->kit->CreateSprite("list")));
        int index = 0;
        for (const auto& child : scene->list->GetChildren()) {
            auto* button = dynamic_cast<Button*>(child.get());
            if (button == nullptr) {
                // Callers see only a null and report a missing context, so the real cause is
                // printed here.
                std::fprintf(stderr, "list child %s is not a button\n", child->GetName().c_str());
                return nullptr;
            }
            button->SetFont(scene->font.get());
            button->SetLiteralText("Button " + std::to_string(index++));
        }
        return scene.release(); // lives for the whole run
    }
};

void BM_ScrollList_Toolkit(benchmark::State& state)
{
    ScrollListScene* scene = ScrollListScene::Get();
    if (scene == nullptr) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    QuadBatch batch(2047);
    batch.camera.SetOrtho(Matrix4::Identity(), fpVector2(1920.0f, 1080.0f), true, -1024.0f, 1024.0f);
    RenderContext context;
    context.quads = &batch;
    FrameTime step;
    step.m_step = 1.0f / 60.0f;
    // Focus halfway down: the list scrolls there in the first frames, then holds.
    scene->list->GetNavigator().SetFocus(scene->list->GetChildren()[kListButtons / 2].get());
    // The scene may have been scrolled by an earlier run, so each run starts from the same place.
    scene->list->ResetScroll();
    // Done last before the loop, so that GL calls made during setup stay out of the per-frame
    // figures.
    ResetRenderCounters();
    uint64_t frames = 0;
    for (auto _ : state) {
        scene->list->Update(step);
        // The list's quads collect in the batch between Begin and Flush, so Render has to stand
        // between them.
        batch.Begin(kBlendAlpha, nullptr, Matrix4::Identity());
        scene->list->Render(context);
        batch.Flush();
        RecycleVertexBuffers();
        ++frames;
    }
    // Waits for the queued GL work once timing is over, so that it does not run on into the next
    // benchmark.
    glFinish();
    const RenderCounters& counters = GetRenderCounters();
    state.counters["draw_calls_per_frame"] = static_cast<double>(counters.drawCalls) / static_cast<double>(frames);
    state.counters["state_calls_per_frame"] = static_cast<double>(counters.stateCalls) / static_cast<double>(frames);
    // Counts all 200 buttons per frame, including those scrolled out of view.
    state.SetItemsProcessed(state.iterations() * kListButtons);
}
BENCHMARK(BM_ScrollList_Toolkit);

// The toolkit's CPU side alone, comparable with ImGui's: the same frame into a
// batch that counts the quads and draws nothing.
class QuadCountingBatch : public NullTextureBatch
{
public:
    QuadCountingBatch() : NullTextureBatch(2047) {}
    void DrawTransformed(const Texture&, const Matrix4&, const fpRect&, const uint32_t&, const uint32_t&,
                         const fpVector2&, uint32_t) override
    {
        ++quads;
    }
    void AddQuad(const QuadDescription&) override { ++quads; }
    void AddQuad(const Texture&, const fpRect&, const fpRect&, const uint32_t&, float) override { ++quads; }
    // Adds up over the whole run, one for each draw call of the three kinds above, and is divided
    // by the frames at the end.
    uint64_t quads = 0;
};

void BM_ScrollList_ToolkitCpu(benchmark::State& state)
{
    // The scene's textures need a GL context, so this benchmark is skipped without one although it
    // draws nothing.
    ScrollListScene* scene = ScrollListScene::Get();
    if (scene == nullptr) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    QuadCountingBatch batch;
    RenderContext context;
    context.quads = &batch;
    FrameTime step;
    step.m_step = 1.0f / 60.0f;
    scene->list->GetNavigator().SetFocus(scene->list->GetChildren()[kListButtons / 2].get());
    scene->list->ResetScroll();
    uint64_t frames = 0;
    for (auto _ : state) {
        scene->list->Update(step);
        // There is no Begin or Flush around this, as the batch keeps nothing to send.
        scene->list->Render(context);
        ++frames;
    }
    state.counters["quads_per_frame"] = static_cast<double>(batch.quads) / static_cast<double>(frames);
    state.SetItemsProcessed(state.iterations() * kListButtons);
}
BENCHMARK(BM_ScrollList_ToolkitCpu);

void BM_ScrollList_DearImGui(benchmark::State& state)
{
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(1920.0f, 1080.0f);
    io.DeltaTime = 1.0f / 60.0f;
    // Keeps ImGui from loading or saving window settings in a file, so runs do not affect each
    // other.
    io.IniFilename = nullptr;
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    // Builds the font atlas, which NewFrame requires when no rendering backend does it. The pixels
    // themselves are not used.
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    std::vector<std::string> labels;
    // Made before the loop, so that building strings is not timed; the toolkit's labels are set
    // during setup too. ImGui tells buttons apart by label, so each must differ.
    for (int i = 0; i < kListButtons; ++i) {
        labels.push_back("Button " + std::to_string(i));
    }
    bool scrolled = false;
    size_t vertices = 0;
    for (auto _ : state) {
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
        ImGui::SetNextWindowSize(ImVec2(kListWidth, kListHeight));
        ImGui::Begin("list", nullptr, ImGuiWindowFlags_NoDecoration);
        for (int i = 0; i < kListButtons; ++i) {
            // The 16 taken off the width is ImGui's default window padding of 8 on either side.
            ImGui::Button(labels[static_cast<size_t>(i)].c_str(), ImVec2(kListWidth - 16.0f, kButtonHeight));
            // Asked for once, right after button 100, because the call scrolls to the item just
            // placed. The window then keeps that position.
            if (!scrolled && i == kListButtons / 2) {
                ImGui::SetScrollHereY();
                scrolled = true;
            }
        }
        ImGui::End();
        ImGui::Render();
        // Overwritten each frame, so the counter reports the last one, when the list has normally
        // settled at its scrolled position.
        vertices = static_cast<size_t>(ImGui::GetDrawData()->TotalVtxCount);
    }
    state.counters["vertices_per_frame"] = static_cast<double>(vertices);
    state.SetItemsProcessed(state.iterations() * kListButtons);
    // Each run makes and destroys its own context, so the next one starts unscrolled.
    ImGui::DestroyContext();
}
BENCHMARK(BM_ScrollList_DearImGui);

} // namespace
} // namespace zov
