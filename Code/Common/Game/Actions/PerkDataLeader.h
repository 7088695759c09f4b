#pragma once

#include <cstdint>
#include <vector>

#include "PerkData.h"

namespace zov {

// The ids of the same-faction actors within the resting leader's range, in the order
// they joined. Saved; ids whose actor is gone are dropped by the leader rule.
class PerkDataLeader : public PerkData
{
public:
    static constexpr const char* kClassKey = "leader";

    void Reset() override;
    void Write(OutputArchive& archive) const override;
    void Read(InputArchive& archive) override;

    std::vector<uint32_t> m_followers;
};

} // namespace zov
