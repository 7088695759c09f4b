// One RigidCharacterSimulator update of 100 visible actors walking with foot planting, to
// compare with the 16.7 ms of a frame. Each actor has a legged character (two-bone legs,
// an arm with a muzzle) playing a looping walk and stands on a flat floor node. Run from
// the source tree: the world loads the sample definitions.

#include "Actor.h"
#include "ActorDefinition.h"
#include "ActorTestShip.h"
#include "DefinitionLoader.h"
#include "GameContext.h"
#include "Graph.h"
#include "IRigidCharacterFactory.h"
#include "Persistent.h"
#include "RigidCharacter.h"
#include "RigidCharacterDefinition.h"
#include "RigidCharacterSimulator.h"
#include "WorldState.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <cmath>
#include <memory>
#include <vector>

namespace zov {
namespace {

// The walker is built in memory and shared by the factory's characters, while a small XML text
// supplies the actor definition that names it. The benchmark places the actors in a row, each on a
// floor node of its own, then registers each with the world and the simulator. Its character state
// can be looked up only after that, to allow foot planting and start the walk. The timed loop
// calls UpdateFrame and nothing else.
constexpr int kBenchActors = 100;

std::shared_ptr<const RigidCharacterDefinition> MakeBenchWalker()
{
    struct Bone
    {
        const char* name;
        uint32_t parent;
        float x, y;
    };
    // The parent is an index into this same table and comes before its children; the root names
    // itself. Summed down a leg, the y offsets give -60 + 30 + 25 = -5 for a foot.
    const Bone bones[] = {
        {"Root", 0, 0, 0},      {"Hip.R", 0, 10, -60}, {"Knee.R", 1, 0, 30}, {"Foot.R", 2, 0, 25},
        {"Hip.L", 0, -10, -60}, {"Knee.L", 4, 0, 30},  {"Foot.L", 5, 0, 25}, {"Body", 0, 0, -70},
        {"Head", 7, 0, -30},    {"Jaw", 8, 0, 8},      {"Arm", 7, 12, -10},  {"Muzzle", 10, 30, 0},
    };
    constexpr uint32_t kKeys = 12;
    RigidCharacterData data;
    data.frameRate = 12.0f;
    const uint32_t boneCount = static_cast<uint32_t>(std::size(bones));
    for (uint32_t b = 0; b < boneCount; ++b) {
        data.bones.push_back({bones[b].parent, InternString(bones[b].name)});
    }
    for (uint32_t k = 0; k < kKeys; ++k) {
        // One full sine turn over the 12 keys: 0 at key 0, 0.4 at key 3, -0.4 at key 9. A key 12
        // would repeat key 0, so it is left out and the loop closes without a doubled pose.
        const float swing = 0.4f * std::sin(6.2831853f * static_cast<float>(k) / kKeys);
        // The key stores where its records begin, so it must be added before the bones below
        // append theirs: key 2 starts at record 24.
        data.keys.push_back(RigidKey{static_cast<uint32_t>(data.poseRecords.size()), 0, {}});
        for (uint32_t b = 0; b < boneCount; ++b) {
            // The legs swing against each other, and each knee turns opposite to its own hip.
            const float a = (b == 1 || b == 5) ? swing : ((b == 4 || b == 2) ? -swing : 0.0f);
            data.linears.push_back(RigidLinear{{std::cos(a), std::sin(a), 0, -std::sin(a), std::cos(a), 0, 0, 0, 1}});
            data.translations.push_back(RigidTranslation{{bones[b].x, bones[b].y, 0.0f}});
            // The record points at the two entries just pushed, so it has to come after them. The
            // indices are 16 bits wide; 12 keys of 12 bones use 144 entries.
            data.poseRecords.push_back(
                {static_cast<uint16_t>(data.translations.size() - 1), static_cast<uint16_t>(data.linears.size() - 1)});
        }
    }
    data.visibilitySets.emplace_back();
    data.animations.push_back({InternString("Idle"), 1.0f, 0, kKeys});
    data.animations.push_back({InternString("Walk"), 1.0f, 0, kKeys});
    auto definition = std::make_shared<RigidCharacterDefinition>();
    definition->Assign(std::move(data));
    return definition;
}

class BenchFactory : public IRigidCharacterFactory
{
public:
    std::shared_ptr<RigidCharacter> Create(mapped_const_string_ref) override
    {
        return std::make_shared<RigidCharacter>(m_walker);
    }
    void Update(RigidCharacter& character, const fpVector2&, float dt, float overrideTime) override
    {
        // An override of zero or more replaces the frame's step, even when it is 0; a negative one
        // leaves dt in force.
        character.Update(overrideTime >= 0.0f ? overrideTime : dt);
    }
    fpRect GetBounds(const RigidCharacter& character, uint32_t mask) const override
    {
        return character.GetBounds(mask);
    }

