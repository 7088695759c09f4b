#pragma once

#include "PersistentHeader.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace zov {

class ISaveFileStore;

// What one save slot holds, read from its file's campaign header alone.
class SaveSlotInfo
{
public:
    // A default header, no path, intact.
    SaveSlotInfo();

    const PersistentHeader& GetHeader() const { return m_header; }
    PersistentHeader& GetHeader() { return m_header; }
    // The file the header came from (the ".dat" or its ".backup"); empty when none was read.
    const std::string& GetPath() const { return m_path; }
    void SetPath(std::string path) { m_path = std::move(path); }
    // False when a file of the slot existed but none could be read.
    bool IsIntact() const { return m_intact; }
    void MarkBroken();
    // The slot's file was written by a newer version of the game: a file or record
    // version this one does not know. Such a slot is also not intact; it is never
    // loaded or written over.
    bool IsFromNewerVersion() const { return m_newerVersion; }
    void MarkFromNewerVersion();

    // The header's play time and ranking time as hh:mm:ss.
    std::string GetTimeText() const;
    std::string GetRankingTimeText() const;

private:
    PersistentHeader m_header;
    std::string m_path;
    bool m_intact = true;
    bool m_newerVersion = false;
};

// Hours, minutes and seconds, each truncated and below 10 with a leading "0";
// hours are not limited to two digits.
std::string FormatDuration(double seconds);

// The campaign's three save slots, one per player profile. The engine makes
// the one instance at start-up (through the game's hooks), hands it to the
// services' bundle and deletes it at shutdown.
//
// Scan runs on the worker (the menus' set-up job) while the main thread may
// read the records, so every operation takes the lock and readers get copies.
// Slot indices outside 0..2 are programmer mistakes: reported, and the call
// does nothing.
class SaveSlots
{
public:
    static constexpr int32_t kSlotCount = 3;

    // Current slot 0, three default records, no file names, files in the user folder.
    SaveSlots();
    // The same over another store (tests, fuzzing).
    explicit SaveSlots(std::shared_ptr<ISaveFileStore> store);
    ~SaveSlots();

    SaveSlots(const SaveSlots&) = delete;
    SaveSlots& operator=(const SaveSlots&) = delete;

    // After the start-up definitions are loaded; nothing to do.
    bool Init();
    // The debug request to refresh the slots; nothing to do.
    void Refresh();

    // "savegame_00<index>.dat".
    static std::string GetSlotFileName(int32_t index);

    // Takes the current slot from "Session.CurrentProfile" (clamped to 0..2, the
    // setting is left alone), fills the file names and probes each slot: its
    // ".dat", then its ".backup". A candidate that fails to read marks the slot
    // broken and the next one is tried; nothing escapes. A candidate of a newer
    // version (a file or record version, or a release stamp, this game does not
    // know) is passed over the same way, so a good backup stands in for it; when
    // none reads, the slot shows the newer one.
    void Scan();

    int32_t GetCurrentIndex() const;
    SaveSlotInfo GetCurrentSlot() const;
    SaveSlotInfo GetSlot(int32_t index) const;
    // The current slot's file name; empty before the first Scan.
    std::string GetCurrentFileName() const;
    // Current = index, and "Session.CurrentProfile" follows.
    void SetCurrentProfile(int32_t index);
    // The slot's file or its backup is on the disk, readable or not.
    bool HasFiles(int32_t index) const;
    // Deletes the slot's file and backup, commits storage and empties the record.
    void DeleteSlot(int32_t index);
    void ResetSlot(int32_t index);
    // The front end's changes to the current slot's record before a campaign starts
    // (its difficulty, the bundle introductions shown); the file is not touched.
    void SetCurrentHeader(const PersistentHeader& header);
    // After a successful world save: the saved campaign's header and the file written.
    void SetCurrentSaved(const PersistentHeader& header, const std::string& path);

    ISaveFileStore& GetStore() { return *m_store; }

private:
    static bool CheckIndex(int32_t index);
    void ProbeSlot(int32_t index, SaveSlotInfo& record) const;

    mutable std::mutex m_mutex;
    std::shared_ptr<ISaveFileStore> m_store;
    std::vector<SaveSlotInfo> m_slots;
    std::vector<std::string> m_fileNames;
    int32_t m_current = 0;
};

} // namespace zov
