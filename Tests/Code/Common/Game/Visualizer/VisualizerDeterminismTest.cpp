/*
 * Checks that drawing the world leaves the simulation's random numbers alone. The same seeded shot
 * is played twice, once bare and once with a renderer updated after each simulation step, and the
 * final state of the global generator is compared. A number drawn by the renderer would shift the
 * simulation's later draws, so a mission would play differently with and without a picture.
 */
#include "VisualizerAccess.h"

#include "ActorTestShip.h"
#include "EntitySimulator.h"
#include "FrameTime.h"
#include "GameContext.h"
#include "Projectile.h"
#include "Random.h"
#include "RecordingUserInterface.h"
#include "Simulator.h"
#include "SystemComponents.h"
#include "WorldState.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <utility>

namespace zov {
namespace {

constexpr int kDeterminismSteps = 600;

// The program-wide generator's state words after a seeded mission on the fixture ship
// fires a round across it and runs 600 fixed steps, with or without a world renderer
// following the world from before the first entity entered.
std::pair<uint32_t, uint32_t> PlayShot(bool withVisualizer)
{
    CreateGlobalRandom(24);
    std::pair<uint32_t, uint32_t> state;
    {
        test::ActorTestShip fixture;
        test::RecordingUserInterface ui;
        Simulator simulator(fixture.World(), ui);
        SystemComponents components(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        std::unique_ptr<test::VisualizerAccess> visualizer;
        if (withVisualizer) {
            visualizer = std::make_unique<test::VisualizerAccess>(components, fixture.World());
        }
        simulator.Init();
        fixture.Populate(simulator);
        fixture.Context().SetState(GameState::Tactics);
        fixture.World().m_sequenceQueue.m_sequences.clear();

        const fpVector2 chest = fixture.captain->m_physics.GetPosition() + fpVector2(30.0f, -75.0f);
        Projectile* shot =
            simulator.GetEntitySimulator().SpawnProjectile("bullet_plain", chest, fpVector2(1.0f, 0.0f), false);
        EXPECT_NE(shot, nullptr) << "no sample bullet";
        if (shot != nullptr) {
            shot->m_faction = fixture.captain->m_faction;
            // Shows that the renderer heard of the shot, so equal states do not come from one with
            // nothing to draw. An ASSERT would not compile here, as the function returns a value.
            EXPECT_TRUE(!visualizer || visualizer->FindProjectileVisual(shot->m_id) != nullptr);
        }
        FrameTime frame;
        frame.m_step = 1.0f / 60.0f;
        for (int i = 0; i < kDeterminismSteps; ++i) {
            frame.m_totalTime += frame.m_step;
            simulator.Update(frame);
            if (visualizer) {
                visualizer->Update(frame);
            }
        }
        // Read before the teardown, so nothing drawn while cleaning up can count.
        GetGlobalRandom()->GetState(state.first, state.second);
        visualizer.reset();
        simulator.GetEntitySimulator().Clear();
    }
    // By now the inner block has destroyed everything that might use the generator.
    DestroyGlobalRandom();
    return state;
}

TEST(VisualizerDeterminism, TheWorldsLookDrawsNothingFromTheProgramWideGenerator)
{
    const std::pair<uint32_t, uint32_t> headless = PlayShot(false);
    const std::pair<uint32_t, uint32_t> drawn = PlayShot(true);
    EXPECT_EQ(drawn, headless);
}

} // namespace
} // namespace zov
