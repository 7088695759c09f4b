/*
 * Checks SoundSpace, a layer in front of another sound player that turns world positions into the
 * listener's frame and lowers volumes with distance. The inner player used here records the last
 * position and volume per handle, so a test can read what was passed down. Sounds started through
 * the space are placed again at each Update, which is when a moved listener takes effect. Sounds
 * started on the inner player directly do not belong to the space and must be left alone by it.
 */
#include "SoundSpace.h"

#include "Quaternion.h"
#include "fpVector3.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace zov {
namespace {

// An inner player that remembers where and how loud each of its sounds is.
class RecordingPlayer : public ISoundPlayer
{
public:
    struct Sound
    {
        std::array<float, 3> position;
        float volume;
    };

    uint32_t Play(const std::string& name, int32_t, const float* position, float volume, float) override
    {
        // This name makes the inner player fail, so a test can check that the space hands the 0 on
        // to its caller.
        if (name == "refused") {
            return 0;
        }
        // Counting starts at 1, because 0 means that no sound was started.
        const uint32_t handle = ++m_next;
        // The three floats are copied, so the caller's array may go away after the call. A null
        // position is not allowed here.
        sounds[handle] = {{position[0], position[1], position[2]}, volume};
        playing.insert(handle);
        return handle;
    }
    void Stop(uint32_t handle) override
    {
        stopped.push_back(handle);
        playing.erase(handle);
    }
    // Adds nothing to the stopped list, so handles found there were stopped one by one through
    // Stop.
    void StopAll() override { playing.clear(); }
    void SetPitch(uint32_t, float) override {}
    void SetPosition(uint32_t handle, const float* position, float volume) override
    {
        sounds[handle] = {{position[0], position[1], position[2]}, volume};
        ++positionUpdates;
    }
    bool IsPlaying(uint32_t handle) const override { return playing.count(handle) != 0; }

