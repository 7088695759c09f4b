// The sample's first mission played headless with a fixed seed, once bare and once with
// a world renderer over the sample bundle following the world as the Game wires it (its
// character factory shared with the character rules, the shield pairs handed over).
// Whatever the renderer does, its trails, characters, particles and decorations included,
// must leave the program-wide generator as the bare run leaves it.

#include "Actor.h"
#include "AssetHandler.h"
#include "AssetTypes.h"
#include "EncounterSimulator.h"
#include "EntitySimulator.h"
#include "FrameTime.h"
#include "Game.h"
#include "GameContext.h"
#include "HandledRigidCharacterFactory.h"
#include "LocalizationHandler.h"
#include "NullTextureDevice.h"
#include "PatchsetLibrary.h"
#include "Persistent.h"
#include "PopupQueue.h"
#include "Projectile.h"
#include "Random.h"
#include "RecordingUserInterface.h"
#include "RigidCharacterSimulator.h"
#include "SampleMissionPlay.h"
#include "Simulator.h"
#include "SystemComponents.h"
#include "TempBundle.h"
#include "TestEnvironment.h"
#include "TestWorld.h"
#include "VisualizerAccess.h"
#include "WorldRecordAccess.h"
#include "WorldState.h"
#include "ZoneStatusSimulator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>

namespace zov {
namespace {

constexpr int kLookSteps = 600;

struct MissionRun
{
    // The program-wide generator's state words at the end.
    std::pair<uint32_t, uint32_t> random;
    int shots = 0;
    // Steps that began with a round in flight.
    int stepsInFlight = 0;
    // The most trails the renderer kept at once.
    size_t trails = 0;
    // The crew boarded the encounter's ship and the turns began.
    bool boarded = false;
};

bool RoundInFlight(const WorldState& world)
{
    for (const auto& [id, entity] : world.GetRegistry().GetView(EntityType::Projectile)) {
        if (entity->GetRemovalState() == 0) {
            return true;
        }
    }
    return false;
}

// A new campaign starts the first mission at once; for 600 fixed steps from there (the
// ship's approach, the docking, the boarding and the first turns), the captain fires a round the way traps and bursting objects spawn theirs whenever none is
// in flight, to the right and the left in turn, as his own faction's so it spares the crew.
MissionRun PlayFirstMission(bool withRenderer)
{
    MissionRun run;
    CreateGlobalRandom(26);
    LocalizationHandler::CreateInstance();
    test::TempBundle::MountFolder(test::SourceDir() / "Resources", test::FreshTempDir("FirstMissionLook") / "User");
    RegisterAssetTypes();
    SetTextureDevice(std::make_shared<NullTextureDevice>());
    {
        AssetHandler assets;
        SystemComponents components(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &assets, nullptr);
        auto campaign = std::make_shared<Persistent>();
        GameContext context(campaign);
        WorldState world(&context);
        Game::AddThemeTilesets(world);
        campaign->GetRandom().SetState(26, 62);
        test::StartSampleCampaign(*campaign);

        // Made before the first entity enters, as the Game makes it.
        std::unique_ptr<test::VisualizerAccess> renderer;
        if (withRenderer) {
            renderer = std::make_unique<test::VisualizerAccess>(components, world);
        }
        test::RecordingUserInterface ui;
        Simulator simulator(world, ui);
        simulator.Init();
        std::shared_ptr<HandledRigidCharacterFactory> factory =
            renderer ? renderer->GetCharacterFactory()
                     : std::make_shared<HandledRigidCharacterFactory>(assets, "Effects/ingame.pe");
        world.m_characterSimulator = std::make_unique<RigidCharacterSimulator>(factory, world, &simulator);
        if (renderer) {
            renderer->SetShieldPairs(&simulator.GetZoneStatusSimulator().GetInRangePairs());
        }
        simulator.StartNewMission();
        campaign->SetNewCampaign(false);
        EXPECT_NE(simulator.GetEncounterSimulator().StartEncounterNow("encounter_first", "node_seed", false), nullptr)
            << "the sample's first mission built no ship";

        FrameTime frame;
        frame.m_step = 1.0f / 60.0f;
        for (int i = 0; i < kLookSteps; ++i) {
            test::SkipTalk(simulator, world);
            const Actor* captain = world.FindActor(test::Roster(world).m_captainId);
            if (!RoundInFlight(world) && captain != nullptr) {
                const float side = run.shots % 2 == 0 ? 1.0f : -1.0f;
                const fpVector2 chest = captain->m_physics.GetPosition() + fpVector2(30.0f * side, -75.0f);
                if (Projectile* shot = simulator.GetEntitySimulator().SpawnProjectile("bullet_plain", chest,
                                                                                      fpVector2(side, 0.0f), false)) {
                    shot->m_faction = captain->m_faction;
                    ++run.shots;
                }
            }
            run.stepsInFlight += RoundInFlight(world) ? 1 : 0;
            frame.m_totalTime += frame.m_step;
            simulator.Update(frame);
            if (renderer) {
                renderer->Update(frame);
                run.trails = std::max(run.trails, renderer->GetTrails().size());
            }
        }
        GetGlobalRandom()->GetState(run.random.first, run.random.second);
        run.boarded = test::Encounter(world).m_encounterState == EncounterState::Finished &&
                      context.GetState() == GameState::Tactics;
        renderer.reset();
        simulator.GetEntitySimulator().Clear();
    }
    PatchsetLibrary::Clear();
    GetPopupQueue().clear();
    SetTextureDevice(nullptr);
    LocalizationHandler::DestroyInstance();
    DestroyGlobalRandom();
    return run;
}

TEST(FirstMissionLook, TheWorldsLookLeavesTheProgramWideGeneratorAsTheBareMissionDoes)
{
    test::LoadTestWorldDefinitions();
    const MissionRun bare = PlayFirstMission(false);
    const MissionRun drawn = PlayFirstMission(true);
    EXPECT_TRUE(bare.boarded) << "the approach, the docking and the boarding all fall within the steps";
    EXPECT_EQ(bare.stepsInFlight, kLookSteps) << "a round flies through every step";
    EXPECT_GT(bare.shots, 1);
    EXPECT_GT(drawn.trails, 0u) << "the renderer drew the rounds' trails";
    EXPECT_EQ(drawn.shots, bare.shots);
    EXPECT_EQ(drawn.random, bare.random);
}

} // namespace
} // namespace zov
