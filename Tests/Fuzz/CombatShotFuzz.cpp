// Weapon, projectile, game-object and body-part entries read from mutated bytes into
// scratch tables, then shots of them on the actor test ship: each shot is predicted
// and then flown live among game objects of the scratch entries, for 1,000 updates in
// all. Only data errors (AssertReleaseError) may come from loading; nothing may crash,
// and every prediction must end with an End event.

#include "ActorTestShip.h"
#include "Assert.h"
#include "BodyPartDefinition.h"
#include "DefinitionLoader.h"
#include "DefinitionTable.h"
#include "EntitySimulator.h"
#include "FuzzDefinitions.h"
#include "FrameTime.h"
#include "FuzzSourceTreeInit.h"
#include "GameObject.h"
#include "GameObjectDefinition.h"
#include "Projectile.h"
#include "ProjectileDefinition.h"
#include "ProjectileSimulator.h"
#include "Random.h"
#include "Simulator.h"
#include "WeaponDefinition.h"
#include "WorldState.h"

#include <fuzzer/FuzzedDataProvider.h>
#include <pugixml.hpp>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <stdlib.h>
#include <string>
#include <vector>

// Compiled in a batch with the other targets: its names stay in here.
namespace CombatShotFuzzTarget {

namespace {

using namespace zov;

// At a step of 1/30 s, 1000 updates cover about 33 s of game time.
constexpr int kUpdates = 1000;
constexpr int kMaxShots = 12;
constexpr int kMaxObjects = 4;

// Returns null for an empty table before drawing from the input; otherwise GetCount() - 1 would
// wrap around to the largest size_t and the index would run past the end. The static cast is
// unchecked and relies on the table holding only definitions of type T.
template <class T>
std::shared_ptr<const T> PickScratch(FuzzedDataProvider& input, const DefinitionTable<T>& table)
{
    if (table.GetCount() == 0) {
        return nullptr;
    }
    const size_t pick = input.ConsumeIntegralInRange<size_t>(0, table.GetCount() - 1);
    return std::static_pointer_cast<const T>(table.GetDefinitions()[pick]);
}

// Some shots of the sample bullet, so a run without any readable projectile still flies.
std::shared_ptr<const ProjectileDefinition> PickProjectile(FuzzedDataProvider& input,
                                                           const DefinitionTable<ProjectileDefinition>& scratch)
{
    // Stays null when the coin says no or the scratch table is empty; both cases fall through to
    // the sample bullet.
    std::shared_ptr<const ProjectileDefinition> definition;
    if (input.ConsumeBool()) {
        definition = PickScratch(input, scratch);
    }
    return definition != nullptr ? definition : ProjectileDefinition::GetTable().FindShared("bullet_plain");
}

// Draws in a fixed order: shooter, projectile, angle, then weapon. Reordering the draws changes
// what an existing input does.
void Fire(FuzzedDataProvider& input, Simulator& simulator, WorldState& world,
          const DefinitionTable<ProjectileDefinition>& projectiles, const DefinitionTable<WeaponDefinition>& weapons)
{
    std::vector<Actor*> shooters;
    for (const auto& [id, entity] : world.GetRegistry().GetActorView()) {
        // Actors already being removed may not shoot.
        if (entity->GetRemovalState() == 0) {
            shooters.push_back(static_cast<Actor*>(entity));
        }
    }
    if (shooters.empty()) {
        return;
    }
    Actor& shooter = *shooters[input.ConsumeIntegralInRange<size_t>(0, shooters.size() - 1)];
    const std::shared_ptr<const ProjectileDefinition> definition = PickProjectile(input, projectiles);
    if (definition == nullptr) {
        return;
    }
    // The range slightly exceeds -pi to pi, so every direction can be reached, and cosine with
    // sine gives a unit vector.
    const float angle = input.ConsumeFloatingPointInRange(-3.2f, 3.2f);
    const fpVector2 direction(std::cos(angle), std::sin(angle));
    const fpVector2 muzzle = shooter.m_physics.GetPosition() + fpVector2(0.0f, -45.0f);

    auto projectile = std::make_unique<Projectile>(definition);
    projectile->m_physics.SetPosition(muzzle);
    projectile->Launch(direction);
    projectile->m_shooterId = shooter.m_id;
    projectile->m_faction = shooter.m_faction;
    // The weapon is picked independently of the projectile and lends only its damage. Without one
    // the projectile keeps the damage it was constructed with.
    if (const std::shared_ptr<const WeaponDefinition> weapon =
            input.ConsumeBool() ? PickScratch(input, weapons) : nullptr) {
        projectile->m_damage = weapon->m_damage;
    }

    // The prediction of the same shot must end.
    Projectile prediction(definition);
    // The prediction repeats the live shot's start, direction, shooter, faction and damage, so
    // both describe the same flight. It is a local object that never joins the world, and it
    // copies from the live projectile before that is moved away.
    prediction.m_physics.SetPosition(muzzle);
    prediction.Launch(direction);
    prediction.m_shooterId = projectile->m_shooterId;
    prediction.m_faction = projectile->m_faction;
    prediction.m_damage = projectile->m_damage;
    // Traced as far as a live flight goes.
    prediction.m_traceLimit = 10000.0f;
    prediction.m_predicting = 1;
    simulator.GetProjectileSimulator().PredictPath(prediction, muzzle);
    // The empty test comes first because back() on an empty vector is undefined.
    if (prediction.m_events.empty() || prediction.m_events.back().m_kind != ProjectileEventKind::End) {
        std::abort();
    }

    EntitySimulator& entities = simulator.GetEntitySimulator();
    // The id is assigned while this function still owns the projectile; after the move the pointer
    // is null.
    entities.AssignId(*projectile);
    entities.AddEntity(std::move(projectile), false);
}

} // namespace

// The text is taken from the front of the bytes, while the provider draws numbers from the back,
// so edits to the XML mostly leave the later choices alone.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const std::string text = input.ConsumeRandomLengthString(4096);
    pugi::xml_document document;
    if (!document.load_string(text.c_str())) {
        return 0;
    }
    const pugi::xml_node root = document.document_element();
    DefinitionTable<WeaponDefinition> weapons("Root", "Weapon", "Name", "", 0);
    DefinitionTable<ProjectileDefinition> projectiles("Root", "Projectile", "Name", "", 0);
    DefinitionTable<GameObjectDefinition> objects("Root", "GameObject", "Name", "", 0);
    DefinitionTable<BodyPartDefinition> bodyParts("Root", "BodyPart", "Name", "", 0);
    fuzz::LoadDefinitionsLeniently(weapons, root);
    fuzz::LoadDefinitionsLeniently(projectiles, root);
    fuzz::LoadDefinitionsLeniently(objects, root);
    fuzz::LoadDefinitionsLeniently(bodyParts, root);

