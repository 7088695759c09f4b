#pragma once

#include <cstdint>

#include "PerkData.h"

namespace zov {

// Applied at the first loot collected after the owner's faction's turn ended. Saved.
class PerkDataQuicklooter : public PerkData
{
public:
    static constexpr const char* kClassKey = "quicklooter";

    void OnTurnEnd() override;
    void Reset() override;
    void Write(OutputArchive& archive) const override;
    void Read(InputArchive& archive) override;

    int32_t m_uses = 0;
};

} // namespace zov
