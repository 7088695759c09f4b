/*
 * Flies real shots through ProjectileSimulator::Update and checks how they meet the shapes of a
 * character's body, a popup cover and their own trail effects. The fixture builds a one-bone body
 * and a hat from plain boxes, installs a character simulator that serves them, and dresses the
 * mission's enemy in them. Fly puts a shot into the world and steps it until it ends. The tests
 * place shots by measuring the posed shapes, then read the shot's recorded events and the enemy's
 * state.
 */
#include "Actor.h"
#include "ActorTestShip.h"
#include "AttachmentSimulator.h"
#include "DefinitionLoader.h"
#include "Effect.h"
#include "EntitySimulator.h"
#include "FrameTime.h"
#include "GameObject.h"
#include "GameObjectDefinition.h"
#include "IRigidCharacterFactory.h"
#include "LooseTable.h"
#include "Projectile.h"
#include "ProjectileSimulator.h"
#include "RigidCharacter.h"
#include "RigidCharacterDefinition.h"
#include "RigidCharacterSimulator.h"
#include "Simulator.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace zov {
namespace {

using test::ActorTestShipMission;
using test::LooseTable;

// ps_ricochet bounces off what it may bounce off; ps_bullet stops where it hits. Neither
// feels gravity. The fixture's actors are in both damage masks.
constexpr const char* kShapesTestProjectiles = R"(<Root>
  <Projectile><Name>ps_ricochet</Name><MuzzleSpeed>600</MuzzleSpeed><GravityFactor>0</GravityFactor>
    <MaxBounces>1</MaxBounces><Distance>100000</Distance>
    <Damage><Amount>1</Amount><CanCrit>false</CanCrit></Damage></Projectile>
  <Projectile><Name>ps_bullet</Name><MuzzleSpeed>600</MuzzleSpeed><GravityFactor>0</GravityFactor>
    <Damage><Amount>1</Amount><CanCrit>false</CanCrit></Damage></Projectile>
  <Projectile><Name>ps_trailed</Name><MuzzleSpeed>600</MuzzleSpeed><GravityFactor>0</GravityFactor>
    <Effects><Effect>hit_sparks</Effect></Effects></Projectile>
</Root>)";

// Two opposite corners relative to the entity's position. Y grows downwards, so (x0, y0) is the
// top left and (x1, y1) the bottom right.
struct ShapesBox
{
    const char* name;
    float x0, y0, x1, y1;
};

// One bone at the entity's position carrying the boxes as shapes that no part uses.
std::shared_ptr<const RigidCharacterDefinition> MakeShapesCharacter(const std::vector<ShapesBox>& boxes)
{
    RigidCharacterData data;
    // The tables refer to each other by index, so each needs at least the one entry that index 0
    // stands for. The identity matrix and zero translation leave a shape's points where its box
    // puts them.
    data.linears.push_back(RigidLinear{{1, 0, 0, 0, 1, 0, 0, 0, 1}});
    // The fixture attaches the hat to this bone by its name, so the two names have to stay the
    // same.
    data.bones.push_back({0u, InternString("Root")});
    data.translations.push_back(RigidTranslation{{0.0f, 0.0f, 0.0f}});
    data.poseRecords.push_back({0, 0});
    for (const ShapesBox& box : boxes) {
        RigidShape shape;
        shape.name = InternString(box.name);
        shape.bone = 0;
        // The corners go round the box in order. Swapping two neighbours would make the outline
        // cross itself.
        shape.points = {{{box.x0, box.y0, 0}}, {{box.x1, box.y0, 0}}, {{box.x1, box.y1, 0}}, {{box.x0, box.y1, 0}}};
        data.shapes.push_back(shape);
    }
    data.keys.push_back(RigidKey{});
    data.visibilitySets.emplace_back();
    data.animations.push_back({InternString("Idle"), 0.0f, 0, 1});
    data.textures.emplace_back();
    auto definition = std::make_shared<RigidCharacterDefinition>();
    // The data is moved into the definition, so it must be complete by now and is not to be used
    // afterwards.
    definition->Assign(std::move(data));
    return definition;
}

