#pragma once

// Helpers shared by the tests of entity records.

#include "Entity.h"
#include "InputArchive.h"
#include "OutputArchive.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace zov::test {

// The record entity saves.
inline std::vector<uint8_t> Record(const Entity& entity)
{
    OutputArchive out(256);
    entity.Save(out);
    const ByteBuffer& buffer = out.GetBuffer();
    return std::vector<uint8_t>(buffer.Data(), buffer.Data() + buffer.Size());
}

enum class LeftoverBytes
{
    Refuse, // a record must be read to its end
    Allow,  // for records that are only a prefix of what the bytes hold
};

// The text of the error reading bytes into entity throws, "bytes left over" when the
// read stops short of the end (unless allowed), or "" when it reads.
inline std::string ErrorOfLoad(Entity& entity, const std::vector<uint8_t>& bytes,
                               LeftoverBytes leftover = LeftoverBytes::Refuse)
{
    SharedByteArray copy(new uint8_t[bytes.size() + 1]);
    if (!bytes.empty()) {
        std::memcpy(copy.get(), bytes.data(), bytes.size());
    }
    InputArchive in(copy, bytes.size());
    try {
        entity.Load(in);
    } catch (const InputArchive::CorruptData& error) {
        return error.what();
    }
    return leftover == LeftoverBytes::Allow || in.Remaining() == 0 ? "" : "bytes left over";
}

} // namespace zov::test
