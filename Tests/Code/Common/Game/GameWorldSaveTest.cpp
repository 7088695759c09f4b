#include "Game.h"

#include "BlendMode.h"
#include "FakeSaveFileStore.h"
#include "EncounterSimulator.h"
#include "FrameTime.h"
#include "GameContext.h"
#include "GameSlotsFixture.h"
#include "GameEvents.h"
#include "InputArchive.h"
#include "LateDefinitionLoads.h"
#include "Notifications.h"
#include "NullBackends.h"
#include "NullTextureBatch.h"
#include "OutputArchive.h"
#include "PatchsetLibrary.h"
#include "Random.h"
#include "Persistent.h"
#include "RenderContext.h"
#include "SaveGameEvent.h"
#include "SaveSlots.h"
#include "SettingsHandler.h"
#include "Simulator.h"
#include "System.h"
#include "TestEnvironment.h"
#include "SystemComponents.h"
#include "Variant.h"
#include "WorldSaveFile.h"
#include "WorldState.h"
#include "WorldRecordAccess.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace zov {
namespace {

using WorldSaveBytes = std::vector<uint8_t>;

// Counts the batches DrawNotifications opens: it opens one only when a notification
// is active.
class WorldSaveNotificationProbe : public NullTextureBatch
{
public:
    WorldSaveNotificationProbe() : NullTextureBatch(256) {}
    void Begin(BlendMode mode, ITextureEffect* effect, const Matrix4& transform) override
    {
        ++begun;
        NullTextureBatch::Begin(mode, effect, transform);
    }
    int begun = 0;
};

// Recomputes the checksum of a file whose records were changed by hand.
void ResealWorldSave(WorldSaveBytes& bytes)
{
    WorldSaveFile::StoreChecksum(bytes.data(), bytes.size());
}

// Whole Games over the sample content, their slots on an in-memory disk.
class GameWorldSave : public test::GameSlotsFixture
{
protected:
    void SetUp() override { UseSlots(m_slots); }

    WorldSaveBytes& Slot() { return m_store->files[SaveSlots::GetSlotFileName(0)]; }
    bool HasSlotFile() const { return m_store->Exists(SaveSlots::GetSlotFileName(0)); }

    static WorldSaveBytes Pending(const Game& game)
    {
        const ByteBuffer& buffer = game.GetPendingArchive()->GetBuffer();
        return WorldSaveBytes(buffer.Data(), buffer.Data() + buffer.Size());
    }

    std::string ReadError()
    {
        try {
            WorldSaveFile::Read(*m_store, SaveSlots::GetSlotFileName(0));
        } catch (const InputArchive::CorruptData& error) {
            return error.what();
        }
        return "";
    }

    // True when a notification is up after the next update.
    bool NotificationShown()
    {
        UpdateNotifications(0.0f);
        WorldSaveNotificationProbe probe;
        RenderContext context;
        context.screenIndex = 0;
        context.quads = &probe;
        DrawNotifications(context);
        return probe.begun != 0;
    }

    // The slot file of a new world, written by the Game's first save.
    WorldSaveBytes NewWorldSave()
    {
        Build(false);
        EXPECT_EQ(m_loadFailures, 0);
        return HasSlotFile() ? Slot() : WorldSaveBytes();
    }

