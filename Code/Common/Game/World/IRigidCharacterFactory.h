#pragma once

#include "fpRect.h"
#include "fpVector2.h"
#include "mapped_const_string_ref.h"

#include <cstdint>
#include <memory>

namespace zov {

class RigidCharacter;

// Makes and advances the mission's characters; the presentation implements it (with the
// particle effects on the parts), tests use a plain one.
class IRigidCharacterFactory
{
public:
    virtual ~IRigidCharacterFactory() = default;

    // Null when the character file is not loaded.
    virtual std::shared_ptr<RigidCharacter> Create(mapped_const_string_ref name) = 0;
    // Advances the character by dt, or by overrideTime when it is not negative.
    virtual void Update(RigidCharacter& character, const fpVector2& tileMapOffset, float dt, float overrideTime) = 0;
    // The character with the attachments that share a bit with mask.
    virtual fpRect GetBounds(const RigidCharacter& character, uint32_t mask) const = 0;
};

} // namespace zov
