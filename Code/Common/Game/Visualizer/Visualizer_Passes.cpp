/*
 * Draws the mission's frame: backdrop and speed streaks, then the world under its own camera, then
 * pointers, texts, letterbox and tip under a screen camera. The world is a list of draw items
 * painted in order, mostly into the light overlay batch; the plain quad batch takes over for smoke
 * and the light map overlay. Since a batch has one blend mode and effect at a time, the walk
 * flushes and begins again whenever an item needs another state. Cameras, overlay textures and
 * tile map offsets have to be set before that walk. Trails and shield beams share the ribbon
 * helpers, which join cross-sections into quads.
 */
#include "Visualizer.h"

#include "Camera.h"
#include "Color4.h"
#include "DrawItem.h"
#include "DynamicBackdrop.h"
#include "EntityVisuals.h"
#include "GameContext.h"
#include "IColorTextureOverlay.h"
#include "ILightOverlayBatch.h"
#include "ILightOverlayEffectAO.h"
#include "IPrimitiveBatch.h"
#include "IRenderTarget.h"
#include "ITextureBatch.h"
#include "Matrix4.h"
#include "ParticleCommon.h"
#include "ParticleEffect.h"
#include "PhysicalTexture.h"
#include "QuadDescription.h"
#include "RenderContext.h"
#include "RigidCharacter.h"
#include "ScreenLayout.h"
#include "TrailDefinition.h"
#include "VisualTrail.h"
#include "WorldState.h"
#include "TileLayerDrawing.h"
#include "WorldTextVisuals.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace zov {

