#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace zov {

class Actor;
class IDebugDraw;
class ScriptNode_WithCallback;
class ScriptSystem;
class ShapeObject;
class Simulator;
class TileMap;
class WorldState;
struct FrameTime;

// Brings the tile maps' level scripts to life: builds each map's graph from the script
// entities placed into it, binds the game behaviour of every game node by type name and
// evaluates every graph once per update. Graphs belong to their tile maps; a graph is
// built once per tile map (or read with it from a save) and never rebuilt.
//
// The callbacks are the only way a script reaches the game; each one checks its target
// id when it runs, since a target may have left the world since the graph was built.
// Main thread only, except UpdateScript / UpdateDirtyScripts, which run on whichever
// thread builds or loads the game.
class ScriptSimulator
{
public:
    using Callback = bool (ScriptSimulator::*)(ScriptNode_WithCallback&);
    using DebugCallback = void (ScriptSimulator::*)(IDebugDraw&, ScriptNode_WithCallback&);

    // Both outlive the member.
    ScriptSimulator(Simulator& simulator, WorldState& world);
    ~ScriptSimulator();
    ScriptSimulator(const ScriptSimulator&) = delete;
    ScriptSimulator& operator=(const ScriptSimulator&) = delete;

    // Evaluates every tile map's graph, then clears the shapes' occupied marks.
    void Update(const FrameTime& time);
    // UpdateScript for every tile map of the world, in table order.
    void UpdateDirtyScripts();
    // A tile map whose script is dirty gets its graph built (when it has none and has
    // placements) and its callbacks bound; the flag is cleared.
    void UpdateScript(TileMap& map);
    // A new graph for the map from its placements. A placement whose definition is no
    // registered node type is left out and logged.
    void BuildScript(TileMap& map);
    // Binds the callbacks and debug callbacks of every game node of the graph.
    void BindCallbacks(ScriptSystem& graph);
    // The shape object of that id, or null.
    ShapeObject* FindShapeObject(uint32_t id) const;
    // A line to the target entity and its outline, or the label when the target is gone.
    void DrawTargetLink(IDebugDraw& draw, const ScriptNode_WithCallback& node, uint32_t targetId,
                        std::string_view label) const;

    // The callbacks of the forty game node types (ScriptSimulator_Nodes*.cpp). Each
    // reads and writes its own node's fields and returns the node's answer.
    bool OnActivate(ScriptNode_WithCallback& node);
    bool OnEnter(ScriptNode_WithCallback& node);
    bool Activate(ScriptNode_WithCallback& node);
    bool Enable(ScriptNode_WithCallback& node);
    bool Disable(ScriptNode_WithCallback& node);
    bool SetActivationBlock(ScriptNode_WithCallback& node);
    bool Alarm(ScriptNode_WithCallback& node);
    bool Conversation(ScriptNode_WithCallback& node);
    bool Crew(ScriptNode_WithCallback& node);
    bool EndTurn(ScriptNode_WithCallback& node);
    bool Spawn(ScriptNode_WithCallback& node);
    bool Speak(ScriptNode_WithCallback& node);
    bool MoveTo(ScriptNode_WithCallback& node);
    bool Tutorial(ScriptNode_WithCallback& node);
    bool TutorialButtons(ScriptNode_WithCallback& node);
    bool TutorialLocator(ScriptNode_WithCallback& node);
    bool SkipIntro(ScriptNode_WithCallback& node);
    bool ShowIndicator(ScriptNode_WithCallback& node);
    bool ShowCard(ScriptNode_WithCallback& node);
    bool ShowBanner(ScriptNode_WithCallback& node);
    bool CameraTarget(ScriptNode_WithCallback& node);
    bool CameraReturn(ScriptNode_WithCallback& node);
    bool CameraShake(ScriptNode_WithCallback& node);
    bool SuppressAction(ScriptNode_WithCallback& node);
    bool ForceMove(ScriptNode_WithCallback& node);
    bool Sound(ScriptNode_WithCallback& node);
    bool Music(ScriptNode_WithCallback& node);
    bool FreezeInput(ScriptNode_WithCallback& node);
    bool UnfreezeInput(ScriptNode_WithCallback& node);
    bool OnScreen(ScriptNode_WithCallback& node);
    bool OnDamaged(ScriptNode_WithCallback& node);
    bool SetAnimation(ScriptNode_WithCallback& node);
    bool ObjectiveDone(ScriptNode_WithCallback& node);
    bool IsAiming(ScriptNode_WithCallback& node);
    bool IsFacing(ScriptNode_WithCallback& node);
    bool IsTouchOrMouse(ScriptNode_WithCallback& node);
    bool HasRecruited(ScriptNode_WithCallback& node);
    bool IsInputFrozen(ScriptNode_WithCallback& node);
    bool AwaitControl(ScriptNode_WithCallback& node);
    bool OnNewRound(ScriptNode_WithCallback& node);

    // The debug callbacks: a link to the node's target.
    void DrawTarget(IDebugDraw& draw, ScriptNode_WithCallback& node);
    void DrawSpawnTarget(IDebugDraw& draw, ScriptNode_WithCallback& node);

    const std::unordered_map<std::string, Callback>& GetCallbacks() const { return m_callbacks; }
    const std::unordered_map<std::string, DebugCallback>& GetDebugCallbacks() const { return m_debugCallbacks; }

private:
    // The actor at the world's active index of the current faction, unless it is gone
    // or being removed.
    Actor* GetActiveActor() const;
    bool IsPlayerActor(const Actor& actor) const;

    Simulator& m_simulator;
    WorldState& m_world;
    // Filled by the constructor, never changed.
    std::unordered_map<std::string, Callback> m_callbacks;
    std::unordered_map<std::string, DebugCallback> m_debugCallbacks;
};

} // namespace zov
