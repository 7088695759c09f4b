/*
 * Keeps one record per save slot in memory and finds out from the files what each slot holds. Scan
 * probes the files through the store and then swaps in the new records, file names and current
 * index under m_mutex, which guards all three. Getters hand out copies made under that lock. The
 * setters and ResetSlot change records without touching the save files, while DeleteSlot removes
 * files as well. The chosen profile is also written to the settings, where the next Scan reads it
 * back.
 */
#include "SaveSlots.h"

#include "ArchiveNewerVersion.h"
#include "Assert.h"
#include "GameVersion.h"
#include "InputArchive.h"
#include "SaveFileStore.h"
#include "SettingsHandler.h"
#include "Variant.h"
#include "WorldSaveFile.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace zov {

namespace {

constexpr const char* kCurrentProfileSetting = "Session.CurrentProfile";

// Cuts the fraction off and pads to two digits, so 7.9 gives 07; larger values keep all their
// digits.
void AppendSaveSlotsTimePart(std::string& text, double value)
{
    const double whole = std::trunc(value);
    if (whole < 10.0) {
        text += '0';
    }
    text += std::to_string(static_cast<int64_t>(whole));
}

} // namespace

SaveSlotInfo::SaveSlotInfo() = default;

// Clears the header's new-campaign flag along with the intact flag, so the record no longer reads
// as a fresh campaign.
void SaveSlotInfo::MarkBroken()
{
    m_header.SetNewCampaign(false);
    m_intact = false;
}

void SaveSlotInfo::MarkFromNewerVersion()
{
    // A slot from a newer version is also marked not intact, so a test for intact records turns
    // down both kinds.
    MarkBroken();
    m_newerVersion = true;
}

std::string SaveSlotInfo::GetTimeText() const
{
    return FormatDuration(m_header.GetPlayTime());
}

std::string SaveSlotInfo::GetRankingTimeText() const
{
    return FormatDuration(m_header.GetSecondTime());
}

// Hours are not wrapped, minutes and seconds are taken modulo 60: 3725.9 seconds give 01:02:05,
// and 360000 give 100:00:00.
std::string FormatDuration(double seconds)
{
    std::string text;
    AppendSaveSlotsTimePart(text, seconds / 3600.0);
    text += ':';
    AppendSaveSlotsTimePart(text, std::fmod(seconds / 60.0, 60.0));
    text += ':';
    AppendSaveSlotsTimePart(text, std::fmod(seconds, 60.0));
    return text;
}

SaveSlots::SaveSlots() : SaveSlots(std::make_shared<UserSaveFileStore>()) {}

// The records exist from the start, so the getters have a valid slot to return before the first
// Scan; the file names do not.
SaveSlots::SaveSlots(std::shared_ptr<ISaveFileStore> store) : m_store(std::move(store)), m_slots(kSlotCount) {}

SaveSlots::~SaveSlots() = default;

bool SaveSlots::Init()
{
    return true;
}

void SaveSlots::Refresh() {}

std::string SaveSlots::GetSlotFileName(int32_t index)
{
    return "savegame_00" + std::to_string(index) + ".dat";
}

bool SaveSlots::CheckIndex(int32_t index)
{
    return ASSERT_PROGRAMMER(index >= 0 && index < kSlotCount, "Save slot index " << index << " out of range");
}

// Tries the main file, then the backup, and takes the first that reads and is not newer than the
// running game. Exceptions other than the two kinds caught here pass on to the caller.
void SaveSlots::ProbeSlot(int32_t index, SaveSlotInfo& record) const
{
    const std::string name = GetSlotFileName(index);
    const std::string candidates[] = {name, name + kBackupSuffix};
    // A file of a newer version is passed over like a damaged one, but when no
    // candidate reads, the slot says it is newer rather than broken.
    std::optional<SaveSlotInfo> newer;
    for (size_t i = 0; i < std::size(candidates); ++i) {
        if (!m_store->Exists(candidates[i])) {
            // Only a missing main file resets the record. A missing backup must not, or it would
            // wipe the broken mark a damaged main file has just left.
            if (i == 0) {
                record = SaveSlotInfo();
            }
            continue;
        }
        try {
            const std::shared_ptr<InputArchive> archive = WorldSaveFile::Read(*m_store, candidates[i]);
            SaveSlotInfo read;
            read.GetHeader().Load(*archive);
            // The path tells which of the two files the record came from, the slot's own or its
            // backup.
            read.SetPath(candidates[i]);
            if (IsNewerThanRunningGame(read.GetHeader().GetVersionStamp())) {
                // Its records read, but a newer release wrote them: the menus refuse it.
                newer = newer.value_or(read);
                continue;
            }
            record = read;
            return;
        } catch (const ArchiveNewerVersion&) {
            // The first newer file found is the one reported, so the backup does not replace what
            // the main file gave.
            if (!newer) {
                newer.emplace();
                newer->MarkFromNewerVersion();
            }
        } catch (const std::runtime_error&) {
            record = SaveSlotInfo();
            record.MarkBroken();
        }
    }
    if (newer) {
        record = *newer;
    }
}

