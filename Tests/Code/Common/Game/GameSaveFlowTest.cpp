#include "Game.h"

#include "Actor.h"
#include "ActorDefinition.h"
#include "EntityRegistry.h"
#include "FakeSaveFileStore.h"
#include "GameContext.h"
#include "GameSlotsFixture.h"
#include "GameEvents.h"
#include "GameVersion.h"
#include "InputArchive.h"
#include "LateDefinitionLoads.h"
#include "LogHandler.h"
#include "Notifications.h"
#include "NullBackends.h"
#include "OutputArchive.h"
#include "PatchsetLibrary.h"
#include "Persistent.h"
#include "PersistentHeader.h"
#include "PopupQueue.h"
#include "SaveSlots.h"
#include "SettingsHandler.h"
#include "System.h"
#include "SystemComponents.h"
#include "TileMap.h"
#include "Variant.h"
#include "WorldSaveFile.h"
#include "WorldState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zov {
namespace {

using FlowSaveBytes = std::vector<uint8_t>;

const std::string kFlowSlot = SaveSlots::GetSlotFileName(0);
const std::string kFlowBackup = kFlowSlot + ".backup";

// Whole Games over the sample content loading from slots on an in-memory disk, with
// the log's lines kept to read what a load said.
class GameSaveFlow : public test::GameSlotsFixture
{
protected:
    void SetUp() override
    {
        UseSlots(m_slots);
        m_sink = LogHandler::GetInstance()->AddSink(
            LogHandler::kAllChannels, LogHandler::LevelType(0), "%1%",
            [this](const std::string& text, LogHandler::LevelType) { m_log += text + "\n"; });
    }
    void TearDown() override
    {
        LogHandler::GetInstance()->RemoveSink(m_sink);
        GameSlotsFixture::TearDown();
    }

    // The log's lines of this build only.
    std::unique_ptr<Game> Build(bool fromSlot, std::shared_ptr<Persistent> campaign = nullptr)
    {
        m_log.clear();
        return GameSlotsFixture::Build(fromSlot, std::move(campaign));
    }

    // The save of a new world whose campaign has played the given seconds.
    FlowSaveBytes SaveOfCampaign(double playTime, int32_t versionStamp = 0)
    {
        auto game = Build(false);
        Persistent& campaign = game->GetContext().GetCampaign();
        campaign.SetPlayTime(playTime);
        if (versionStamp != 0) {
            campaign.SetVersionStamp(versionStamp);
        }
        game->SaveWorld();
        const ByteBuffer& buffer = game->GetPendingArchive()->GetBuffer();
        return FlowSaveBytes(buffer.Data(), buffer.Data() + buffer.Size());
    }

    static SharedByteArray Shared(const FlowSaveBytes& file)
    {
        SharedByteArray copy(new uint8_t[file.size() + 1]);
        std::copy(file.begin(), file.end(), copy.get());
        return copy;
    }
    static bool Loadable(const FlowSaveBytes& file) { return WorldSaveFile::HeaderReads(Shared(file), file.size()); }

    bool Has(const std::string& name) const { return m_store->Exists(name); }
    FlowSaveBytes& File(const std::string& name) { return m_store->files[name]; }