namespace {

// The world camera keeps the view at least this wide at depth 0.
constexpr float kMinCameraDistance = 1920.0f;
// Trail corners sharper than this cosine fade out into the corner and in after it.
constexpr float kTrailSmoothCos = 0.71f;
// From this cosine down, the two sides of a corner no longer lean towards each other.
constexpr float kTrailCornerBlendCos = 0.61f;
// Shield beams: a cross-section every so many units, running texture, fades.
constexpr float kBeamStep = 60.0f;
// Texels per unit of the link's age.
constexpr float kBeamScrollSpeed = 25.0f;
constexpr float kBeamRiseTime = 0.75f;
constexpr float kBeamFadeTime = 0.15f;

Matrix4 Product(const Matrix4& first, const Matrix4& then)
{
    Matrix4 out;
    Matrix4::Multiply(out, first, then);
    return out;
}

// Two vertices across a ribbon at a point: the top one at vTop, the bottom one at
// vBottom, both of one colour.
struct CrossSection
{
    LightOverlayVertex top;
    LightOverlayVertex bottom;
};

// d must have length 1, or the ribbon's width changes with it. For p = (10, 20), d = (1, 0) and
// halfWidth 4, top is (10, 16) and bottom (10, 24); y grows downwards in the world. A zero d puts
// both vertices on p.
CrossSection MakeCrossSection(const fpVector2& p, const fpVector2& d, float halfWidth, float u, float vTop,
                              float vBottom, uint32_t color, uint8_t environment)
{
    CrossSection section;
    section.top.x = p.x + d.y * halfWidth;
    section.top.y = p.y - d.x * halfWidth;
    section.bottom.x = p.x - d.y * halfWidth;
    section.bottom.y = p.y + d.x * halfWidth;
    for (LightOverlayVertex* vertex : {&section.top, &section.bottom}) {
        vertex->z = 0.0f;
        vertex->color = color;
        vertex->u = u;
        vertex->lightStamp[3] = environment;
    }
    section.top.v = vTop;
    section.bottom.v = vBottom;
    return section;
}

// The ribbon quad from one cross-section to the next; dropped when the batch is full.
void AppendRibbonQuad(ILightOverlayBatch& batch, const std::shared_ptr<PhysicalTexture>& texture,
                      const CrossSection& from, const CrossSection& to)
{
    LightOverlayQuad& quad = batch.AllocQuad(texture);
    quad.vertices[0] = from.top;
    quad.vertices[1] = from.bottom;
    quad.vertices[2] = to.top;
    quad.vertices[3] = to.bottom;
}

float TrailFade(const TrailDefinition& definition, float age)
{
    if (age < definition.m_fadeInTime) {
        return age / definition.m_fadeInTime;
    }
    if (age > definition.m_lifeTime - definition.m_fadeOutTime && definition.m_fadeOutTime > 0.0f) {
        return std::max(0.0f, (definition.m_lifeTime - age) / definition.m_fadeOutTime);
    }
    return 1.0f;
}

// The trail's ribbon: a cross-section at each point, fading by age and joined at gentle
// bends, faded out into and in after sharp corners; quad(from, to) gets each piece in
// order. A trail without its image, its definition or three points has none.
template <class QuadSink>
void ForEachTrailQuad(const VisualTrail& trail, QuadSink&& quad)
{
    const std::shared_ptr<PhysicalTexture>& texture = trail.m_texture.texture;
    const std::vector<TrailPoint>& points = trail.m_points;
    if (!texture || trail.m_definition == nullptr) {
        return;
    }
    const TrailDefinition& definition = *trail.m_definition;
    const float height = texture->GetSize().y;
    const float vTop = height > 0.0f ? trail.m_texture.rect.y / height : 0.0f;
    const float vBottom = height > 0.0f ? (trail.m_texture.rect.y + trail.m_texture.rect.h) / height : 0.0f;
    if (points.size() < 3) {
        return;
    }
    // A point's m_width is laid off to each side of it, and strength scales the alpha on top of
    // the fade by age.
    const auto section = [&](size_t i, const fpVector2& d, float strength) {
        const TrailPoint& point = points[i];
        Color4 color = definition.m_color;
        color.a *= TrailFade(definition, point.m_age) * strength;
        return MakeCrossSection(point.m_position, d, point.m_width, point.m_u, vTop, vBottom, color.ToPackedRGBA8(),
                                trail.m_environment);
    };
    // Strength 0 here and at the last point makes the ribbon start and end transparent.
    CrossSection previous = section(0, fpVector2::Normalized(points[1].m_position - points[0].m_position), 0.0f);
    for (size_t i = 1; i + 1 < points.size(); ++i) {
        const fpVector2 a = fpVector2::Normalized(points[i].m_position - points[i - 1].m_position);
        const fpVector2 b = fpVector2::Normalized(points[i + 1].m_position - points[i].m_position);
        const float c = a.x * b.x + a.y * b.y;
        if (c > kTrailSmoothCos) {
            // The bend weakens the ribbon: a straight run (c = 1) gives 1, c = 0.855 gives 0.5,
            // and the limit gives 0, where the sharp branch also starts at 0.
            const float strength = std::clamp((c - kTrailSmoothCos) / (1.0f - kTrailSmoothCos), 0.0f, 1.0f);
            // One section along the mean direction ends this quad and begins the next, so the bend
            // has no gap.
            const CrossSection next = section(i, fpVector2::Normalized(a + b), strength);
            quad(previous, next);
            previous = next;
            continue;
        }
        // A sharp corner: fade out into it and in again after it.
        const float k = std::clamp((c - kTrailCornerBlendCos) / (kTrailSmoothCos - kTrailCornerBlendCos), 0.0f, 1.0f);
        // k is 1 at cosine 0.71 and 0 at 0.61. At 0.66 it is 0.5, so this side points along a + b
        // / 2 and the next along b + a / 2. At 0.71 both point along a + b, which meets the smooth
        // branch without a jump.
        const CrossSection into = section(i, fpVector2::Normalized(a + b * k), 0.0f);
        quad(previous, into);
        // Replaces previous without drawing a quad: the two sections at the corner differ in
        // direction and are not joined.
        previous = section(i, fpVector2::Normalized(b + a * k), 0.0f);
    }
    const size_t last = points.size() - 1;
    const CrossSection end = section(last, fpVector2::Normalized(points[last].m_position - points[last - 1].m_position), 0.0f);
    quad(previous, end);
}

CommonBatchVertexFormat PlainVertex(const LightOverlayVertex& vertex)
{
    CommonBatchVertexFormat plain;
    plain.x = vertex.x;
    plain.y = vertex.y;
    plain.z = vertex.z;
    plain.color = vertex.color;
    plain.u = vertex.u;
    plain.v = vertex.v;
    return plain;
}

} // namespace