    std::map<uint32_t, Sound> sounds;
    std::set<uint32_t> playing;
    std::vector<uint32_t> stopped;
    int positionUpdates = 0;

private:
    uint32_t m_next = 0;
};

TEST(SoundSpace, VolumeFallsAlongAQuarterSineWithPlanarDistance)
{
    RecordingPlayer inner;
    SoundSpace space(&inner);
    space.SetAttenuation(800.0f, 3500.0f, 1.0f, 0.1f);
    struct Case
    {
        float x, y, z;
        float factor;
    };
    // Full volume up to 800 and a tenth from 3500 on. 2150 is halfway, so the factor is 1 - 0.9 *
    // sin(45 degrees) = 0.3636. Height does not count, and (1290, 1720) is also 2150 away, as a
    // 3-4-5 triangle times 430.
    const Case cases[] = {
        {0, 0, 0, 1.0f},    {800, 0, 0, 1.0f},  {0, -500, 0, 1.0f}, {2150, 0, 0, 0.3636f}, {0, 2150, 0, 0.3636f},
        {3500, 0, 0, 0.1f}, {9000, 0, 0, 0.1f}, {0, 0, 5000, 1.0f}, {0, 0, -5000, 1.0f},   {1290, 1720, 99, 0.3636f},
    };
    for (const Case& c : cases) {
        const float position[3] = {c.x, c.y, c.z};
        float relative[3];
        float volume = 0.0f;
        space.Spatialise(position, 0.5f, relative, volume);
        EXPECT_NEAR(volume, 0.5f * c.factor, 1e-4f) << c.x << ", " << c.y << ", " << c.z;
    }
}

TEST(SoundSpace, InitialAttenuationOnlyMovesPositionsIntoTheListenersFrame)
{
    RecordingPlayer inner;
    SoundSpace space(&inner);
    // Listener at (10, 20, 0), turned a quarter turn about z.
    const float half = std::sqrt(0.5f);
    // A quaternion holds half the angle: for 90 degrees, sin 45 = cos 45 = sqrt(0.5) in z and w.
    space.SetListener(fpVector3(10.0f, 20.0f, 0.0f), Quaternion(0.0f, 0.0f, half, half));
    const float position[3] = {10.0f, 25.0f, 3.0f};
    const uint32_t handle = space.Play("hum", 1, position, 0.7f, 1.0f);
    ASSERT_NE(handle, 0u);
    const RecordingPlayer::Sound& sound = inner.sounds[handle];
    // SetAttenuation was not called, and the volume comes through unchanged at a distance of 5.
    EXPECT_FLOAT_EQ(sound.volume, 0.7f);
    // 5 units ahead along y become 5 units along the listener's x.
    EXPECT_NEAR(std::fabs(sound.position[0]), 5.0f, 1e-5f);
    // The offset before the turn is (0, 5, 3). Turning about z moves the 5 from y to x and leaves
    // the height of 3 alone.
    EXPECT_NEAR(sound.position[1], 0.0f, 1e-5f);
    EXPECT_NEAR(sound.position[2], 3.0f, 1e-5f);
}

TEST(SoundSpace, EqualDistancesGiveAStepInsteadOfDividingByZero)
{
    RecordingPlayer inner;
    SoundSpace space(&inner);
    // With both distances at 100 the fading range has no width. The near volume holds up to and
    // including 100, and the far one applies right after it.
    space.SetAttenuation(100.0f, 100.0f, 1.0f, 0.25f);
    for (const auto& [x, expected] : {std::pair{0.0f, 1.0f}, {100.0f, 1.0f}, {100.5f, 0.25f}, {1e6f, 0.25f}}) {
        const float position[3] = {x, 0.0f, 0.0f};
        float relative[3];
        // Starts at a value no case expects, so an output left unset would fail.
        float volume = -1.0f;
        space.Spatialise(position, 1.0f, relative, volume);
        EXPECT_FALSE(std::isnan(volume));
        EXPECT_FLOAT_EQ(volume, expected) << x;
    }
}

TEST(SoundSpace, UpdatePlacesItsOwnSoundsAgainAndForgetsEndedOnes)
{
    RecordingPlayer inner;
    SoundSpace space(&inner);
    space.SetAttenuation(0.0f, 100.0f, 1.0f, 0.0f);
    const float origin[3] = {0.0f, 0.0f, 0.0f};
    const uint32_t first = space.Play("a", 1, origin, 1.0f, 1.0f);
    const uint32_t second = space.Play("b", 1, origin, 0.5f, 1.0f);
    EXPECT_EQ(space.Play("refused", 1, origin, 1.0f, 1.0f), 0u);
    const float outsider[3] = {1.0f, 2.0f, 3.0f};
    const uint32_t foreign = inner.Play("c", 0, outsider, 1.0f, 1.0f);

    // The listener walks away: sounds the space started follow at the next Update.
    space.SetListener(fpVector3(100.0f, 0.0f, 0.0f), Quaternion());
    // Moving the listener places nothing by itself; the old volume stays until Update.
    EXPECT_FLOAT_EQ(inner.sounds[first].volume, 1.0f);
    space.Update();
    // The distance is now 100, the end of the range: 1 - sin(90 degrees) = 0.
    EXPECT_NEAR(inner.sounds[first].volume, 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(inner.sounds[first].position[0], -100.0f);
    // One call each for first and second; the refused and the foreign sound get none.
    EXPECT_EQ(inner.positionUpdates, 2);

    // A position for a sound the space did not start is ignored.
    const float elsewhere[3] = {50.0f, 0.0f, 0.0f};
    space.SetPosition(foreign, elsewhere, 1.0f);
    space.SetPosition(second, elsewhere, 1.0f);
    space.Update();
    EXPECT_FLOAT_EQ(inner.sounds[foreign].position[0], 1.0f);
    EXPECT_FLOAT_EQ(inner.sounds[second].position[0], -50.0f);
    // Distance 50 is half the range: 1 - sin(45 degrees) = 0.293. It is multiplied by the new
    // volume of 1.0, which has replaced the 0.5 given to Play.
    EXPECT_NEAR(inner.sounds[second].volume, 1.0f + std::sin(-1.5707964f * 0.5f), 1e-6f);

    // An ended sound is dropped and no longer placed.
    inner.playing.erase(first);
    inner.positionUpdates = 0;
    space.Update();
    EXPECT_EQ(inner.positionUpdates, 1);

    // StopAll stops only the space's own sounds.
    space.StopAll();
    // The first sound is missing here because it was forgotten when it ended.
    EXPECT_EQ(inner.stopped, std::vector<uint32_t>{second});
    EXPECT_TRUE(inner.IsPlaying(foreign));
}

TEST(SoundSpace, StopAndDestructionStopTheSpacesSounds)
{
    RecordingPlayer inner;
    const float origin[3] = {0.0f, 0.0f, 0.0f};
    uint32_t kept = 0;
    {
        // The block ends the space's life while the inner player still exists, since the
        // destructor calls Stop on it.
        SoundSpace space(&inner);
        const uint32_t stopped = space.Play("a", 1, origin, 1.0f, 1.0f);
        kept = space.Play("b", 1, origin, 1.0f, 1.0f);
        space.Stop(stopped);
        EXPECT_EQ(inner.stopped, std::vector<uint32_t>{stopped});
        inner.positionUpdates = 0;
        space.Update();
        // The stopped sound was forgotten at once, so only the kept one is placed.
        EXPECT_EQ(inner.positionUpdates, 1);
    }
    EXPECT_EQ(inner.stopped.back(), kept);
    EXPECT_TRUE(inner.playing.empty());
}

} // namespace
} // namespace zov