// Serves characters from a list the test fills, in place of ones loaded from files. Characters
// made under one name share a definition, but each is an object of its own with its own pose and
// attachments.
class ShapesCharacterFactory : public IRigidCharacterFactory
{
public:
    // The first entry with the name wins, and an unknown name gives null.
    std::shared_ptr<RigidCharacter> Create(mapped_const_string_ref name) override
    {
        for (const auto& [known, definition] : m_definitions) {
            if (known == name.c_str()) {
                return std::make_shared<RigidCharacter>(definition);
            }
        }
        return nullptr;
    }
    // A negative override time means there is none, so dt is used. An override of 0 counts and
    // replaces dt. The position is ignored, since these bodies do not react to movement.
    void Update(RigidCharacter& character, const fpVector2&, float dt, float overrideTime) override
    {
        character.Update(overrideTime >= 0.0f ? overrideTime : dt);
    }
    fpRect GetBounds(const RigidCharacter& character, uint32_t mask) const override
    {
        return character.GetBounds(mask);
    }

    std::vector<std::pair<std::string, std::shared_ptr<const RigidCharacterDefinition>>> m_definitions;
};

// A popup cover that can be hit.
void LoadShapesObjects()
{
    // Keeps the entry from being added again for each test; it is loaded anew only when the tables
    // no longer hold the generation noted here.
    static uint64_t loadedIn = test::kNotLoaded;
    if (!test::StillLoaded(loadedIn)) {
        static pugi::xml_document objects;
        objects.load_string(R"(<GameObjectDefinitions>
            <GameObject><Name>ps_popup</Name><SpecialType>CoverPopup</SpecialType><HitPoints>5</HitPoints>
                <CollisionType>cover_hard</CollisionType><CollisionBox>-50;-15;100;15</CollisionBox></GameObject>
        </GameObjectDefinitions>)");
        LoadDefinitionEntries(GameObjectDefinition::GetTable(), objects.document_element(), "ps_objects.xml");
        loadedIn = test::DefinitionTablesGeneration();
    }
}

class ProjectileShapesTest : public ::testing::Test
{
protected:
    // The enemy gets a body inside its collision box, from the top: a hat (attached, as
    // the hat group), a shield plate over the left of the chest, the torso.
    ProjectileShapesTest()
    {
        m_definitions.Load(kShapesTestProjectiles);
        LoadShapesObjects();
        Enemy().m_activated = true;
        const fpRect& box = Enemy().m_physics.m_bounds;
        const float cx = box.x + box.w * 0.5f;
        const float top = box.y;
        const float h = box.h;
        const float w = box.w;
        auto factory = std::make_shared<ShapesCharacterFactory>();
        // For a collision box 100 high, the cap covers 2 to 10 from the top, the shield 20 to 25
        // and the torso 30 to 90. The tests rely on the gap between cap and shield to start a shot
        // there, and on the torso reaching further right than the shield so that a shot can pass
        // beside it.
        factory->m_definitions.emplace_back(
            "ps_body", MakeShapesCharacter({{"Shield", cx - 0.4f * w, top + 0.2f * h, cx - 0.1f * w, top + 0.25f * h},
                                            {"Torso", cx - 0.3f * w, top + 0.3f * h, cx + 0.3f * w, top + 0.9f * h}}));
        factory->m_definitions.emplace_back(
            "ps_hat", MakeShapesCharacter({{"Cap", cx - 0.4f * w, top + 0.02f * h, cx + 0.4f * w, top + 0.1f * h}}));
        // Replaces the world's character simulator, so it has to come before CreateCharacter,
        // which goes through it. The factory is shared and not moved, because the hat is made from
        // it below.
        World().m_characterSimulator =
            std::make_unique<RigidCharacterSimulator>(factory, World(), &m_mission.simulator);
        CharacterState* state = Characters().CreateCharacter(Enemy().m_id, InternString("ps_body"));
        EXPECT_NE(state, nullptr);
        // The hat is a character of its own hung on the body's bone. The kHat bit marks its shapes
        // as the hat group, which is how a shot can tell the hat from the body.
        state->character->Attach("Hat", "Root", 1u << GameObject::Attachment::kHat,
                                 factory->Create(InternString("ps_hat")), "", 0.0f);
        // Poses body and hat once with no time passing, because the tests measure the shapes
        // before any shot flies.
        Characters().UpdateCharacter(0.0f, Enemy(), *state, 0);
        // The actor's record of wearing a hat is separate from the attached character and its name
        // need not match. Knocking the hat off has to clear both.
        Enemy().m_hat = InternString("ps_cap");
    }

