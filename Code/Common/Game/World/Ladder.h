#pragma once

#include "Entity.h"
#include "iRect.h"

#include <cstdint>

namespace zov {

// A ladder standing on the bottom centre of its tile and reaching height tiles up.
class Ladder : public Entity
{
public:
    Ladder();
    ~Ladder() override;

    void Save(OutputArchive& archive) const override;
    void Load(InputArchive& archive) override;

    // The tiles it covers: its own tile and the height - 1 above it.
    iRect GetTileRect() const;

    uint32_t m_height = 0; // in tiles
};

} // namespace zov
