#pragma once

#include "PerkData.h"

namespace zov {

// Applied while its actor is selected without having moved; m_active is saved.
class PerkDataCamper : public PerkData
{
public:
    static constexpr const char* kClassKey = "camper";

    void Reset() override;
    void Write(OutputArchive& archive) const override;
    void Read(InputArchive& archive) override;

    bool m_active = false;
};

} // namespace zov
