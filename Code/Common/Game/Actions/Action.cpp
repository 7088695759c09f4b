#include "Action.h"

#include "ActionDefinition.h"
#include "Assert.h"

#include <unordered_map>
#include <utility>

namespace zov {

namespace {

// Filled at start-up on the main thread; read-only afterwards.
std::unordered_map<std::string, ActionCreator>& ActionClasses()
{
    static std::unordered_map<std::string, ActionCreator> classes;
    return classes;
}

} // namespace

Action::Action(std::shared_ptr<const ActionDefinition> definition) : m_definition(std::move(definition))
{
    ASSERT_RELEASE(m_definition != nullptr, "An action needs a definition");
}

Action::~Action() = default;

void intrusive_ptr_add_ref(Action* action)
{
    ++action->m_refCount;
}

void intrusive_ptr_release(Action* action)
{
    ASSERT_PROGRAMMER(action->m_refCount > 0, "Action released more often than held");
    if (--action->m_refCount == 0) {
        delete action;
    }
}

bool RegisterActionClass(const std::string& className, ActionCreator creator)
{
    ASSERT_PROGRAMMER(creator != nullptr, "Action class " << className << " needs a creator");
    return ActionClasses().emplace(className, std::move(creator)).second;
}

ActionHandle CreateActionByName(std::string_view definitionName)
{
    std::shared_ptr<const ActionDefinition> definition = ActionDefinition::GetTable().FindShared(definitionName);
    if (definition == nullptr) {
        return nullptr;
    }
    const auto creator = ActionClasses().find(definition->m_class.c_str());
    if (creator == ActionClasses().end()) {
        return nullptr;
    }
    return creator->second(std::move(definition));
}

} // namespace zov