    std::shared_ptr<test::FakeSaveFileStore> m_store = std::make_shared<test::FakeSaveFileStore>();
    SaveSlots m_slots{m_store};
};

// A loaded world holds its tilesets and patch layers as a new one does, so it writes
// them the same way: the bytes come back unchanged.
TEST_F(GameWorldSave, SavedWorldLoadsIntoAFreshGameAndSavesTheSameBytes)
{
    const WorldSaveBytes saved = NewWorldSave();
    ASSERT_GT(saved.size(), WorldSaveFile::kRecordsOffset);
    EXPECT_EQ(saved[0], WorldSaveFile::kVersion);

    // The older layout: version 0, one more 4-byte value after the checksum.
    WorldSaveBytes older = saved;
    older[0] = 0;
    older.insert(older.begin() + WorldSaveFile::kRecordsOffset, {0x12, 0x34, 0x56, 0x78});
    ResealWorldSave(older);

    auto loadAndSave = [this](const WorldSaveBytes& file, const char* name) {
        Slot() = file;
        m_loadFailures = 0;
        // As after a restart: nothing of the generator's caches is left.
        PatchsetLibrary::Clear();
        auto game = Build(true);
        EXPECT_EQ(m_loadFailures, 0) << name;
        EXPECT_EQ(m_settings->GetString("Menus.TriggerMenu"), "") << name;
        EXPECT_FALSE(game->GetWorld().GetRegistry().GetActorView().empty()) << name;
        game->SaveWorld();
        return game->GetPendingArchive() ? Pending(*game) : WorldSaveBytes();
    };
    const WorldSaveBytes reloaded = loadAndSave(saved, "version 1");
    ASSERT_EQ(reloaded.size(), saved.size());
    for (size_t i = 0; i < saved.size(); ++i) {
        ASSERT_EQ(reloaded[i], saved[i]) << "first difference at byte " << i;
    }
    // Everything that was read is written back, and in the current layout.
    EXPECT_TRUE(loadAndSave(older, "version 0") == saved);
    EXPECT_TRUE(loadAndSave(reloaded, "reloaded") == saved);
}

TEST_F(GameWorldSave, BrokenSlotFileTakesTheFailurePathAndStaysAsItWas)
{
    const WorldSaveBytes saved = NewWorldSave();
    ASSERT_GT(saved.size(), 64u);

    // Any byte after the version is covered: the checksum's own bytes and the records.
    std::vector<size_t> offsets{1, 4, 5, saved.size() - 1};
    for (size_t offset = 6; offset < saved.size(); offset += saved.size() / 37) {
        offsets.push_back(offset);
    }
    for (const size_t offset : offsets) {
        Slot() = saved;
        Slot()[offset] ^= 0x01;
        EXPECT_EQ(ReadError(), "Invalid checksum") << "byte " << offset;
    }
    Slot() = saved;
    Slot()[0] = 2;
    EXPECT_EQ(ReadError(), "Invalid version");

    WorldSaveBytes flipped = saved;
    flipped[saved.size() / 2] ^= 0x80;
    WorldSaveBytes newer = saved;
    newer[0] = 2;
    const struct
    {
        const char* name;
        bool present;
        WorldSaveBytes file;
        const char* trigger;
    } cases[] = {
        {"flipped byte", true, flipped, "profiles_menu_profile_broken"},
        {"version 2", true, newer, "profiles_menu_profile_newer"},
        {"empty file", true, {}, "profiles_menu_profile_broken"},
        {"missing file", false, {}, "profiles_menu_profile_broken"},
        {"header only", true, WorldSaveBytes(saved.begin(), saved.begin() + WorldSaveFile::kRecordsOffset),
         "profiles_menu_profile_broken"},
    };
    for (const auto& c : cases) {
        m_store->files.clear();
        if (c.present) {
            Slot() = c.file;
        }
        m_loadFailures = 0;
        m_settings->SetValue("Menus.TriggerMenu", Variant::Value(std::string()));
        auto game = Build(true);
        EXPECT_EQ(m_loadFailures, 1) << c.name;
        EXPECT_EQ(m_settings->GetString("Menus.TriggerMenu"), c.trigger) << c.name;
        EXPECT_FALSE(m_settings->GetBool("Game.LoadSaveGame")) << c.name;
        EXPECT_TRUE(game->GetWorld().GetRegistry().GetActorView().empty()) << c.name;
        // The profile menu offers the damaged file as it was.
        EXPECT_EQ(HasSlotFile(), c.present) << c.name;
        if (c.present) {
            EXPECT_TRUE(Slot() == c.file) << c.name;
        }
    }
}

TEST_F(GameWorldSave, DisabledSavesWriteNothingAndShowNothing)
{
    m_settings->SetValue("World.DisableSaves", int32_t{1});
    auto game = Build(false);
    game->Update(FrameTime{0.016f, 10.0, false});
    SaveGameEvent.Emit(3);
    game->Update(FrameTime{0.016f, 10.016, false});
    game->SaveWorld();
    EXPECT_TRUE(game->CommitWorldSave());
    EXPECT_FALSE(game->GetPendingArchive());
    EXPECT_FALSE(HasSlotFile());
    EXPECT_EQ(m_store->commits, 0);
    EXPECT_FALSE(NotificationShown());

    // The same save with saves on writes the slot and says so.
    m_settings->SetValue("World.DisableSaves", int32_t{0});
    game->SaveWorld();
    EXPECT_TRUE(game->CommitWorldSave());
    EXPECT_TRUE(HasSlotFile());
    EXPECT_TRUE(NotificationShown());
}

// An encounter's world is built from the program's generator: two games from one seed
// that start the same encounter save the same bytes. Saved mid-encounter, the world
// comes back with its encounter and writes the same bytes again; saved after the
// encounter ended, it resumes roaming without one.
TEST_F(GameWorldSave, EncounterWorldsFromOneSeedSaveAlikeAndLoadBackDuringAndAfter)
{
    const auto encounterSave = [this] {
        // Each as a fresh stretch of play: the generator's caches start empty.
        PatchsetLibrary::Clear();
        GetGlobalRandom()->SetState(20261215u, 20261215u * 16052147u);
        auto game = Build(false);
        EXPECT_NE(game->GetSimulator().GetEncounterSimulator().StartEncounterNow("encounter_first", "node", false),
                  nullptr);
        game->SaveWorld();
        return Pending(*game);
    };
    const WorldSaveBytes started = encounterSave();
    EXPECT_TRUE(encounterSave() == started) << "two games from one seed saved different encounters";

    Slot() = started;
    PatchsetLibrary::Clear();
    auto loaded = Build(true);
    EXPECT_EQ(m_loadFailures, 0);
    ASSERT_NE(test::Encounter(loaded->GetWorld()).m_encounter, nullptr);
    EXPECT_NE(loaded->GetSimulator().GetEncounterSimulator().GetEncounterShip(), nullptr);
    loaded->SaveWorld();
    const WorldSaveBytes again = Pending(*loaded);
    ASSERT_EQ(again.size(), started.size());
    for (size_t i = 0; i < started.size(); ++i) {
        ASSERT_EQ(again[i], started[i]) << "first difference at byte " << i;
    }

    loaded->GetSimulator().GetEncounterSimulator().EndEncounter(true);
    loaded->SaveWorld();
    Slot() = Pending(*loaded);
    loaded.reset();
    PatchsetLibrary::Clear();
    auto resumed = Build(true);
    EXPECT_EQ(m_loadFailures, 0);
    EXPECT_EQ(resumed->GetContext().GetState(), GameState::Roaming);
    EXPECT_EQ(test::Encounter(resumed->GetWorld()).m_encounter, nullptr);
    EXPECT_EQ(resumed->GetSimulator().GetEncounterSimulator().GetEncounterShip(), nullptr);
}

// The fuzz target's seeds are saves of new worlds; ZOV_WRITE_WORLD_SAVE_SEEDS writes one
// afresh. Each must load into a Game.
TEST_F(GameWorldSave, FuzzSeedsAreLoadableWorldSaves)
{
    const std::filesystem::path corpus = test::SourceDir() / "Tests" / "Fuzz" / "corpus" / "WorldSaveFuzz";
    if (std::getenv("ZOV_WRITE_WORLD_SAVE_SEEDS")) {
        const WorldSaveBytes saved = NewWorldSave();
        std::filesystem::create_directories(corpus);
        std::ofstream(corpus / "new_world", std::ios::binary)
            .write(reinterpret_cast<const char*>(saved.data()), static_cast<std::streamsize>(saved.size()));
    }
    int seeds = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
        std::ifstream file(entry.path(), std::ios::binary);
        Slot() = WorldSaveBytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        m_loadFailures = 0;
        auto game = Build(true);
        EXPECT_EQ(m_loadFailures, 0) << entry.path();
        ++seeds;
    }
    EXPECT_GT(seeds, 0);
}

} // namespace
} // namespace zov
