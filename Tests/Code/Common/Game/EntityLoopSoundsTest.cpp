/*
 * Drives EntityLoopSounds with recording players in place of real audio and checks what it plays,
 * stops and fades. Sound requests and the music request travel through the game context, loops
 * follow the entity signals of the world, and Update turns both into player calls. The sound tests
 * pass no music players and the music tests no sound player. The fixture owns context, world and
 * recorders, and a test builds the EntityLoopSounds before adding objects so that it hears their
 * signals.
 */
#include "EntityLoopSounds.h"

#include "Constants.h"
#include "DefinitionText.h"
#include "GameContext.h"
#include "GameObject.h"
#include "GameObjectDefinition.h"
#include "IMusicPlayer.h"
#include "ISoundPlayer.h"
#include "Persistent.h"
#include "TestWorld.h"
#include "WorldRecordAccess.h"
#include "WorldState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace zov {
namespace {

// Records what was played; a sound plays until stopped.
class LoopSoundsRecordingPlayer : public ISoundPlayer
{
public:
    // One Play call. The volume is not fixed at the start: SetPosition overwrites it while the
    // sound is playing, so it shows the latest value.
    struct Played
    {
        std::string name;
        std::vector<float> position; // listener-relative
        float volume;
        float pitch;
        int32_t loopMode;
    };

    uint32_t Play(const std::string& name, int32_t loopMode, const float* position, float volume, float pitch) override
    {
        played.push_back({name, {position[0], position[1], position[2]}, volume, pitch, loopMode});
        // Handles count from 1, so handle h belongs to played[h - 1], and the size of the list is
        // the handle of the newest sound.
        const auto handle = static_cast<uint32_t>(played.size());
        playing.insert(handle);
        return handle;
    }
    void Stop(uint32_t handle) override
    {
        stopped.push_back(handle);
        playing.erase(handle);
    }
    // Does not write to the stopped list, which records single stops only.
    void StopAll() override { playing.clear(); }
    void SetPitch(uint32_t, float) override {}
    void SetPosition(uint32_t handle, const float*, float volume) override
    {
        // A stopped sound keeps its last volume, and an unknown handle never indexes the list.
        if (playing.count(handle) != 0) {
            played[handle - 1].volume = volume;
        }
    }
    bool IsPlaying(uint32_t handle) const override { return playing.count(handle) != 0; }

    std::vector<Played> played;
    std::set<uint32_t> playing;
    std::vector<uint32_t> stopped;
};

// Logs each call as text and keeps the volume last set.
class LoopSoundsRecordingMusicPlayer : public IMusicPlayer
{
public:
    // Only the flag changes here; a test that wants a track to run out sets playing to false
    // itself, which leaves no stop in the log.
    void Stop(float fade) override
    {
        log.push_back("stop " + Number(fade));
        playing = false;
    }
    // Loading alone does not count as playing; Start or PlayTrack does that.
    void Load(const std::string& name) override { log.push_back("load " + name); }
    void Start(int32_t mode, float fadeIn) override
    {
        log.push_back("start " + std::to_string(mode) + " " + Number(fadeIn));
        playing = true;
    }
    void PlayTrack(const std::string& name, int32_t mode, float fade) override
    {
        log.push_back("play " + name + " " + std::to_string(mode) + " " + Number(fade));
        playing = true;
    }
    void SetPaused(bool) override {}
    bool IsPlaying() const override { return playing; }
    void SetVolume(bool, float value) override { volume = value; }

    // Cuts after one decimal without rounding, to keep the log text short: 1.5 becomes "1.5" and
    // 0.25 would become "0.2".
    static std::string Number(float value)
    {
        const std::string text = std::to_string(value);
        return text.substr(0, text.find('.') + 2);
    }

