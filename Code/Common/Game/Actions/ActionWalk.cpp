#include "ActionWalk.h"

#include "ActionDefinition.h"

namespace zov {

ActionWalk::ActionWalk(std::shared_ptr<const ActionDefinition> definition) : Action(std::move(definition)) {}

ActionWalk::~ActionWalk() = default;

} // namespace zov
