#pragma once

#include "ConnectionTag.h"
#include "Random.h"
#include "SpaceDrawItem.h"
#include "Texture.h"
#include "fpRect.h"
#include "fpVector2.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace zov {

class AssetHandler;
class Font;
class HandledRigidCharacterFactory;
class IColorTextureOverlay;
class Letterbox;
class ParticleEffect;
class ParticleManager;
class SpaceActor;
class SpaceCharacterDefinition;
class SpaceMapGraph;
class SpaceWorld;
class SystemComponents;
class VisualSpaceActor;
class VisualSpaceMapNode;
struct FrameTime;
struct RenderContext;
struct SpaceMapNode;

// Draws the space map: a VisualSpaceMapNode per node, the lines between known nodes, a
// VisualSpaceActor per ship, the arrows that show where the resting ship can go and the
// letterbox while the camera is busy. A perspective camera gives every item's depth
// parallax; the items are drawn back to front.
//
// It reads the world and the context's map and writes nothing to them but each shown
// node's characterBounds, which picking uses. Node visuals are keyed by node id and the
// node is looked up on every use: the graph's nodes die at its next Load. Its
// randomness comes from a generator of its own, so a seeded game plays the same with
// or without it.
//
// The components and the world are not owned and must outlive it. Main thread only;
// CreateLineOverlay needs the renderer's overlay device.
class SpaceVisualizer
{
public:
    // Seconds the ship rests on a node before the arrows show.
    static constexpr float kArrowDelay = 0.6f;

    SpaceVisualizer(SystemComponents& components, SpaceWorld& world);
    ~SpaceVisualizer();

    SpaceVisualizer(const SpaceVisualizer&) = delete;
    SpaceVisualizer& operator=(const SpaceVisualizer&) = delete;

    // The effect that lays the scrolling overlay over the lines; without it the lines
    // are not drawn.
    void CreateLineOverlay();

    void Update(const FrameTime& frame);
    // Draws on the first screen only.
    void Render(RenderContext& context);

    VisualSpaceActor* FindActorVisual(int32_t actorId) const;
    VisualSpaceMapNode* FindNodeVisual(int32_t nodeId) const;
    size_t GetNodeVisualCount() const { return m_nodeVisuals.size(); }

    const std::vector<std::shared_ptr<ParticleEffect>>& GetDirectionArrows() const { return m_directionArrows; }
    const std::vector<std::shared_ptr<ParticleEffect>>& GetFadingArrows() const { return m_fadingArrows; }
    float GetArrowTimer() const { return m_arrowTimer; }
    const Letterbox& GetLetterbox() const { return *m_letterbox; }
    // The list of the last render, in drawing order.
    const std::vector<SpaceDrawItem>& GetDrawList() const { return m_drawList; }
    // Batch flushes of the last render's draw list caused by a change of blend mode.
    int32_t GetBlendFlushCount() const { return m_blendFlushes; }

    // The textures the map draws with, for callers that tell icons apart.
    const Texture& GetFriendlyIcon() const { return m_nodeFriendly; }
    const Texture& GetHostileIcon() const { return m_nodeHostile; }
    const Texture& GetChallengeIcon() const { return m_nodeChallenge; }

private:
    // Both ends locked: the edge leads nowhere the ship can go.
    static bool LockedTogether(const SpaceMapNode& a, const SpaceMapNode& b);

    void OnActorAdded(SpaceActor& actor);
    void OnActorRemoved(SpaceActor& actor);

    // SpaceVisualizer_Nodes.cpp
    void RebuildNodes();
    void AddNodeEffect(VisualSpaceMapNode& visual, const char* name, float rotation, bool attached);
    void UpdateNodes(float dt, const SpaceMapNode* shipNode);
    void UpdateNode(VisualSpaceMapNode& visual, SpaceMapNode& node, float dt, bool full);
    void RebuildInfoIcons(VisualSpaceMapNode& visual, const SpaceMapNode& node,
                          const SpaceCharacterDefinition* character);
    fpVector2 GetHover(const SpaceCharacterDefinition* character, float phase) const;

    // SpaceVisualizer_Actors.cpp
    void UpdateActors(float dt);
    void UpdateActorVisual(VisualSpaceActor& visual, const SpaceActor& actor, float dt);
    void UpdateArrows(float dt, SpaceMapNode* shipNode);
    void UpdateFadingArrows(float dt);

    // SpaceVisualizer_Render.cpp
    void RenderLines(RenderContext& context);
    void BuildDrawList();
    void DrawItems(RenderContext& context);

    SpaceMapGraph* GetGraph() const;
    const fpRect& GetVisibleRect() const;

    SystemComponents& m_components;
    SpaceWorld& m_world;
    AssetHandler* m_assetHandler;
    EventConnections m_connections;
    // Null without an asset handler.
    std::unique_ptr<HandledRigidCharacterFactory> m_characterFactory;
    // Null without an asset handler or when the particle file cannot be read.
    std::unique_ptr<ParticleManager> m_effects;
    std::unique_ptr<Letterbox> m_letterbox;
    // Id of the ship's node at the last update; -1 for none.
    int32_t m_lastShipNode = -1;
    bool m_rebuildNodes = true;
    std::map<int32_t, std::shared_ptr<VisualSpaceActor>> m_actorVisuals;
    std::map<int32_t, std::shared_ptr<VisualSpaceMapNode>> m_nodeVisuals;
    // Seconds since creation: drives the hover and the line overlay.
    float m_time = 0.0f;
    Random m_random;
    Font* m_labelFont = nullptr;

    Texture m_nodeFriendly;
    Texture m_nodeHostile;
    Texture m_nodeChallenge;
    Texture m_gate;
    Texture m_lineStrip;
    Texture m_lineOverlayTexture;
    Texture m_repPassive;
    Texture m_repActive;
    std::unique_ptr<IColorTextureOverlay> m_lineOverlay;

    std::vector<std::shared_ptr<ParticleEffect>> m_directionArrows;
    std::vector<std::shared_ptr<ParticleEffect>> m_fadingArrows;
    // Seconds the ship has rested at its node, up to the arrow delay.
    float m_arrowTimer = 0.0f;

    std::vector<SpaceDrawItem> m_drawList;
    int32_t m_blendFlushes = 0;
};

} // namespace zov