    WorldState& World() { return m_mission.World(); }
    Actor& Enemy() { return *m_mission.fixture.enemy; }
    RigidCharacterSimulator& Characters() { return *World().m_characterSimulator; }
    ProjectileSimulator& Flight() { return m_mission.simulator.GetProjectileSimulator(); }

    // The bounds of a shape as the character is posed now; the hat's are on its own
    // character.
    fpRect ShapeBounds(const char* name, bool onHat)
    {
        const CharacterState* state = Characters().FindCharacterState(Enemy().m_id);
        const RigidCharacter* character = state->character.get();
        // The hat's shapes are in the child character's definition, so they are not found by
        // searching the body.
        if (onHat) {
            character = state->character->FindAttachment("Hat")->child.get();
        }
        const std::vector<RigidShape>& shapes = character->GetDefinition().GetData().shapes;
        for (uint32_t s = 0; s < shapes.size(); ++s) {
            if (std::string(shapes[s].name.c_str()) == name) {
                std::vector<fpVector2> polygon;
                // The polygon comes back in world coordinates with its points in no assumed order,
                // so the rectangle is grown from the first point over all of them.
                RigidCharacterSimulator::GetShapePolygon(*character, s, polygon);
                fpVector2 lo = polygon[0];
                fpVector2 hi = polygon[0];
                for (const fpVector2& p : polygon) {
                    lo = fpVector2(std::min(lo.x, p.x), std::min(lo.y, p.y));
                    hi = fpVector2(std::max(hi.x, p.x), std::max(hi.y, p.y));
                }
                return fpRect(lo.x, lo.y, hi.x - lo.x, hi.y - lo.y);
            }
        }
        // A misspelt name fails the test here and does not pass on an empty rectangle unnoticed.
        ADD_FAILURE() << "no shape " << name;
        return fpRect();
    }

    // A live shot of no faction at start along direction, in the world, flown until it
    // ends (at most steps updates of 0.02 s).
    Projectile& Fly(const char* name, const fpVector2& start, const fpVector2& direction, int steps = 200)
    {
        auto projectile = std::make_unique<Projectile>(m_definitions.Table().FindShared(name));
        projectile->m_physics.SetPosition(start);
        // Launched after the position is set, so the flight starts from there, and before
        // ownership passes to the world.
        projectile->Launch(direction);
        EntitySimulator& entities = m_mission.simulator.GetEntitySimulator();
        entities.AssignId(*projectile);
        auto& live = static_cast<Projectile&>(entities.AddEntity(std::move(projectile), false));
        FrameTime time;
        time.m_step = 0.02f;
        // 200 steps of 0.02 s are 4 s of flight, up to 2400 units at speed 600. Removals are not
        // flushed in this loop, so a shot that has ended can still be read through the returned
        // reference.
        for (int i = 0; i < steps && live.GetRemovalState() == 0; ++i) {
            Flight().Update(time);
        }
        return live;
    }

    // Declared before the mission and therefore destroyed after it, so the table outlasts the
    // shots in the mission's world that were made from its definitions.
    LooseTable<ProjectileDefinition> m_definitions{"Projectile", "Name"};
    ActorTestShipMission m_mission;
};

