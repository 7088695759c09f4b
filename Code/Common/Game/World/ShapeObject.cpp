#include "ShapeObject.h"

#include "ArchiveIO.h"

namespace zov {

namespace {

constexpr uint8_t kShapeObjectVersion = 0;

} // namespace

ShapeObject::ShapeObject(int32_t shapeType) : Entity(EntityType::ShapeObject), m_shapeType(shapeType) {}

ShapeObject::~ShapeObject() = default;

void ShapeObject::Save(OutputArchive& archive) const
{
    Entity::Save(archive);
    ArchiveWriteVersion(archive, kShapeObjectVersion);
    ArchiveWriteFixed64(archive, m_size);
    ArchiveWriteString(archive, m_name);
    ArchiveWriteByte(archive, static_cast<uint8_t>(m_shapeType));
    ArchiveWriteBool(archive, m_occupied);
}

void ShapeObject::Load(InputArchive& archive)
{
    Entity::Load(archive);
    ArchiveReadVersion(archive, kShapeObjectVersion);
    fpVector2 size;
    ArchiveReadFixed64(archive, size);
    // The size becomes the physics box, which the overlap tests must be able to compare.
    ArchiveCheck(archive, IsFinite(size), "Invalid shape size");
    m_size = size;
    ArchiveReadStdString(archive, m_name);
    int32_t shapeType = 0;
    ArchiveReadByteAsInt(archive, shapeType);
    ArchiveCheck(archive, shapeType == kPoint || shapeType == kRectangle, "Invalid shape type");
    m_shapeType = shapeType;
    ArchiveReadBool(archive, m_occupied);
    // The overlap test of the physics step reads the box, which is not saved.
    m_physics.m_bounds = fpRect(0.0f, 0.0f, m_size.x, m_size.y);
}

} // namespace zov
