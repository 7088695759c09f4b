/*
 * Turns the script placements of tile maps into graphs of nodes and runs those graphs.
 * UpdateScript builds a dirty map's graph in BuildScript and then attaches game behaviour to its
 * nodes in BindCallbacks, looking up type names in two tables that the constructor fills. Update
 * evaluates the graphs, and nodes act on the world through the callbacks bound to them, so binding
 * has to come before the first evaluation. Entities named by a connection must already be
 * registered when the graph is built, because their lookup happens only there. The shapes'
 * occupied marks are shared state that has to survive until the last graph has been evaluated.
 */
#include "ScriptSimulator.h"

#include "Actor.h"
#include "EntityRegistry.h"
#include "GameDebugDraw.h"
#include "GenericScriptNodes.h"
#include "IDebugDraw.h"
#include "LogHandler.h"
#include "ScriptNode_WithCallback.h"
#include "ScriptPlacement.h"
#include "ScriptSystem.h"
#include "ShapeObject.h"
#include "Simulator.h"
#include "TileMap.h"
#include "WorldState.h"
#include "fpRect.h"

#include <functional>
#include <map>
#include <sstream>
#include <utility>

namespace zov {

namespace {

// Colours are packed with red in the lowest byte, then green, and alpha in the highest, so this
// one is 0xFF0000FF.
constexpr uint32_t kScriptRed = 255u | (0u << 8) | (0u << 16) | (255u << 24);
constexpr uint32_t kScriptYellow = 255u | (255u << 8) | (0u << 16) | (255u << 24);
constexpr uint32_t kScriptWhite = 0xFFFFFFFFu;
// A dropped connection is outlined once, while the graph is being built, so the outline has to
// last by itself. The links of DrawTargetLink pass a lifetime of 0 instead.
constexpr float kDroppedLinkLifetime = 60.0f;
constexpr int32_t kAnchorNorthWest = 8;

// The placed entity a connection of a script in that room names: same room, level id and map.
Entity* FindPlacedEntity(const WorldState& world, int32_t room, int32_t levelId, uint32_t mapId)
{
    // A linear scan in registry order; the first match wins. A level id alone is not enough, since
    // another room or map may use the same one.
    for (const auto& [id, entity] : world.GetRegistry().GetAll()) {
        if (entity->m_placementRoomId == room && entity->m_levelKey.entry == static_cast<uint32_t>(levelId) &&
            entity->m_levelKey.record == mapId) {
            return entity;
        }
    }
    return nullptr;
}

} // namespace

// The keys must equal the m_typeName of the nodes exactly, because BindCallbacks finds them by
// that name. A node whose type name is in neither table simply gets nothing bound.
ScriptSimulator::ScriptSimulator(Simulator& simulator, WorldState& world) : m_simulator(simulator), m_world(world)
{
    m_callbacks.emplace("OnActivate", &ScriptSimulator::OnActivate);
    m_callbacks.emplace("OnEnter", &ScriptSimulator::OnEnter);
    m_callbacks.emplace("Activate", &ScriptSimulator::Activate);
    m_callbacks.emplace("Enable", &ScriptSimulator::Enable);
    m_callbacks.emplace("Disable", &ScriptSimulator::Disable);
    m_callbacks.emplace("SetActivationBlock", &ScriptSimulator::SetActivationBlock);
    m_callbacks.emplace("Alarm", &ScriptSimulator::Alarm);
    m_callbacks.emplace("Conversation", &ScriptSimulator::Conversation);
    m_callbacks.emplace("Crew", &ScriptSimulator::Crew);
    m_callbacks.emplace("EndTurn", &ScriptSimulator::EndTurn);
    m_callbacks.emplace("Spawn", &ScriptSimulator::Spawn);
    m_callbacks.emplace("Speak", &ScriptSimulator::Speak);
    m_callbacks.emplace("MoveTo", &ScriptSimulator::MoveTo);
    m_callbacks.emplace("Tutorial", &ScriptSimulator::Tutorial);
    m_callbacks.emplace("TutorialButtons", &ScriptSimulator::TutorialButtons);
    m_callbacks.emplace("TutorialLocator", &ScriptSimulator::TutorialLocator);
    m_callbacks.emplace("SkipIntro", &ScriptSimulator::SkipIntro);
    m_callbacks.emplace("ShowIndicator", &ScriptSimulator::ShowIndicator);
    m_callbacks.emplace("ShowCard", &ScriptSimulator::ShowCard);
    m_callbacks.emplace("ShowBanner", &ScriptSimulator::ShowBanner);
    m_callbacks.emplace("CameraTarget", &ScriptSimulator::CameraTarget);
    m_callbacks.emplace("CameraReturn", &ScriptSimulator::CameraReturn);
    m_callbacks.emplace("CameraShake", &ScriptSimulator::CameraShake);
    m_callbacks.emplace("SuppressAction", &ScriptSimulator::SuppressAction);
    m_callbacks.emplace("ForceMove", &ScriptSimulator::ForceMove);
    m_callbacks.emplace("Sound", &ScriptSimulator::Sound);
    m_callbacks.emplace("Music", &ScriptSimulator::Music);
    m_callbacks.emplace("FreezeInput", &ScriptSimulator::FreezeInput);
    m_callbacks.emplace("UnfreezeInput", &ScriptSimulator::UnfreezeInput);
    m_callbacks.emplace("OnScreen", &ScriptSimulator::OnScreen);
    m_callbacks.emplace("OnDamaged", &ScriptSimulator::OnDamaged);
    m_callbacks.emplace("SetAnimation", &ScriptSimulator::SetAnimation);
    m_callbacks.emplace("ObjectiveDone", &ScriptSimulator::ObjectiveDone);
    m_callbacks.emplace("IsAiming", &ScriptSimulator::IsAiming);
    m_callbacks.emplace("IsFacing", &ScriptSimulator::IsFacing);
    m_callbacks.emplace("IsTouchOrMouse", &ScriptSimulator::IsTouchOrMouse);
    m_callbacks.emplace("HasRecruited", &ScriptSimulator::HasRecruited);
    m_callbacks.emplace("IsInputFrozen", &ScriptSimulator::IsInputFrozen);
    m_callbacks.emplace("AwaitControl", &ScriptSimulator::AwaitControl);
    m_callbacks.emplace("OnNewRound", &ScriptSimulator::OnNewRound);
    // These entries add drawing only and do not affect how a node runs. DrawTarget tells its node
    // types apart by cast, so a type added here with DrawTarget also needs a branch there, or its
    // link is drawn for id 0.
    m_debugCallbacks.emplace("Activate", &ScriptSimulator::DrawTarget);
    m_debugCallbacks.emplace("OnActivate", &ScriptSimulator::DrawTarget);
    m_debugCallbacks.emplace("OnEnter", &ScriptSimulator::DrawTarget);
    m_debugCallbacks.emplace("OnScreen", &ScriptSimulator::DrawTarget);
    m_debugCallbacks.emplace("OnDamaged", &ScriptSimulator::DrawTarget);
    m_debugCallbacks.emplace("Spawn", &ScriptSimulator::DrawSpawnTarget);
}

ScriptSimulator::~ScriptSimulator() = default;

void ScriptSimulator::Update(const FrameTime& time)
{
    // Null when there is no debug drawing; the graphs are then evaluated without being drawn.
    IDebugDraw* draw = FindGameDebugDraw();
    for (const auto& [id, entity] : m_world.GetRegistry().GetView(EntityType::TileMap)) {
        // Hold the graph: a callback may remove the tile map it belongs to.
        const std::shared_ptr<ScriptSystem> graph = static_cast<TileMap&>(*entity).m_scriptSystem;
        // A map without placements never gets a graph from UpdateScript.
        if (graph == nullptr) {
            continue;
        }
        graph->Evaluate(time);
        if (draw != nullptr) {
            graph->DebugDraw(*draw);
        }
    }
    // Cleared only after the last graph has run, so that OnEnter nodes of different maps see the
    // same marks. A shape must be marked again before the next update, or OnEnter takes it as
    // left.
    for (const auto& [id, entity] : m_world.GetRegistry().GetView(EntityType::ShapeObject)) {
        static_cast<ShapeObject&>(*entity).m_occupied = false;
    }
}

void ScriptSimulator::UpdateDirtyScripts()
{
    for (const auto& [id, entity] : m_world.GetRegistry().GetView(EntityType::TileMap)) {
        UpdateScript(static_cast<TileMap&>(*entity));
    }
}

void ScriptSimulator::UpdateScript(TileMap& map)
{
    if (!map.m_scriptDirty) {
        return;
    }
    // A graph that came with its map is kept, together with the progress its nodes hold; only a
    // map without one is built from placements.
    if (map.m_scriptSystem == nullptr && !map.m_scriptPlacements.empty()) {
        BuildScript(map);
    }
    // Needed for a loaded graph as much as for a new one, since a callback holds a pointer to this
    // simulator and cannot come from a save.
    if (map.m_scriptSystem != nullptr) {
        BindCallbacks(*map.m_scriptSystem);
    }
    map.m_scriptDirty = false;
}

// Works in two passes: the first creates the nodes, the second connects them. A connection may
// name a node that is placed later in the list, so linking during the first pass would miss it.
void ScriptSimulator::BuildScript(TileMap& map)
{
    map.m_scriptSystem = MakeScriptSystem();
    ScriptSystem& graph = *map.m_scriptSystem;
    const fpVector2 mapPosition = map.m_physics.GetPosition();

    // Keyed by room and level id together, since connections are resolved within one room and the
    // same level id may occur in several rooms.
    std::map<std::pair<int32_t, int32_t>, ScriptNode*> nodes;
    for (const ScriptPlacement& placement : map.m_scriptPlacements) {
        if (placement.m_entity == nullptr) {
            continue;
        }
        const Patchset::ScriptEntity& entity = *placement.m_entity;
        ScriptNode* node = graph.AddNode(entity.definition.c_str());
        if (node == nullptr) {
            // Level data naming a node type this build does not have: the script runs without it.
            std::ostringstream message;
            message << "Script entity " << entity.id << " \"" << entity.name << "\" of room " << placement.m_roomId
                    << " has no node type \"" << entity.definition.c_str() << "\"; left out";
            LogMessage(0, LogHandler::LevelType(3), message, __FILE__, __LINE__, "", "ScriptSimulator");
            continue;
        }
        // Entered only once the node exists. The second pass recognises a left-out placement by
        // its missing key.
        nodes[{placement.m_roomId, placement.m_levelId}] = node;
        node->m_name = entity.name;
        // Moves the area into world coordinates. An area at x 32 in a placement offset by 64, on a
        // map standing at 100, ends up at 196; the size stays the same.
        node->m_area = fpRect(entity.area.x + mapPosition.x + placement.m_offset.x,
                              entity.area.y + mapPosition.y + placement.m_offset.y, entity.area.w, entity.area.h);
        node->ReadProperties(entity.properties);
    }

    for (const ScriptPlacement& placement : map.m_scriptPlacements) {
        const auto found = nodes.find({placement.m_roomId, placement.m_levelId});
        if (placement.m_entity == nullptr || found == nodes.end()) {
            continue;
        }
        ScriptNode& node = *found->second;
        const Patchset::ScriptEntity& entity = *placement.m_entity;
        for (const Patchset::ScriptConnection& connection : entity.connections) {
            const int32_t target = connection.targetId;
            // Script nodes are tried first, so an id that names both a node and a placed entity
            // becomes a link between nodes.
            const auto linked = nodes.find({placement.m_roomId, target});
            if (linked != nodes.end()) {
                const uint32_t link = graph.Connect(node, *linked->second);
                const std::string& contact = connection.sourceContact;
                // An Alternate node also sorts its outgoing links by contact: "out1" to "out4" go
                // to lists 0 to 3, so "out3" lands in m_lists[2]. With another contact, such as
                // "out5", the link is still connected but belongs to no list.
                if (node.m_typeName == "Alternate" && contact.size() == 4 && contact.compare(0, 3, "out") == 0 &&
                    contact[3] >= '1' && contact[3] <= '4') {
                    if (auto* alternate = dynamic_cast<ScriptNodeAlternate*>(&node)) {
                        alternate->m_lists[static_cast<size_t>(contact[3] - '1')].push_back(link);
                    }
                }
                continue;
            }
            // A target of -1 stands for the captain, who is not looked up by placement.
            if (target == -1) {
                node.SetTarget(m_simulator.GetCaptain(), connection);
                continue;
            }
            // An id of 0 is never searched for, so it cannot match an entity whose placement
            // fields happen to be 0.
            Entity* placed =
                target != 0 ? FindPlacedEntity(m_world, placement.m_roomId, target, map.m_id) : nullptr;
            if (placed != nullptr) {
                node.SetTarget(*placed, connection);
                continue;
            }
            // Neither a node, the captain nor a placed entity: the connection is dropped and the
            // rest of the script still gets built. The outline appears only when debug drawing is
            // available.
            if (IDebugDraw* draw = FindGameDebugDraw()) {
                draw->DrawRectOutline(fpRect(entity.area.x + mapPosition.x, entity.area.y + mapPosition.y,
                                             entity.area.w, entity.area.h),
                                      kScriptRed, kDroppedLinkLifetime);
            }
        }
    }
}

void ScriptSimulator::BindCallbacks(ScriptSystem& graph)
{
    for (const std::unique_ptr<ScriptNode>& owned : graph.GetNodes()) {
        // Nodes that do not derive from ScriptNode_WithCallback have no callback slots and are
        // passed over.
        auto* node = dynamic_cast<ScriptNode_WithCallback*>(owned.get());
        if (node == nullptr) {
            continue;
        }
        const auto callback = m_callbacks.find(node->m_typeName);
        if (callback != m_callbacks.end()) {
            // The bound object stores this simulator's raw pointer, so the graph must not be
            // evaluated after the simulator is gone. Binding again just replaces the previous
            // callback.
            node->m_callback = std::bind_front(callback->second, this);
        }
        const auto debug = m_debugCallbacks.find(node->m_typeName);
        if (debug != m_debugCallbacks.end()) {
            node->m_debugCallback = std::bind_front(debug->second, this);
        }
    }
}

ShapeObject* ScriptSimulator::FindShapeObject(uint32_t id) const
{
    // The downcast holds because the lookup is limited to the ShapeObject type; a null result
    // stays null.
    return static_cast<ShapeObject*>(m_world.GetRegistry().Find(EntityType::ShapeObject, id));
}

void ScriptSimulator::DrawTargetLink(IDebugDraw& draw, const ScriptNode_WithCallback& node, uint32_t targetId,
                                     std::string_view label) const
{
    const fpRect& area = node.m_area;
    if (const Entity* entity = m_world.FindEntity(targetId)) {
        const fpVector2 position = entity->m_physics.GetPosition();
        const fpRect& box = entity->m_physics.m_bounds;
        // The bounds are relative to the entity's position. An entity at (100, 50) with the box
        // (-8, -16, 16, 16) gives the rectangle (92, 34, 16, 16), and the line ends at its centre,
        // (100, 42).
        const fpRect bounds(position.x + box.x, position.y + box.y, box.w, box.h);
        draw.DrawLine(fpVector2(area.x + area.w / 2.0f, area.y + area.h / 2.0f),
                      fpVector2(bounds.x + bounds.w / 2.0f, bounds.y + bounds.h / 2.0f), kScriptYellow, 0.0f);
        draw.DrawRectOutline(bounds, kScriptYellow, 0.0f);
    } else if (!label.empty()) {
        // The text starts at the far corner of the node's area; the large size just leaves it
        // room. With an empty label a lost target draws nothing.
        draw.DrawMessage(std::string(label), fpRect(area.x + area.w, area.y + area.h, 1000.0f, 1000.0f),
                         kAnchorNorthWest, kScriptWhite, 0.0f);
    }
}

} // namespace zov
