#pragma once

#include "ConnectionTag.h"
#include "fpVector2.h"

#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>

namespace zov {

class GameContext;
class SpaceCharacterDefinition;
class SpaceMapGraph;
class SpaceSimulator;
class SpaceWorld;
class SystemComponents;
class UserInput;
struct SpaceMapNode;

// Decides from the campaign's progress what each node of the current territory is:
// its encounter after quest replacements, whether its quests keep it closed, whether
// it blocks travel, whether its reputation gate is shut. Totals the reputation of the
// territory, announces newly opened gates with a camera tour and aims the quest
// pointers at the nodes of open quests.
//
// Writes the nodes' flags, the world's bounds, tour and busy flag, the game context's
// reputation pair and the campaign's quest status and pending map conversation. The
// simulator that owns it runs the refresh sequence; the path finder floods.
class SpaceMapRules
{
public:
    // Shows the pointer of a quest at a world position (the status overlay's
    // ShowQuestPointer): quest name, position, pointer definition name.
    using ShowQuestPointerFunction =
        std::function<void(const std::string& quest, const fpVector2& position, const std::string& pointer)>;

    // The world and its game context must outlive the rules. Listens to the context's
    // ScoreChanged: a stored mission score recounts the reputation (feeding the
    // achievement counters when its argument is set) without announcing it.
    // The simulator that owns the rules sets the quest pointer callback; components and
    // simulator may be null (tests).
    SpaceMapRules(SystemComponents* components, SpaceSimulator* simulator, SpaceWorld* world);
    ~SpaceMapRules();

    SpaceMapRules(const SpaceMapRules&) = delete;
    SpaceMapRules& operator=(const SpaceMapRules&) = delete;

    void SetShowQuestPointer(ShowQuestPointerFunction function) { m_showQuestPointer = std::move(function); }

    // Loads the territory's map (the territory must exist) and computes the bounds.
    void SetTerritoryMap(std::string_view territory);
    // The nodes' rectangle with the origin, grown by 1440 x 960 on every side.
    void ComputeBounds();
    // Clears the pointers, restores each encounter through the quest replacements
    // and recomputes questLocked.
    void UpdateNodeStates();
    void ResetReachability();
    // Totals the earned and attainable reputation of the territory's missions. With
    // announce, gates newly opened by the change tour the camera and the context's
    // reputation pair is stored. Opened gates of the territory lose their gate.
    void ComputeReputation(bool updateAchievements, bool announce);
    // Aims the pointers of open quests and starts their one-time tours and map
    // conversations; nothing while fading out of the territory.
    void UpdateQuestMarkers();

    // The first node named so, or whose encounter (or its location) is named so.
    SpaceMapNode* FindNodeForName(std::string_view name) const;
    // Where a ship placed by name goes: the node of that name; failing that (a misspelt
    // exit or start node, which is logged) the current territory's start node, then the
    // map's first node. Null only for an empty map.
    SpaceMapNode* FindPlacementNode(std::string_view nodeName);
    // Unit vector towards the other end of the node's first edge; (0, 0) without one.
    fpVector2 GetInitialFacing(const SpaceMapNode* node) const;

    void Update(float frameTime);
    bool HandleInput(UserInput&) { return false; }

    // The campaign's location key of an encounter: its shared location name, or the
    // name itself when no definition has it.
    static std::string_view GetLocationName(std::string_view encounterName);

private:
    GameContext& GetContext() const;
    SpaceMapGraph& GetMap() const;
    // Starts a tour on the ship when none is queued: the camera comes back to it last.
    void StartTourPoint();
    // The space character drawn at the node (its encounter's, else its location's).
    const SpaceCharacterDefinition* FindNodeCharacter(const SpaceMapNode& node) const;
    // Logs a missing definition the first time it is met.
    void ReportMissing(std::string_view kind, std::string_view name, std::string_view user);
    void OnScoreChanged(bool updateAchievements);

    [[maybe_unused]] SystemComponents* m_components;
    [[maybe_unused]] SpaceSimulator* m_simulator;
    SpaceWorld* m_world;
    ShowQuestPointerFunction m_showQuestPointer;
    std::unordered_set<std::string> m_reported;
    ConnectionTagPtr m_scoreChanged;
};

} // namespace zov
