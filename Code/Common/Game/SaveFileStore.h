#pragma once

#include "ByteBuffer.h"

#include <cstdint>
#include <string>

namespace zov {

// The user-folder file operations the save slots and the world save need, behind
// one interface so a save can be tried against a disk that fails part way.
// Paths are relative to the user folder.
class ISaveFileStore
{
public:
    virtual ~ISaveFileStore() = default;

    virtual bool Exists(const std::string& path) const = 0;
    // The whole file; 0 bytes when it is missing, empty or unreadable.
    virtual uint32_t Read(const std::string& path, SharedByteArray& out) const = 0;
    // Replaces the file; true only when all bytes reached the disk.
    virtual bool Write(const std::string& path, const SharedByteArray& bytes, uint64_t length) = 0;
    // Moves from over to (replacing it); false leaves both as they were.
    virtual bool Rename(const std::string& from, const std::string& to) = 0;
    virtual bool Delete(const std::string& path) = 0;
    // 0 failed, 1 committed, larger a pending commit's ticket.
    virtual uint32_t Commit() = 0;
};

// The real user folder, through the file handler.
class UserSaveFileStore final : public ISaveFileStore
{
public:
    bool Exists(const std::string& path) const override;
    uint32_t Read(const std::string& path, SharedByteArray& out) const override;
    bool Write(const std::string& path, const SharedByteArray& bytes, uint64_t length) override;
    bool Rename(const std::string& from, const std::string& to) override;
    bool Delete(const std::string& path) override;
    uint32_t Commit() override;
};

// Replaces path so that a failure at any step leaves a loadable file: the new
// bytes go to path + ".new" first, the old file becomes path + ".backup", then
// the new one is renamed into place. A failure after the backup step leaves the
// old campaign in ".backup", which the slot probe falls back to. True when the
// new file is in place.
bool WriteSaveFileSafely(ISaveFileStore& store, const std::string& path, const SharedByteArray& bytes, uint64_t length);

} // namespace zov
