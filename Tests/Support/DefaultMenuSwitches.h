#pragma once

#include "DefinitionText.h"
#include "MenuDefinition.h"

#include <string>

namespace zov::test {

// The menus' table as text: one "default" entry holding these switches (child elements
// of the entry, "<EnableZoom>false</EnableZoom>"); every other switch keeps its built-in value.
inline std::string DefaultMenuSwitchesXml(const std::string& switches = {})
{
    return "<MenuDefinitions><MenuDefinition><Name>default</Name>" + switches + "</MenuDefinition></MenuDefinitions>";
}

// Replaces the program's menu table with that one entry. The game reads its switches
// through an asserting lookup, so menus, HUD parts and rules built without the sample
// content need it. Header-only: the test links the definition library itself.
inline void LoadDefaultMenuSwitches(const std::string& switches = {})
{
    MenuDefinition::GetTable().Clear();
    LoadDefinitionText(MenuDefinition::GetTable(), "test_menus.xml", DefaultMenuSwitchesXml(switches).c_str());
}

// The bare entry, only where the table has none (a test before may have emptied it);
// switches already loaded stay.
inline void EnsureDefaultMenuSwitches()
{
    if (MenuDefinition::GetTable().Find("default") == nullptr) {
        LoadDefaultMenuSwitches();
    }
}

// The entry for one test: loaded when made, the table emptied again when it goes, so
// the next test in the program starts from the table it expects. A fixture holds it
// before the menus that read it.
class ScopedDefaultMenuSwitches
{
public:
    explicit ScopedDefaultMenuSwitches(const std::string& switches = {}) { LoadDefaultMenuSwitches(switches); }
    ~ScopedDefaultMenuSwitches() { MenuDefinition::GetTable().Clear(); }

    ScopedDefaultMenuSwitches(const ScopedDefaultMenuSwitches&) = delete;
    ScopedDefaultMenuSwitches& operator=(const ScopedDefaultMenuSwitches&) = delete;
};

} // namespace zov::test
