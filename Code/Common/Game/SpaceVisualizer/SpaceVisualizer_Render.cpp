// The space map's frame: the perspective camera, the connection lines, the sorted draw
// list and the letterbox.

#include "SpaceVisualizer.h"

#include "Camera.h"
#include "FontLayout.h"
#include "IColorTextureOverlay.h"
#include "IPrimitiveBatch.h"
#include "ITextureBatch.h"
#include "Letterbox.h"
#include "Matrix4.h"
#include "PackedColor.h"
#include "ParticleEffect.h"
#include "PhysicalTexture.h"
#include "RenderContext.h"
#include "RigidCharacter.h"
#include "ScreenLayout.h"
#include "SpaceMapGraph.h"
#include "SpaceWorld.h"
#include "TexturedPath.h"
#include "VisualSpaceActor.h"
#include "VisualSpaceMapNode.h"

#include <cmath>
#include <vector>

namespace zov {

namespace {

// tan(fov / 2) = 1/2: the plane of depth 0 fills the view at a distance of one view width.
constexpr float kFieldOfViewX = 0.9272952f;
constexpr float kLineHalfWidth = 5.0f;
// The direction and fading arrows are queued at this depth too, which keeps them in the plane of
// the lines.
constexpr float kLineDepth = 60.0f;
constexpr uint32_t kLineColour = PackColor(54, 215, 255, 255);
constexpr uint32_t kWhite = 0xFFFFFFFFu;
// Effects blend premultiplied, everything else alpha; the list starts with effects.
constexpr BlendMode kEffectBlend = kBlendPremultiplied;
constexpr BlendMode kItemBlend = kBlendAlpha;

// Returns the product by value so that transforms can be nested in one expression; the first
// argument is applied first.
Matrix4 Product(const Matrix4& first, const Matrix4& then)
{
    Matrix4 out;
    Matrix4::Multiply(out, first, then);
    return out;
}

} // namespace

// One open end is enough to keep an edge drawn; only an edge between two locked nodes is left out.
bool SpaceVisualizer::LockedTogether(const SpaceMapNode& a, const SpaceMapNode& b)
{
    return a.locked && b.locked;
}

// Draws the map on the main screen in perspective, lines first and then the sorted items, and goes
// back to screen coordinates for the letterbox, which comes last so that it covers the map's
// borders.
void SpaceVisualizer::Render(RenderContext& context)
{
    if (context.screenIndex != 0 || context.quads == nullptr) {
        return;
    }
    const fpRect& view = GetVisibleRect();
    // The view's width serves as camera distance and its size as a divisor elsewhere, so an empty
    // view skips the map but still gets the letterbox.
    if (view.w > 0.0f && view.h > 0.0f) {
        // For a view 1600 wide, depth 0 appears at its true size, and an item at depth 60 is seen
        // from 1660, at about 0.96 of its size.
        const float distance = view.w;
        // The view's centre moves to the origin and the map to the camera's distance. The negative
        // scales then turn the map's downward y upward and put it in front of a camera that looks
        // along negative z.
        const Matrix4 viewMatrix =
            Product(Matrix4::Translation(-(view.x + view.w * 0.5f), -(view.y + view.h * 0.5f), distance),
                    Matrix4::Scaling(1.0f, -1.0f, -1.0f));
        // The near and far planes bound the usable depths: a 1600 wide view keeps depths from -800
        // to 1600.
        const Camera camera(context, kFieldOfViewX, viewMatrix, distance * 0.5f, distance * 2.0f, 0.0f);
        context.quads->SetCamera(camera);
        RenderLines(context);
        BuildDrawList();
        DrawItems(context);
    }
    // Set even when the map was skipped, so that later quads do not inherit the perspective
    // camera.
    Camera screen = context.quads->GetCamera();
    screen.SetScreenOrtho(Matrix4::Identity(), context.GetScreenLayout(), true, -1024.0f, 1024.0f);
    context.quads->SetCamera(screen);
    if (context.primitives != nullptr) {
        context.primitives->SetScreenCamera(context.GetScreenLayout());
        m_letterbox->Render(context);
    }
}

// Draws the graph's edges as textured strips in a batch of their own, which is flushed before
// DrawItems begins. Without the overlay effect no lines are drawn.
void SpaceVisualizer::RenderLines(RenderContext& context)
{
    SpaceMapGraph* graph = GetGraph();
    if (!m_lineOverlay || graph == nullptr) {
        return;
    }
    ITextureBatch& batch = *context.quads;
    if (m_lineOverlayTexture.texture) {
        // The overlay sways sideways and scrolls ten texels a second along the lines.
        const fpVector2 size = m_lineOverlayTexture.texture->GetSize();
        // Two cosines of unrelated speed keep the sway from repeating visibly; together they stay
        // within 19.5 texels either way.
        const float sway = 13.0f * std::cos(0.56f * m_time) + 6.5f * std::cos(0.89f * m_time);
        // The remainder keeps the offset below the texture's height: with 64 texels, 7 seconds
        // make 70, which wraps to 6.
        const float scroll = m_lineOverlayTexture.rect.h > 0.0f ? std::fmod(10.0f * m_time, m_lineOverlayTexture.rect.h)
                                                                 : 0.0f;
        m_lineOverlay->SetOverlayTexture(*m_lineOverlayTexture.texture);
        // Dividing by the size of the whole texture turns texels into texture coordinates.
        m_lineOverlay->SetOverlayTexGen(Product(Matrix4::Translation(sway, scroll, 0.0f),
                                                Matrix4::Scaling(1.0f / size.x, 1.0f / size.y, 1.0f)));
    }
    batch.Begin(kBlendAdditive, m_lineOverlay->GetTextureEffect(), Matrix4::Identity());
    // Each edge once, from its first end to its second: one pass over the edges rather
    // than a search of them for every node.
    std::vector<PathPoint> points(2);
    for (const SpaceMapEdge& edge : graph->GetEdgeList()) {
        const SpaceMapNode* from = graph->FindNode(edge.first);
        const SpaceMapNode* to = graph->FindNode(edge.second);
        // Both ends must be reachable, so a node that is merely pointed at gets no line.
        if (from == nullptr || to == nullptr || !from->reachable || !to->reachable || LockedTogether(*from, *to)) {
            continue;
        }
        points[0] = PathPoint{from->position.x, from->position.y, kLineColour};
        points[1] = PathPoint{to->position.x, to->position.y, kLineColour};
        DrawTexturedPath(batch, m_lineStrip, points, kLineHalfWidth, kLineDepth);
    }
    batch.Flush();
}

// Gathers what is visible into m_drawList and sorts it. The items hold plain pointers into the
// visuals and arrows, so the list is good only until those change; Render draws it straight after
// building it.
void SpaceVisualizer::BuildDrawList()
{
    m_drawList.clear();
    const auto add = [this](SpaceDrawItem item) {
        // The index records the order of adding, which would otherwise be lost in the sort.
        item.index = static_cast<int32_t>(m_drawList.size());
        m_drawList.push_back(item);
    };
    const auto addEffect = [&add](ParticleEffect& effect, float depth) {
        SpaceDrawItem item;
        item.kind = SpaceDrawItem::kParticles;
        item.depth = depth;
        item.effect = &effect;
        add(item);
    };
    const auto addCharacter = [&add](RigidCharacter& character) {
        SpaceDrawItem item;
        item.kind = SpaceDrawItem::kCharacter;
        item.depth = character.position.z;
        item.character = &character;
        add(item);
    };
    const auto addSprite = [&add](const Texture& texture, const fpVector2& at, float depth) {
        SpaceDrawItem item;
        item.kind = SpaceDrawItem::kSprite;
        item.depth = depth;
        item.texture = &texture;
        item.x = at.x;
        item.y = at.y;
        item.colour = kWhite;
        add(item);
    };

    const fpRect& view = GetVisibleRect();
    if (SpaceMapGraph* graph = GetGraph()) {
        for (const auto& [id, visual] : m_nodeVisuals) {
            const SpaceMapNode* node = graph->FindNode(id);
            // The tests match those of UpdateNodes, except that the ship's node has no exemption:
            // it is updated off screen but not drawn there.
            if (node == nullptr || !(node->reachable || node->pointerShown) ||
                !fpRect::Overlaps(visual->GetWorldBox(node->position), view)) {
                continue;
            }
            const float characterDepth =
                visual->m_character ? visual->m_character->position.z : VisualSpaceMapNode::kIconDepth;
            if (!node->reachable) {
                // A node only pointed at shows its character alone.
                if (visual->m_character) {
                    addCharacter(*visual->m_character);
                }
                continue;
            }
            for (const VisualSpaceMapNode::Effect& effect : visual->m_effects) {
                addEffect(*effect.effect, effect.effect->GetCommon().depth);
            }
            if (visual->m_character) {
                addCharacter(*visual->m_character);
            }
            if (visual->m_icon.texture) {
                addSprite(visual->m_icon, node->position, visual->m_iconDepth);
            }
            for (const VisualSpaceMapNode::InfoIcon& icon : visual->m_infoIcons) {
                if (icon.texture.texture) {
                    addSprite(icon.texture, icon.anchor + icon.offset, icon.depth);
                }
            }
            if (visual->m_label) {
                SpaceDrawItem item;
                item.kind = SpaceDrawItem::kText;
                // The label sorts with the character, whereas the gate's icons keep the icon
                // depth.
                item.depth = characterDepth;
                item.layout = visual->m_label.get();
                add(item);
            }
        }
    }
    // Ships were tested against the view in their last update, so the stored flag replaces a box
    // test here.
    for (const auto& [id, visual] : m_actorVisuals) {
        if (visual->m_visible && visual->m_character) {
            addCharacter(*visual->m_character);
        }
    }
    for (const std::shared_ptr<ParticleEffect>& arrow : m_directionArrows) {
        addEffect(*arrow, kLineDepth);
    }
    for (const std::shared_ptr<ParticleEffect>& arrow : m_fadingArrows) {
        addEffect(*arrow, kLineDepth);
    }
    SortSpaceDrawItems(m_drawList);
}

// Draws the list in its sorted order, keeping neighbours of one blend mode in one batch. Two
// effects, a sprite, a text and another effect cost two switches, which m_blendFlushes counts.
void SpaceVisualizer::DrawItems(RenderContext& context)
{
    ITextureBatch& batch = *context.quads;
    BlendMode mode = kEffectBlend;
    m_blendFlushes = 0;
    batch.Begin(mode, nullptr, Matrix4::Identity());
    for (const SpaceDrawItem& item : m_drawList) {
        const BlendMode wanted = item.kind == SpaceDrawItem::kParticles ? kEffectBlend : kItemBlend;
        // What is pending belongs to the old blend mode, so it must be flushed before the new one
        // begins.
        if (wanted != mode) {
            batch.Flush();
            batch.Begin(wanted, nullptr, Matrix4::Identity());
            mode = wanted;
            ++m_blendFlushes;
        }
        switch (item.kind) {
        case SpaceDrawItem::kParticles:
            // Arrows are queued with the line depth rather than their own, so the item's depth is
            // written back before drawing.
            item.effect->GetCommon().depth = item.depth;
            item.effect->Draw(batch);
            break;
        case SpaceDrawItem::kCharacter:
            item.character->Draw(batch);
            break;
        case SpaceDrawItem::kSprite: {
            const Texture& texture = *item.texture;
            // The origin at half the size centres the sprite on its point, as CentredBox assumes
            // when measuring it.
            batch.DrawScaled(texture, fpVector2(item.x, item.y), item.colour, 0u,
                             fpVector2(texture.rect.w * 0.5f, texture.rect.h * 0.5f), 0.0f, item.depth,
                             fpVector2(1.0f, 1.0f), 0);
            break;
        }
        case SpaceDrawItem::kText:
            // The layout already holds its place on the map, so the matrix adds depth alone.
            item.layout->Draw(batch, item.colour, Matrix4::Translation(0.0f, 0.0f, item.depth));
            break;
        }
    }
    batch.Flush();
}

} // namespace zov
