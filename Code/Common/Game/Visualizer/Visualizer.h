#pragma once

#include "FontLayout.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace zov {

class DynamicBackdrop;
class HandledRigidCharacterFactory;
class ParticleEffect;
class SystemComponents;
class WorldState;
struct FrameTime;
struct RenderContext;

// The world renderer of a mission. Of the world it draws only the dynamic backdrop behind
// the view yet: the game's debug drawing is what frames show until the world's
// presentation exists. The components and
// the world are not owned and must outlive it. Main thread, except construction, which
// runs with the Game on the worker and must not touch GL (CreateRenderResources does).
class Visualizer
{
public:
    Visualizer(SystemComponents& components, WorldState& world);
    ~Visualizer();

    Visualizer(const Visualizer&) = delete;
    Visualizer& operator=(const Visualizer&) = delete;

    // Once on the main thread before the first render.
    void CreateRenderResources();
    void Update(const FrameTime& frame);
    // Once per frame before the views, with the interpolation between two updates.
    void LateUpdate(RenderContext& context, float alpha);
    void Render(RenderContext& context);

    // Raised while the user interface draws its own overlay over the world, which
    // suppresses some of the world's.
    void SetWorldOverlay(bool overlay) { m_worldOverlay = overlay; }
    bool GetWorldOverlay() const { return m_worldOverlay; }
    bool HasRenderResources() const { return m_renderResources; }

    SystemComponents& GetComponents() const { return m_components; }
    WorldState& GetWorld() const { return m_world; }

    // The backdrop behind the mission, made with the render resources when there is an
    // asset handler and the menu settings have loaded; null otherwise.
    DynamicBackdrop* GetBackdrop() const { return m_backdrop.get(); }
    // The territory's backdrop, "default" when it names none.
    std::string GetBackdropName() const;

    // The characters' factory; null without an asset handler. The character simulator
    // shares it.
    const std::shared_ptr<HandledRigidCharacterFactory>& GetCharacterFactory() const { return m_characterFactory; }
    // Runs the particle effects of every Effect entity without drawing them: restarts
    // those asked to, stops the emission of inactive ones, and marks an effect ended once
    // its particles have all played out.
    void UpdateEffects(float dt);
    // The particle effects kept for an Effect entity, or null.
    const std::vector<std::shared_ptr<ParticleEffect>>* FindEffectParticles(uint32_t entityId) const;

    // Lays the tip's text out in the box when it changed since the last layout and
    // writes its glyph count back to the world's tip state; drops the layout once the
    // tip is gone. The layout, or null.
    const FontLayout* LayOutTip(TextureHandler* textures, Font* font, const fpRect& box);
    // The opacity the tip is drawn with: 1, falling to 0 over its fade.
    float GetTipAlpha() const;

private:
    void RenderTip(RenderContext& context);

    SystemComponents& m_components;
    WorldState& m_world;
    std::shared_ptr<HandledRigidCharacterFactory> m_characterFactory;
    std::unique_ptr<DynamicBackdrop> m_backdrop;
    std::unordered_map<uint32_t, std::vector<std::shared_ptr<ParticleEffect>>> m_effectParticles;
    bool m_worldOverlay = false;
    bool m_renderResources = false;
    // The tip's layout and the text it was built from.
    FontLayoutPtr m_tipLayout;
    std::string m_tipLayoutText;
};

} // namespace zov
