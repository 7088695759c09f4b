#pragma once

#include "mapped_const_string_ref.h"

#include <cstdint>
#include <vector>

namespace zov {

// What the effective actor definition needs of an actor in a running mission;
// the mission's actor implements it. Lives here so the campaign code need not
// link the mission.
class LiveActorView
{
public:
    virtual ~LiveActorView() = default;

    // Appends the names of the perks the actor has.
    virtual void CollectPerkNames(std::vector<mapped_const_string_ref>& names) const = 0;
    // How many instances of the named modifier the actor carries.
    virtual int32_t CountModifierInstances(mapped_const_string_ref modifierName) const = 0;
};

} // namespace zov
