/*
 * Checks how campaign save slots are sealed, probed, replaced and deleted. SlotFileBytes builds a
 * whole slot file in memory, and its round count is the mark that tells one campaign from another.
 * Tests put such bytes into a FakeSaveFileStore, a map from file names to bytes, then call Scan
 * and read back a slot's path, intact flag and header. The writing tests run WriteSaveFileSafely
 * on the same kind of store, with a fault set or with each change watched, and the last test
 * repeats the exchange in a mounted user folder. Records follow the store only after a Scan, apart
 * from DeleteSlot, which updates its own.
 */
#include "SaveSlots.h"

#include "ArchiveIO.h"
#include "Assert.h"
#include "DefinitionLoader.h"
#include "DifficultyDefinition.h"
#include "FakeSaveFileStore.h"
#include "InputArchive.h"
#include "OutputArchive.h"
#include "ScopedDefinitionTables.h"
#include "SettingsHandler.h"
#include "TempBundle.h"
#include "Variant.h"
#include "WorldSaveFile.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <atomic>
#include <memory>
#include <thread>
#include <string>
#include <vector>

namespace zov {
namespace {

using test::FakeSaveFileStore;
using SlotBytes = std::vector<uint8_t>;

// Loads one difficulty, Regular, the name SlotFileBytes puts in its header. The static remembers
// the table generation of the last load, so repeated calls do nothing until StillLoaded answers
// false, for instance on the first call, when it still holds kNotLoaded.
void LoadSlotTestDifficulties()
{
    static uint64_t loadedIn = test::kNotLoaded;
    if (!test::StillLoaded(loadedIn)) {
        pugi::xml_document document;
        document.load_string("<Root><Difficulty><Name>Regular</Name></Difficulty></Root>");
        LoadDefinitionEntries(DifficultyDefinition::GetTable(), document.document_element(), "slots_test.xml");
        loadedIn = test::DefinitionTablesGeneration();
    }
}

// A world save holding only a campaign header, which is all the slot probe reads.
SlotBytes SlotFileBytes(int32_t rounds, uint8_t version = WorldSaveFile::kVersion)
{
    // The header's difficulty must be loaded by then: the fixture does it in SetUp, and the plain
    // tests call LoadSlotTestDifficulties themselves.
    PersistentHeader header;
    header.SetDifficultyName("Regular");
    for (int32_t i = 0; i < rounds; ++i) {
        header.AddRound();
    }
    OutputArchive archive(64);
    // Versions this small take a single varint byte, so byte 0 of the result is the version. Tests
    // that want a newer file overwrite just that byte.
    ArchiveWriteVarint(archive, version);
    const uint32_t placeholder = 0;
    // Keeps the four bytes of the checksum free until Seal fills them in.
    archive.WriteBytes(&placeholder, 4);
    // The filler is not zero, so a reader that failed to step over it would take these bytes for
    // the start of the header and not find the expected round count.
    if (version == 0) {
        const uint32_t ignored = 0xdeadbeef;
        archive.WriteBytes(&ignored, 4);
    }
    header.Save(archive);
    // Sealing comes after the last write, because a byte added or changed later would no longer
    // match the checksum.
    WorldSaveFile::Seal(archive);
    const ByteBuffer& buffer = archive.GetBuffer();
    return SlotBytes(buffer.Data(), buffer.Data() + buffer.Size());
}

// Copies the bytes into an array of its own, so the vector may change or go away afterwards. The
// array does not carry its length: callers pass bytes.size() beside it, and the one spare byte at
// the end stays unset and outside that size.
SharedByteArray SlotShared(const SlotBytes& bytes)
{
    SharedByteArray shared(new uint8_t[bytes.size() + 1]);
    std::copy(bytes.begin(), bytes.end(), shared.get());
    return shared;
}

// Turns the outcome of Open into text that can be compared: the message of a CorruptData
// exception, or an empty string when Open returned normally. Other exceptions are not caught and
// fail the calling test.
std::string OpenError(const SlotBytes& bytes)
{
    try {
        WorldSaveFile::Open(SlotShared(bytes), bytes.size());
    } catch (const InputArchive::CorruptData& error) {
        return error.what();
    }
    return "";
}

class SaveSlotsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LoadSlotTestDifficulties();
        m_settings = &SettingsHandler::CreateInstance();
        // With the default of 0, slot 0 is the current one unless a test changes the setting.
        m_settings->Register("Session.CurrentProfile", "", Variant(Variant::Value(int32_t{0})), 1, 0);
    }
    // The settings are a singleton, so they are destroyed after each test to keep a changed
    // profile from reaching the next one.
    void TearDown() override { SettingsHandler::DestroyInstance(); }