// SetUpWorldEffects, RenderWorld and RenderDrawItems each ask anew, so the answer must not change
// within a frame; otherwise items could be tested against depth that no prepass has drawn.
bool Visualizer::IsAOActive() const
{
    return m_aoEnabled && !kDisableAO && !m_blurred;
}

void Visualizer::Render(RenderContext& context)
{
    // The program renders the state once per screen; the mission belongs to the first.
    if (context.screenIndex != 0) {
        return;
    }
    const ScopedThreadRandom ownRandom(m_random);
    const fpRect view = m_cameraView.m_visibleRect;
    if (m_backdrop) {
        m_backdrop->Render(context);
    }
    // The streaks use the camera the quad batch has when the frame starts.
    if (m_speedTrail && context.quads != nullptr && !m_speedTrail->GetParticles().empty()) {
        context.quads->Begin(kBlendPremultiplied, nullptr, Matrix4::Identity());
        m_speedTrail->Draw(*context.quads);
        context.quads->Flush();
    }
    const GameContext* game = m_world.GetContext();
    // With the space map open the frame ends here, so the pointers, texts, letterbox and tip are
    // left out as well as the world.
    if (game != nullptr && game->IsSpaceMapOpen()) {
        return;
    }
    // A minimised window has an empty view: there is no world to draw into it.
    if (m_lightOverlayBatch && context.quads != nullptr && view.w > 0.0f && view.h > 0.0f) {
        SetUpWorldCamera(context);
        SetUpWorldEffects();
        RenderBackDecals(context);
        RenderWorld(context);
        RenderProjectilePaths(context);
        RenderWorldOverlays(context);
    }
    if (context.quads != nullptr) {
        // The quad batch may still have the world camera, while what follows is laid out on the
        // screen. The light overlay batch is not used again here and keeps its camera.
        Camera screen = context.quads->GetCamera();
        screen.SetScreenOrtho(Matrix4::Identity(), context.GetScreenLayout(), true, -1024.0f, 1024.0f);
        context.quads->SetCamera(screen);
        if (context.primitives != nullptr) {
            context.primitives->SetScreenCamera(context.GetScreenLayout());
        }
        RenderPointers(context);
        m_worldTexts->Render(context, m_cameraView.m_viewMatrix);
    }
    RenderLetterboxAndTip(context);
}

void Visualizer::SetUpWorldCamera(RenderContext& context)
{
    const fpRect& view = m_cameraView.m_visibleRect;
    // The field of view is chosen so that view.w exactly fills the picture at this distance. A
    // view 960 wide stays at 1920 with about 28 degrees; one 3840 wide moves back to 3840 with
    // about 53 degrees. Narrow views thus zoom by angle, without moving the camera nearer.
    const float distance = std::max(kMinCameraDistance, view.w);
    const float fovX = 2.0f * std::atan((view.w * 0.5f) / distance);
    // Brings the view's centre to the axis, moves the world away by distance and flips y and z,
    // because the world's y grows downwards.
    const Matrix4 viewMatrix =
        Product(Matrix4::Translation(-(view.x + view.w * 0.5f), -(view.y + view.h * 0.5f), distance),
                Matrix4::Scaling(1.0f, -1.0f, -1.0f));
    const Camera camera(context, fovX, viewMatrix, distance * 0.5f, distance * 20.0f, 0.0f);
    // The batches share one camera so that quads of the same world position land on the same
    // pixels.
    context.quads->SetCamera(camera);
    if (context.primitives != nullptr) {
        context.primitives->SetCamera(camera);
    }
    m_lightOverlayBatch->SetCamera(camera);
}