    std::vector<std::string> log;
    float volume = 1.0f;
    bool playing = false;
};

// Sets up a world with its context, and recorders for one sound player and two music players. The
// fade constants are replaced for each test and put back afterwards, since the constants table is
// shared with other tests.
class EntityLoopSoundsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        test::LoadTestWorldDefinitions();
        // The static remembers in which generation of the tables the objects were loaded, so they
        // are loaded again only when the tables have been replaced since.
        static uint64_t loadedIn = test::kNotLoaded;
        if (!test::StillLoaded(loadedIn)) {
            test::LoadDefinitionText(GameObjectDefinition::GetTable(), "els_objects.xml", R"(<GameObjectDefinitions>
                <GameObject><Name>els_humming</Name><ConstantSound Volume="1" Range="500">els_hum</ConstantSound>
                </GameObject>
                <GameObject><Name>els_silent</Name><ConstantSound Volume="0" Range="500">els_hum</ConstantSound>
                </GameObject>
            </GameObjectDefinitions>)");
            loadedIn = test::DefinitionTablesGeneration();
        }
    }

    EntityLoopSoundsTest()
    {
        Constants& constants = *Constants::GetTable().Find("default");
        // Copies only the ConstantsValues part, which is also what the destructor writes back.
        m_shippedConstants = constants;
        // Different values for fade-in and fade-out, so the log shows which of the two was used:
        // "0.5" or "1.5".
        constants.m_musicFadeIn = 0.5f;
        constants.m_musicFadeOut = 1.5f;
    }
    ~EntityLoopSoundsTest() override
    {
        // The objects are destroyed before the world, being declared after it, so they must leave
        // the registry first. An object already taken out by Remove is no longer found and is
        // skipped.
        for (const std::unique_ptr<GameObject>& object : m_objects) {
            if (m_world.FindEntity(object->m_id) == object.get()) {
                m_world.GetRegistry().Erase(*object);
            }
        }
        static_cast<ConstantsValues&>(*Constants::GetTable().Find("default")) = m_shippedConstants;
    }

    // Volume 0.5 and pitch 1.25 differ from 1, so a test can see that they reach the player.
    void Queue(const char* name, float x, float y, bool screen)
    {
        SoundRequest request;
        request.m_name = InternString(name);
        request.m_position = {x, y};
        request.m_volume = 0.5f;
        request.m_pitch = 1.25f;
        request.m_nonPositional = screen;
        m_context.m_soundRequests.push_back(request);
    }

    // A game object entered in the world, its entry announced as the entity rules do.
    GameObject& AddObject(const char* definition, const fpVector2& position)
    {
        std::unique_ptr<GameObject> object = CreateGameObject(GameObjectDefinition::GetTable().FindShared(definition));
        // Takes the next free id from the world's own counter, so ids stay distinct within the
        // world.
        object->m_id = ++test::EntityIds(m_world).m_nextEntityId;
        object->m_physics.SetPosition(position);
        m_world.GetRegistry().Insert(*object);
        // The signal comes after the insert, so a listener can already find the object in the
        // registry.
        m_world.EntityAdded.Emit(*object);
        m_objects.push_back(std::move(object));
        return *m_objects.back();
    }

    // Announces the removal while the object is still registered, the reverse of AddObject. The
    // object itself stays alive in m_objects, so the reference remains valid.
    void Remove(GameObject& object)
    {
        m_world.EntityRemoved.Emit(object);
        m_world.GetRegistry().Erase(object);
    }

    // Fills the request for a change of track: the current track moves to previous and the fade
    // starts from zero. Mode 1 loops and mode 0 plays once.
    void SetTrack(const char* name, float fade, int32_t mode)
    {
        MusicRequest& request = m_context.m_musicRequest;
        request.m_previousTrack = request.m_currentTrack;
        request.m_currentTrack = InternString(name);
        request.m_fadeDuration = fade;
        request.m_fadeElapsed = 0.0f;
        request.m_fadePaused = false;
        request.m_playbackMode = mode;
    }

    GameContext m_context{std::make_shared<Persistent>()};
    WorldState m_world{&m_context};
    std::vector<std::unique_ptr<GameObject>> m_objects;
    ConstantsValues m_shippedConstants;
    LoopSoundsRecordingPlayer m_player;
    LoopSoundsRecordingMusicPlayer m_first;
    LoopSoundsRecordingMusicPlayer m_second;
};

