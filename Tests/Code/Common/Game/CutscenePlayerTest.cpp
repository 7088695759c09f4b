// The cutscene player over a bundle of the test's own: the preparation on the worker,
// the timeline of labelled frames, depth offsets, skipping, the end fade, the progress
// setting, and a player destroyed while its preparation still runs.

#include "CutscenePlayer.h"

#include "AssetHandler.h"
#include "AssetTypes.h"
#include "CutsceneDefinition.h"
#include "DefinitionLoader.h"
#include "GameDefinitionsReset.h"
#include "FrameTime.h"
#include "IMusicPlayer.h"
#include "LogCapture.h"
#include "ScreenFade.h"
#include "SettingsHandler.h"
#include "SpriteSetBytes.h"
#include "SystemComponents.h"
#include "TempBundle.h"
#include "UserInput.h"
#include "WorkQueues.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <chrono>
#include <future>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace zov {
namespace {

// Seconds that one simulated update advances the player. The tests count in whole steps of it, so
// 1.45 s of play is 29 updates and 0.1 s is two.
constexpr float kStep = 0.05f;

// Table order gives the progress indices: 0, 1, 2, 3.
constexpr const char* kCutscenes = R"(<CutsceneDefinitions>
  <CutsceneDefinition><Name>labelled</Name><SpriteSet>Cutscenes/test</SpriteSet><Sprite>scene</Sprite>
    <Music>theme</Music>
    <Entries>
      <Entry Name="voice" Audio="voice_track"><Texts StartOffset="0.5">
        <Text Name="line_one" Duration="2"/><Text Name="line_two" Duration="3"/></Texts></Entry>
      <Entry Name="voice" Audio="second_match"/>
      <Entry Name="no_such_label" Audio="never"/>
    </Entries></CutsceneDefinition>
  <CutsceneDefinition><Name>missing_set</Name><SpriteSet>Cutscenes/none</SpriteSet><Sprite>scene</Sprite>
    <Music>theme</Music></CutsceneDefinition>
  <CutsceneDefinition><Name>missing_sprite</Name><SpriteSet>Cutscenes/test</SpriteSet><Sprite>absent</Sprite>
    </CutsceneDefinition>
  <CutsceneDefinition><Name>last</Name><SpriteSet>Cutscenes/test</SpriteSet><Sprite>scene</Sprite>
    </CutsceneDefinition>
</CutsceneDefinitions>)";

// Every call, as text.
class RecordingMusicPlayer : public IMusicPlayer
{
public:
    // The expected strings depend on default stream formatting: a bool prints as 0 or 1 and 0.7f
    // prints as 0.7, so PlayTrack("voice_track", 0, 0.1f) becomes "PlayTrack voice_track 0 0.1".
    void Stop(float fade) override { Record() << "Stop " << fade; }
    void Load(const std::string& name) override { Record() << "Load " << name; }
    void Start(int32_t mode, float fadeIn) override { Record() << "Start " << mode << " " << fadeIn; }
    void PlayTrack(const std::string& name, int32_t mode, float fade) override
    {
        Record() << "PlayTrack " << name << " " << mode << " " << fade;
    }
    // Leaves no entry, so a pause call would not disturb the tests that compare the whole list.
    void SetPaused(bool) override {}
    bool IsPlaying() const override { return false; }
    void SetVolume(bool absolute, float volume) override { Record() << "SetVolume " << absolute << " " << volume; }

    std::vector<std::string> calls;

private:
    // Collects one call's text and appends it to the list when destroyed. Record() returns it as a
    // temporary, which lives to the end of the full statement, so the entry is pushed after the
    // last << has run.
    struct Line
    {
        std::vector<std::string>& out;
        std::ostringstream text;
        ~Line() { out.push_back(text.str()); }
        template <class T>
        Line& operator<<(const T& value)
        {
            text << value;
            return *this;
        }
    };
    // The returned object is built in place, not copied, so the destructor runs once and each call
    // gives exactly one entry.
    Line Record() { return Line{calls, {}}; }
};

FrameTime Step(float seconds)
{
    FrameTime frame;
    frame.m_step = seconds;
    return frame;
}

