#include "WorldTextVisuals.h"

#include "AssetHandler.h"
#include "BlendMode.h"
#include "Color4.h"
#include "FrameTime.h"
#include "ITextureBatch.h"
#include "RenderContext.h"
#include "SystemComponents.h"
#include "WorldText.h"
#include "WorldTextDefinition.h"

#include <algorithm>

namespace zov {
namespace {

// A line is laid out centred on the origin of its transform, in a box far larger than
// any world text.
const fpRect kWorldTextBox{-1000.0f, -1000.0f, 2000.0f, 2000.0f};

// Room left between two lines lifted apart, in world units.
constexpr float kWorldTextLineGap = 4.0f;

bool IsWaitingToSpawn(const WorldTextVisual& visual)
{
    return visual.text->m_startDelay > 0.0f;
}

// Where the visual's line lands: its layout's box, scaled and moved by its transform.
fpRect DrawnLineRect(const WorldTextVisual& visual)
{
    const fpRect& bounds = visual.layout->GetBounds();
    const float s = visual.transform.At(0, 0);
    return fpRect(visual.transform.At(3, 0) + bounds.x * s, visual.transform.At(3, 1) + bounds.y * s, bounds.w * s,
                  bounds.h * s);
}

bool LinesOverlap(const fpRect& a, const fpRect& b)
{
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

void DrawWorldTextIcon(ITextureBatch& batch, const WorldTextVisual& visual, float fade)
{
    const fpRect& bounds = visual.layout->GetBounds();
    const float tx = visual.transform.At(3, 0);
    const float ty = visual.transform.At(3, 1);
    const float s = visual.transform.At(0, 0);
    const float iconWidth = visual.icon.rect.w;
    const float iconHeight = visual.icon.rect.h;
    fpVector2 position{0.0f, ty + bounds.y + bounds.h * 0.5f};
    fpVector2 pivot;
    if (visual.text->GetDefinition().m_iconCenter) {
        position.x = tx + bounds.x + bounds.w * 0.5f;
        pivot = fpVector2(iconWidth * 0.5f, iconHeight * 0.5f);
    } else {
        // The icon ends where the scaled line starts. Its vertical pivot is half its
        // width: icons are square, and a tall one sits a little high.
        position.x = tx + bounds.x + bounds.w * 0.5f - bounds.w * s * 0.5f;
        pivot = fpVector2(iconWidth, iconWidth * 0.5f);
    }
    const uint32_t colour = Color4(1.0f, 1.0f, 1.0f, fade).ToPackedRGBA8();
    batch.DrawScaled(visual.icon, position, colour, 0, pivot, 0.0f, 0.0f, fpVector2(s, s), 0);
}

} // namespace

WorldTextVisuals::WorldTextVisuals(SystemComponents& components) : m_components(&components) {}

WorldTextVisuals::~WorldTextVisuals() = default;

void WorldTextVisuals::Add(WorldText& text)
{
    m_visuals.push_back(std::make_unique<WorldTextVisual>(text));
}

void WorldTextVisuals::Remove(const Entity& entity)
{
    std::erase_if(m_visuals, [&](const std::unique_ptr<WorldTextVisual>& visual) {
        return visual->text->m_id == entity.m_id;
    });
}

void WorldTextVisuals::Update(const FrameTime& /*frame*/, int tick)
{
    AssetHandler* assets = m_components->m_assetHandler;
    for (const std::unique_ptr<WorldTextVisual>& owned : m_visuals) {
        WorldTextVisual& visual = *owned;
        if (IsWaitingToSpawn(visual)) {
            continue;
        }
        const WorldText& text = *visual.text;
        const bool unchanged = visual.layout ? visual.layout->GetText() == text.m_text : text.m_text.empty();
        if (!unchanged) {
            visual.layout.reset();
            const WorldTextDefinition& definition = text.GetDefinition();
            if (Font* font = m_components->FindFont(definition.m_font.c_str())) {
                visual.layout = FontLayout::CreateLine(assets, font, text.m_text, kWorldTextBox, Anchor::Centre);
            }
        }
        if (!visual.icon.texture && !text.m_icon.empty() && assets != nullptr) {
            visual.icon = assets->GetTexture(text.m_icon);
        }
        visual.previousPosition = visual.position;
        visual.previousScale = visual.scale;
        visual.position = text.m_physics.GetPosition();
        visual.scale = text.m_scale;
        if (visual.lastTick + 1 != tick) {
            visual.previousPosition = visual.position;
            visual.previousScale = visual.scale;
        }
        visual.lastTick = tick;
    }
}

void WorldTextVisuals::LateUpdate(const RenderContext& context)
{
    const float a = context.interpolation;
    for (const std::unique_ptr<WorldTextVisual>& owned : m_visuals) {
        WorldTextVisual& visual = *owned;
        if (IsWaitingToSpawn(visual)) {
            continue;
        }
        const fpVector2 at = visual.previousPosition + (visual.position - visual.previousPosition) * a;
        const float s = visual.previousScale + (visual.scale - visual.previousScale) * a;
        visual.transform.At(3, 0) = at.x;
        visual.transform.At(3, 1) = at.y;
        visual.transform.At(0, 0) = s;
        visual.transform.At(1, 1) = s;
    }
    LiftOverlappingLines();
}

void WorldTextVisuals::LiftOverlappingLines()
{
    // Two crew barking side by side would read as one run-on line: in arrival order, a
    // line that follows one entity and lands on the line of another is lifted above it.
    // (Texts of one entity take turns by their spawn delay.) Lines only move up, so each
    // earlier line lifts it at most once.
    struct Placed
    {
        fpRect line;
        uint32_t speaker;
    };
    std::vector<Placed> placed;
    for (const std::unique_ptr<WorldTextVisual>& owned : m_visuals) {
        WorldTextVisual& visual = *owned;
        const uint32_t speaker = visual.text->m_attachedId;
        if (IsWaitingToSpawn(visual) || !visual.layout || speaker == 0) {
            continue;
        }
        fpRect line = DrawnLineRect(visual);
        for (bool lifted = true; lifted;) {
            lifted = false;
            for (const auto& [earlier, other] : placed) {
                if (other != speaker && LinesOverlap(line, earlier)) {
                    const float up = line.y + line.h - earlier.y + kWorldTextLineGap;
                    line.y -= up;
                    visual.transform.At(3, 1) -= up;
                    lifted = true;
                }
            }
        }
        placed.push_back(Placed{line, speaker});
    }
}

void WorldTextVisuals::Render(const RenderContext& context, const Matrix4& view) const
{
    if (context.quads == nullptr) {
        return;
    }
    ITextureBatch& batch = *context.quads;
    batch.Begin(kBlendAlpha, nullptr, view);
    for (const std::unique_ptr<WorldTextVisual>& owned : m_visuals) {
        const WorldTextVisual& visual = *owned;
        if (IsWaitingToSpawn(visual)) {
            continue;
        }
        const float fade = visual.text->m_fadeTimer.GetValue();
        // Without a line there is nothing to place the icon against.
        if (visual.icon.texture && visual.layout) {
            DrawWorldTextIcon(batch, visual, fade);
        }
        if (visual.layout) {
            Color4 colour = visual.text->m_color;
            colour.a *= fade;
            visual.layout->Draw(batch, colour.ToPackedRGBA8(), visual.transform);
        }
    }
    batch.Flush();
}

} // namespace zov
