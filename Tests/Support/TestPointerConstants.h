#pragma once

#include "FrameworkConstants.h"
#include "mapped_const_string_ref.h"

#include <pugixml.hpp>

#include <memory>

namespace zov::test {

// Adds the framework constants "default" the pointer reads: tap distance 10,
// slide distance 20, tap time 0.5 s, double-tap time 0.4 s. True when this
// program's table holds these values: the table keeps the first entry of a
// name, so the first call decides and later calls return its result.
//
// Header-only: a test program using it links FrameworkEngine itself.
inline bool InstallPointerConstants()
{
    static const bool installed = [] {
        pugi::xml_document document;
        document.load_string("<Settings><MouseTapMaximumDistance>10</MouseTapMaximumDistance>"
                             "<MouseSlideDistance>20</MouseSlideDistance><TapTimeLimit>0.5</TapTimeLimit>"
                             "<DoubleTapTimeLimit>0.4</DoubleTapTimeLimit></Settings>");
        auto constants = std::make_shared<FrameworkConstants>();
        constants->SetName(InternString("default"));
        constants->Read(document.first_child());
        return FrameworkConstants::GetTable().Add(constants);
    }();
    return installed;
}

} // namespace zov::test
