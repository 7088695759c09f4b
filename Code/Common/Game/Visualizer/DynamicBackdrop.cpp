/*
 * Draws a background of texture layers, or one still image, in perspective at a set depth, with
 * particle effects over the layers. SetBackdrop fills the layers, effects and still image from a
 * definition. Render draws them and records the layer size and cover scale, which Update then
 * reads to place the effects, so effects stand still until a layer has been drawn. The disabled
 * flag comes from the setting; it chooses what Render shows and stops Update.
 */
#include "DynamicBackdrop.h"

#include "AssetHandler.h"
#include "BackdropDefinition.h"
#include "Camera.h"
#include "EffectDefinition.h"
#include "FileHandler.h"
#include "FrameTime.h"
#include "ITextureBatch.h"
#include "LogHandler.h"
#include "Matrix4.h"
#include "MenuDefinition.h"
#include "PackedColor.h"
#include "ParticleCommon.h"
#include "ParticleEffect.h"
#include "ParticleManager.h"
#include "RenderContext.h"
#include "ScreenLayout.h"
#include "SettingsHandler.h"
#include "Variant.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <sstream>

namespace zov {

namespace {

constexpr const char* kBackdropParticleFile = "Effects/Backdrops/backdrops.pe";
constexpr const char* kDynamicBackdropKey = "Screen.DynamicBackdrop";
// Twice the arctangent of 1/2: at distance vw the view is exactly vw wide.
constexpr float kBackdropFieldOfView = 0.9272952f;

// An exact comparison is enough: it looks for the 0 the sizes start with, meaning nothing has been
// drawn yet.
bool IsZero(const fpVector2& v)
{
    return v.x == 0.0f && v.y == 0.0f;
}

} // namespace

DynamicBackdrop::DynamicBackdrop(AssetHandler& assets, HandledRigidCharacterFactory* characters, bool alwaysOn)
    : DynamicBackdrop(assets, characters, alwaysOn, BackdropDefinition::GetTable())
{
}

DynamicBackdrop::DynamicBackdrop(AssetHandler& assets, HandledRigidCharacterFactory* characters, bool alwaysOn,
                                 const DefinitionTable<BackdropDefinition>& backdrops)
    : m_assets(assets), m_characters(characters), m_backdrops(backdrops)
{
    const MenuDefinition& menu = GetDefaultMenuDefinition();
    m_depth = menu.m_backdropDepth;
    m_parallax = menu.m_backdropParallax;
    m_followsSetting = !alwaysOn;
    SettingsHandler* settings = SettingsHandler::TryGet();
    // Without a settings handler, a backdrop that follows the setting starts disabled.
    m_disabled = !alwaysOn && !(settings != nullptr && settings->GetBool(kDynamicBackdropKey));

    if (menu.m_backdropParticles) {
        if (FileHandler::FileExists(kBackdropParticleFile)) {
            try {
                m_particles = std::make_shared<ParticleManager>(assets, kBackdropParticleFile);
            } catch (const std::exception&) {
                m_particles.reset();
            }
        }
        if (!m_particles) {
            LogMissingOnce("particle file", kBackdropParticleFile);
        }
    }

    // An always-on backdrop doesn't subscribe, so its disabled flag stays false for good.
    if (m_followsSetting && settings != nullptr) {
        m_connections.push_back(
            settings->GetChangedEvent(kDynamicBackdropKey).Connect(this, &DynamicBackdrop::OnSettingChanged));
    }
}

DynamicBackdrop::~DynamicBackdrop() = default;

void DynamicBackdrop::OnSettingChanged(const Variant& value)
{
    // A value that fails the bool check leaves the current state alone.
    if (value.TryGetBool()) {
        m_disabled = !value.AsBool();
    }
}

void DynamicBackdrop::LogMissingOnce(const char* kind, const std::string& name)
{
    // The names of textures, effects and files share one set, so a name is logged once even when
    // it is missing as two kinds.
    if (!m_reported.insert(name).second) {
        return;
    }
    std::ostringstream message;
    message << "Backdrop " << kind << " missing, skipped: " << name;
    LogMessage(0, LogHandler::LevelType(2), message, __FILE__, __LINE__, "", "DynamicBackdrop");
}

Texture DynamicBackdrop::LoadTexture(const std::string& name)
{
    Texture texture = m_assets.GetTexture(name);
    if (!texture.texture) {
        LogMissingOnce("texture", name);
    }
    return texture;
}

void DynamicBackdrop::SetBackdrop(std::string_view name)
{
    // Returning here keeps the running effects from being restarted when a menu sets the same
    // backdrop again.
    if (m_definition && std::string_view(m_definition->GetName().c_str()) == name) {
        return;
    }
    // Cleared before the lookup, so an unknown name leaves no layers or effects of the previous
    // backdrop behind.
    m_layers.clear();
    m_effects.clear();

    m_definition = m_backdrops.FindShared(name);
    if (!m_definition) {
        return;
    }
    const BackdropDefinition& definition = *m_definition;

    // A backdrop that follows the setting needs the still image even while the dynamic layers
    // show, because a flip of the setting doesn't call SetBackdrop again. An always-on one skips
    // the load.
    if (m_disabled || m_followsSetting) {
        const BackdropDefinition::Layer& fixed = definition.m_staticBackground;
        m_static.tiled = fixed.m_tiled;
        m_static.blendMode = fixed.m_blend;
        // The texture is swapped only when the name changes; tiling and blend mode are refreshed
        // either way.
        if (std::string_view(m_static.texture.name) != fixed.m_assetName) {
            m_assets.ReleaseTexture(m_static.texture);
            m_static.texture = fixed.m_assetName.empty() ? Texture() : LoadTexture(fixed.m_assetName);
        }
    }
    if (m_disabled && !m_followsSetting) {
        return;
    }

    if (m_particles) {
        for (const BackdropDefinition::Effect& entry : definition.m_effects) {
            const EffectDefinition* effect = EffectDefinition::GetTable().Find(entry.m_name);
            if (effect == nullptr) {
                LogMissingOnce("effect", entry.m_name.c_str());
                continue;
            }
            // One entry of the backdrop may expand to several particle effects, which all share
            // its offset.
            for (const EffectDefinition::ParticleEntry& particle : effect->m_particleEffects) {
                std::shared_ptr<ParticleEffect> made = m_particles->CreateEffect(particle.m_particleEffect);
                if (!made) {
                    LogMissingOnce("particle effect", particle.m_particleEffect.c_str());
                    continue;
                }
                // Puts the particles on the same plane as the layers. It has to come before the
                // pointer is moved into the list.
                made->GetCommon().depth = m_depth;
                m_effects.push_back({std::move(made), entry.m_offset});
            }
        }
    }

    for (const BackdropDefinition::Layer& entry : definition.m_backgrounds) {
        Texture texture = LoadTexture(entry.m_assetName);
        // Missing textures are dropped here, so each stored layer has a texture.
        if (texture.texture) {
            m_layers.push_back({std::move(texture), entry.m_tiled, entry.m_blend});
        }
    }
}

void DynamicBackdrop::Update(const FrameTime& time)
{
    Update(time.m_step);
}

void DynamicBackdrop::Update(float dt)
{
    // DrawLayer writes both sizes, the cover scale only for a layer that is not tiled. Until then
    // there is nothing to place the effects against, and their time doesn't advance either.
    if (dt <= 0.0f || m_disabled || IsZero(m_layerSize) || IsZero(m_coverScale)) {
        return;
    }
    const float w = m_layerSize.x;
    const float h = m_layerSize.y;
    // The same larger factor DrawLayer uses, so the effects grow with the image.
    const float s = std::max(m_coverScale.x, m_coverScale.y);
    // With w 1000 and s 1.2 the layer is 1200 wide and overhangs by 100 on each side: offset 0
    // lands at -100, 0.5 at 500 and 1 at 1100.
    for (PlacedEffect& placed : m_effects) {
        ParticleCommon& common = placed.effect->GetCommon();
        // The offsets are fractions of the layer, scaled about its centre.
        common.position =
            fpVector2(placed.offset.x * w * s - (w * s - w) / 2.0f, placed.offset.y * h * s - (h * s - h) / 2.0f);
        common.scale = s;
        placed.effect->Update(dt);
    }
}

void DynamicBackdrop::DrawLayer(RenderContext& context, const Layer& layer)
{
    const Texture& texture = layer.texture;
    // The still image may be an empty handle, when the definition names none or its texture is
    // missing.
    if (!texture.texture) {
        return;
    }
    const fpRect& visible = context.GetScreenLayout().visibleRect;
    const float w = texture.rect.w;
    const float h = texture.rect.h;
    // Both sizes are divisors below.
    if (w <= 0.0f || h <= 0.0f) {
        return;
    }
    m_layerSize = fpVector2(w, h);
    const uint32_t white = GetWhiteColor();
    ITextureBatch& quads = *context.quads;
    if (layer.tiled) {
        // Rounded up so the last column and row may overhang but leave no gap: a 1920 by 1080 view
        // with 512 by 512 tiles takes 4 columns and 3 rows.
        const int columns = static_cast<int>(std::ceil(visible.w / w));
        const int rows = static_cast<int>(std::ceil(visible.h / h));
        m_tiles.clear();
        for (int j = 0; j < rows; ++j) {
            for (int i = 0; i < columns; ++i) {
                QuadPlacement& tile = m_tiles.emplace_back();
                tile.position = fpVector2(visible.x + i * w, visible.y + j * h);
                tile.z = m_depth;
                tile.source = texture.rect;
                tile.color = white;
            }
        }
        quads.AddQuads(texture, m_tiles, nullptr);
        return;
    }
    // The larger factor makes the image cover the view without distortion. A 1024 by 1024 texture
    // in a 1920 by 1080 view gives 1.875 and about 1.05; at 1.875 it is drawn 1920 by 1920, and
    // its centred origin splits the extra height evenly, 420 above and 420 below.
    m_coverScale = fpVector2(visible.w / w, visible.h / h);
    const float s = std::max(m_coverScale.x, m_coverScale.y);
    quads.DrawScaled(texture, fpVector2(visible.x + visible.w / 2.0f, visible.y + visible.h / 2.0f), white, white,
                     fpVector2(w / 2.0f, h / 2.0f), 0.0f, m_depth, fpVector2(s, s), 0);
}

void DynamicBackdrop::Render(RenderContext& context)
{
    if (context.quads == nullptr) {
        return;
    }
    ITextureBatch& quads = *context.quads;
    const ScreenLayout& layout = context.GetScreenLayout();
    const fpRect& visible = layout.visibleRect;
    // The width is a divisor below and also sets the camera's distance.
    if (visible.w <= 0.0f || visible.h <= 0.0f) {
        return;
    }

    // A half-turn about x (y grows downward), then vw along the view axis: the plane at
    // depth 0 spans exactly the visible width.
    Matrix4 view = Matrix4::Identity();
    view.m[5] = -1.0f;
    view.m[10] = -1.0f;
    view.m[14] = -visible.w;
    quads.SetCamera(Camera(context, kBackdropFieldOfView, view, visible.w / 2.0f, visible.w * 20.0f, 0.0f));

    // At the backdrop's depth things keep their screen size when the parallax is 1.
    const float k = (m_depth + visible.w) / visible.w * m_parallax;
    Matrix4 model;
    // The translation carries the middle of the visible rectangle to the origin, on the camera's
    // axis.
    Matrix4::Multiply(model, Matrix4::Translation(-visible.x - visible.w / 2.0f, -visible.y - visible.h / 2.0f, 0.0f),
                      Matrix4::Scaling(k, k, 1.0f));

    // Every layer draws with blend mode 0, whatever its definition says.
    quads.Begin(kBlendOpaque, nullptr, model);
    // The flag is read on each call, so a changed setting shows at the next Render.
    if (m_disabled) {
        DrawLayer(context, m_static);
    } else {
        for (const Layer& layer : m_layers) {
            DrawLayer(context, layer);
        }
    }
    quads.Flush();

    if (!m_disabled) {
        // The effects use the layers' model matrix, so their positions are in the same units as
        // the layers, and they come second to lie on top.
        quads.Begin(kBlendAlpha, nullptr, model);
        for (const PlacedEffect& placed : m_effects) {
            placed.effect->Draw(quads);
        }
        quads.Flush();
    }

    // What is drawn next through this batch expects screen coordinates, so the perspective camera
    // must not stay. The early returns above leave the camera as it was.
    Camera screen;
    screen.SetScreenOrtho(Matrix4::Identity(), layout, true, -1024.0f, 1024.0f);
    quads.SetCamera(screen);
}

void DeleteDynamicBackdrop(std::unique_ptr<DynamicBackdrop>& backdrop)
{
    // The caller's pointer is null afterwards, so a second call does nothing.
    backdrop.reset();
}

} // namespace zov
