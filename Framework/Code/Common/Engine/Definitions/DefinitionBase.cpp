/*
 * Supplies the destructor and a PostLoad that does nothing unless overridden.
 */
#include "DefinitionBase.h"

namespace zov {

DefinitionBase::~DefinitionBase() = default;

void DefinitionBase::PostLoad() {}

} // namespace zov
