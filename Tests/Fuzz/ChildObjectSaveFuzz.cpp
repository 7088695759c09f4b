// A mission save whose child-object registry (child ids, parent ids, bone names) and
// actors' perk records are mutated, loaded into a fresh simulator over the sample
// content and updated 100 times. Every character has the bones "root", "Hat" and "Arm",
// so a mutated bone name either places its child or has it removed. Damaged input may
// only end in the reader's CorruptData; a world that loads must keep both pending lists
// empty after every update, never hold one id twice, and keep only registry entries
// whose child is still in the world.

#include "Action.h"
#include "ActionDefinition.h"
#include "AnimationDefinition.h"
#include "ChildObjectSimulator.h"
#include "CampaignFuzzDefinitions.h"
#include "FrameTime.h"
#include "FuzzInput.h"
#include "FuzzWorldChecks.h"
#include "GameContext.h"
#include "IRigidCharacterFactory.h"
#include "InputArchive.h"
#include "PatchsetLibrary.h"
#include "PerkData.h"
#include "Persistent.h"
#include "Random.h"
#include "RecordingUserInterface.h"
#include "RigidCharacter.h"
#include "RigidCharacterDefinition.h"
#include "RigidCharacterSimulator.h"
#include "SequenceKinds.h"
#include "Simulator.h"
#include "WorldState.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

// Compiled in a batch with the other targets: its names stay in here.
namespace ChildObjectSaveFuzzTarget {

namespace {

using namespace zov;

constexpr int kChildUpdates = 100;

class ChildFuzzAction : public Action
{
public:
    using Action::Action;
};

std::shared_ptr<const RigidCharacterDefinition> MakeChildFuzzRig()
{
    RigidCharacterData data;
    data.frameRate = 10.0f;
    data.linears.push_back(RigidLinear{{1, 0, 0, 0, 1, 0, 0, 0, 1}});
    data.translations.push_back(RigidTranslation{{0.0f, 0.0f, 0.0f}});
    data.translations.push_back(RigidTranslation{{0.0f, -80.0f, 0.0f}});
    data.translations.push_back(RigidTranslation{{20.0f, -50.0f, 0.0f}});
    const char* names[] = {"root", "Hat", "Arm"};
    for (uint16_t b = 0; b < 3; ++b) {
        data.bones.push_back({0, InternString(names[b])});
        data.poseRecords.push_back({b, 0});
    }
    data.visibilitySets.emplace_back();
    data.keys.push_back(RigidKey{});
    data.animations.push_back({InternString("Idle"), 0.0f, 0, 1});
    auto definition = std::make_shared<RigidCharacterDefinition>();
    definition->Assign(std::move(data));
    return definition;
}

// One rig for every character name.
class ChildFuzzFactory : public IRigidCharacterFactory
{
public:
    std::shared_ptr<RigidCharacter> Create(mapped_const_string_ref name) override
    {
        return name.empty() ? nullptr : std::make_shared<RigidCharacter>(m_rig);
    }
    void Update(RigidCharacter& character, const fpVector2&, float dt, float overrideTime) override
    {
        character.Update(overrideTime >= 0.0f ? overrideTime : dt);
    }
    fpRect GetBounds(const RigidCharacter& character, uint32_t mask) const override
    {
        return character.GetBounds(mask);
    }

    std::shared_ptr<const RigidCharacterDefinition> m_rig = MakeChildFuzzRig();
};

struct ChildFuzzFixture
{
    ChildFuzzFixture()
    {
        CreateGlobalRandom(1);
        fuzz::LoadCampaignDefinitions();
        BuildAnimationMachines();
        for (size_t i = 0; i < ActionDefinition::GetTable().GetCount(); ++i) {
            RegisterActionClass<ChildFuzzAction>(ActionDefinition::GetTable().GetAt(i).m_class.c_str());
        }
        RegisterPerkDataClasses();
        RegisterSequenceKinds();
    }
};

bool ChildEntriesAreLive(const WorldState& world)
{
    for (const auto& [child, link] : world.m_childObjects) {
        if (world.FindEntity(child) == nullptr && world.FindPendingEntity(child) == nullptr) {
            return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    setenv("ZOV_SOURCE_DIR", ZOV_SOURCE_DIR, 0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const ChildFuzzFixture fixture;
    PatchsetLibrary::Clear();
    GameContext context(std::make_shared<Persistent>());
    context.SetState(GameState::Tactics);
    WorldState world(&context);
    test::RecordingUserInterface userInterface;
    Simulator simulator(world, userInterface);
    simulator.Init();
    world.m_characterSimulator =
        std::make_unique<RigidCharacterSimulator>(std::make_shared<ChildFuzzFactory>(), world, &simulator);

    InputArchive in(fuzz::CopyInput(data, size), size);
    try {
        simulator.Load(in);
    } catch (const InputArchive::CorruptData&) {
        return 0; // the caller abandons the world
    }

    FrameTime frame;
    frame.m_step = 1.0f / 30.0f;
    for (int i = 0; i < kChildUpdates; ++i) {
        frame.m_totalTime += frame.m_step;
        simulator.Update(frame);
        if (!fuzz::WorldIsSettled(world)) {
            std::abort();
        }
    }
    // After one more pass of the child rules no entry names a child that is gone.
    simulator.GetChildObjectSimulator().Update();
    if (!ChildEntriesAreLive(world)) {
        std::abort();
    }
    return 0;
}

} // namespace ChildObjectSaveFuzzTarget
