#pragma once

#include "HashMapRH.h"
#include "PointerSimulator.h"
#include "Sprite.h"
#include "Texture.h"
#include "fpRect.h"
#include "fpVector2.h"
#include "mapped_const_string_ref.h"

#include <cstdint>
#include <vector>

namespace zov {

namespace test {
struct VisualizerAccess;
}

class AssetHandler;
class Font;
class GameObject;
class IColorTextureOverlay;
class PathVisualizer;
class Projectile;
class WorldState;
struct Color4;
struct FrameTime;
struct GameObjectVisual;
struct ProjectilePathPoint;
struct RenderContext;

// The overlays over the lit world. In world space: the predicted flight paths of aimed
// shots with their impact rings, then in one alpha pass the health bars and numbers, the
// path display, the current-actor marker and status icons (those only in the tactics
// state), the aim-blocked icon and the target icons. In screen space: the mission's
// pointers.
//
// It owns what it draws with (textures, sprites, the number font's line) and the aim
// icon's and the marker's animation, which the world renderer's update steps advance at
// their place in its order. The bar lists are the world renderer's frame lists, rebuilt
// with its draw list; they, the world, the path display and the handler (may be null:
// nothing loads) outlive it. Main thread, except construction, which runs with the world
// renderer on the worker.
class WorldOverlays
{
public:
    // An impact ring of a flight path: centre and radius in world units.
    struct FlightRing
    {
        fpVector2 centre;
        float radius = 0.0f;
    };
    // One point of a predicted flight's drawn line: position and packed premultiplied colour.
    struct FlightPathPoint
    {
        fpVector2 position;
        uint32_t color = 0;
    };

    WorldOverlays(AssetHandler* handler, Font* numberFont, WorldState& world, PathVisualizer& paths,
                  const std::vector<GameObjectVisual*>& barObjects, const std::vector<GameObjectVisual*>& barActors);
    ~WorldOverlays();

    WorldOverlays(const WorldOverlays&) = delete;
    WorldOverlays& operator=(const WorldOverlays&) = delete;

    // The pointer rules' table; not owned, valid while the overlays render. Without it no
    // pointer shows.
    void SetPointers(const PointerSimulator::PointerTable* pointers) { m_pointers = pointers; }

    // The update steps. The marker follows the live current actor at the view's edge.
    void UpdateActorMarker(const FrameTime& frame, const fpRect& view);
    void UpdateTargetIcon(float dt);
    void UpdateAimIcon(const FrameTime& frame);
    // Hides the aim icon at once (the current actor is gone or has turned).
    void HideAimIcon();

    // The predicted flight paths in one additive pass (through the smoke overlay when
    // there is one), then their impact rings.
    void RenderProjectilePaths(RenderContext& context, IColorTextureOverlay* smoke);
    // The world-space alpha pass; bars and numbers faded by overlayAlpha.
    void RenderWorldOverlays(RenderContext& context, float overlayAlpha);
    // Every pointer of the table in one alpha pass of the context's quad batch.
    void RenderPointers(RenderContext& context);

    // The line height of the health numbers, which the objects' cull boxes make room for.
    float GetNumberLineHeight() const { return m_numberLineHeight; }
    // The aim icon's colour, all four bytes its level (0: hidden).
    uint32_t GetAimIconColor() const { return m_aimIconColor; }
    // The current-actor marker; null without the widget kit.
    const Sprite* GetActorMarker() const { return m_actorMarker.get(); }

    // Whether the object's own state asks for a health bar (fog aside): alive, not
    // destroyed, and a damaged or always-shown plain object, or an activated actor (a
    // turret only while it aims). A definition of no hit points has no bar to scale.
    static bool ShowsHealthBar(const GameObject& object);
    // The drawn line of a predicted flight seen for length units: points closer than 1
    // unit to the last kept one are dropped, the colour fades out along the length, and
    // a path longer than it ends at exactly that length in a transparent point. True
    // when the path was cut there (its end then gets no impact ring).
    static bool BuildFlightPath(const std::vector<ProjectilePathPoint>& points, const Color4& color, float length,
                                std::vector<FlightPathPoint>& out);
    // Premultiplied white of a bar: faded by the object's hide fraction and the overlay alpha.
    static uint32_t GetHealthBarColor(float hideFraction, float overlayAlpha);
    // The aim-blocked icon's scale: a smooth pulse over two seconds plus the pop-up pulse.
    static float GetAimIconScale(float timer, float pulse);

private:
    // Tests set up through it what assets and the aim icon's animation give.
    friend struct test::VisualizerAccess;

    static constexpr bool kHideHealthBars = false;
    static constexpr bool kDisableActorBar = false;

    // The player's faction acts and nothing blocks the view: the marker and target icons show.
    bool IsPlayersUnblockedTurn() const;
    void RenderHealthBars(RenderContext& context, float overlayAlpha);
    // The bar's frame, damaged and filled strips and its offset: the object's own when
    // its definition names all three, else its side's; left empty when neither has them.
    void GetHealthBarTextures(const GameObject& object, Texture& empty, Texture& damaged, Texture& filled,
                              fpVector2& offset);
    void RenderStatusIcons(RenderContext& context);
    // Over each target of the current actor's target pick, during the player's turn.
    void RenderTargetIcons(RenderContext& context);
    // The rings of one predicted flight shown with its explosion radius: at its end unless
    // the drawn line was cut short, and at every hit of a shot that explodes on hitting.
    static void CollectFlightRings(const Projectile& projectile, bool cut, std::vector<FlightRing>& rings);

    AssetHandler* m_assetHandler;
    WorldState& m_world;
    PathVisualizer& m_paths;
    const std::vector<GameObjectVisual*>& m_barObjects;
    const std::vector<GameObjectVisual*>& m_barActors;
    const PointerSimulator::PointerTable* m_pointers = nullptr;

    SpritePtr m_targetIcon;
    SpritePtr m_actorMarker;
    HashMapRH<mapped_const_string_ref, Texture> m_barTexturesByName;
    HashMapRH<mapped_const_string_ref, Texture> m_barTexturesByFaction;
    Texture m_aimBlockedTexture;
    Texture m_blobTexture;
    Texture m_explosionRadiusTexture;
    Texture m_healthDamageTexture;
    Font* m_numberFont = nullptr;
    float m_numberLineHeight = 0.0f;
    // The aim icon: seconds into its pulse cycle (wraps at 2), the pulse added to its
    // scale, and its colour, all four bytes the icon's level (0: hidden).
    float m_aimIconTimer = 0.0f;
    float m_aimIconPulse = 0.0f;
    uint32_t m_aimIconColor = 0;
};

} // namespace zov
