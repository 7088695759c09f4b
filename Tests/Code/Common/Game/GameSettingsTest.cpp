/*
 * Checks the declared settings against a table of keys, each with the variant alternative its
 * reader expects. The fixture mounts the resources folder; the first test then creates the
 * settings store, registers the declarations into it and compares each row with what the store
 * holds. The second test registers with no store in place and expects the process to die.
 */
#include "GameSettings.h"

#include "Assert.h"
#include "SettingsHandler.h"
#include "TempBundle.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <string>

namespace zov {
namespace {

// The alternative a reader of each key expects: bool and int settings hold
// an int, the others a float, an owned string or a vector.
enum Kind : size_t
{
    // The numbers are compared with the index of the variant a setting holds, so they must follow
    // the order of its alternatives. Index 1 has no kind here: a setting holding it fails its row.
    Int = 0,
    Float = 2,
    Text = 3,
    Vec2 = 4,
};

struct Declared
{
    const char* key;
    Kind kind;
};

// Every key that the engine and the game read from the declaration files.
constexpr Declared kReadKeys[] = {
    {"Audio.Disabled", Int},
    {"Audio.OutputDevice", Text},
    {"Camera.FocusDistanceBias", Float},
    {"Camera.FocusEdgeMargin", Vec2},
    {"Camera.FocusSamples", Int},
    {"Camera.MinMaxAutoZoom", Vec2},
    {"Camera.MinMaxManualZoom", Vec2},
    {"Camera.SeparateIntroDistanceX", Float},
    {"Camera.SeparateIntroDistanceY", Float},
    {"Camera.StableFocus", Int},
    {"Debug.SetEncounter", Text},
    {"Debug.StaticCameraDockingCam", Int},
    {"Debug.StaticCameraPosition", Vec2},
    {"Debug.StaticCameraZoom", Float},
    {"Game.AimSensitivity", Float},
    {"Game.ConfirmGuard", Int},
    {"Game.CutscenesPlayed", Int},
    {"Game.Difficulty", Text},
    {"Game.DirectAim", Int},
    {"Game.EnemyHullSeed", Text},
    {"Game.PlayerHullSeed", Text},
    {"Game.Gravity", Float},
    {"Game.LoadSaveGame", Int},
    {"Game.Minimap", Int},
    {"Game.ParticleEffectQualityLevel", Int},
    {"Game.Rumble", Int},
    {"Game.ShipAcceleration", Float},
    {"Game.ShipSpeed", Float},
    {"Game.ShowDamage", Int},
    {"Game.SkipIntroCutscene", Int},
    {"Game.SkipMovement", Int},
    {"Game.Subtitles", Int},
    {"Language.Custom", Text},
    {"Language.Fallback", Text},
    {"Minimap.PanSpeed", Float},
    {"Screen.Borderless", Int},
    {"Screen.Display", Int},
    {"Screen.DynamicBackdrop", Int},
    {"Screen.Fullscreen", Int},
    {"Screen.FullscreenSize", Text},
    {"Screen.KeepMouseInsideFullscreen", Int},
    {"Screen.KeepMouseInsideWindowed", Int},
    {"Screen.SafeAreaScale", Float},
    {"Screen.VSync", Int},
    {"Screen.WindowResizable", Int},
    {"Screen.WindowSize", Vec2},
    {"Session.CurrentProfile", Int},
    {"System.BusyWait", Int},
    {"System.MaxFramesPerSecond", Float},
    {"System.MinFramesPerSecond", Float},
    {"System.UpdatesPerSecond", Float},
    {"TacticsCamera.MouseControl", Int},
    {"TacticsCamera.PanSpeed", Float},
    {"TacticsCamera.RubberBand", Int},
    {"TacticsCursor.MouseControl", Int},
    {"Visualizer.EnableAO", Int},
    {"Visualizer.LetterBoxingAspectRatio", Float},
    {"Visualizer.LetterBoxingAspectRatioThick", Float},
    {"Visualizer.LetterBoxingEaseTime", Float},
    {"World.DisableSaves", Int},
};

class GameSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The declarations come from the source tree's own Resources folder, so a key added to the
        // table must be declared there too.
        test::TempBundle::MountFolder(test::SourceDir() / "Resources", test::FreshTempDir("GameSettingsTest") / "User");
    }
};

TEST_F(GameSettingsTest, TheBundleDeclaresEveryKeyTheCodeReadsWithItsType)
{
    SettingsHandler& settings = SettingsHandler::CreateInstance();
    RegisterGameSettings();
    for (const Declared& declared : kReadKeys) {
        const Variant* value = settings.GetValue(declared.key);
        if (value == nullptr) {
            // The row ends here because the check below dereferences the value; the remaining keys
            // are still checked.
            ADD_FAILURE() << declared.key << " is not declared";
            continue;
        }
        // Screen.WindowSize, for example, is listed as Vec2, so its value must hold alternative 4;
        // a float there would give 2 and fail.
        EXPECT_EQ(value->GetValue().index(), size_t(declared.kind)) << declared.key;
    }
    // Values the main loop and the window rely on.
    EXPECT_GT(settings.GetFloat("System.UpdatesPerSecond"), 0.0f);
    EXPECT_GE(settings.GetVector2("Screen.WindowSize").x, 16.0f);
    EXPECT_EQ(settings.GetString("Language.Fallback"), "english");
    // The checks above are non-fatal, so a failed one still gets here and no store is left for the
    // next test.
    SettingsHandler::DestroyInstance();
}

TEST_F(GameSettingsTest, DeclaringWithoutAStoreIsAProgrammerError)
{
    // The call runs in a child process, so its death does not end the test program; the text must
    // match what the child writes to stderr.
    EXPECT_DEATH(RegisterGameSettings(), "Programmer error: Service used outside its life");
}

} // namespace
} // namespace zov
