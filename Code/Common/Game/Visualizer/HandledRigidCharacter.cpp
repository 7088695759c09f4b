/*
 * Marks its characters with a type tag on construction, which Cast compares before downcasting;
 * the static_cast is valid only as long as no other class uses the same tag value.
 */
#include "HandledRigidCharacter.h"

#include "ParticleEffect.h"

namespace zov {

HandledRigidCharacter::HandledRigidCharacter(std::shared_ptr<const RigidCharacterDefinition> definition)
    : RigidCharacter(std::move(definition))
{
    typeTag = kTypeTag;
}

// The effects go before the base character.
HandledRigidCharacter::~HandledRigidCharacter() = default;

HandledRigidCharacter* HandledRigidCharacter::Cast(RigidCharacter& character)
{
    return character.typeTag == kTypeTag ? static_cast<HandledRigidCharacter*>(&character) : nullptr;
}

const HandledRigidCharacter* HandledRigidCharacter::Cast(const RigidCharacter& character)
{
    return character.typeTag == kTypeTag ? static_cast<const HandledRigidCharacter*>(&character) : nullptr;
}

} // namespace zov