// Encodes a scene of 120 frames at 60 per second, which lasts 2 s. The label at frame 90 falls at
// 1.5 s and matches the "voice" entries of kCutscenes; "unlisted" has no entry there.
std::string SceneBytes()
{
    using test::SpriteDefinitionDesc;
    SpriteDefinitionDesc part{.name = "part"};
    SpriteDefinitionDesc scene{.name = "scene", .frameCount = 120};
    // The names carry the cases for the depth test: a plain depth, one beyond the limit, a suffix
    // that is not a depth, a negative depth, and no suffix.
    for (const char* name : {"far__depth_250", "farther__depth_900", "big__scale_2", "behind__depth_-50", "plain"}) {
        // Frame 119 is the last of the 120, so the parts are placed up to the end of the scene.
        scene.placements.push_back({.instance = name, .definition = "part", .last = 119, .keys = {{.last = 119}}});
    }
    scene.labels = {{30, "unlisted"}, {90, "voice"}};
    const std::vector<uint8_t> bytes = test::SpriteSetWriter::Encode({.frameRate = 60.0f, .definitions = {scene, part}});
    return std::string(bytes.begin(), bytes.end());
}

class CutscenePlayerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The progress setting reads indices of the program's table, which the suite has
        // to itself.
        test::ClearGameDefinitions();
        pugi::xml_document document;
        ASSERT_TRUE(document.load_string(kCutscenes));
        LoadDefinitionEntries(CutsceneDefinition::GetTable(), document.document_element(), "cutscenes.xml");
        RegisterAssetTypes();
    }
    static void TearDownTestSuite() { test::ClearGameDefinitions(); }

    void SetUp() override
    {
        // Cutscenes/none is deliberately not written, which is what makes "missing_set" fail. The
        // atlas list, texture definitions and atlas map exist but name nothing, as the scene needs
        // no images here.
        m_bundle.Write("Cutscenes/test/spriteset.dat", SceneBytes());
        m_bundle.Write("Cutscenes/test/atlas.lst", "atlases:\n");
        m_bundle.Write("Definitions/textures.xml", "<TextureDefinitions/>");
        m_bundle.Write("Atlases/atlases.map", "");
        m_bundle.Mount();
        m_settings = &SettingsHandler::CreateInstance();
        m_settings->Register("Game.CutscenesPlayed", "", Variant(Variant::Value(int32_t{0})), 4, 0);
        // The two volumes differ so that the recorded calls show which setting was used: 0.7 when
        // the voice track starts, 0.64 when the voice player is handed back.
        m_settings->Register("SoundVolume", "", Variant(Variant::Value(0.7f)), 2, 0);
        m_settings->Register("MusicVolume", "", Variant(Variant::Value(0.64f)), 2, 0);
        m_settings->Register("Game.Subtitles", "", Variant(Variant::Value(true)), 2, 0);
        m_assets = std::make_unique<AssetHandler>();
        // The arguments go by position, and the two recorders have the same type, so swapping them
        // would still compile and only show up as wrong call lists.
        m_components = std::make_unique<SystemComponents>(nullptr, nullptr, nullptr, nullptr, &m_music, &m_voice,
                                                          m_assets.get(), nullptr);
        CreateWorkQueues();
    }

    void TearDown() override
    {
        // Undoes SetUp in reverse: the queues go first, and the components before the asset
        // handler, because they were given it as a raw pointer.
        DestroyWorkQueues();
        m_components.reset();
        m_assets.reset();
        SettingsHandler::DestroyInstance();
    }

    // Builds a player for a table entry and counts its FinishedEvent in m_finished. The count
    // belongs to the fixture, not to the player, so a test that makes several players has to reset
    // it itself.
    std::unique_ptr<CutscenePlayer> Make(const char* name)
    {
        auto player = std::make_unique<CutscenePlayer>(*m_components, CutsceneDefinition::GetTable().FindShared(name));
        m_finishedTags.push_back(player->FinishedEvent.Connect([this] { ++m_finished; }));
        return player;
    }

    // Runs the main thread until the loading screen has gone.
    static void Load(CutscenePlayer& player)
    {
        // Pumping before the update lets a completion delivered by the pump be seen in the same
        // round. The limit of 5000 rounds, with a sleep of 1 ms in each, turns a preparation that
        // never ends into a failure and not a hang.
        for (int i = 0; i < 5000 && player.IsLoading(); ++i) {
            PumpWorkQueues();
            player.Update(Step(kStep));
            if (player.IsLoading()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        // A fatal assertion in a helper returns only from the helper, so the calling test carries
        // on after a failure here.
        ASSERT_FALSE(player.IsLoading());
    }

    static void Play(CutscenePlayer& player, float seconds)
    {
        // The margin absorbs the rounding error that builds up in t, which could otherwise add an
        // extra update: 0.1 s must give two steps, not three. A time that is not a multiple of
        // kStep is rounded up, and zero or less runs no update.
        for (float t = 0.0f; t < seconds - 1e-4f; t += kStep) {
            player.Update(Step(kStep));
        }
    }

    static void Press(CutscenePlayer& player, const char* action)
    {
        // Each press uses a fresh input, so no action is still held from an earlier one.
        // HandleInput is expected to return false even when the press starts a skip.
        UserInput input;
        input.Press(action, true);
        EXPECT_FALSE(player.HandleInput(input));
    }

    test::TempBundle m_bundle{"cutscene-player"};
    SettingsHandler* m_settings = nullptr;
    std::unique_ptr<AssetHandler> m_assets;
    RecordingMusicPlayer m_music;
    RecordingMusicPlayer m_voice;
    std::unique_ptr<SystemComponents> m_components;
    EventConnections m_finishedTags;
    int m_finished = 0;
};

TEST_F(CutscenePlayerTest, TheLabelledFrameTimesTheVoiceAndTheSubtitles)
{
    std::unique_ptr<CutscenePlayer> player = Make("labelled");
    Load(*player);
    ASSERT_TRUE(player->HasScene());

    // Frame 90 at 60 per second; only the first entry of the label counts, and labels
    // without an entry add nothing.
    ASSERT_EQ(player->GetAudioCues().size(), 1u);
    EXPECT_EQ(player->GetAudioCues()[0].m_track, "voice_track");
    EXPECT_FLOAT_EQ(player->GetAudioCues()[0].m_time, 1.5f);
    ASSERT_EQ(player->GetSubtitles().size(), 2u);
    EXPECT_EQ(player->GetSubtitles()[0].m_key, "line_one");
    // The label's 1.5 s plus the StartOffset of 0.5 gives 2.0. The second line starts when the
    // first ends, 2.0 + 2 = 4.0, and runs until 7.0.
    EXPECT_FLOAT_EQ(player->GetSubtitles()[0].m_start, 2.0f);
    EXPECT_FLOAT_EQ(player->GetSubtitles()[0].m_duration, 2.0f);
    EXPECT_EQ(player->GetSubtitles()[1].m_key, "line_two");
    EXPECT_FLOAT_EQ(player->GetSubtitles()[1].m_start, 4.0f);
    EXPECT_FLOAT_EQ(player->GetSubtitles()[1].m_duration, 3.0f);

    // The music starts once loaded; the voice player fades out over the first cue's time,
    // at most 1 s.
    EXPECT_EQ(m_music.calls, (std::vector<std::string>{"Load theme", "SetVolume 0 1", "Start 0 0"}));
    EXPECT_EQ(m_voice.calls, (std::vector<std::string>{"Stop 1"}));

    m_voice.calls.clear();
    // 29 updates stop short of the cue at 1.5 s and the next two cross it, so the track must start
    // in that window, at the SoundVolume setting.
    Play(*player, 1.45f);
    EXPECT_TRUE(m_voice.calls.empty());
    Play(*player, 0.1f);
    EXPECT_EQ(m_voice.calls, (std::vector<std::string>{"SetVolume 1 0.7", "PlayTrack voice_track 0 0.1"}));
}

TEST_F(CutscenePlayerTest, SubtitlesFollowTheElapsedTime)
{
    std::unique_ptr<CutscenePlayer> player = Make("labelled");
    Load(*player);
    struct Case
    {
        // A target for GetElapsed(), not a duration; the loop plays only the difference from the
        // time already reached.
        float until;
        const char* key;
    };
    // The scene (2 s) ends before the subtitles: the end fade stops the choice, so play
    // on by hand with a scene that does not finish.
    const_cast<Sprite*>(player->GetScene())->playOnce = false;
    // The first line covers 2 to 4 s and the second 4 to 7 s. The samples lie 0.1 s to either side
    // of the changes at 2 and 4, so rounding in the elapsed time cannot tip them over.
    for (const Case& c : {Case{1.9f, ""}, Case{2.1f, "line_one"}, Case{3.9f, "line_one"}, Case{4.1f, "line_two"},
                          Case{6.9f, "line_two"}}) {
        Play(*player, c.until - player->GetElapsed());
        EXPECT_EQ(player->GetSubtitleKey(), c.key) << "at " << player->GetElapsed();
    }
}

TEST_F(CutscenePlayerTest, DepthNamesPushPartsBackUpToTheClamp)
{
    std::unique_ptr<CutscenePlayer> player = Make("labelled");
    Load(*player);
    ASSERT_TRUE(player->HasScene());
    struct Case
    {
        const char* name;
        float z;
    };
    // The number in the name is in hundredths: 250 gives 2.5, while 900 would give 9 and is held
    // at 4. A negative depth ends at 0, and a scale suffix leaves z alone.
    for (const Case& c : {Case{"far__depth_250", 2.5f}, Case{"farther__depth_900", 4.0f}, Case{"big__scale_2", 0.0f},
                          Case{"behind__depth_-50", 0.0f}, Case{"plain", 0.0f}}) {
        const Sprite* part = player->GetScene()->FindChild(c.name);
        ASSERT_NE(part, nullptr) << c.name;
        EXPECT_FLOAT_EQ(part->z, c.z) << c.name;
    }
}

TEST_F(CutscenePlayerTest, TheFirstPressShowsThePromptAndCancelWithinItSkips)
{
    std::unique_ptr<CutscenePlayer> player = Make("labelled");
    // Input while loading is ignored.
    Press(*player, "menu_cancel");
    EXPECT_FLOAT_EQ(player->GetPromptTime(), 0.0f);
    Load(*player);

    Press(*player, "menu_cancel");
    EXPECT_FLOAT_EQ(player->GetPromptTime(), CutscenePlayer::kPromptSeconds);
    EXPECT_FALSE(player->IsStopping());

    // The prompt runs out: the next cancel only shows it again.
    const_cast<Sprite*>(player->GetScene())->playOnce = false;
    Play(*player, 3.05f);
    EXPECT_FLOAT_EQ(player->GetPromptTime(), 0.0f);
    // This press opens a new prompt of 3 s. One second is played after it, so the cancel that
    // follows still falls well inside.
    Press(*player, "menu_cancel");
    EXPECT_FALSE(player->IsStopping());

    // Another action does not skip; cancel within the 3 s does, with a short fade.
    Play(*player, 1.0f);
    Press(*player, "menu_accept");
    EXPECT_FALSE(player->IsStopping());
    // Clears what loading recorded, so that the comparisons below see only the calls made by the
    // skip.
    m_music.calls.clear();
    m_voice.calls.clear();
    Press(*player, "menu_cancel");
    ASSERT_TRUE(player->IsStopping());
    ASSERT_NE(player->GetFade(), nullptr);
    EXPECT_FLOAT_EQ(player->GetFade()->duration, CutscenePlayer::kSkipFade);
    EXPECT_EQ(player->GetFade()->direction, 1);
    EXPECT_EQ(m_music.calls, (std::vector<std::string>{"Stop 0.2"}));
    EXPECT_EQ(m_voice.calls, (std::vector<std::string>{"Stop 0.2"}));

    // The fade ends, then the next update finishes once and gives the voice player its
    // music volume back.
    Play(*player, 0.2f);
    EXPECT_EQ(m_finished, 0);
    Play(*player, 0.1f);
    EXPECT_EQ(m_finished, 1);
    EXPECT_TRUE(player->IsFinished());
    EXPECT_EQ(m_voice.calls.back(), "SetVolume 0 0.64");
    // Further updates of a finished player must not raise the event again.
    Play(*player, 1.0f);
    EXPECT_EQ(m_finished, 1);
}

TEST_F(CutscenePlayerTest, APointerReleaseShowsThePromptAndATapOnItSkips)
{
    std::unique_ptr<CutscenePlayer> player = Make("labelled");
    Load(*player);
    // The press itself is not a skip request; its release shows the prompt.
    UserInput press;
    // The input carries both the action and the pointer's pressed flag, so the check covers either
    // of them opening the prompt too early.
    press.Press("mouse_left", true);
    press.GetPointerState().SetClickFlags({.pressed = true});
    EXPECT_FALSE(player->HandleInput(press));
    EXPECT_FLOAT_EQ(player->GetPromptTime(), 0.0f);
    UserInput release;
    release.GetPointerState().SetClickFlags({.released = true});
    EXPECT_FALSE(player->HandleInput(release));
    EXPECT_FLOAT_EQ(player->GetPromptTime(), CutscenePlayer::kPromptSeconds);

    // The prompt sits at the pointer's position (no screen here): a tap there skips.
    UserInput tap;
    // Neither this input nor the release before it sets a position, so both share the default one
    // and the tap lands on the prompt.
    tap.GetPointerState().SetClickFlags({.released = true, .tap = true});
    EXPECT_FALSE(player->HandleInput(tap));
    ASSERT_TRUE(player->IsStopping());
    ASSERT_NE(player->GetFade(), nullptr);
    EXPECT_FLOAT_EQ(player->GetFade()->duration, CutscenePlayer::kSkipFade);
}

TEST_F(CutscenePlayerTest, TheSceneEndsWithAOneSecondFade)
{
    std::unique_ptr<CutscenePlayer> player = Make("labelled");
    Load(*player);
    // 120 frames at 60 per second.
    Play(*player, 1.9f);
    EXPECT_FALSE(player->IsStopping());
    Play(*player, 0.2f);
    ASSERT_TRUE(player->IsStopping());
    ASSERT_NE(player->GetFade(), nullptr);
    EXPECT_FLOAT_EQ(player->GetFade()->duration, CutscenePlayer::kEndFade);
    Play(*player, 1.1f);
    EXPECT_EQ(m_finished, 1);
}

TEST_F(CutscenePlayerTest, AMissingSetOrSpriteShowsNothingAndFinishesAfterTheFadeIn)
{
    for (const char* name : {"missing_set", "missing_sprite"}) {
        SCOPED_TRACE(name);
        // Created before the player so that anything logged during construction and loading is
        // captured, and anew in each pass so that the count below starts from zero.
        test::LogCapture log;
        m_music.calls.clear();
        m_voice.calls.clear();
        m_finished = 0;
        std::unique_ptr<CutscenePlayer> player = Make(name);
        Load(*player);
        EXPECT_FALSE(player->HasScene());
        // With no scene to wait for, the player is already stopping when loading ends; only the
        // fade holds back the finish, which must come between 0.9 and 1.1 s.
        EXPECT_TRUE(player->IsStopping());
        EXPECT_TRUE(player->GetAudioCues().empty());
        // The fade from black that follows the loading screen still plays.
        Play(*player, 0.9f);
        EXPECT_EQ(m_finished, 0);
        Play(*player, 0.2f);
        EXPECT_EQ(m_finished, 1);
        // Other calls, such as a stop, are allowed here; only starting a track is ruled out.
        for (const std::string& call : m_voice.calls) {
            EXPECT_EQ(call.find("PlayTrack"), std::string::npos) << call;
        }
        const std::string missing = name == std::string("missing_set") ? "Cutscenes/none" : "absent";
        int mentions = 0;
        for (const std::string& line : log.m_lines) {
            mentions += line.find(missing) != std::string::npos ? 1 : 0;
        }
        // Exactly one log line may name what is missing, so a message repeated on each update
        // would fail as well as none at all.
        EXPECT_EQ(mentions, 1);
    }
}

TEST_F(CutscenePlayerTest, TheProgressSettingNeverDecreases)
{
    m_settings->SetValue("Game.CutscenesPlayed", int32_t{2});
    struct Case
    {
        const char* name;
        int played;
    };
    // The table indices are 0, 2, 3 and 1 in this order. Starting from 2, only "last" raises the
    // setting, to 3, and "missing_set" with index 1 must not pull it back.
    for (const Case& c : {Case{"labelled", 2}, Case{"missing_sprite", 2}, Case{"last", 3}, Case{"missing_set", 3}}) {
        std::unique_ptr<CutscenePlayer> player = Make(c.name);
        // Checked before Load, so the setting has to be written as the player is constructed.
        EXPECT_EQ(m_settings->GetInt("Game.CutscenesPlayed"), c.played) << c.name;
        Load(*player);
    }
}

TEST_F(CutscenePlayerTest, APlayerDestroyedWhilePreparingLeavesTheJobNothingToTouch)
{
    // The gate opens after 0, 2, 4 and 6 ms in turn, which varies how the worker's start meets the
    // player's destruction.
    for (int round = 0; round < 4; ++round) {
        // Hold the worker so that the preparation is still queued when the player goes,
        // and let it go a little later, while the destructor runs.
        std::promise<void> gate;
        // A shared future can be copied into the job, which then keeps its own hold on the state
        // and does not depend on this round's locals.
        std::shared_future<void> opened = gate.get_future().share();
        GetThreadedWorkQueue()->Push([opened] { opened.wait(); });
        std::unique_ptr<CutscenePlayer> player = Make("labelled");
        // The gate is opened from another thread because the main thread is busy in reset(). If
        // the destructor waits for the worker, opening the gate after it on the main thread would
        // never be reached.
        std::thread opener([&gate, round] {
            std::this_thread::sleep_for(std::chrono::milliseconds(2 * round));
            gate.set_value();
        });
        player.reset();
        // The thread refers to gate by reference, so it must end before gate goes out of scope.
        opener.join();
        // The completion queued by the job finds no player.
        for (int i = 0; i < 5; ++i) {
            PumpWorkQueues();
        }
        EXPECT_EQ(m_finished, 0);
    }
    // A player made afterwards still plays.
    std::unique_ptr<CutscenePlayer> player = Make("labelled");
    Load(*player);
    EXPECT_TRUE(player->HasScene());
}

} // namespace
} // namespace zov
