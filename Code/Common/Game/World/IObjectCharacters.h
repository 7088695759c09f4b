#pragma once

#include "Matrix4x3.h"
#include "fpVector2.h"
#include "mapped_const_string_ref.h"

#include <cstdint>
#include <string_view>

namespace zov {

struct RigidCharacterAttachment;

// Where a segment met a character's part shape.
struct PartRayHit
{
    fpVector2 point;
    // Unit length.
    fpVector2 normal;
    int32_t partId = -1;
    // Name of the shape that was hit.
    mapped_const_string_ref shapeName;
    // 1 - t clamped at 0; 0 when the segment starts inside a shape.
    float penetration = 0.0f;
    // The attached character that was hit, or null for the entity's own.
    const RigidCharacterAttachment* attachment = nullptr;
};

// The world's questions about the entities' animated characters.
class IObjectCharacters
{
public:
    virtual ~IObjectCharacters() = default;

    // The named point of the entity's character in world space; false when the entity
    // has no character or the character no such point. flag < 0 asks the character
    // itself, otherwise the attachments sharing a bit with it.
    virtual bool FindPoint(uint32_t entityId, std::string_view pointName, Matrix4x3& out, int32_t flag) const = 0;
    // The first part shape the segment start + t * segment (t up to 1.001) meets. mask < 0
    // takes the entity's own character; attachments sharing a bit with mask are asked too.
    virtual bool RayCastParts(uint32_t entityId, const fpVector2& start, const fpVector2& segment, PartRayHit& result,
                              int32_t mask) const = 0;
};

} // namespace zov
