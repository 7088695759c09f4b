#pragma once

#include "ConnectionTag.h"
#include "DefinitionTable.h"
#include "QuadPlacement.h"
#include "Texture.h"
#include "fpVector2.h"

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace zov {

class AssetHandler;
class BackdropDefinition;
class HandledRigidCharacterFactory;
class ParticleEffect;
class ParticleManager;
class Variant;
struct FrameTime;
struct RenderContext;

// The animated background behind the front-end menus and the mission view: textured
// layers (or, with "Screen.DynamicBackdrop" off, one static image) and particle effects,
// drawn in perspective at a depth behind the screen and scaled to still fill it.
//
// While it follows the setting, SetBackdrop prepares the static image, the layers and
// the effects alike, so flipping the setting only changes what Render draws. A texture
// or effect the content names but the bundle lacks is skipped and logged once by name.
//
// The asset handler and the character factory belong to the caller and must outlive
// the backdrop. Main thread, except construction, which the menus run on the worker.
class DynamicBackdrop
{
public:
    struct Layer
    {
        Texture texture;
        bool tiled = false;
        int32_t blendMode = 0;
    };

    struct PlacedEffect
    {
        std::shared_ptr<ParticleEffect> effect;
        // A fraction of the layer's size.
        fpVector2 offset;
    };

    // alwaysOn ignores the setting and keeps the dynamic layers on.
    DynamicBackdrop(AssetHandler& assets, HandledRigidCharacterFactory* characters, bool alwaysOn);
    // Backdrop names are looked up in that table instead of the program's (fuzzing); it
    // outlives the backdrop.
    DynamicBackdrop(AssetHandler& assets, HandledRigidCharacterFactory* characters, bool alwaysOn,
                    const DefinitionTable<BackdropDefinition>& backdrops);
    ~DynamicBackdrop();

    DynamicBackdrop(const DynamicBackdrop&) = delete;
    DynamicBackdrop& operator=(const DynamicBackdrop&) = delete;

    // Switches to the named backdrop; the current name changes nothing, an unknown one
    // leaves the backdrop empty.
    void SetBackdrop(std::string_view name);
    // Places and advances the effects over the last layer drawn.
    void Update(const FrameTime& time);
    void Update(float dt);
    // Layers or the static image, then the effects. Leaves the batch with the screen's
    // orthographic camera.
    void Render(RenderContext& context);

    bool IsDisabled() const { return m_disabled; }
    // The character factory the user gave, or null; the backdrop makes no characters.
    HandledRigidCharacterFactory* GetCharacterFactory() const { return m_characters; }
    float GetDepth() const { return m_depth; }
    const std::vector<Layer>& GetLayers() const { return m_layers; }
    const Layer& GetStaticBackground() const { return m_static; }
    const std::vector<PlacedEffect>& GetEffects() const { return m_effects; }
    const fpVector2& GetCoverScale() const { return m_coverScale; }
    const fpVector2& GetLayerSize() const { return m_layerSize; }
    const ParticleManager* GetParticles() const { return m_particles.get(); }

private:
    void OnSettingChanged(const Variant& value);
    // The texture, or an empty handle logged once by its name.
    Texture LoadTexture(const std::string& name);
    void DrawLayer(RenderContext& context, const Layer& layer);
    void LogMissingOnce(const char* kind, const std::string& name);

    AssetHandler& m_assets;
    HandledRigidCharacterFactory* m_characters;
    const DefinitionTable<BackdropDefinition>& m_backdrops;
    std::vector<Layer> m_layers;
    Layer m_static;
    std::shared_ptr<const BackdropDefinition> m_definition;
    std::shared_ptr<ParticleManager> m_particles;
    std::vector<PlacedEffect> m_effects;
    std::vector<ConnectionTagPtr> m_connections;
    fpVector2 m_coverScale{0.0f, 0.0f};
    fpVector2 m_layerSize{0.0f, 0.0f};
    // The tiles of a tiled layer, handed to the batch as one run; kept for its storage.
    std::vector<QuadPlacement> m_tiles;
    float m_depth = 0.0f;
    float m_parallax = 1.0f;
    bool m_disabled = false;
    bool m_followsSetting = false;
    // Names already reported missing, so a flipping setting or a menu rebuilt each
    // visit does not flood the log.
    std::set<std::string> m_reported;
};

// Destroys the backdrop the pointer holds; nothing for none.
void DeleteDynamicBackdrop(std::unique_ptr<DynamicBackdrop>& backdrop);

} // namespace zov
