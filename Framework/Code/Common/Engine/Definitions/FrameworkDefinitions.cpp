/*
 * Calls every GetTable once, because each table is a function-local static that exists only after
 * its first call; the call order is the construction order.
 */
#include "FrameworkDefinitions.h"

#include "FontSetDefinition.h"
#include "FrameworkConstants.h"
#include "LanguageDefinition.h"
#include "RumbleDefinition.h"
#include "TextItemDefinition.h"
#include "TextSettingsDefinition.h"

namespace zov {

void RegisterFrameworkDefinitionTables()
{
    FontSetDefinition::GetTable();
    FrameworkConstants::GetTable();
    LanguageDefinition::GetTable();
    TextItemDefinition::GetTable();
    TextSettingsDefinition::GetTable();
    RumbleDefinition::GetTable();
}

} // namespace zov
