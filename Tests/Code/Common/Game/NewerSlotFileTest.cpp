#include "FakeSaveFileStore.h"
#include "Game.h"
#include "GameContext.h"
#include "GameSlotsFixture.h"
#include "GameVersion.h"
#include "Persistent.h"
#include "PersistentHeader.h"
#include "PopupQueue.h"
#include "SaveSlots.h"
#include "SettingsHandler.h"
#include "WorldSaveFile.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zov {
namespace {

using NewerSaveBytes = std::vector<uint8_t>;

const std::string kNewerSlot = SaveSlots::GetSlotFileName(0);
const std::string kNewerSlotBackup = kNewerSlot + ".backup";
const std::string kNewerSlotAside = kNewerSlot + ".newer";

// A slot file that claims a newer version beside an intact backup, as when only its
// version byte is changed: the backup is offered as for a damaged slot, and the newer
// file is kept whole under a name of its own for the version that can read it.
class NewerSlotFileTest : public test::GameSlotsFixture
{
protected:
    void SetUp() override { UseSlots(m_slots); }

    NewerSaveBytes SaveOfCampaign(double playTime, int32_t versionStamp = 0)
    {
        auto game = Build(false);
        Persistent& campaign = game->GetContext().GetCampaign();
        campaign.SetPlayTime(playTime);
        if (versionStamp != 0) {
            campaign.SetVersionStamp(versionStamp);
        }
        game->SaveWorld();
        const ByteBuffer& buffer = game->GetPendingArchive()->GetBuffer();
        return NewerSaveBytes(buffer.Data(), buffer.Data() + buffer.Size());
    }

    std::shared_ptr<test::FakeSaveFileStore> m_store = std::make_shared<test::FakeSaveFileStore>();
    SaveSlots m_slots{m_store};
};

TEST_F(NewerSlotFileTest, TheBackupIsOfferedAndTheNewerFileKeptWhole)
{
    const NewerSaveBytes backup = SaveOfCampaign(100.0);
    const NewerSaveBytes current = SaveOfCampaign(200.0);
    const GameVersion running = GetGameVersion();
    const NewerSaveBytes newerRelease =
        SaveOfCampaign(200.0, GameVersion{running.m_major, running.m_minor + 1, 0, 0}.Pack());
    const struct
    {
        const char* name;
        std::function<void(NewerSaveBytes&)> make;
    } cases[] = {
        {"version byte 2", [](NewerSaveBytes& f) { f[0] = 2; }},
        {"version byte 0x7f", [](NewerSaveBytes& f) { f[0] = 0x7f; }},
        {"newer campaign header record",
         [](NewerSaveBytes& f) {
             f[WorldSaveFile::kRecordsOffset] = PersistentHeader::kVersion + 1;
             WorldSaveFile::StoreChecksum(f.data(), f.size());
         }},
        {"newer release stamp", [&](NewerSaveBytes& f) { f = newerRelease; }},
    };
    for (const auto& c : cases) {
        NewerSaveBytes newer = current;
        c.make(newer);
        m_store->files = {{kNewerSlot, newer}, {kNewerSlotBackup, backup}};

        // The profile shows the backup, intact: the menus let it be continued.
        m_slots.Scan();
        const SaveSlotInfo slot = m_slots.GetSlot(0);
        EXPECT_TRUE(slot.IsIntact()) << c.name;
        EXPECT_FALSE(slot.IsFromNewerVersion()) << c.name;
        EXPECT_EQ(slot.GetPath(), kNewerSlotBackup) << c.name;
        EXPECT_DOUBLE_EQ(slot.GetHeader().GetPlayTime(), 100.0) << c.name;

        // Continuing loads the backup and tells the player so.
        auto game = Build(true);
        EXPECT_EQ(m_loadFailures, 0) << c.name;
        ASSERT_TRUE(game->IsLoadedFromBackup()) << c.name;
        EXPECT_DOUBLE_EQ(game->GetContext().GetCampaign().GetPlayTime(), 100.0) << c.name;
        game->FinishOnMainThread();
        EXPECT_EQ(GetPopupQueue().size(), 1u) << c.name;
        GetPopupQueue().clear();

        // The save that follows keeps the newer file, byte for byte, as ".newer";
        // the backup is the one it was, and the slot's own file loads again.
        EXPECT_TRUE(m_store->files[kNewerSlotAside] == newer) << c.name;
        EXPECT_EQ(m_store->files.count(kNewerSlot + ".damaged"), 0u) << c.name;
        EXPECT_TRUE(m_store->files[kNewerSlotBackup] == backup) << c.name;
        m_slots.Scan();
        EXPECT_EQ(m_slots.GetSlot(0).GetPath(), kNewerSlot) << c.name;
        EXPECT_DOUBLE_EQ(m_slots.GetSlot(0).GetHeader().GetPlayTime(), 100.0) << c.name;

        // Later saves rotate the good files and leave the newer one alone.
        game->SaveWorld();
        ASSERT_TRUE(game->CommitWorldSave()) << c.name;
        EXPECT_TRUE(m_store->files[kNewerSlotAside] == newer) << c.name;
        SharedByteArray rotated;
        const uint32_t size = m_store->Read(kNewerSlotBackup, rotated);
        EXPECT_TRUE(WorldSaveFile::HeaderReads(rotated, size)) << c.name;
    }
}

// Without a backup that reads, the slot still says it was made by a newer version,
// and nothing of it is touched.
TEST_F(NewerSlotFileTest, WithoutAGoodBackupTheNewerFileIsRefusedAndLeftAlone)
{
    NewerSaveBytes newer = SaveOfCampaign(200.0);
    newer[0] = 2;
    const NewerSaveBytes brokenBackup = {0x01, 0x5a, 0xc3, 0x17, 0x02};
    for (const bool withBackup : {false, true}) {
        m_store->files = {{kNewerSlot, newer}};
        if (withBackup) {
            m_store->files[kNewerSlotBackup] = brokenBackup;
        }
        m_slots.Scan();
        EXPECT_TRUE(m_slots.GetSlot(0).IsFromNewerVersion()) << withBackup;
        EXPECT_FALSE(m_slots.GetSlot(0).IsIntact()) << withBackup;

        auto game = Build(true);
        EXPECT_EQ(m_loadFailures, 1) << withBackup;
        EXPECT_EQ(m_settings->GetString("Menus.TriggerMenu"), "profiles_menu_profile_newer") << withBackup;
        EXPECT_TRUE(m_store->files[kNewerSlot] == newer) << withBackup;
        EXPECT_EQ(m_store->files.count(kNewerSlotAside), 0u) << withBackup;
    }
}

} // namespace
} // namespace zov
