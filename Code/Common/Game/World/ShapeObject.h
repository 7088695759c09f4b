#pragma once

#include "Entity.h"
#include "fpVector2.h"

#include <cstdint>
#include <string>

namespace zov {

// A named point or rectangle of the level, which scripts and rules look up by name.
class ShapeObject : public Entity
{
public:
    static constexpr int32_t kPoint = 0;
    static constexpr int32_t kRectangle = 1;

    explicit ShapeObject(int32_t shapeType);
    ~ShapeObject() override;

    void Save(OutputArchive& archive) const override;
    // A shape type other than point or rectangle fails with "Invalid shape type".
    void Load(InputArchive& archive) override;

    fpVector2 m_size{1.0f, 1.0f};
    std::string m_name;
    int32_t m_shapeType = kPoint;
    bool m_occupied = false;
};

} // namespace zov