    SettingsHandler* m_settings = nullptr;
    std::shared_ptr<FakeSaveFileStore> m_store = std::make_shared<FakeSaveFileStore>();
    // Shares m_store, which must be declared first because members are built in order. Tests can
    // therefore change the files behind the slots at any time. gtest builds the fixture before
    // SetUp and destroys it after TearDown, so the SaveSlots constructor and destructor run
    // outside the life of the settings created here.
    SaveSlots m_slots{m_store};
};

// Damages one byte at a time, from kChecksumOffset to the end, on a fresh copy for each pass. An
// XOR with a nonzero mask is certain to change the byte, so a pass that still opened would point
// to a byte the checksum misses. The version byte lies before this range and has its own error.
TEST(WorldSaveFile, ChecksumCoversEveryByteAfterTheHeader)
{
    LoadSlotTestDifficulties();
    const SlotBytes good = SlotFileBytes(4);
    EXPECT_EQ(OpenError(good), "");
    for (size_t offset = WorldSaveFile::kChecksumOffset; offset < good.size(); ++offset) {
        SlotBytes damaged = good;
        damaged[offset] ^= 0x40;
        EXPECT_EQ(OpenError(damaged), "Invalid checksum") << "byte " << offset;
    }
}

TEST(WorldSaveFile, OpensAtTheFirstRecordOrRefusesTheWrapper)
{
    LoadSlotTestDifficulties();
    SlotBytes newer = SlotFileBytes(1);
    newer[0] = 2;
    EXPECT_EQ(OpenError(newer), "Invalid version");
    // For cut-off files only a failure is required, not a certain text. The second has a known
    // version but just two of the four checksum bytes.
    EXPECT_NE(OpenError(SlotBytes()), "");
    EXPECT_NE(OpenError(SlotBytes{1, 0, 0}), "");

    // Version 0 carries one more 4-byte value after the checksum, which is skipped.
    for (const uint8_t version : {uint8_t{0}, uint8_t{1}}) {
        const SlotBytes bytes = SlotFileBytes(3, version);
        const std::shared_ptr<InputArchive> archive = WorldSaveFile::Open(SlotShared(bytes), bytes.size());
        PersistentHeader header;
        header.Load(*archive);
        EXPECT_EQ(header.GetRounds(), 3) << "version " << int{version};
        // The header must use up the rest of the file exactly. For version 0 this also shows that
        // four extra bytes were skipped, no more and no fewer.
        EXPECT_EQ(archive->Remaining(), 0u);
    }
}