    std::shared_ptr<const RigidCharacterDefinition> m_walker = MakeBenchWalker();
};

void BM_RigidCharacterSimulatorUpdate(benchmark::State& bench)
{
    test::LoadActorTestShipDefinitions();
    static pugi::xml_document actors;
    actors.load_string(R"(<ActorDefinitions><Actor><Name>bench_walker</Name><Faction>rangers</Faction>
        <HitPoints>4</HitPoints><CollisionBox>-20;-90;40;90</CollisionBox>
        <Visuals><RigidCharacter>bench_walker</RigidCharacter><Animation>actor_basic</Animation></Visuals>
    </Actor></ActorDefinitions>)");
    LoadDefinitionEntries(ActorDefinition::GetTable(), actors.document_element(), "bench_actors.xml");

    GameContext context(std::make_shared<Persistent>());
    WorldState world(&context);
    // Takes in the whole row, from x = 60 to 60 + 120 * 99 = 11940.
    world.m_tacticsCamera.m_view.m_visibleRect = fpRect(-100.0f, -400.0f, 12200.0f, 800.0f);
    RigidCharacterSimulator characters(std::make_shared<BenchFactory>(), world, nullptr);
    std::vector<std::unique_ptr<Actor>> list;
    // Sized once and not grown afterwards: the actors keep pointers to its elements, which a
    // reallocation would leave dangling.
    std::vector<GraphNode> nodes(kBenchActors);
    for (int i = 0; i < kBenchActors; ++i) {
        auto actor = std::make_unique<Actor>(ActorDefinition::GetTable().FindShared("bench_walker"));
        actor->m_id = static_cast<uint32_t>(10 + i);
        // Standing on a flat floor whose top is 5 below the feet.
        actor->m_physics.SetPosition(fpVector2(60.0f + 120.0f * static_cast<float>(i), 55.0f));
        nodes[static_cast<size_t>(i)].m_kind = 0x04;
        nodes[static_cast<size_t>(i)].m_tile = iVector2(i, 0);
        actor->m_currentNode = &nodes[static_cast<size_t>(i)];
        world.GetRegistry().Insert(*actor);
        characters.AddEntity(*actor);
        CharacterState& state = *characters.FindCharacterState(actor->m_id);
        state.actor->flags |= CharacterActorExtras::kFootPlantingAllowed;
        AnimationPlayRequest walk;
        walk.name = "Walk";
        walk.mode = AnimationPlayMode::Loop;
        state.character->player.Play(walk);
        // Moving the pointer changes the owner but not the actor's address.
        list.push_back(std::move(actor));
    }
    for (auto _ : bench) {
        characters.UpdateFrame(1.0f / 60.0f);
    }
    // The list is destroyed before the simulator and the world, so the actors are taken out of
    // both while they still exist.
    for (const auto& actor : list) {
        characters.RemoveEntity(*actor);
        world.GetRegistry().Erase(*actor);
    }
}
BENCHMARK(BM_RigidCharacterSimulatorUpdate)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace zov