void Visualizer::SetUpWorldEffects()
{
    // The smoke wobbles sideways and scrolls ten texels a second.
    if (m_smokeTexture.texture && m_smokeOverlay) {
        const fpVector2 size = m_smokeTexture.texture->GetSize();
        const double t = m_elapsedTime;
        const float tx = static_cast<float>(13.0 * std::cos(0.56 * t) + 6.5 * std::cos(0.89 * t));
        // Wrapped in double before the conversion, so long play does not cost precision: at t = 30
        // a height of 256 gives 300 - 256 = 44. The wrap skips one whole texture height, which a
        // repeating texture does not show.
        const float ty = size.y > 0.0f ? static_cast<float>(std::fmod(10.0 * t, static_cast<double>(size.y))) : 0.0f;
        m_smokeOverlay->SetOverlayTexture(*m_smokeTexture.texture);
        m_smokeOverlay->SetOverlayTexGen(
            Product(Matrix4::Translation(tx, ty, 0.0f), Matrix4::Scaling(1.0f / size.x, 1.0f / size.y, 1.0f)));
    }
    // The light map and the depth image cover the cull rectangle.
    const fpRect& cull = m_cullRect;
    // Maps the cull rectangle to 0..1: with cull.x = 100 and cull.w = 400, x = 300 becomes 0.5.
    const Matrix4 lightTexGen = Product(Matrix4::Translation(-cull.x, -cull.y, 0.0f),
                                        Matrix4::Scaling(1.0f / cull.w, 1.0f / cull.h, 1.0f));
    IRenderTarget* lightTarget = m_lightMap->GetTarget();
    const std::shared_ptr<PhysicalTexture>& lightSettingLut = m_lightMap->GetLightSettingLut();
    const Texture lightMap = lightTarget != nullptr ? lightTarget->GetTexture() : Texture();
    // The AO effect holds its own copy of the light settings. Both it and the plain batch are
    // prepared, since RenderDrawItems switches between them from item to item.
    if (IsAOActive()) {
        m_aoEffect->SetOverlayTexGen(lightTexGen);
        if (lightMap.texture) {
            m_aoEffect->SetOverlayTexture(*lightMap.texture);
        }
        if (lightSettingLut) {
            m_aoEffect->SetLightSettingLut(*lightSettingLut);
        }
        // Dereferenced without a test: while AO is active the tile layers must have a depth
        // target.
        IRenderTarget& depthTarget = *m_tileLayers->GetDepthTarget();
        const Texture depth = depthTarget.GetTexture();
        if (depth.texture) {
            m_aoEffect->SetDepthTexture(*depth.texture);
        }
        m_aoEffect->SetRandomRotationTexture(*m_randomRotationTexture);
        const iVector2 depthSize = depthTarget.GetSize();
        const fpRect& view = m_cameraView.m_visibleRect;
        // One depth texel at a view of 1920 by 1080. A view twice as wide halves the x scale, so
        // the kernel keeps its size in the world when the camera zooms.
        m_aoEffect->SetKernelScale(fpVector2((1920.0f / view.w) / static_cast<float>(depthSize.x),
                                             (1080.0f / view.h) / static_cast<float>(depthSize.y)));
        m_lightOverlayBatch->SetEffect(m_aoEffect.get());
        // The offsets are uploaded once with the AO effect set and again below with none, so each
        // upload has to follow its SetEffect.
        UploadTileMapOffsets();
    }
    m_lightOverlayBatch->SetEffect(nullptr);
    m_lightOverlayBatch->SetOverlayTexGen(lightTexGen);
    if (lightMap.texture) {
        m_lightOverlayBatch->SetOverlayTexture(*lightMap.texture);
    }
    if (lightSettingLut) {
        m_lightOverlayBatch->SetLightSettingLut(*lightSettingLut);
    }
    UploadTileMapOffsets();
}

// Opens exactly one batch: the quad batch for smoke, otherwise the light overlay batch, whose
// effect is set before Begin. Without a smoke overlay, smoke items are drawn with no special
// effect.
void Visualizer::BeginWorldBatch(RenderContext& context, const WorldBatchState& state)
{
    if (state.smoke) {
        context.quads->Begin(state.blend, m_smokeOverlay ? m_smokeOverlay->GetTextureEffect() : nullptr,
                             Matrix4::Identity());
        return;
    }
    m_lightOverlayBatch->SetEffect(state.ao ? m_aoEffect.get() : nullptr);
    m_lightOverlayBatch->Begin(state.blend, Matrix4::Identity());
}

// smoke must be that of the state last begun, not of the one wanted next, or the wrong batch is
// flushed.
void Visualizer::FlushWorldBatch(RenderContext& context, bool smoke)
{
    if (smoke) {
        context.quads->Flush();
    } else {
        m_lightOverlayBatch->Flush();
    }
}

void Visualizer::RenderWorld(RenderContext& context)
{
    if (IsAOActive()) {
        // Has to come first, because the items are then drawn with the depth test on.
        RenderDepthPrepass();
    }
    RenderDrawItems(context, m_drawList);
}