// Both kinds of request go through one queue, and the order of the queue is the order of the Play
// calls.
TEST_F(EntityLoopSoundsTest, QueuedSoundsPlayOnceInOrderAndTheQueueEmpties)
{
    EntityLoopSounds sounds(&m_player, nullptr, nullptr, m_world);
    // With the camera at x 100, the sound at (120, -40) lies at (20, -40) from the listener.
    m_world.m_tacticsCamera.m_view.m_centre = {100.0f, 0.0f};
    Queue("door_open", 120.0f, -40.0f, false);
    Queue("ui_click", 5.0f, 5.0f, true);
    sounds.Update(0.016f);

    ASSERT_EQ(m_player.played.size(), 2u);
    EXPECT_EQ(m_player.played[0].name, "door_open");
    // Placed relative to the listener 2500 units above the camera.
    EXPECT_EQ(m_player.played[0].position, (std::vector<float>{20.0f, -40.0f, -2500.0f}));
    EXPECT_EQ(m_player.played[0].volume, 0.5f);
    EXPECT_EQ(m_player.played[0].pitch, 1.25f);
    // A queued sound must not loop, as nothing would stop it later.
    EXPECT_NE(m_player.played[0].loopMode, 1);
    // A screen sound plays just in front of the listener, whatever position it carries.
    EXPECT_EQ(m_player.played[1].name, "ui_click");
    EXPECT_EQ(m_player.played[1].position, (std::vector<float>{0.0f, 0.0f, -1.0f}));
    EXPECT_EQ(m_player.played[1].volume, 0.5f);
    EXPECT_TRUE(m_context.m_soundRequests.empty());

    // The second update finds an empty queue and must not replay anything.
    sounds.Update(0.016f);
    EXPECT_EQ(m_player.played.size(), 2u);
}

// The queue has to be emptied even when nothing can be played, or requests would pile up.
TEST_F(EntityLoopSoundsTest, WithoutASoundPlayerRequestsAreDropped)
{
    EntityLoopSounds sounds(nullptr, nullptr, nullptr, m_world);
    Queue("door_open", 0.0f, 0.0f, false);
    AddObject("els_humming", {0.0f, 0.0f});
    sounds.Update(0.016f);
    EXPECT_TRUE(m_context.m_soundRequests.empty());
}