    std::shared_ptr<test::FakeSaveFileStore> m_store = std::make_shared<test::FakeSaveFileStore>();
    SaveSlots m_slots{m_store};
    int m_sink = 0;
    std::string m_log;
};

// A slot file that does not load: the log says which and why; a good backup is
// loaded in its place and the file is set aside by the save that follows (as
// ".newer" when a newer version made it), so no good file is written over. Rows name
// how the file is spoilt and what the log says of it.
TEST_F(GameSaveFlow, DamagedSlotsLoadTheirBackupOrSayWhy)
{
    const FlowSaveBytes backup = SaveOfCampaign(100.0);
    const FlowSaveBytes good = SaveOfCampaign(200.0);
    const FlowSaveBytes newerRelease = SaveOfCampaign(200.0, GameVersion{3, 9, 0, 0}.Pack());
    const uint64_t headerOffset = WorldSaveFile::kRecordsOffset;
    // The campaign's body begins where its header ends: a file cut there passes the
    // slot probe and fails only in the load.
    const uint64_t bodyOffset = [&] {
        const std::shared_ptr<InputArchive> archive = WorldSaveFile::Open(Shared(good), good.size());
        PersistentHeader header;
        header.Load(*archive);
        return archive->GetReader().Pos();
    }();
    // The first letter of the difficulty's name: the header's version, two times, the name's length.
    const uint64_t difficultyOffset = headerOffset + 1 + 16 + 1;

    const auto cut = [](uint64_t size, bool reseal) {
        return [size, reseal](FlowSaveBytes& file) {
            file.resize(size);
            if (reseal) {
                WorldSaveFile::StoreChecksum(file.data(), file.size());
            }
        };
    };
    const auto resealed = [](std::function<void(FlowSaveBytes&)> change) {
        return [change](FlowSaveBytes& file) {
            change(file);
            WorldSaveFile::StoreChecksum(file.data(), file.size());
        };
    };
    const struct
    {
        const char* name;
        std::function<void(FlowSaveBytes&)> damage;
        const char* reason;
        bool newer;
    } cases[] = {
        {"cut inside the wrapper", cut(3, false), "ends early", false},
        {"cut after the header, checksum fixed", cut(bodyOffset, true), "ends early", false},
        {"cut in the middle, checksum fixed", cut(good.size() / 2, true), "ends early", false},
        {"cut before the last byte, checksum fixed", cut(good.size() - 1, true), "ends early", false},
        {"cut in the middle, checksum stale", cut(good.size() / 2, false), "bad checksum", false},
        {"flipped byte, checksum fixed", resealed([=](FlowSaveBytes& f) { f[difficultyOffset] ^= 0x20; }), "damaged (",
         false},
        {"zero length", [](FlowSaveBytes& f) { f.clear(); }, "ends early", false},
        {"garbage", [](FlowSaveBytes& f) { f = {0x01, 0x5a, 0xc3, 0x17, 0x02, 0x04, 0x88, 0x41, 0x00, 0x7e}; },
         "bad checksum", false},
        {"newer record version", resealed([=](FlowSaveBytes& f) { f[headerOffset] = PersistentHeader::kVersion + 1; }),
         "made by a newer version of the game (record version 5)", true},
        {"newer file version", [](FlowSaveBytes& f) { f[0] = 2; },
         "made by a newer version of the game (record version 2)", true},
        {"newer release number", [&](FlowSaveBytes& f) { f = newerRelease; },
         "made by a newer version of the game (release 3.9.0.0)", true},
    };
    for (const auto& c : cases) {
        FlowSaveBytes damaged = good;
        c.damage(damaged);
        const std::string said = "World save " + kFlowSlot + " not loaded: " + c.reason;
        const std::string trigger = c.newer ? "profiles_menu_profile_newer" : "profiles_menu_profile_broken";

        // Alone: the load fails, says why, and the file stays as it was.
        m_store->files = {{kFlowSlot, damaged}};
        auto alone = Build(true);
        EXPECT_EQ(m_loadFailures, 1) << c.name;
        EXPECT_NE(m_log.find(said), std::string::npos) << c.name << "\n" << m_log;
        EXPECT_EQ(m_settings->GetString("Menus.TriggerMenu"), trigger) << c.name;
        EXPECT_TRUE(File(kFlowSlot) == damaged) << c.name;
        alone.reset();

        // With a good backup.
        m_store->files = {{kFlowSlot, damaged}, {kFlowBackup, backup}};
        auto game = Build(true);
        EXPECT_NE(m_log.find(said), std::string::npos) << c.name << "\n" << m_log;
        EXPECT_TRUE(File(kFlowBackup) == backup) << c.name;
        EXPECT_EQ(m_loadFailures, 0) << c.name;
        EXPECT_TRUE(game->IsLoadedFromBackup()) << c.name;
        // The player is told once the game is finished on the main thread.
        game->FinishOnMainThread();
        ASSERT_EQ(GetPopupQueue().size(), 1u) << c.name;
        EXPECT_EQ(GetPopupQueue().front()->text, "The last save could not be read. The save before it was loaded.")
            << c.name;
        GetPopupQueue().clear();
        EXPECT_NE(m_log.find("World loaded from " + kFlowBackup), std::string::npos) << c.name << "\n" << m_log;
        EXPECT_DOUBLE_EQ(game->GetContext().GetCampaign().GetPlayTime(), 100.0) << c.name;
        // Saved at once: the slot holds the backup's campaign again, the damaged file is aside.
        const std::string aside = kFlowSlot + (c.newer ? ".newer" : ".damaged");
        EXPECT_TRUE(File(aside) == damaged) << c.name;
        EXPECT_FALSE(Has(kFlowSlot + (c.newer ? ".damaged" : ".newer"))) << c.name;
        m_slots.Scan();
        EXPECT_EQ(m_slots.GetSlot(0).GetPath(), kFlowSlot) << c.name;
        EXPECT_DOUBLE_EQ(m_slots.GetSlot(0).GetHeader().GetPlayTime(), 100.0) << c.name;
        // The next save rotates a good file into the backup.
        game->SaveWorld();
        ASSERT_TRUE(game->CommitWorldSave()) << c.name;
        EXPECT_TRUE(Loadable(File(kFlowBackup))) << c.name;
        EXPECT_TRUE(File(aside) == damaged) << c.name;
    }
}

// A campaign that says it is under way but brings nothing to go on with (a slot's
// header copied alone) is refused: no world is saved that could never load again.
TEST_F(GameSaveFlow, ANewWorldIsRefusedForACampaignUnderWayWithoutItsTerritory)
{
    const FlowSaveBytes saved = SaveOfCampaign(300.0);
    m_store->files = {{kFlowSlot, saved}};
    m_slots.Scan();
    auto headerOnly = std::make_shared<Persistent>();
    static_cast<PersistentHeader&>(*headerOnly) = m_slots.GetSlot(0).GetHeader();
    ASSERT_FALSE(headerOnly->IsNewCampaign());

    auto game = Build(false, headerOnly);
    EXPECT_EQ(m_loadFailures, 1);
    EXPECT_EQ(m_settings->GetString("Menus.TriggerMenu"), "profiles_menu_profile_broken");
    EXPECT_TRUE(File(kFlowSlot) == saved);
    EXPECT_FALSE(Has(kFlowBackup));
    game.reset();

    // The slot still continues.
    auto continued = Build(true);
    EXPECT_EQ(m_loadFailures, 0);
    EXPECT_DOUBLE_EQ(continued->GetContext().GetCampaign().GetPlayTime(), 300.0);
}

// A world read from a slot puts its actors back on the walk graph: an actor holding no
// node plans routes but never takes a step, so after a load nobody could walk.
TEST_F(GameSaveFlow, ALoadedWorldPutsItsActorsBackOnTheWalkGraph)
{
    m_store->files = {{kFlowSlot, SaveOfCampaign(60.0)}};
    m_slots.Scan();
    auto game = Build(true);
    ASSERT_EQ(m_loadFailures, 0) << m_log;
    WorldState& world = game->GetWorld();
    int standing = 0;
    for (const auto& [id, entity] : world.GetRegistry().GetActorView()) {
        const Actor& actor = static_cast<const Actor&>(*entity);
        const iVector2 tile = actor.GetTile();
        TileMap* ship = world.GetTileMapAtTile(tile);
        if (ship == nullptr || ship->GetNodeAt(tile) == nullptr) {
            continue;
        }
        ++standing;
        EXPECT_NE(actor.m_currentNode, nullptr) << actor.GetActorDefinition().GetName().c_str();
    }
    EXPECT_GT(standing, 0) << "no actor of the new world stands on its ship";
}

} // namespace
} // namespace zov
