#include "InputArchive.h"

#include <utility>

namespace zov {

InputArchive::CorruptData::CorruptData(const std::string& message) : std::runtime_error(message) {}

InputArchive::CorruptData::~CorruptData() = default;

InputArchive::InputArchive(SharedByteArray bytes, uint64_t size) : m_reader(std::move(bytes), size) {}

InputArchive::InputArchive(ByteReader reader) : m_reader(std::move(reader)) {}

InputArchive::~InputArchive() = default;
InputArchive::InputArchive(InputArchive&&) noexcept = default;
InputArchive& InputArchive::operator=(InputArchive&&) noexcept = default;

void InputArchive::AddSharedObject(std::shared_ptr<void> object, const std::type_info& type)
{
    m_sharedObjects.push_back(SharedEntry{std::move(object), &type});
}

std::shared_ptr<void> InputArchive::GetSharedObject(uint64_t id, const std::type_info& type) const
{
    if (id == 0 || id > m_sharedObjects.size()) {
        throw CorruptData("Id out of range for smart object");
    }
    const SharedEntry& entry = m_sharedObjects[id - 1];
    // Ids share one space across types: a reference that names an object of
    // another type would hand out a pointer of the wrong type.
    if (*entry.type != type) {
        throw CorruptData("Wrong type for smart object");
    }
    return entry.object;
}

} // namespace zov
