#pragma once

#include "PooledObjectThreadSafe.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace zov {

class ActionDefinition;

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

    const ActionDefinition& GetDefinition() const { return *m_definition; }
    const std::shared_ptr<const ActionDefinition>& GetDefinitionShared() const { return m_definition; }
    int32_t GetRefCount() const { return m_refCount; }

    // World-wide unique, given when the action joins an actor; 0 before.
    int32_t m_id = 0;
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

} // namespace zov
