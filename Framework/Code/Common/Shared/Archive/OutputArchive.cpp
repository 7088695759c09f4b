/*
 * Numbers shared objects in the order they are first registered, so that a body is written once
 * and later mentions need only its id.
 */
#include "OutputArchive.h"

#include <functional>
#include <utility>

namespace zov {

OutputArchive::OutputArchive(uint64_t initialCapacity) : m_buffer(initialCapacity) {}

OutputArchive::~OutputArchive() = default;
OutputArchive::OutputArchive(OutputArchive&&) noexcept = default;
OutputArchive& OutputArchive::operator=(OutputArchive&&) noexcept = default;

size_t OutputArchive::SharedKeyHash::operator()(const SharedKey& key) const
{
    const size_t a = std::hash<const void*>()(key.address);
    const size_t b = key.type.hash_code();
    return a ^ (b + 0x9E3779B97F4A7C15ull + (a << 6) + (a >> 2));
}

OutputArchive::SharedId OutputArchive::RegisterSharedObject(std::shared_ptr<const void> object,
                                                            const std::type_info& type)
{
    // The type is part of the key: one address registered under two types gets two ids.
    const SharedKey key{object.get(), std::type_index(type)};
    const auto found = m_sharedIds.find(key);
    if (found != m_sharedIds.end()) {
        return {found->second.id, false};
    }
    // Entries are not removed, so ids run without gaps, as ReadSharedTag demands.
    const uint64_t id = m_sharedIds.size() + 1;
    m_sharedIds.emplace(key, SharedEntry{id, std::move(object)});
    return {id, true};
}

} // namespace zov
