#pragma once

#include "FrameworkConstants.h"
#include "mapped_const_string_ref.h"

#include <pugixml.hpp>

#include <memory>

namespace zov::test {

// Adds the framework constants "default" the pointer reads: tap distance 10,
// slide distance 20, tap time 0.5 s, double-tap time 0.4 s, unless the table holds
// an entry of that name already (it keeps the first). True when the table's entry
// holds these values. Adds again after the tables were emptied.
//
// Header-only: a test program using it links FrameworkEngine itself.
inline bool InstallPointerConstants()
{
    DefinitionTable<FrameworkConstants>& table = FrameworkConstants::GetTable();
    if (table.Find("default") == nullptr) {
        pugi::xml_document document;
        document.load_string("<Settings><MouseTapMaximumDistance>10</MouseTapMaximumDistance>"
                             "<MouseSlideDistance>20</MouseSlideDistance><TapTimeLimit>0.5</TapTimeLimit>"
                             "<DoubleTapTimeLimit>0.4</DoubleTapTimeLimit></Settings>");
        auto constants = std::make_shared<FrameworkConstants>();
        constants->SetName(InternString("default"));
        constants->Read(document.first_child());
        table.Add(constants);
    }
    const FrameworkConstants& installed = table.Get("default");
    return installed.GetMouseTapMaximumDistance() == 10 && installed.GetMouseSlideDistance() == 20 &&
           installed.GetTapTimeLimit() == 0.5f && installed.GetDoubleTapTimeLimit() == 0.4f;
}

} // namespace zov::test