TEST(FormatDuration, TruncatesEachPartAndPadsBelowTen)
{
    // 3725.9 s is 1 hour, 2 minutes and 5.9 seconds, and the fraction is cut off. 59.99 must not
    // round up into a full minute, and 360000 s, exactly 100 hours, shows that hours go on into a
    // third digit and do not wrap into days.
    const struct
    {
        double seconds;
        const char* text;
    } cases[] = {
        {3725.9, "01:02:05"}, {36000.0, "10:00:00"}, {0.0, "00:00:00"}, {59.99, "00:00:59"}, {360000.0, "100:00:00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatDuration(c.seconds), c.text) << c.seconds;
    }
}

TEST_F(SaveSlotsTest, CurrentSlotIsTheProfileSettingClamped)
{
    // There are three slots, 0 to 2, so profile 7 is clamped to 2 and -1 to 0, while 1 passes
    // unchanged.
    for (const auto& [profile, slot] : std::vector<std::pair<int32_t, int32_t>>{{7, 2}, {-1, 0}, {1, 1}}) {
        m_settings->SetValue("Session.CurrentProfile", Variant::Value(profile));
        m_slots.Scan();
        EXPECT_EQ(m_slots.GetCurrentIndex(), slot) << profile;
        EXPECT_EQ(m_slots.GetCurrentFileName(), SaveSlots::GetSlotFileName(slot));
        // The clamp applies only to the index SaveSlots keeps. The setting still holds 7 or -1
        // after the scan.
        EXPECT_EQ(m_settings->GetInt("Session.CurrentProfile"), profile);
    }
}

TEST_F(SaveSlotsTest, ProbeFallsBackToTheBackup)
{
    const SlotBytes good = SlotFileBytes(5);
    SlotBytes broken = good;
    // One flipped bit in the last byte leaves the version readable but breaks the checksum.
    broken.back() ^= 1;
    const struct
    {
        const char* name;
        std::vector<std::pair<std::string, SlotBytes>> files;
        // An empty slot counts as intact and has an empty path, while a broken one without a good
        // backup has an empty path too but is not intact. A caller needs both values to tell them
        // apart. A file of zero length is broken, not empty.
        bool intact;
        std::string path;
    } cases[] = {
        {"nothing", {}, true, ""},
        {"good file", {{"savegame_000.dat", good}}, true, "savegame_000.dat"},
        {"only a backup", {{"savegame_000.dat.backup", good}}, true, "savegame_000.dat.backup"},
        {"broken, no backup", {{"savegame_000.dat", broken}}, false, ""},
        {"broken, good backup",
         {{"savegame_000.dat", broken}, {"savegame_000.dat.backup", good}},
         true,
         "savegame_000.dat.backup"},
        {"broken, broken backup", {{"savegame_000.dat", broken}, {"savegame_000.dat.backup", broken}}, false, ""},
        {"empty file", {{"savegame_000.dat", {}}}, false, ""},
    };
    for (const auto& c : cases) {
        // The store and m_slots serve all the cases, so each scan must also replace whatever the
        // case before left in the record.
        m_store->files.clear();
        for (const auto& [name, bytes] : c.files) {
            m_store->files[name] = bytes;
        }
        m_slots.Scan();
        const SaveSlotInfo slot = m_slots.GetSlot(0);
        EXPECT_EQ(slot.IsIntact(), c.intact) << c.name;
        // A broken slot clears the header's first flag; the saved headers keep theirs.
        EXPECT_EQ(slot.GetHeader().IsNewCampaign(), c.intact) << c.name;
        EXPECT_EQ(slot.GetPath(), c.path) << c.name;
        // Both good files hold 5 rounds, and a slot that loaded nothing shows the 0 of a fresh
        // header.
        EXPECT_EQ(slot.GetHeader().GetRounds(), c.path.empty() ? 0 : 5) << c.name;
    }
}

TEST_F(SaveSlotsTest, OneSlotsBackupLeavesTheOthersEmpty)
{
    // Slot 1 has a backup but no main file. The neighbours must not pick it up, and must look like
    // slots never used, with a default header.
    m_store->files["savegame_001.dat.backup"] = SlotFileBytes(2);
    m_slots.Scan();
    EXPECT_EQ(m_slots.GetSlot(1).GetPath(), "savegame_001.dat.backup");
    for (const int32_t index : {0, 2}) {
        const SaveSlotInfo slot = m_slots.GetSlot(index);
        EXPECT_TRUE(slot.IsIntact());
        EXPECT_TRUE(slot.GetPath().empty());
        EXPECT_EQ(slot.GetHeader(), PersistentHeader());
    }
}

TEST_F(SaveSlotsTest, DeleteRemovesBothFilesAndCommitsEvenWithoutFiles)
{
    // Before any Scan: the names come from the index, not from an empty list.
    m_slots.DeleteSlot(1);
    // Deleting a slot that has no files still commits once, so the count here is 1 and the second
    // delete brings it to 2.
    EXPECT_EQ(m_store->commits, 1);
    EXPECT_TRUE(m_slots.GetSlot(1).IsIntact());

    m_store->files["savegame_002.dat"] = SlotFileBytes(1);
    m_store->files["savegame_002.dat.backup"] = SlotFileBytes(1);
    m_store->files["savegame_001.dat"] = SlotFileBytes(1);
    m_slots.Scan();
    m_slots.DeleteSlot(2);
    EXPECT_EQ(m_store->commits, 2);
    EXPECT_EQ(m_store->files.size(), 1u);
    // No Scan follows the delete, so DeleteSlot itself must have cleared the record. Slot 1 keeps
    // its file and its record.
    EXPECT_TRUE(m_slots.GetSlot(2).GetPath().empty());
    EXPECT_EQ(m_slots.GetSlot(1).GetPath(), "savegame_001.dat");
}

TEST_F(SaveSlotsTest, IndexOutsideTheSlotsIsRefused)
{
    m_store->files["savegame_000.dat"] = SlotFileBytes(1);
    m_slots.Scan();
    m_slots.SetCurrentProfile(1);
    EXPECT_EQ(m_settings->GetInt("Session.CurrentProfile"), 1);

    // A bad index counts as a programmer error, which would otherwise abort the test program. The
    // call returns the earlier setting, and that is put back after the bad calls so that later
    // tests abort as before.
    const bool aborts = SetProgrammerErrorsAbort(false);
    m_slots.SetCurrentProfile(3);
    m_slots.DeleteSlot(-1);
    m_slots.ResetSlot(3);
    // Reading with a bad index gives an empty record and does not reach past the slots.
    EXPECT_TRUE(m_slots.GetSlot(7).GetPath().empty());
    SetProgrammerErrorsAbort(aborts);

    EXPECT_EQ(m_slots.GetCurrentIndex(), 1);
    EXPECT_EQ(m_settings->GetInt("Session.CurrentProfile"), 1);
    // A delete with a valid index commits even without files, so a count of 0 shows that the
    // refused one stopped before it reached the store.
    EXPECT_EQ(m_store->commits, 0);
}

// A save that dies at any step must leave the old campaign or the new one loadable.
TEST_F(SaveSlotsTest, InterruptedSaveKeepsALoadableCampaign)
{
    using Fault = FakeSaveFileStore::Fault;
    // A true result is not proof that the new campaign can be loaded: after the short write the
    // call answers true, yet the scan finds the old campaign with 1 round.
    const struct
    {
        Fault fault;
        bool written;
        int32_t rounds; // 1 the old campaign, 2 the new one
    } cases[] = {
        {Fault::None, true, 2},         {Fault::WriteFails, false, 1},
        {Fault::WriteShort, true, 1},   {Fault::StopAfterWrite, false, 1},
        {Fault::RenameFails, false, 1},
    };
    const SlotBytes fresh = SlotFileBytes(2);
    for (const auto& c : cases) {
        m_store->files.clear();
        m_store->files["savegame_000.dat"] = SlotFileBytes(1);
        // Each case has its own store, so neither the fault nor leftover files carry over into the
        // next.
        auto store = std::make_shared<FakeSaveFileStore>();
        store->files = m_store->files;
        store->fault = c.fault;

        EXPECT_EQ(WriteSaveFileSafely(*store, "savegame_000.dat", SlotShared(fresh), fresh.size(),
                                      WorldSaveFile::HeaderReads),
                  c.written)
            << static_cast<int>(c.fault);
        // The fault is cleared and a new SaveSlots is made, as after a restart: what it finds can
        // come only from the files that the interrupted save left.
        store->fault = Fault::None;
        SaveSlots slots(store);
        slots.Scan();
        const SaveSlotInfo slot = slots.GetSlot(0);
        EXPECT_TRUE(slot.IsIntact()) << static_cast<int>(c.fault);
        EXPECT_EQ(slot.GetHeader().GetRounds(), c.rounds) << static_cast<int>(c.fault);
    }
}

TEST_F(SaveSlotsTest, SecondSaveKeepsTheFirstAsBackup)
{
    const SlotBytes first = SlotFileBytes(1);
    const SlotBytes second = SlotFileBytes(2);
    ASSERT_TRUE(
        WriteSaveFileSafely(*m_store, "savegame_000.dat", SlotShared(first), first.size(), WorldSaveFile::HeaderReads));
    // With no earlier file there is nothing to back up, and the temporary .new file must be gone,
    // so exactly one file remains.
    EXPECT_EQ(m_store->files.size(), 1u);
    ASSERT_TRUE(WriteSaveFileSafely(*m_store, "savegame_000.dat", SlotShared(second), second.size(),
                                    WorldSaveFile::HeaderReads));
    EXPECT_EQ(m_store->files["savegame_000.dat"], second);
    EXPECT_EQ(m_store->files["savegame_000.dat.backup"], first);
    // Looks up the name with count, because the square brackets would add an empty entry for a
    // missing file.
    EXPECT_EQ(m_store->files.count("savegame_000.dat.new"), 0u);
}

// Every state the disk passes through on the way holds a whole slot file: a crash at
// any moment leaves the old campaign or the new one under the slot's own name.
TEST_F(SaveSlotsTest, ReplacingASaveNeverLeavesTheSlotWithoutAWholeFile)
{
    const SlotBytes older = SlotFileBytes(1);
    const SlotBytes old = SlotFileBytes(2);
    const SlotBytes fresh = SlotFileBytes(3);
    m_store->files["savegame_000.dat"] = old;
    m_store->files["savegame_000.dat.backup"] = older;
    int states = 0;
    // Runs after each change to the store. It refers to locals of this test, so the store must not
    // change again once the test body has ended.
    m_store->afterChange = [&](const FakeSaveFileStore& disk) {
        ++states;
        const auto slot = disk.files.find("savegame_000.dat");
        // Inside a lambda a failed ASSERT leaves only the lambda, which is enough to keep the
        // lines below from using an end iterator.
        ASSERT_NE(slot, disk.files.end()) << "no slot file after change " << states;
        EXPECT_TRUE(slot->second == old || slot->second == fresh) << "change " << states;
        // The old campaign stays on the disk until the new one is in place.
        const auto backup = disk.files.find("savegame_000.dat.backup");
        // Once the slot holds the new bytes, the backup must already hold the old ones. The oldest
        // campaign may therefore be given up only after the old one has a second place on the
        // disk.
        EXPECT_TRUE(slot->second == old || (backup != disk.files.end() && backup->second == old))
            << "change " << states;
    };
    ASSERT_TRUE(
        WriteSaveFileSafely(*m_store, "savegame_000.dat", SlotShared(fresh), fresh.size(), WorldSaveFile::HeaderReads));
    // Without this, a store that never called back would pass the test with nothing checked.
    EXPECT_GT(states, 1);
    EXPECT_EQ(m_store->files["savegame_000.dat"], fresh);
    EXPECT_EQ(m_store->files["savegame_000.dat.backup"], old);
}

// A slot file that would not load never takes the backup's place: the good backup
// stays, and the unreadable file is kept beside it under its own name.
TEST_F(SaveSlotsTest, AnUnreadableSlotFileIsSetAsideAndTheGoodBackupStays)
{
    const SlotBytes backup = SlotFileBytes(1);
    const SlotBytes good = SlotFileBytes(2);
    const SlotBytes fresh = SlotFileBytes(3);
    SlotBytes flipped = good;
    flipped.back() ^= 0x20;
    SlotBytes newer = good;
    newer[0] = 2;
    const struct
    {
        const char* name;
        SlotBytes old;
        // A readable old file becomes the backup, so the backup goes from 1 round to 2. An
        // unreadable one goes to the .damaged name, and the backup stays at 1 round. Seven bytes
        // hold the version, the checksum and just two bytes of the header.
        bool loadable;
    } cases[] = {
        {"readable", good, true},
        {"bad checksum", flipped, false},
        {"truncated", SlotBytes(good.begin(), good.begin() + 7), false},
        {"zero length", {}, false},
        {"garbage", {0x01, 0x6b, 0x21, 0x00, 0x7f, 0x13, 0x99, 0x04}, false},
        {"newer file version", newer, false},
    };
    for (const auto& c : cases) {
        m_store->files.clear();
        m_store->files["savegame_000.dat"] = c.old;
        m_store->files["savegame_000.dat.backup"] = backup;
        ASSERT_TRUE(WriteSaveFileSafely(*m_store, "savegame_000.dat", SlotShared(fresh), fresh.size(),
                                        WorldSaveFile::HeaderReads))
            << c.name;
        EXPECT_EQ(m_store->files["savegame_000.dat"], fresh) << c.name;
        EXPECT_EQ(m_store->files["savegame_000.dat.backup"], c.loadable ? good : backup) << c.name;
        // This must come before the content check below. For the zero-length case the square
        // brackets would create a missing entry with empty bytes, which would then compare equal.
        EXPECT_EQ(m_store->files.count("savegame_000.dat.damaged"), c.loadable ? 0u : 1u) << c.name;
        if (!c.loadable) {
            EXPECT_EQ(m_store->files["savegame_000.dat.damaged"], c.old) << c.name;
        }
    }
}

// The menus read the records while their set-up job scans on the worker.
TEST_F(SaveSlotsTest, RecordsCanBeReadWhileAScanRuns)
{
    // The files are put in place before the thread starts and stay untouched while it runs, so the
    // slot records are what the two threads share.
    m_store->files["savegame_000.dat"] = SlotFileBytes(4);
    m_store->files["savegame_001.dat.backup"] = SlotFileBytes(6);
    std::atomic<bool> done{false};
    std::thread worker([&] {
        for (int i = 0; i < 200; ++i) {
            m_slots.Scan();
        }
        done = true;
    });
    while (!done) {
        const SaveSlotInfo current = m_slots.GetCurrentSlot();
        const int32_t rounds = current.GetHeader().GetRounds();
        // The record is either the empty one from before the first scan or the finished one with 4
        // rounds. Any other count would mean a half-written record was seen.
        EXPECT_TRUE(rounds == 0 || rounds == 4) << rounds;
        const std::string path = m_slots.GetSlot(1).GetPath();
        EXPECT_TRUE(path.empty() || path == "savegame_001.dat.backup") << path;
    }
    // The loop uses only EXPECT, which does not return, so the join is reached even after a
    // failure. Destroying a thread that was not joined would end the program.
    worker.join();
    EXPECT_EQ(m_slots.GetSlot(1).GetHeader().GetRounds(), 6);
}

TEST_F(SaveSlotsTest, UserFolderKeepsTheOldFileAsBackup)
{
    const test::TempBundle bundle("SaveSlotsUserFolder");
    bundle.Mount();
    UserSaveFileStore store;
    const SlotBytes first = SlotFileBytes(1);
    const SlotBytes second = SlotFileBytes(2);
    ASSERT_TRUE(
        WriteSaveFileSafely(store, "savegame_002.dat", SlotShared(first), first.size(), WorldSaveFile::HeaderReads));
    ASSERT_TRUE(
        WriteSaveFileSafely(store, "savegame_002.dat", SlotShared(second), second.size(), WorldSaveFile::HeaderReads));
    // ReadUser gives an optional, so a missing file compares unequal here and does not pass as an
    // empty one.
    EXPECT_EQ(bundle.ReadUser("savegame_002.dat"), std::string(second.begin(), second.end()));
    EXPECT_EQ(bundle.ReadUser("savegame_002.dat.backup"), std::string(first.begin(), first.end()));
    EXPECT_FALSE(bundle.ReadUser("savegame_002.dat.new").has_value());

    // Made without a store, SaveSlots works on the mounted user folder: it finds the 2 rounds just
    // written there, and its delete removes the files from it.
    SaveSlots slots;
    slots.Scan();
    EXPECT_EQ(slots.GetSlot(2).GetHeader().GetRounds(), 2);
    slots.DeleteSlot(2);
    EXPECT_FALSE(bundle.ReadUser("savegame_002.dat").has_value());
    EXPECT_FALSE(bundle.ReadUser("savegame_002.dat.backup").has_value());
}

} // namespace
} // namespace zov