// Paints the items in the given order, so later ones cover earlier ones. It needs the camera and
// effects set up, and turns the depth mode off again at the end.
void Visualizer::RenderDrawItems(RenderContext& context, std::span<const DrawItem> items)
{
    const bool ao = IsAOActive();
    if (ao) {
        m_lightOverlayBatch->SetDepthMode(kLightDepthTest);
    }
    WorldBatchState state;
    BeginWorldBatch(context, state);
    ILightOverlayBatch& batch = *m_lightOverlayBatch;
    for (const DrawItem& item : items) {
        // Skips the comparison for plain kinds while blending is alpha and AO is off. A kind that
        // may want another blend mode or smoke must therefore answer true in
        // DrawItemNeedsStateCheck, or it goes into whichever batch is open.
        if (state.blend != kBlendAlpha || DrawItemNeedsStateCheck(item.kind) || ao) {
            WorldBatchState wanted;
            wanted.blend = DrawItemBlendMode(item);
            wanted.smoke = item.kind == kDrawParticles && item.smokeOverlay;
            // AO is left off for items at depth 0 or less and for unlit particles.
            wanted.ao = ao && (item.kind != kDrawParticles || item.lit) && item.z > 0.0f;
            if (wanted.blend != state.blend || wanted.smoke != state.smoke || wanted.ao != state.ao) {
                FlushWorldBatch(context, state.smoke);
                BeginWorldBatch(context, wanted);
                state = wanted;
            }
        }
        switch (item.kind) {
        case kDrawTileLayer:
            DrawTileLayer(*item.tileLayer, false, false);
            break;
        case kDrawLightQuads:
            AppendSpanQuads(batch, item.span->quads, item.span->texture);
            break;
        case kDrawDecoration:
            AppendOverlayDecorationQuad(batch, *item.decoration);
            break;
        case kDrawHull:
            RenderHull(*item.hull);
            break;
        case kDrawSprite: {
            // The setting stays on the batch until the next call, so each item that depends on it
            // sets its own.
            batch.SetLightSetting(item.environment);
            QuadDescription quad;
            quad.transform = *item.transform;
            quad.source = item.texture->rect;
            quad.pivot = fpVector2(item.texture->rect.w * 0.5f, item.texture->rect.h * 0.5f);
            quad.texture = &item.texture->texture;
            quad.color = item.colour;
            batch.AddQuad(quad);
            break;
        }
        case kDrawCharacter:
            batch.SetLightSetting(item.environment);
            item.character->Draw(batch);
            break;
        case kDrawParticles: {
            batch.SetLightSetting(item.environment);
            // Scaled about the effect's origin and placed at the item's depth.
            const fpVector2 origin = item.effect->GetCommon().position;
            Matrix4 transform = Matrix4::Identity();
            // A point p lands on p * scale + origin * (1 - scale), which leaves the origin in
            // place. With origin 100 and scale 2 the shift is -100: 100 stays 100 and 110 becomes
            // 120.
            transform.m[0] = item.scaleX;
            transform.m[5] = item.scaleY;
            transform.m[12] = origin.x * (1.0f - item.scaleX);
            transform.m[13] = origin.y * (1.0f - item.scaleY);
            transform.m[14] = item.z;
            item.effect->Draw(state.smoke ? *context.quads : static_cast<ITextureBatch&>(batch), transform);
            break;
        }
        case kDrawLightMapOverlay:
            // The overlay needs a quad batch of its own, so the open batch is flushed first, which
            // also keeps earlier items beneath it. The same state is begun again afterwards, so
            // state still describes the open batch.
            FlushWorldBatch(context, state.smoke);
            if (IRenderTarget* lightTarget = m_lightMap->GetTarget()) {
                context.quads->Begin(kBlendAlpha, nullptr, Matrix4::Identity());
                context.quads->AddQuad(lightTarget->GetTexture(), m_cameraView.m_visibleRect, lightTarget->GetBounds(),
                                       0xFF000000u, 0.0f);
                context.quads->Flush();
            }
            BeginWorldBatch(context, state);
            break;
        case kDrawTrail:
            RenderTrail(*item.trail, batch);
            break;
        case kDrawShieldBeam:
            RenderShieldBeam(*item.shieldBeam);
            break;
        }
    }
    // Comes before the depth mode changes, so the last quads are still drawn with the test they
    // were queued under.
    FlushWorldBatch(context, state.smoke);
    batch.SetDepthMode(kLightDepthOff);
}

