// The space map's visualizer: construction, the world's events and the update driver.

#include "SpaceVisualizer.h"

#include "AssetHandler.h"
#include "FrameTime.h"
#include "GameContext.h"
#include "HandledRigidCharacterFactory.h"
#include "IColorTextureOverlay.h"
#include "ILightOverlayDevice.h"
#include "Letterbox.h"
#include "ParticleEffect.h"
#include "ParticleManager.h"
#include "SpaceActor.h"
#include "SpaceMapGraph.h"
#include "SpaceWorld.h"
#include "SystemComponents.h"
#include "VisualSpaceActor.h"
#include "VisualSpaceMapNode.h"

#include <exception>
#include <string_view>

namespace zov {

namespace {

constexpr const char* kParticleFile = "Effects/ingame.pe";
constexpr const char* kLabelFont = "ingame_small";
// The generator's fallback seed when there is no program-wide one (tools, tests).
constexpr uint32_t kRandomSeedZ = 2463534242u;
constexpr uint32_t kRandomSeedW = 88675123u;

// Without an asset handler the result is an empty texture, so the visualizer can still be built.
Texture LoadTexture(AssetHandler* handler, std::string_view name)
{
    return handler != nullptr ? handler->GetTexture(const_string_range(name)) : Texture();
}

} // namespace

// The order of the body matters: the factory must exist before the existing ships are walked at
// the end, because OnActorAdded builds their characters with it.
SpaceVisualizer::SpaceVisualizer(SystemComponents& components, SpaceWorld& world)
    : m_components(components),
      m_world(world),
      m_assetHandler(components.m_assetHandler),
      m_letterbox(std::make_unique<Letterbox>()),
      m_random(ForkGlobalRandom(kRandomSeedZ, kRandomSeedW))
{
    // Random draws made while this is in scope come from the visualizer's own generator and leave
    // the game's sequence alone.
    const ScopedThreadRandom ownRandom(m_random);
    m_connections.push_back(world.ActorAdded.Connect(this, &SpaceVisualizer::OnActorAdded));
    m_connections.push_back(world.ActorRemoved.Connect(this, &SpaceVisualizer::OnActorRemoved));
    if (GameContext* context = world.GetGameContext()) {
        // The handlers only raise a flag and the next Update does the work, so several events
        // between two updates cost one rebuild.
        m_connections.push_back(context->SpaceMapOpened.Connect([this]() { m_rebuildNodes = true; }));
        m_connections.push_back(context->SpaceMapRefreshed.Connect([this]() { m_rebuildNodes = true; }));
    }
    if (m_assetHandler != nullptr) {
        m_characterFactory = std::make_unique<HandledRigidCharacterFactory>(*m_assetHandler, kParticleFile);
        try {
            m_effects = std::make_unique<ParticleManager>(*m_assetHandler, kParticleFile);
        } catch (const std::exception&) {
            // The map still draws, without glows and arrows.
            m_effects.reset();
        }
    }
    m_labelFont = components.FindFont(kLabelFont);

    m_nodeFriendly = LoadTexture(m_assetHandler, "Textures/Space/node_friendly");
    m_nodeHostile = LoadTexture(m_assetHandler, "Textures/Space/node_hostile");
    m_nodeChallenge = LoadTexture(m_assetHandler, "Textures/Space/node_challenge");
    m_gate = LoadTexture(m_assetHandler, "Textures/Space/gate");
    m_lineStrip = LoadTexture(m_assetHandler, "Textures/IngameMisc/blobsqalpha");
    m_lineOverlayTexture = LoadTexture(m_assetHandler, "Textures/Space/line_overlay");
    m_repPassive = LoadTexture(m_assetHandler, "Textures/Space/rep_passive");
    m_repActive = LoadTexture(m_assetHandler, "Textures/Space/rep_active");

    // Ships that were made before the visualizer still get their look.
    for (const auto& [id, actor] : world.GetActors()) {
        // The world's list still holds ships queued for removal; those are dead and get no visual.
        if (actor->IsAlive()) {
            OnActorAdded(*actor);
        }
    }
}

// Defined here because the header only forward-declares the types its unique pointers own, and
// deleting them needs the full types.
SpaceVisualizer::~SpaceVisualizer() = default;

void SpaceVisualizer::CreateLineOverlay()
{
    // A second call keeps the overlay that is already there.
    if (!m_lineOverlay) {
        m_lineOverlay = GetLightOverlayDevice().CreateColorTextureOverlay();
    }
}

SpaceMapGraph* SpaceVisualizer::GetGraph() const
{
    GameContext* context = m_world.GetGameContext();
    return context != nullptr ? &context->GetSpaceMap() : nullptr;
}

const fpRect& SpaceVisualizer::GetVisibleRect() const
{
    return m_world.GetCamera().m_visibleRect;
}

// The pointer is borrowed: it lasts until the ship's removal erases the visual.
VisualSpaceActor* SpaceVisualizer::FindActorVisual(int32_t actorId) const
{
    const auto found = m_actorVisuals.find(actorId);
    return found != m_actorVisuals.end() ? found->second.get() : nullptr;
}

VisualSpaceMapNode* SpaceVisualizer::FindNodeVisual(int32_t nodeId) const
{
    const auto found = m_nodeVisuals.find(nodeId);
    return found != m_nodeVisuals.end() ? found->second.get() : nullptr;
}

void SpaceVisualizer::OnActorRemoved(SpaceActor& actor)
{
    // The event comes before the ship is deleted, so its id can still be read.
    m_actorVisuals.erase(actor.GetId());
}

void SpaceVisualizer::Update(const FrameTime& frame)
{
    const ScopedThreadRandom ownRandom(m_random);
    const float dt = frame.m_step;
    // Must come before the node update, which works on the rebuilt visuals. The flag starts out
    // true, so the first update builds the nodes without waiting for an event.
    if (m_rebuildNodes) {
        RebuildNodes();
        m_rebuildNodes = false;
    }
    m_time += dt;

    SpaceActor* ship = m_world.GetPlayerShip();
    // The ship's node through the graph, by id: a node the graph no longer has is none.
    SpaceMapNode* shipNode = nullptr;
    if (ship != nullptr && ship->m_currentNode != nullptr) {
        if (SpaceMapGraph* graph = GetGraph()) {
            shipNode = graph->FindNode(ship->m_currentNode->id);
        }
    }
    // The same -1 that m_lastShipNode starts with, so a ship that stays without a node does not
    // count as a change.
    const int32_t shipNodeId = shipNode != nullptr ? shipNode->id : -1;

    UpdateNodes(dt, shipNode);
    UpdateActors(dt);

    // Read once, so the arrows and the letterbox act on the same answer within an update.
    const bool busy = m_world.IsCameraBusy();
    // When the ship goes from node 3 to node 5 the ids differ for one update: the arrows of node 3
    // start to fade and the timer returns to zero. From the next update on the ids agree and
    // UpdateArrows counts the rest at node 5. A busy camera holds the timer at zero throughout.
    if (shipNodeId != m_lastShipNode || busy) {
        for (std::shared_ptr<ParticleEffect>& arrow : m_directionArrows) {
            m_fadingArrows.push_back(std::move(arrow));
        }
        // The moves above leave null pointers behind, which UpdateArrows would dereference if the
        // list were not emptied.
        m_directionArrows.clear();
        m_arrowTimer = 0.0f;
    } else if (shipNode != nullptr) {
        UpdateArrows(dt, shipNode);
    }
    // Runs outside the branches, so old arrows go on fading while the camera is busy or the ship
    // has no node.
    UpdateFadingArrows(dt);

    m_letterbox->SetMode(busy ? 1 : 0);
    m_letterbox->Update(frame);
    // Stored last, because the test above compares against the id of the previous update.
    m_lastShipNode = shipNodeId;
}

} // namespace zov
