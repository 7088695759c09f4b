#pragma once

// An in-memory user folder for the save code, with the disk faults a save must survive.
// Header-only: a test program using it links the Game library.

#include "SaveFileStore.h"

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace zov::test {

class FakeSaveFileStore : public ISaveFileStore
{
public:
    enum class Fault
    {
        None,
        // Every write reports failure and leaves nothing.
        WriteFails,
        // Writes keep half the bytes and report success, as a dying disk might.
        WriteShort,
        // Everything after the first successful write is lost, as in a crash.
        StopAfterWrite,
        // Every rename fails, leaving both files as they were.
        RenameFails,
    };

    std::map<std::string, std::vector<uint8_t>> files;
    Fault fault = Fault::None;
    uint32_t commitResult = 1;
    int commits = 0;
    // Called after every change of the files, to look at each state a crash could leave.
    std::function<void(const FakeSaveFileStore&)> afterChange;

    bool Exists(const std::string& path) const override { return files.count(path) != 0; }

    uint32_t Read(const std::string& path, SharedByteArray& out) const override
    {
        const auto found = files.find(path);
        if (found == files.end() || found->second.empty()) {
            return 0;
        }
        out = SharedByteArray(new uint8_t[found->second.size()]);
        std::memcpy(out.get(), found->second.data(), found->second.size());
        return static_cast<uint32_t>(found->second.size());
    }

    bool Write(const std::string& path, const SharedByteArray& bytes, uint64_t length) override
    {
        if (m_stopped || fault == Fault::WriteFails) {
            return false;
        }
        const uint64_t kept = fault == Fault::WriteShort ? length / 2 : length;
        files[path].assign(bytes.get(), bytes.get() + kept);
        m_stopped = fault == Fault::StopAfterWrite;
        Changed();
        return true;
    }

    bool Rename(const std::string& from, const std::string& to) override
    {
        if (m_stopped || fault == Fault::RenameFails || files.count(from) == 0) {
            return false;
        }
        files[to] = std::move(files[from]);
        files.erase(from);
        Changed();
        return true;
    }

    bool Link(const std::string& existing, const std::string& to) override
    {
        if (m_stopped || files.count(existing) == 0) {
            return false;
        }
        files[to] = files[existing];
        Changed();
        return true;
    }

    bool Delete(const std::string& path) override
    {
        const bool deleted = !m_stopped && files.erase(path) != 0;
        if (deleted) {
            Changed();
        }
        return deleted;
    }

    uint32_t Commit() override
    {
        ++commits;
        return m_stopped ? 0 : commitResult;
    }

private:
    void Changed() const
    {
        if (afterChange) {
            afterChange(*this);
        }
    }

    bool m_stopped = false;
};

} // namespace zov::test
