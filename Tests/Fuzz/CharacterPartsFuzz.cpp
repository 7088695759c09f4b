// A character file from arbitrary bytes worn by an actor on the actor test ship, driven
// by commands: animation-machine inputs with the character rules' state update, aim-rig
// calibration, character updates (foot planting included), segments cast at the part
// shapes, body parts broken off and attachments knocked off. Nothing may crash, and a hit
// must lie within the segment's reach and carry a unit normal.
//
// Input: u16 command byte count, the command bytes (4 per command), then the character
// file (the same layout as the rigid-character reader's target, so its seeds serve).
#include "Actor.h"
#include "ActorDefinition.h"
#include "ActorTestShip.h"
#include "BehaviorMachine.h"
#include "DefinitionLoader.h"
#include "EntitySimulator.h"
#include "FuzzInput.h"
#include "FuzzSourceTreeInit.h"
#include "IRigidCharacterFactory.h"
#include "PhysicalObject.h"
#include "Random.h"
#include "RigidCharacter.h"
#include "RigidCharacterDefinition.h"
#include "RigidCharacterSimulator.h"
#include "Simulator.h"
#include "WorldState.h"

#include <pugixml.hpp>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdlib.h>
#include <string>
#include <vector>

// Compiled in a batch with the other targets: its names stay in here.
namespace CharacterPartsFuzzTarget {

namespace {

using namespace zov;

constexpr const char* kPartsFuzzInputs[] = {"walk", "idle", "aim",  "fire",  "hit",    "land",
                                            "done", "fall", "jump", "Climb", "ladder", "start"};
// Every name the factory is asked for gets the fuzzed definition.
class PartsFuzzFactory : public IRigidCharacterFactory
{
public:
    explicit PartsFuzzFactory(std::shared_ptr<const RigidCharacterDefinition> definition)
        : m_definition(std::move(definition))
    {
    }
    std::shared_ptr<RigidCharacter> Create(mapped_const_string_ref) override
    {
        return std::make_shared<RigidCharacter>(m_definition);
    }
    void Update(RigidCharacter& character, const fpVector2&, float dt, float overrideTime) override
    {
        character.Update(overrideTime >= 0.0f ? overrideTime : dt);
    }
    fpRect GetBounds(const RigidCharacter& character, uint32_t mask) const override
    {
        return character.GetBounds(mask);
    }

private:
    std::shared_ptr<const RigidCharacterDefinition> m_definition;
};

void LoadPartsFuzzActor()
{
    static const bool loaded = [] {
        test::LoadActorTestShipDefinitions();
        static pugi::xml_document actors;
        actors.load_string(R"(<ActorDefinitions><Actor><Name>cpf_actor</Name><Faction>rangers</Faction>
            <HitPoints>5</HitPoints><CollisionBox>-20;-90;40;90</CollisionBox><DirectionMode>flip_x</DirectionMode>
            <Visuals><RigidCharacter>cpf_character</RigidCharacter><Animation>actor_basic</Animation></Visuals>
            </Actor></ActorDefinitions>)");
        LoadDefinitionEntries(ActorDefinition::GetTable(), actors.document_element(), "cpf_actors.xml");
        return true;
    }();
    (void)loaded;
}

float PartsFuzzCoordinate(uint8_t byte, float scale)
{
    return (static_cast<float>(byte) - 128.0f) * scale;
}

void CheckHit(const PartRayHit& hit, const fpVector2& start, const fpVector2& segment)
{
    if (!std::isfinite(hit.point.x) || !std::isfinite(hit.point.y) || hit.penetration < 0.0f ||
        hit.penetration > 1.0f) {
        std::abort();
    }
    const float length = hit.normal.Length();
    if (std::fabs(length - 1.0f) > 1e-3f) {
        std::abort();
    }
    // Crossings lie on the segment; starts inside a shape are not checked for reach.
    if (hit.penetration > 0.0f && (hit.point - start).Length() > segment.Length() * 1.01f + 1e-3f) {
        std::abort();
    }
}

void RunPartsCommands(test::ActorTestShipMission& mission, Actor& actor, const uint8_t* commands, size_t count)
{
    RigidCharacterSimulator& characters = *mission.World().m_characterSimulator;
    EntitySimulator& entities = mission.simulator.GetEntitySimulator();
    const CharacterState* found = characters.FindCharacterState(actor.m_id);
    if (found == nullptr) {
        return;
    }
    const RigidCharacterDefinition& definition = found->character->GetDefinition();
    for (size_t i = 0; i + 4 <= count; i += 4) {
        const uint8_t* c = commands + i;
        CharacterState* state = characters.FindCharacterState(actor.m_id);
        if (state == nullptr) {
            return;
        }
        const fpVector2 origin = actor.m_physics.GetPosition();
        switch (c[0] % 7) {
        case 0:
            if (BehaviorMachine* machine = actor.GetBehaviorMachine()) {
                machine->Signal(kPartsFuzzInputs[c[1] % std::size(kPartsFuzzInputs)]);
                machine->Update();
                characters.UpdateStateMachine(actor, *state);
            }
            break;
        case 1:
            characters.CalibrateAimRig(actor);
            break;
        case 2:
            actor.m_facing = fpVector2((c[2] & 1) != 0 ? -1.0f : 1.0f, 0.0f);
            characters.UpdateCharacter(static_cast<float>(c[1]) * 0.004f, actor, *state, 0);
            characters.GetFeetGroundOffset(actor, origin, (c[3] & 1) != 0);
            break;
        case 3:
        case 4: {
            const fpVector2 start =
                origin + fpVector2(PartsFuzzCoordinate(c[1], 1.5f), PartsFuzzCoordinate(c[2], 1.5f));
            const fpVector2 segment(PartsFuzzCoordinate(c[3], 3.0f), PartsFuzzCoordinate(c[1] ^ c[3], 3.0f));
            PartRayHit hit;
            if (characters.RayCastParts(actor.m_id, start, segment, hit, static_cast<int8_t>(c[0]) >> 3)) {
                CheckHit(hit, start, segment);
            }
            break;
        }
        case 5: {
            BodyPartHit hit;
            const auto& shapes = definition.GetData().shapes;
            if (!shapes.empty() && (c[1] & 1) != 0) {
                hit.shapeName = shapes[c[1] % shapes.size()].name;
            }
            hit.point = origin + fpVector2(PartsFuzzCoordinate(c[2], 1.0f), PartsFuzzCoordinate(c[3], 1.0f));
            hit.baseForce = fpVector2(PartsFuzzCoordinate(c[3], 4.0f), -50.0f);
            hit.forcePerUnit = fpVector2(1.0f, PartsFuzzCoordinate(c[2], 0.1f));
            characters.SpawnBodyParts(actor, c[1] % 5, (c[2] & 1) != 0, hit);
            break;
        }
        default:
            characters.DetachAttachment(actor, (c[1] & 1) != 0 ? "Hat" : "Weapon", origin,
                                        fpVector2(PartsFuzzCoordinate(c[2], 1.0f), 0.0f), (c[3] & 1) != 0);
            break;
        }
        // Parts join the world and leave it again so many commands stay cheap.
        entities.FlushAdds();
        for (const auto& [id, entity] : mission.World().GetRegistry().GetView(EntityType::PhysicalObject)) {
            entities.RemoveEntity(*entity, EntitySimulator::kRemoveSilent);
        }
        entities.FlushRemovals();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::CommandsAndFile input;
    if (!fuzz::SplitCommandsAndFile(data, size, input)) {
        return 0;
    }
    const uint8_t* commands = input.commands;
    const size_t commandCount = input.commandCount;
    const size_t fileSize = input.fileSize;
    const SharedByteArray& file = input.file;
    auto definition = std::make_shared<RigidCharacterDefinition>();
    try {
        definition->LoadFromMemory("Characters/fuzz.irc", file.get(), fileSize, nullptr);
    } catch (const RigidCharacterDefinitionException&) {
        return 0;
    }
    if (!definition->IsLoaded()) {
        return 0;
    }

    LoadPartsFuzzActor();
    CreateGlobalRandom(11);
    test::ActorTestShipMission mission;
    WorldState& world = mission.World();
    world.m_characterSimulator = std::make_unique<RigidCharacterSimulator>(
        std::make_shared<PartsFuzzFactory>(definition), world, &mission.simulator);
    Actor& actor = mission.fixture.SpawnActor(mission.simulator, "cpf_actor", {3, 2});
    RunPartsCommands(mission, actor, commands, commandCount);
    return 0;
}

} // namespace CharacterPartsFuzzTarget