// Only adds quads to batch; the caller begins and flushes it.
void Visualizer::RenderTrail(const VisualTrail& trail, ILightOverlayBatch& batch)
{
    ForEachTrailQuad(trail, [&](const CrossSection& from, const CrossSection& to) {
        AppendRibbonQuad(batch, trail.m_texture.texture, from, to);
    });
}

// Shares ForEachTrailQuad with RenderTrail, so a trail's light has the same shape and fades as the
// trail itself.
void DrawLightTrail(const VisualTrail& trail, ITextureBatch& batch)
{
    // The plain quad format has no light stamp: the light map is not lit itself.
    ForEachTrailQuad(trail, [&](const CrossSection& from, const CrossSection& to) {
        Quad<CommonBatchVertexFormat> quad;
        quad.vertices[0] = PlainVertex(from.top);
        quad.vertices[1] = PlainVertex(from.bottom);
        quad.vertices[2] = PlainVertex(to.top);
        quad.vertices[3] = PlainVertex(to.bottom);
        batch.AddVertexQuad(trail.m_texture.texture, quad);
    });
}

// Lays a ribbon between the two centres with transparent ends and a section every 60 units. A
// length of 200 has sections at 0, 60, 120, 180 and 200, hence four quads. Centres that coincide
// are turned away first, as the direction divides by length.
void Visualizer::RenderShieldBeam(const ShieldBeamLink& link)
{
    const std::shared_ptr<PhysicalTexture>& texture = m_shieldBeamTexture.texture;
    const fpVector2 d = link.targetCentre - link.sourceCentre;
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    if (length < 0.00001f || !texture || !m_lightOverlayBatch) {
        return;
    }
    ILightOverlayBatch& batch = *m_lightOverlayBatch;
    const fpVector2 u(d.x / length, d.y / length);
    const fpRect& rect = m_shieldBeamTexture.rect;
    const float halfWidth = rect.h * 0.5f;
    const float width = texture->GetSize().x;
    const float height = texture->GetSize().y;
    const float vTop = height > 0.0f ? rect.y / height : 0.0f;
    const float vBottom = height > 0.0f ? (rect.y + rect.h) / height : 0.0f;
    // Age 0.375 gives half the rise and fade 0.075 half the fade-out, together 0.25. Only the rise
    // is clamped, so fade is expected within 0 to 0.15.
    const float strength =
        std::clamp(link.age / kBeamRiseTime, 0.0f, 1.0f) * (1.0f - link.fade / kBeamFadeTime);
    const auto section = [&](float f, uint32_t color) {
        const fpVector2 p(link.sourceCentre.x + u.x * f, link.sourceCentre.y + u.y * f);
        // Subtracting the scroll makes the pattern run from source to target as the link ages. The
        // coordinate goes below 0 and past 1, so the texture has to repeat.
        const float texU = width > 0.0f ? (f - kBeamScrollSpeed * link.age) / width : 0.0f;
        return MakeCrossSection(p, u, halfWidth, texU, vTop, vBottom, color, 0);
    };
    CrossSection previous = section(0.0f, 0u);
    if (length > kBeamStep) {
        for (float f = kBeamStep; f < length; f += kBeamStep) {
            // Fades over the last stretch, as long as the ribbon is wide, and loses up to 60
            // percent along the way. With length 200 and halfWidth 20, f = 180 gives (1 - 20 / 40)
            // * (1 - 0.54) = 0.23, and f = 120 gives 1 * 0.64, both before strength.
            const float alpha = std::clamp(1.0f - (f - (length - 2.0f * halfWidth)) / (2.0f * halfWidth), 0.0f, 1.0f) *
                                (1.0f - 0.6f * f / length) * strength;
            const CrossSection next = section(f, Color4{1.0f, 1.0f, 1.0f, alpha}.ToPackedRGBA8());
            AppendRibbonQuad(batch, texture, previous, next);
            previous = next;
        }
    }
    // The closing section sits at length itself, so the ribbon reaches the target when length is
    // no multiple of the step.
    AppendRibbonQuad(batch, texture, previous, section(length, 0u));
}

} // namespace zov
