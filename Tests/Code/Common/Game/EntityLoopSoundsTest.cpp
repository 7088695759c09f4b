#include "EntityLoopSounds.h"

#include "GameContext.h"
#include "ISoundPlayer.h"
#include "Persistent.h"
#include "TestWorld.h"
#include "WorldState.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zov {
namespace {

// Records what was played, with the position when one was given.
class LoopSoundsRecordingPlayer : public ISoundPlayer
{
public:
    struct Played
    {
        std::string name;
        std::optional<std::vector<float>> position;
        float volume;
        float pitch;
        int32_t loopMode;
    };

    uint32_t Play(const std::string& name, int32_t loopMode, const float* position, float volume, float pitch) override
    {
        std::optional<std::vector<float>> where;
        if (position != nullptr) {
            where = std::vector<float>{position[0], position[1], position[2]};
        }
        played.push_back({name, where, volume, pitch, loopMode});
        return static_cast<uint32_t>(played.size());
    }
    void Stop(uint32_t) override {}
    void StopAll() override {}
    void SetPitch(uint32_t, float) override {}
    void SetPosition(uint32_t, const float*, float) override {}
    bool IsPlaying(uint32_t) const override { return false; }

    std::vector<Played> played;
};

class EntityLoopSoundsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { test::LoadTestWorldDefinitions(); }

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

    GameContext m_context{std::make_shared<Persistent>()};
    WorldState m_world{&m_context};
};

TEST_F(EntityLoopSoundsTest, QueuedSoundsPlayOnceInOrderAndTheQueueEmpties)
{
    LoopSoundsRecordingPlayer player;
    EntityLoopSounds sounds(&player, nullptr, nullptr, m_world);
    Queue("door_open", 120.0f, -40.0f, false);
    Queue("ui_click", 5.0f, 5.0f, true);
    sounds.Update(0.016f);

    ASSERT_EQ(player.played.size(), 2u);
    EXPECT_EQ(player.played[0].name, "door_open");
    ASSERT_TRUE(player.played[0].position.has_value());
    EXPECT_EQ(*player.played[0].position, (std::vector<float>{120.0f, -40.0f, 0.0f}));
    EXPECT_EQ(player.played[0].volume, 0.5f);
    EXPECT_EQ(player.played[0].pitch, 1.25f);
    EXPECT_NE(player.played[0].loopMode, 1);
    // A screen sound plays where the listener is, whatever position it carries.
    EXPECT_EQ(player.played[1].name, "ui_click");
    EXPECT_FALSE(player.played[1].position.has_value());
    EXPECT_TRUE(m_context.m_soundRequests.empty());

    sounds.Update(0.016f);
    EXPECT_EQ(player.played.size(), 2u);
}

TEST_F(EntityLoopSoundsTest, WithoutASoundPlayerRequestsAreDropped)
{
    EntityLoopSounds sounds(nullptr, nullptr, nullptr, m_world);
    Queue("door_open", 0.0f, 0.0f, false);
    sounds.Update(0.016f);
    EXPECT_TRUE(m_context.m_soundRequests.empty());
}

} // namespace
} // namespace zov
