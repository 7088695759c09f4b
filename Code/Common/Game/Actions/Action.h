#pragma once

#include "HashSetRH.h"
#include "PooledObjectThreadSafe.h"
#include "fpVector2.h"
#include "iVector2.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zov {

class ActionDefinition;
class Actor;
class InputArchive;
class OutputArchive;
class Simulator;
class UserInput;
class WorldState;
struct AIOrder;
struct FrameTime;

// Handed to the operations of the current action; a fresh one for every call.
struct ActionContext
{
    Simulator* simulator = nullptr;
    WorldState* world = nullptr;
    Actor* actor = nullptr;
    // Ends the action without performing.
    bool cancelled = false;
    // During selection: start performing; during Perform: performing is complete.
    bool done = false;
    // With done or cancelled from Perform: back to selected for another use.
    bool repeat = false;
};

// A snapshot of an actor's situation for availability checks and the AI's scoring,
// which makes copies standing at other tiles.
struct ActorContext
{
    ActorContext(Simulator* simulator, WorldState* world, Actor& actor);

    // The given known-target set, else the actor's own.
    const HashSetRH<uint32_t>& GetKnownTargets() const;

    // A copy standing at another tile (at that tile's standing position) or at a point
    // (on the tile holding it); moved tells whether the tile differs from context's.
    // Known targets, remaining actions and movement are kept.
    static ActorContext AtTile(const ActorContext& context, const iVector2& tile);
    static ActorContext AtPosition(const ActorContext& context, const fpVector2& position);

    Simulator* simulator = nullptr;
    WorldState* world = nullptr;
    Actor* actor = nullptr;
    fpVector2 boundsOrigin;
    fpVector2 boundsSize;
    fpVector2 position;
    iVector2 tile;
    bool moved = false;
    int32_t shotsFired = 0;
    int32_t actionsLeft = 0;
    float walkLeft = 0.0f;
    const HashSetRH<uint32_t>* knownTargets = nullptr;
};

// Something an actor does in a mission (walk, shoot, heal ...), made from an
// ActionDefinition whose Class names the derived class. Actions live in the pools and
// are held only through ActionHandle: the actor's list, its current action and whoever
// works with one for a while. The last handle to go deletes the action. The actor's
// cooldown and use counters outlive it, kept on the actor under the action's id.
// Main thread only.
class Action : public PooledObjectThreadSafe
{
public:
    // The definition must not be null.
    explicit Action(std::shared_ptr<const ActionDefinition> definition);
    virtual ~Action();

    Action(const Action&) = delete;
    Action& operator=(const Action&) = delete;

    // Availability for the actor now; a refusal writes m_feedbackText. Overrides call the
    // base first and refuse when it refuses.
    virtual bool CanUse(ActorContext& context);
    // Once, when the action becomes the actor's current action.
    virtual void OnSelect(ActionContext& context);
    // The frame's input while selected for a player actor; true when used.
    virtual bool HandleInput(UserInput& input, ActionContext& context);
    // In place of input for an AI actor, every update while selected.
    virtual void Confirm(ActionContext& context);
    // The action bar's button of this action while it is current.
    virtual void OnActionButton(ActionContext& context);
    // Every update while selected, once input or confirmation was handed over.
    virtual void UpdateSelected(const FrameTime& time, ActionContext& context);
    // Every update while performing.
    virtual void Perform(const FrameTime& time, ActionContext& context);
    // When it stops being current, performed or not.
    virtual void OnEnd(ActionContext& context);
    virtual bool IsOnCooldown(const Actor& actor) const;
    virtual bool IsUsedUp(const Actor& actor) const;
    virtual bool IsReady() const;
    // Whether a planned path waits for confirmation (the walk action's plan); cancelling
    // one must not also open the pause menu. Base: false.
    virtual bool HasPlannedPath() const;
    // At the start of the turn of the actor's faction.
    virtual void OnTurnStart(ActionContext& context);
    // The AI's ability orders of this action, the abilityIndex-th entry of the actor's
    // AIDefinition, appended to orders. Base: one AddAbilityOrder without distance or
    // cover terms.
    virtual void AddAIOrders(ActorContext& context, int32_t abilityIndex, std::vector<AIOrder>& orders);

    // The state the action carries from one update to the next while it is an actor's
    // current action, saved with the actor so a loaded game goes on where it was. The
    // base holds the selection flags; a class with state of its own writes it after
    // them. ReadState throws InputArchive::CorruptData.
    virtual void WriteState(OutputArchive& archive) const;
    virtual void ReadState(InputArchive& archive);

    // Appends an ability order scored by the entry's "BaseWeight" (fed baseInput), the
    // distance and cover terms when asked, and the melee range term. A missing
    // "BaseWeight" throws std::out_of_range.
    static void AddAbilityOrder(ActorContext& context, int32_t abilityIndex, std::vector<AIOrder>& orders,
                                bool withDistanceTerms, bool withCoverTerms, float baseInput = 0.0f);

    // The second of "specialActivate" an ability plays before it takes effect, counted on
    // timer (0 when idle). Sets context.done and returns true on the frame the second has
    // run out, leaving timer at 0; before that it keeps the action performing.
    static bool PlayActivation(const FrameTime& time, ActionContext& context, float& timer);

    const ActionDefinition& GetDefinition() const { return *m_definition; }
    const std::shared_ptr<const ActionDefinition>& GetDefinitionShared() const { return m_definition; }
    int32_t GetRefCount() const { return m_refCount; }
    // The stat rebuild gives an action a changed copy of its definition; not null.
    void SetDefinition(std::shared_ptr<const ActionDefinition> definition) { m_definition = std::move(definition); }

    // World-wide unique, given when the action joins an actor; 0 before.
    uint32_t m_id = 0;
    // The last availability check's answer and, when it refused, its localized reason.
    bool m_usable = false;
    bool m_suppressed = false;
    std::string m_feedbackText;
    // Whether selecting it changed the actor's action class.
    bool m_classChanged = false;
    bool m_inputDone = false;
    bool m_selectionFinished = false;

private:
    friend void intrusive_ptr_add_ref(Action* action);
    friend void intrusive_ptr_release(Action* action);

    std::shared_ptr<const ActionDefinition> m_definition;
    int32_t m_refCount = 0;
};

void intrusive_ptr_add_ref(Action* action);
void intrusive_ptr_release(Action* action);

using ActionHandle = boost::intrusive_ptr<Action>;

// Makes an action of its class from the shared definition; may return null.
using ActionCreator = std::function<ActionHandle(std::shared_ptr<const ActionDefinition>)>;

// Enters creator under the class name, at start-up; a name already present keeps its
// first creator. Returns whether it was entered.
bool RegisterActionClass(const std::string& className, ActionCreator creator);

template <class T>
bool RegisterActionClass(const std::string& className)
{
    return RegisterActionClass(className, [](std::shared_ptr<const ActionDefinition> definition) {
        return ActionHandle(new T(std::move(definition)));
    });
}

// A new action (count 1 in the handle) of the ActionDefinition named definitionName,
// made by the creator of its Class. Null when the definition or its class is unknown
// or the creator made nothing: the caller goes on without it.
ActionHandle CreateActionByName(std::string_view definitionName);

// The game's action classes, once at start-up, for the classes that exist.
void RegisterActionClasses();

} // namespace zov
