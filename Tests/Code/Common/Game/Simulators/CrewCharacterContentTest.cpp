// The shipped crew and enemy characters worn by actors of the shipped definitions: the
// aim rig measured on them, and the actor machine's states played on them.
#include "Actor.h"
#include "ActorDefinition.h"
#include "AnimationDefinition.h"
#include "BehaviorMachine.h"
#include "DefinitionLoader.h"
#include "GameContext.h"
#include "GameDefinitions.h"
#include "IRigidCharacterFactory.h"
#include "Persistent.h"
#include "RigidCharacter.h"
#include "RigidCharacterDefinition.h"
#include "RigidCharacterSimulator.h"
#include "TempBundle.h"
#include "TestEnvironment.h"
#include "TestWorld.h"
#include "WorldState.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace zov {
namespace {

// Characters read straight from the bundle's files, without textures.
class CccBundleFactory : public IRigidCharacterFactory
{
public:
    std::shared_ptr<RigidCharacter> Create(mapped_const_string_ref name) override
    {
        auto& definition = m_definitions[name.c_str()];
        if (!definition) {
            const std::string relative = name.c_str(); // the definitions name the file with its ending
            std::ifstream file(test::SourceDir() / "Resources" / "Bundle" / relative, std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
            auto loaded = std::make_shared<RigidCharacterDefinition>();
            loaded->LoadFromMemory(relative.c_str(), reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                                   nullptr);
            definition = std::move(loaded);
        }
        if (definition->GetState() != Asset::kLoaded) {
            return nullptr;
        }
        return std::make_shared<RigidCharacter>(definition);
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
    std::map<std::string, std::shared_ptr<const RigidCharacterDefinition>> m_definitions;
};

class CrewCharacterContent : public ::testing::TestWithParam<const char*>
{
protected:
    static void SetUpTestSuite()
    {
        // The sample content with its animation machines.
        test::LoadTestWorldDefinitions();
    }

    CrewCharacterContent()
        : m_context(std::make_shared<Persistent>())
        , m_world(&m_context)
        , m_characters(std::make_shared<CccBundleFactory>(), m_world, nullptr)
    {
        m_world.m_tacticsCamera.m_view.m_visibleRect = fpRect(-500.0f, -500.0f, 2000.0f, 2000.0f);
    }

    ~CrewCharacterContent() override
    {
        if (m_actor) {
            m_characters.RemoveEntity(*m_actor);
            m_world.GetRegistry().Erase(*m_actor);
        }
    }

    Actor& Spawn(const fpVector2& position)
    {
        m_actor = std::make_unique<Actor>(ActorDefinition::GetTable().FindShared(GetParam()));
        m_actor->m_id = 100;
        m_actor->m_physics.SetPosition(position);
        m_world.GetRegistry().Insert(*m_actor);
        m_characters.AddEntity(*m_actor);
        return *m_actor;
    }

    std::string StateName() const
    {
        const BehaviorMachineState* state = m_actor->GetBehaviorMachine()->GetCurrentState();
        return state != nullptr ? state->GetName() : std::string();
    }

    GameContext m_context;
    WorldState m_world;
    RigidCharacterSimulator m_characters;
    std::unique_ptr<Actor> m_actor;
};

TEST_P(CrewCharacterContent, AimsFromACalibratedRigAboveTheFeet)
{
    const fpVector2 feet(300.0f, 600.0f);
    Actor& actor = Spawn(feet);
    const CharacterState* state = m_characters.FindCharacterState(actor.m_id);
    ASSERT_NE(state, nullptr);
    ASSERT_TRUE(state->actor);
    // Feet and eyes were found, so planting and blinking have something to work on.
    EXPECT_GT(state->actor->footHeight, 0.0f);
    EXPECT_GE(state->actor->eyeRight, 0);
    EXPECT_GE(state->actor->eyeLeft, 0);

    // Measured from the "Muzzle" bone, not the collision-box fallback of half the height.
    const AimRig& rig = actor.m_aimRig;
    EXPECT_GT(rig.height, 40.0f);
    EXPECT_LT(rig.height, actor.GetActorDefinition().m_collisionBox.h);
    EXPECT_NE(rig.height, actor.GetActorDefinition().m_collisionBox.h * 0.5f);

    // Straight down to straight up: always above the feet, rising, and pointing the way
    // it aims (the barrel direction turns from down through ahead to up).
    const float pi = std::numbers::pi_v<float>;
    for (int i = 0; i < AimRig::kPoseCount; ++i) {
        const float angle = pi / 2.0f - static_cast<float>(i) * pi / 8.0f;
        const fpVector2 muzzle = rig.GetMuzzlePosition(feet, angle);
        EXPECT_LT(muzzle.y, feet.y - 20.0f) << "pose " << i;
        if (i > 0) {
            EXPECT_LT(rig.poses[static_cast<size_t>(i)].offset.y, rig.poses[static_cast<size_t>(i - 1)].offset.y)
                << "pose " << i;
        }
    }
    EXPECT_NEAR(rig.poses[0].angle, pi / 2.0f, 0.05f);
    EXPECT_NEAR(rig.poses[4].angle, 0.0f, 0.05f);
    EXPECT_NEAR(rig.poses[8].angle, -pi / 2.0f, 0.05f);
    // Ahead is to the right of the actor, well clear of the body.
    EXPECT_GT(rig.poses[4].offset.x, 20.0f);
}

// Every state of the actor machine that waits for its animation gets one that ends.
TEST_P(CrewCharacterContent, MachineStatesFindTheirAnimations)
{
    struct Case
    {
        const char* input;
        const char* entered;
        const char* after;
    };
    const Case cases[] = {
        {"land", "LandLight", "Idle"},
        {"hit", "Hit", "Idle"},
        {"jump", "Jump", "InAir"},
    };
    for (const Case& c : cases) {
        Actor& actor = Spawn(fpVector2(300.0f, 600.0f));
        BehaviorMachine& machine = *actor.GetBehaviorMachine();
        m_characters.UpdateFrame(0.1f);
        ASSERT_EQ(StateName(), "Idle") << c.input;
        machine.Signal(c.input);
        m_characters.UpdateFrame(0.02f);
        EXPECT_EQ(StateName(), c.entered) << c.input;
        // A missing animation would send "done" at once and skip the state.
        m_characters.UpdateFrame(0.02f);
        EXPECT_EQ(StateName(), c.entered) << c.input;
        for (int i = 0; i < 60 && StateName() == c.entered; ++i) {
            m_characters.UpdateFrame(0.05f);
        }
        EXPECT_EQ(StateName(), c.after) << c.input;
        m_characters.RemoveEntity(actor);
        m_world.GetRegistry().Erase(actor);
        m_actor.reset();
    }
}

// The eyes shut for the blink's tenth of a second and open again; the weapon part goes
// away in a state with "HideWeapon" and comes back after it.
TEST_P(CrewCharacterContent, BlinksAndPutsTheWeaponAway)
{
    Actor& actor = Spawn(fpVector2(300.0f, 600.0f));
    CharacterState& state = *m_characters.FindCharacterState(actor.m_id);
    const RigidCharacter& character = *state.character;
    const auto eye = static_cast<size_t>(state.actor->eyeRight);
    const auto weapon = static_cast<size_t>(character.GetDefinition().FindQuad("Weapon"));

    state.actor->blinkTimer = 0.02f;
    m_characters.UpdateFrame(0.05f);
    EXPECT_TRUE(character.IsQuadHidden(eye));
    EXPECT_TRUE(character.IsQuadHidden(static_cast<size_t>(state.actor->eyeLeft)));
    m_characters.UpdateFrame(0.1f);
    EXPECT_FALSE(character.IsQuadHidden(eye));

    EXPECT_FALSE(character.IsQuadHidden(weapon));
    actor.GetBehaviorMachine()->Signal("ladder");
    m_characters.UpdateFrame(0.05f);
    ASSERT_EQ(StateName(), "Ladder");
    EXPECT_TRUE(character.IsQuadHidden(weapon));
    actor.GetBehaviorMachine()->Signal("idle");
    m_characters.UpdateFrame(0.05f);
    ASSERT_EQ(StateName(), "Idle");
    EXPECT_FALSE(character.IsQuadHidden(weapon));
}

INSTANTIATE_TEST_SUITE_P(Shipped, CrewCharacterContent, ::testing::Values("marlow", "crew_robot", "enemy_gunner"));

} // namespace
} // namespace zov