    // A fixed seed makes a run depend on the input bytes alone, so a failure can be replayed.
    CreateGlobalRandom(24);
    test::ActorTestShipMission mission;
    Simulator& simulator = mission.simulator;
    WorldState& world = mission.World();
    EntitySimulator& entities = simulator.GetEntitySimulator();
    const int objectCount = input.ConsumeIntegralInRange(0, kMaxObjects);
    for (int i = 0; i < objectCount && objects.GetCount() > 0; ++i) {
        const std::shared_ptr<const GameObjectDefinition> definition = PickScratch(input, objects);
        // Braces evaluate left to right, so the column is always drawn before the row.
        const iVector2 cell{input.ConsumeIntegralInRange(1, 10), input.ConsumeIntegralInRange(1, 6)};
        std::unique_ptr<GameObject> object;
        try {
            object = CreateGameObject(definition);
        } catch (const AssertReleaseError&) {
            // Only this object is skipped; its draws are already spent, and the loop goes on to
            // the next one.
            continue;
        }
        if (object == nullptr) {
            continue;
        }
        object->m_physics.SetPosition(object->GetTilePosition(test::ActorTestShip::Tile(cell)));
        object->m_tileMap = mission.fixture.ship->m_id;
        entities.AssignId(*object);
        entities.AddEntity(std::move(object), false);
    }

    FrameTime frame;
    frame.m_step = 1.0f / 30.0f;
    int shots = 0;
    for (int i = 0; i < kUpdates; ++i) {
        // Once the bytes run out, each draw returns its minimum, here 0, so the remaining shots
        // leave on consecutive updates until 12 are counted. Those late shots use the sample
        // bullet at angle -3.2. A call to Fire that returns early still counts.
        if (shots < kMaxShots && input.ConsumeIntegralInRange(0, 15) == 0) {
            Fire(input, simulator, world, projectiles, weapons);
            ++shots;
        }
        // Time advances before the update, so the first one sees 1/30 s and not zero.
        frame.m_totalTime += frame.m_step;
        simulator.Update(frame);
    }
    return 0;
}

} // namespace CombatShotFuzzTarget