void SaveSlots::Scan()
{
    int32_t requested = 0;
    if (const SettingsHandler* settings = SettingsHandler::TryGet()) {
        requested = settings->GetInt(kCurrentProfileSetting);
    }

    // Probed without the lock: reading three files must not stall the menus' readers.
    std::vector<SaveSlotInfo> slots(kSlotCount);
    std::vector<std::string> names;
    for (int32_t index = 0; index < kSlotCount; ++index) {
        names.push_back(GetSlotFileName(index));
        ProbeSlot(index, slots[static_cast<size_t>(index)]);
    }

    const std::lock_guard lock(m_mutex);
    // A stored index out of range goes to the nearest slot: -1 becomes 0.
    m_current = std::clamp(requested, 0, kSlotCount - 1);
    m_fileNames = std::move(names);
    m_slots = std::move(slots);
}

int32_t SaveSlots::GetCurrentIndex() const
{
    const std::lock_guard lock(m_mutex);
    return m_current;
}

SaveSlotInfo SaveSlots::GetCurrentSlot() const
{
    const std::lock_guard lock(m_mutex);
    return m_slots[static_cast<size_t>(m_current)];
}

SaveSlotInfo SaveSlots::GetSlot(int32_t index) const
{
    if (!CheckIndex(index)) {
        return SaveSlotInfo();
    }
    const std::lock_guard lock(m_mutex);
    return m_slots[static_cast<size_t>(index)];
}

std::string SaveSlots::GetCurrentFileName() const
{
    const std::lock_guard lock(m_mutex);
    // The names are filled in by Scan; before it the result is an empty string.
    return m_fileNames.empty() ? std::string() : m_fileNames[static_cast<size_t>(m_current)];
}

void SaveSlots::SetCurrentProfile(int32_t index)
{
    if (!CheckIndex(index)) {
        return;
    }
    {
        const std::lock_guard lock(m_mutex);
        m_current = index;
    }
    // The lock is already released here, so the settings handler is not called while m_mutex is
    // held.
    if (SettingsHandler* settings = SettingsHandler::TryGet()) {
        settings->SetValue(kCurrentProfileSetting, Variant::Value(index));
    }
}

bool SaveSlots::HasFiles(int32_t index) const
{
    if (!CheckIndex(index)) {
        return false;
    }
    // Asks the store, not the records, so a damaged file counts as present too.
    const std::string name = GetSlotFileName(index);
    return m_store->Exists(name) || m_store->Exists(name + kBackupSuffix);
}

void SaveSlots::DeleteSlot(int32_t index)
{
    if (!CheckIndex(index)) {
        return;
    }
    // Named from the index, not the scanned list: a delete before the first Scan still finds the files.
    const std::string name = GetSlotFileName(index);
    m_store->Delete(name);
    // The backup has to go as well, or the next Scan would find it and bring the slot back.
    m_store->Delete(name + kBackupSuffix);
    m_store->Commit();
    const std::lock_guard lock(m_mutex);
    m_slots[static_cast<size_t>(index)] = SaveSlotInfo();
}

// Empties the record only; the files stay, and a later Scan reads them again.
void SaveSlots::ResetSlot(int32_t index)
{
    if (!CheckIndex(index)) {
        return;
    }
    const std::lock_guard lock(m_mutex);
    m_slots[static_cast<size_t>(index)] = SaveSlotInfo();
}

void SaveSlots::SetCurrentHeader(const PersistentHeader& header)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Replaces the header alone; the record's path and its broken or newer marks stay as they
    // were.
    m_slots[static_cast<size_t>(m_current)].GetHeader() = header;
}

void SaveSlots::SetCurrentSaved(const PersistentHeader& header, const std::string& path)
{
    const std::lock_guard lock(m_mutex);
    SaveSlotInfo& record = m_slots[static_cast<size_t>(m_current)];
    // Starting from a blank record drops any broken or newer mark left by an earlier Scan, since
    // the slot now holds a new save.
    record = SaveSlotInfo();
    record.GetHeader() = header;
    record.SetPath(path);
}

} // namespace zov