// One shot bounces off the shield without hurting the enemy, the other goes down beside the shield
// and damages it through the torso. The second works because its line, 2 inside the torso's right
// edge, is well to the right of the shield.
TEST_F(ProjectileShapesTest, ShotsDownTheBodyMeetItsShapes)
{
    const fpRect shield = ShapeBounds("Shield", false);
    const fpRect torso = ShapeBounds("Torso", false);
    const fpRect cap = ShapeBounds("Cap", true);
    struct Case
    {
        const char* what;
        const char* projectile;
        float x;
        ProjectileEventKind kind;
        const char* shape;
        bool damaged;
    };
    const Case cases[] = {
        // A shield turns the shot even though the actor is in the damage mask.
        {"shield", "ps_ricochet", shield.x + shield.w * 0.5f, ProjectileEventKind::Ricochet, "Shield", false},
        {"torso", "ps_bullet", torso.x + torso.w - 2.0f, ProjectileEventKind::Hit, "Torso", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int32_t hitPoints = Enemy().m_hitPoints;
        // From between the cap and the shield, straight down.
        Projectile& shot = Fly(c.projectile, fpVector2(c.x, cap.y + cap.h + 2.0f), fpVector2(0.0f, 1.0f));
        // Event 0 is the start of the flight, so the first contact is event 1. The assertion stops
        // the test before an index that does not exist is read.
        ASSERT_GE(shot.m_events.size(), 2u);
        const ProjectileEvent& contact = shot.m_events[1];
        EXPECT_EQ(contact.m_kind, c.kind);
        EXPECT_EQ(contact.m_entityId, Enemy().m_id);
        EXPECT_STREQ(contact.m_shapeName.c_str(), c.shape);
        EXPECT_EQ(Enemy().m_hitPoints < hitPoints, c.damaged);
        // Restored so that each case measures only its own damage.
        Enemy().m_hitPoints = hitPoints;
    }
}

TEST_F(ProjectileShapesTest, AShotThroughTheHatFliesOnAndKnocksItOff)
{
    const fpRect cap = ShapeBounds("Cap", true);
    const fpRect& box = Enemy().m_physics.m_bounds;
    // 20 to the left of the collision box, at half the cap's height, so the shot flies level
    // through the hat and clears the shield and torso below it.
    const fpVector2 start(Enemy().m_physics.GetPosition().x + box.x - 20.0f, cap.y + cap.h * 0.5f);
    Projectile& shot = Fly("ps_bullet", start, fpVector2(1.0f, 0.0f));
    // Start, pass-through and end, and nothing more. A hit on the body after the hat would add an
    // event and also save the hat.
    ASSERT_EQ(shot.m_events.size(), 3u);
    EXPECT_EQ(shot.m_events[1].m_kind, ProjectileEventKind::PassThrough);
    EXPECT_EQ(shot.m_events[1].m_entityId, Enemy().m_id);
    EXPECT_STREQ(shot.m_events[1].m_shapeName.c_str(), "Cap");
    // The shot ends on the wall beyond, not on the actor.
    EXPECT_EQ(shot.m_events[2].m_kind, ProjectileEventKind::End);
    EXPECT_EQ(shot.m_events[2].m_entityId, 0u);
    EXPECT_GT(shot.m_physics.GetPosition().x, cap.x + cap.w);
    // The hat has to go in three places: the actor's hat name is cleared, the flag is set, and the
    // attached character is taken off the body.
    EXPECT_TRUE(Enemy().m_hat.empty());
    EXPECT_TRUE(Enemy().m_hatKnockedOff);
    EXPECT_EQ(Characters().FindCharacterState(Enemy().m_id)->character->FindAttachment("Hat"), nullptr);
}

TEST_F(ProjectileShapesTest, ALoweredPopupCoverLetsShotsPass)
{
    // Short of the enemy, across the line of a shot at its hat.
    const fpRect cap = ShapeBounds("Cap", true);
    const float enemyLeft = Enemy().m_physics.GetPosition().x + Enemy().m_physics.m_bounds.x;
    const fpVector2 start(enemyLeft - 150.0f, cap.y + cap.h * 0.5f);
    // The cover's box reaches 50 to each side and 15 up from its position. Seen from the enemy's
    // left edge it covers -130 to -30, and the shot starts at -150, outside it. Lowered by 7, it
    // spans from 8 above the shot's line to 7 below, so a level shot must cross it.
    GameObject* cover = m_mission.simulator.GetEntitySimulator().SpawnGameObject(
        fpVector2(enemyLeft - 80.0f, start.y + 7.0f), "ps_popup", false);
    ASSERT_NE(cover, nullptr);
    // State 0 is the raised cover, and the other three must all let the shot through. The state is
    // written directly, so no popup movement has to run between the cases.
    for (const uint32_t popupState : {0u, 1u, 2u, 3u}) {
        SCOPED_TRACE(popupState);
        cover->m_state = popupState;
        Projectile& shot = Fly("ps_bullet", start, fpVector2(1.0f, 0.0f));
        // Only contacts with the cover are looked for. Shots that pass go on to the enemy and may
        // knock off its hat, which makes no difference here.
        const bool stoppedByCover = std::any_of(shot.m_events.begin(), shot.m_events.end(),
                                                [&](const ProjectileEvent& e) { return e.m_entityId == cover->m_id; });
        EXPECT_EQ(stoppedByCover, popupState == 0) << "only a raised cover is in the way";
    }
}

TEST_F(ProjectileShapesTest, TrailEffectsFollowTheShot)
{
    const fpRect cap = ShapeBounds("Cap", true);
    const float enemyLeft = Enemy().m_physics.GetPosition().x + Enemy().m_physics.m_bounds.x;
    const fpVector2 start(enemyLeft - 150.0f, cap.y + cap.h * 0.5f);
    // Three steps are 0.06 s, or 36 units at speed 600. That is far short of the enemy 150 away,
    // so the shot is still in flight, and enough to pass the 30 units checked below.
    Projectile& shot = Fly("ps_trailed", start, fpVector2(1.0f, 0.0f), 3);
    ASSERT_EQ(shot.GetRemovalState(), 0);
    std::vector<Effect*> trails;
    // The shot's effects are entities of their own, linked to it only by its id in m_target, so
    // they are found by going through the effects in the world.
    for (const auto& [id, entity] : World().GetRegistry().GetView(EntityType::Effect)) {
        auto* effect = static_cast<Effect*>(entity);
        if (effect->m_target == shot.m_id) {
            trails.push_back(effect);
        }
    }
    ASSERT_EQ(trails.size(), 1u);
    EXPECT_TRUE(trails[0]->m_bone.empty());
    AttachmentSimulator& attachments = m_mission.simulator.GetAttachmentSimulator();
    // Attached effects are moved by the attachment simulator and not by the flight, so it has to
    // run before the positions can be compared.
    attachments.Update(FrameTime());
    EXPECT_EQ(trails[0]->m_physics.GetPosition(), shot.m_physics.GetPosition());
    EXPECT_GT(trails[0]->m_physics.GetPosition().x, start.x + 30.0f) << "it left the muzzle with the shot";

    // Once the shot has left the world the effect stays and stops.
    m_mission.simulator.GetEntitySimulator().RemoveEntity(shot, 1);
    // RemoveEntity only marks the shot; the flush takes it out of the world. The shot reference
    // must not be used after this, while the effect, an entity in its own right, can still be
    // read.
    m_mission.simulator.GetEntitySimulator().FlushRemovals();
    // This update looks for the target, no longer finds it, clears the link and suspends the
    // effect.
    attachments.Update(FrameTime());
    EXPECT_EQ(trails[0]->m_target, 0u);
    EXPECT_TRUE(trails[0]->m_suspended) << "told to stop emitting";
}

} // namespace
} // namespace zov
