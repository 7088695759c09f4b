#pragma once

#include "IRigidCharacterFactory.h"
#include "RigidCharacter.h"
#include "RigidCharacterDefinition.h"
#include "fpRect.h"
#include "fpVector2.h"
#include "mapped_const_string_ref.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace zov::test {

// A bone of a still rig: its name and where it stands from the origin (negative y is up).
struct StillRigBone
{
    const char* name;
    float x;
    float y;
};

// A rig of one key and one "Idle" animation whose bones, all children of the first (the
// root), stand still at their offsets.
inline std::shared_ptr<const RigidCharacterDefinition> MakeStillRig(std::initializer_list<StillRigBone> bones)
{
    RigidCharacterData data;
    data.frameRate = 10.0f;
    data.linears.push_back(RigidLinear{{1, 0, 0, 0, 1, 0, 0, 0, 1}});
    uint16_t index = 0;
    for (const StillRigBone& bone : bones) {
        data.translations.push_back(RigidTranslation{{bone.x, bone.y, 0.0f}});
        data.bones.push_back({0, InternString(bone.name)});
        data.poseRecords.push_back({index++, 0});
    }
    data.visibilitySets.emplace_back();
    data.keys.push_back(RigidKey{});
    data.animations.push_back({InternString("Idle"), 0.0f, 0, 1});
    auto definition = std::make_shared<RigidCharacterDefinition>();
    definition->Assign(std::move(data));
    return definition;
}

// Makes the one rig for every character name, or only for onlyName when that is given;
// advances by the override time when there is one.
class StillRigFactory : public IRigidCharacterFactory
{
public:
    explicit StillRigFactory(std::shared_ptr<const RigidCharacterDefinition> rig, std::string onlyName = {})
        : m_rig(std::move(rig)), m_onlyName(std::move(onlyName))
    {
    }

    std::shared_ptr<RigidCharacter> Create(mapped_const_string_ref name) override
    {
        const std::string_view wanted(name.c_str());
        if (wanted.empty() || (!m_onlyName.empty() && wanted != m_onlyName)) {
            return nullptr;
        }
        return std::make_shared<RigidCharacter>(m_rig);
    }
    void Update(RigidCharacter& character, const fpVector2&, float dt, float overrideTime) override
    {
        character.Update(overrideTime >= 0.0f ? overrideTime : dt);
    }
    fpRect GetBounds(const RigidCharacter& character, uint32_t mask) const override
    {
        return character.GetBounds(mask);
    }

private:
    std::shared_ptr<const RigidCharacterDefinition> m_rig;
    std::string m_onlyName;
};

} // namespace zov::test
