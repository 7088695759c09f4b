#include "Game.h"

#include "FileHandler.h"
#include "GameContext.h"
#include "GameSlotsFixture.h"
#include "GameEvents.h"
#include "LateDefinitionLoads.h"
#include "Notifications.h"
#include "NullBackends.h"
#include "OutputArchive.h"
#include "PatchsetLibrary.h"
#include "InputArchive.h"
#include "Persistent.h"
#include "PersistentHeader.h"
#include "PlatformFiles.h"
#include "SaveSlots.h"
#include "SettingsHandler.h"
#include "System.h"
#include "SystemComponents.h"
#include "Variant.h"
#include "WorldSaveFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace zov {
namespace {

using CrashSaveBytes = std::vector<uint8_t>;

const std::string kCrashSlot = SaveSlots::GetSlotFileName(0);
const std::string kCrashBackup = kCrashSlot + ".backup";

// The child's count of finished file steps, and the one it dies after (0: none).
int g_stepsDone = 0;
int g_stopAfter = 0;

void StopAfterChosenStep(FileStep /*step*/, const std::string& /*path*/)
{
    if (++g_stepsDone == g_stopAfter) {
        ::kill(::getpid(), SIGKILL);
    }
}

// A Game saving its campaign in a child process that is killed dead after one step of
// the file layer's writes (a write, flush, link or rename), once for every step of a
// save. After each stop, a Game started afresh must load a whole campaign, the old or
// the new one, and no good file may be gone. The slots are real files in the run's
// user folder.
class SaveCrash : public test::GameSlotsFixture
{
protected:
    void SetUp() override { UseSlots(m_slots); }

    static std::filesystem::path UserPath(const std::string& name)
    {
        return FileHandler::GetFullPath(FileHandler::User, name);
    }
    static std::optional<CrashSaveBytes> ReadUser(const std::string& name)
    {
        std::ifstream file(UserPath(name), std::ios::binary);
        if (!file) {
            return std::nullopt;
        }
        return CrashSaveBytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }
    static void WriteUser(const std::string& name, const CrashSaveBytes& bytes)
    {
        std::ofstream(UserPath(name), std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // Only the slot's two files: leftovers of an earlier stop go.
    static void ResetUserFolder(const CrashSaveBytes& slot, const CrashSaveBytes& backup)
    {
        for (const auto& entry : std::filesystem::directory_iterator(UserPath(""))) {
            if (entry.path().filename().string().find("savegame_") != std::string::npos) {
                std::filesystem::remove(entry.path());
            }
        }
        WriteUser(kCrashSlot, slot);
        WriteUser(kCrashBackup, backup);
    }

    // Runs game's save in a child stopped after the given step (0: runs to the end);
    // returns the child's wait status.
    static int SaveInChild(Game& game, int stopAfter)
    {
        const pid_t child = ::fork();
        if (child == 0) {
            g_stepsDone = 0;
            g_stopAfter = stopAfter;
            SetFileStepHook(&StopAfterChosenStep);
            game.SaveWorld();
            const bool committed = game.CommitWorldSave();
            ::_exit(committed ? (g_stepsDone & 0x7f) : 0xff);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        return status;
    }

    // The play time in the file's campaign header; -1 when the file does not open.
    static double SavedPlayTime(const CrashSaveBytes& file)
    {
        try {
            SharedByteArray copy(new uint8_t[file.size() + 1]);
            std::copy(file.begin(), file.end(), copy.get());
            PersistentHeader header;
            header.Load(*WorldSaveFile::Open(copy, file.size()));
            return header.GetPlayTime();
        } catch (const InputArchive::CorruptData&) {
            return -1.0;
        }
    }

    static CrashSaveBytes Pending(Game& game, double playTime)
    {
        game.GetContext().GetCampaign().SetPlayTime(playTime);
        game.SaveWorld();
        const ByteBuffer& buffer = game.GetPendingArchive()->GetBuffer();
        return CrashSaveBytes(buffer.Data(), buffer.Data() + buffer.Size());
    }

    SaveSlots m_slots;
};

TEST_F(SaveCrash, EveryStopOfASaveLeavesAWholeCampaignAndLosesNoGoodFile)
{
    // Campaigns told apart by their play time: the older backup, the saved one, the new one.
    auto saver = Build(false);
    const CrashSaveBytes older = Pending(*saver, 100.0);
    const CrashSaveBytes old = Pending(*saver, 200.0);
    const CrashSaveBytes damaged(old.begin(), old.begin() + static_cast<std::ptrdiff_t>(old.size() / 2));
    saver->GetContext().GetCampaign().SetPlayTime(300.0);

    const struct
    {
        const char* name;
        CrashSaveBytes slot;
        // The campaign the next start loads when the new save did not land.
        double oldTime;
    } cases[] = {
        {"good slot and backup", old, 200.0},
        {"damaged slot, good backup", damaged, 100.0},
    };
    for (const auto& c : cases) {
        ResetUserFolder(c.slot, older);
        const int whole = SaveInChild(*saver, 0);
        ASSERT_TRUE(WIFEXITED(whole) && WEXITSTATUS(whole) != 0xff) << c.name << " status " << whole;
        const int steps = WEXITSTATUS(whole);
        // At least the new file's write, flush and rename, the backup's link and the final rename.
        ASSERT_GE(steps, 5) << c.name;

        for (int stop = 1; stop <= steps; ++stop) {
            const std::string where = std::string(c.name) + ", stopped after step " + std::to_string(stop);
            ResetUserFolder(c.slot, older);
            const int status = SaveInChild(*saver, stop);
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << where << " status " << status;

            // No good file is gone: the old slot file (or, when it was damaged, the
            // good backup) is still on the disk, and nothing is half written.
            const std::optional<CrashSaveBytes> slot = ReadUser(kCrashSlot);
            const std::optional<CrashSaveBytes> backup = ReadUser(kCrashBackup);
            ASSERT_TRUE(slot.has_value()) << where;
            ASSERT_TRUE(backup.has_value()) << where;
            const bool slotIsOld = *slot == c.slot;
            EXPECT_TRUE(slotIsOld || SavedPlayTime(*slot) == 300.0) << where;
            if (c.slot == old) {
                EXPECT_TRUE(slotIsOld || *backup == old) << where;
                EXPECT_TRUE(*backup == older || *backup == old) << where;
            } else {
                EXPECT_TRUE(*backup == older) << where;
            }

            auto next = Build(true);
            EXPECT_EQ(m_loadFailures, 0) << where;
            const double loaded = next->GetContext().GetCampaign().GetPlayTime();
            EXPECT_TRUE(loaded == c.oldTime || loaded == 300.0) << where << ": play time " << loaded;
        }
    }
}

} // namespace
} // namespace zov
