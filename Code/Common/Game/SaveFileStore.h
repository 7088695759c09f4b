#pragma once

#include "ByteBuffer.h"

#include <cstdint>
#include <functional>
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
    // Makes to a whole copy of existing (a second name, or copied bytes),
    // replacing it in one step: to is never missing or partly written.
    virtual bool Link(const std::string& existing, const std::string& to) = 0;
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
    bool Link(const std::string& existing, const std::string& to) override;
    bool Delete(const std::string& path) override;
    uint32_t Commit() override;
};

// The second name a slot's previous save keeps (see WriteSaveFileSafely).
inline constexpr const char* kBackupSuffix = ".backup";
// The names a previous save that would not load is kept under instead: damaged, or
// made by a newer version of the game (kept whole for that version to read).
inline constexpr const char* kDamagedSuffix = ".damaged";
inline constexpr const char* kNewerSuffix = ".newer";

// Whether the bytes of a slot file would load (the checks a load makes before
// the records: version, checksum, campaign header).
using SaveFileCheck = std::function<bool(const SharedByteArray& bytes, uint64_t length)>;

// Replaces path with the new bytes so that path is a whole save at every moment,
// the old one or the new one:
//   1. the new bytes go to path + ".new" (written, flushed, renamed into place);
//   2. the old file gets a second name: path + ".backup" when it passes
//      isLoadable, else path + unloadableSuffix (".damaged" or ".newer"), so an
//      unreadable file never replaces a good backup and is still kept for whoever
//      wants to look at it;
//   3. path + ".new" is renamed over path.
// True when the new file is in place.
bool WriteSaveFileSafely(ISaveFileStore& store, const std::string& path, const SharedByteArray& bytes, uint64_t length,
                         const SaveFileCheck& isLoadable, const char* unloadableSuffix = kDamagedSuffix);

} // namespace zov