// The volume follows 1 - (distance / range) squared. With the range of 500, a distance of 250
// gives 1 - 0.25 = 0.75, 400 gives 1 - 0.64 = 0.36, and 500 gives zero and stops the loop. The
// cases run in sequence on the same loop, so their order matters: the last one comes back into
// range and must start it again.
TEST_F(EntityLoopSoundsTest, LoopVolumeFallsWithDistanceAndStopsAtTheRange)
{
    EntityLoopSounds sounds(&m_player, nullptr, nullptr, m_world);
    GameObject& humming = AddObject("els_humming", {0.0f, 0.0f});
    AddObject("els_silent", {0.0f, 0.0f});
    // Counted before any Update, so the loop is registered by the EntityAdded signal.
    EXPECT_EQ(sounds.GetLoopCount(), 1u) << "a loop without volume is not kept";

    struct Case
    {
        float distance;
        bool playing;
        float volume; // before the world's own fall-off, which starts at 800
    };
    const Case cases[] = {{0.0f, true, 1.0f},    {250.0f, true, 0.75f}, {400.0f, true, 0.36f},
                          {500.0f, false, 0.0f}, {700.0f, false, 0.0f}, {250.0f, true, 0.75f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        m_world.m_tacticsCamera.m_view.m_centre = {c.distance, 0.0f};
        // A moved loop's volume reaches the player at the sound space's next refresh.
        sounds.Update(0.016f);
        sounds.Update(0.016f);
        ASSERT_FALSE(m_player.played.empty());
        // The newest sound: handle 1 until the loop stops, and handle 2 after it starts again.
        const uint32_t handle = static_cast<uint32_t>(m_player.played.size());
        EXPECT_EQ(m_player.IsPlaying(handle), c.playing);
        EXPECT_EQ(m_player.played.back().name, "els_hum");
        EXPECT_EQ(m_player.played.back().loopMode, 1);
        if (c.playing) {
            EXPECT_NEAR(m_player.played.back().volume, c.volume, 1e-5f);
        }
    }
    // The six cases need only two Play calls; while in range the running sound is adjusted, not
    // restarted.
    EXPECT_EQ(m_player.played.size(), 2u) << "stopped once and started again";

    Remove(humming);
    EXPECT_EQ(sounds.GetLoopCount(), 0u);
    // Handle 2 is the restarted loop. Removing its object stops it without waiting for an Update.
    EXPECT_FALSE(m_player.IsPlaying(2));
}

TEST_F(EntityLoopSoundsTest, LoopsThatNeverStartedLeaveWithoutAStopAndASwitchEndsAll)
{
    EntityLoopSounds sounds(&m_player, nullptr, nullptr, m_world);
    // Far outside the range of 500, so the loop is kept but never handed to the player.
    m_world.m_tacticsCamera.m_view.m_centre = {5000.0f, 0.0f};
    GameObject& far = AddObject("els_humming", {0.0f, 0.0f});
    sounds.Update(0.016f);
    Remove(far);
    EXPECT_TRUE(m_player.played.empty());
    // A loop that was never played has no handle to stop, so removing it must not reach the
    // player.
    EXPECT_TRUE(m_player.stopped.empty());

    m_world.m_tacticsCamera.m_view.m_centre = {0.0f, 0.0f};
    AddObject("els_humming", {0.0f, 0.0f});
    AddObject("els_humming", {100.0f, 0.0f});
    sounds.Update(0.016f);
    ASSERT_EQ(m_player.playing.size(), 2u);
    // Ends all loops at once, without an Update and without the objects leaving the world.
    m_world.EncounterSwitching.Emit();
    EXPECT_TRUE(m_player.playing.empty());
    EXPECT_EQ(sounds.GetLoopCount(), 0u);
}

// A fade of 2 s in steps of 0.5 s gives the shares 0.25, 0.5 and 0.75. Each is scaled by the
// volume factor 0.8, so the first step gives 0.2 to the incoming and 0.6 to the outgoing player.
// The players change roles only when the fade is complete.
TEST_F(EntityLoopSoundsTest, TrackChangeWithAFadeCrossFadesLinearlyAndSwapsThePlayers)
{
    EntityLoopSounds sounds(nullptr, &m_first, &m_second, m_world);
    // Both players are fetched before the change, because the getters return them the other way
    // round after the swap.
    auto* incoming = static_cast<LoopSoundsRecordingMusicPlayer*>(sounds.GetOtherMusicPlayer());
    auto* outgoing = static_cast<LoopSoundsRecordingMusicPlayer*>(sounds.GetCurrentMusicPlayer());
    m_context.m_musicVolumeFactor = 0.8f;
    SetTrack("mus_next", 2.0f, 1);

    const float expected[] = {0.25f, 0.5f, 0.75f};
    for (float t : expected) {
        sounds.Update(0.5f);
        SCOPED_TRACE(t);
        EXPECT_NEAR(incoming->volume, t * 0.8f, 1e-5f);
        EXPECT_NEAR(outgoing->volume, (1.0f - t) * 0.8f, 1e-5f);
        EXPECT_EQ(sounds.GetCurrentMusicPlayer(), outgoing);
    }
    // Three updates make one play call; the later steps touch only the volume.
    EXPECT_EQ(incoming->log, (std::vector<std::string>{"play mus_next 1 0.5"}));

    // The fourth step reaches 2 s. The outgoing player is already silent, so it is stopped without
    // a further fade.
    sounds.Update(0.5f);
    EXPECT_EQ(sounds.GetCurrentMusicPlayer(), incoming);
    EXPECT_EQ(sounds.GetOtherMusicPlayer(), outgoing);
    EXPECT_EQ(outgoing->log.back(), "stop 0.0");
    sounds.Update(0.5f);
    EXPECT_FLOAT_EQ(incoming->volume, 0.8f);
}

// With no fade length there is no swap: the current player takes the new track with the fade-in
// constant, and the other one is stopped with the fade-out constant.
TEST_F(EntityLoopSoundsTest, TrackChangeWithoutAFadeSwitchesOnTheCurrentPlayer)
{
    EntityLoopSounds sounds(nullptr, &m_first, &m_second, m_world);
    auto* current = static_cast<LoopSoundsRecordingMusicPlayer*>(sounds.GetCurrentMusicPlayer());
    auto* other = static_cast<LoopSoundsRecordingMusicPlayer*>(sounds.GetOtherMusicPlayer());
    SetTrack("mus_now", 0.0f, 1);
    sounds.Update(0.1f);
    EXPECT_EQ(current->log, (std::vector<std::string>{"play mus_now 1 0.5"}));
    EXPECT_EQ(other->log, (std::vector<std::string>{"stop 1.5"}));
    EXPECT_EQ(sounds.GetCurrentMusicPlayer(), current);

    // An empty track stops the music with the fade-out.
    SetTrack("", 0.0f, 1);
    sounds.Update(0.1f);
    EXPECT_EQ(current->log.back(), "stop 1.5");
}

// A paused fade holds the mix where it stands. Here elapsed and duration are both zero, and
// dividing them would give NaN as a volume, so the share must be taken as 1: the incoming track is
// full and the current one silent.
TEST_F(EntityLoopSoundsTest, HeldMixOfNoLengthGivesTheIncomingTrackFullVolume)
{
    EntityLoopSounds sounds(nullptr, &m_first, &m_second, m_world);
    auto* current = static_cast<LoopSoundsRecordingMusicPlayer*>(sounds.GetCurrentMusicPlayer());
    auto* other = static_cast<LoopSoundsRecordingMusicPlayer*>(sounds.GetOtherMusicPlayer());
    MusicRequest& request = m_context.m_musicRequest;
    request.m_currentTrack = InternString("mus_bar");
    request.m_fadeDuration = 0.0f;
    request.m_fadeElapsed = 0.0f;
    request.m_fadePaused = true;
    request.m_playbackMode = 1;
    // Several updates, to show that a share of 1 does not complete the change while the fade is
    // paused.
    for (int i = 0; i < 3; ++i) {
        sounds.Update(0.1f);
    }
    EXPECT_TRUE(std::isfinite(current->volume));
    EXPECT_FLOAT_EQ(current->volume, 0.0f);
    EXPECT_FLOAT_EQ(other->volume, 1.0f);
    EXPECT_EQ(sounds.GetCurrentMusicPlayer(), current) << "a held mix never swaps";
}

// A track in mode 0 that has stopped playing clears the music override, but not within the first
// second of its start, when a player may not report that it is playing yet.
TEST_F(EntityLoopSoundsTest, PlayedOutOnceTrackClearsTheRequestAndACutsceneRestartsTheTrack)
{
    EntityLoopSounds sounds(nullptr, &m_first, &m_second, m_world);
    auto* current = static_cast<LoopSoundsRecordingMusicPlayer*>(sounds.GetCurrentMusicPlayer());
    m_context.m_musicOverride = "mus_once";
    SetTrack("mus_once", 0.0f, 0);
    sounds.Update(0.1f);
    ASSERT_TRUE(current->playing);
    current->playing = false;
    // The clock has not moved since the start, so the stopped player is not yet taken for a
    // finished track.
    sounds.Update(0.1f);
    EXPECT_EQ(m_context.m_musicOverride, "mus_once") << "within a second of the start";
    m_context.m_gameClock = 1.5;
    sounds.Update(0.1f);
    EXPECT_TRUE(m_context.m_musicOverride.empty());

    SetTrack("mus_loop", 0.0f, 1);
    sounds.Update(0.1f);
    // Remembers the log length, to show that the end of the cutscene causes exactly one more call.
    const size_t calls = current->log.size();
    m_context.CutsceneFinished.Emit();
    sounds.Update(0.1f);
    ASSERT_EQ(current->log.size(), calls + 1);
    EXPECT_EQ(current->log.back(), "play mus_loop 1 0.5");
}

// During a fade the current player is still the outgoing one, and here it has never played. Its
// silence must not be read as the end of the new track, or the override would be lost before the
// track is heard.
TEST_F(EntityLoopSoundsTest, OnceTrackFadingInFromSilenceIsNotTakenForOneThatEnded)
{
    EntityLoopSounds sounds(nullptr, &m_first, &m_second, m_world);
    auto* incoming = static_cast<LoopSoundsRecordingMusicPlayer*>(sounds.GetOtherMusicPlayer());
    m_context.m_gameClock = 5.0;
    sounds.Update(0.1f);
    // The one-second wait is already over at this clock value: the override is cleared at the end
    // with the clock still at 7. It is therefore not the wait that protects the request during the
    // fade.
    m_context.m_gameClock = 7.0;
    m_context.m_musicOverride = "mus_sting";
    SetTrack("mus_sting", 1.0f, 0);
    // Five steps of 0.1 s reach the middle of the 1 s fade.
    for (int i = 0; i < 5; ++i) {
        sounds.Update(0.1f);
    }
    EXPECT_EQ(m_context.m_musicOverride, "mus_sting") << "the silent outgoing player has not played anything out";

    // Eleven steps in all, one more than 1 s needs, so rounding of the summed steps cannot leave
    // the fade unfinished.
    for (int i = 0; i < 6; ++i) {
        sounds.Update(0.1f);
    }
    ASSERT_EQ(sounds.GetCurrentMusicPlayer(), incoming);
    EXPECT_EQ(m_context.m_musicOverride, "mus_sting");
    // After the swap the player of the new track is the current one, so now its end does count.
    incoming->playing = false;
    sounds.Update(0.1f);
    EXPECT_TRUE(m_context.m_musicOverride.empty());
}

// The request is filled before the object is built, as after loading a save in the middle of a
// fade. Both tracks must be started: the previous one on the current player and the new one on the
// other.
TEST_F(EntityLoopSoundsTest, FadeInterruptedBySaveResumesFromThePreviousTrack)
{
    MusicRequest& request = m_context.m_musicRequest;
    request.m_previousTrack = InternString("mus_old");
    request.m_currentTrack = InternString("mus_new");
    request.m_fadeDuration = 2.0f;
    request.m_fadeElapsed = 1.0f;
    request.m_playbackMode = 1;
    EntityLoopSounds sounds(nullptr, &m_first, &m_second, m_world);
    auto* current = static_cast<LoopSoundsRecordingMusicPlayer*>(sounds.GetCurrentMusicPlayer());
    auto* other = static_cast<LoopSoundsRecordingMusicPlayer*>(sounds.GetOtherMusicPlayer());
    sounds.Update(0.1f);
    // The old track starts with no fade-in, because it was already sounding when the save was
    // made.
    EXPECT_EQ(current->log, (std::vector<std::string>{"load mus_old", "start 1 0.0"}));
    EXPECT_EQ(other->log, (std::vector<std::string>{"play mus_new 1 0.5"}));
    // One step of 0.1 s on top of the saved 1 s gives 1.1 / 2 = 0.55; a fade begun anew would give
    // 0.05.
    EXPECT_NEAR(other->volume, 0.55f, 1e-5f) << "the fade goes on from 1 s";
}

} // namespace
} // namespace zov
