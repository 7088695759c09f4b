/*
 * Checks that the world renderer's records match the entities of a Game's world one to one, for a
 * new world and for the same world loaded from its save. The first Game writes the slot file into
 * the fixture's store, and the second reads it back, so the order of the two builds matters. Both
 * go through the same check, which looks up each entity and then compares totals.
 */
#include "Game.h"

#include "Entity.h"
#include "FakeSaveFileStore.h"
#include "GameSlotsFixture.h"
#include "SaveSlots.h"
#include "VisualizerAccess.h"
#include "WorldState.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

namespace zov {
namespace {

// Whole Games over the sample content: what the world renderer holds of their worlds.
class GameVisuals : public test::GameSlotsFixture
{
protected:
    void SetUp() override { UseSlots(m_slots); }

    // Every game object, physical object, effect and projectile of the world has its
    // record, and the renderer holds no other.
    static void ExpectOneRecordPerEntity(const Game& game, const char* what)
    {
        const WorldState& world = game.GetWorld();
        const Visualizer& visualizer = game.GetVisualizer();
        uint64_t drawable = 0;
        for (const EntityType type :
             {EntityType::GameObject, EntityType::PhysicalObject, EntityType::Effect, EntityType::Projectile}) {
            for (const auto& [id, entity] : world.GetRegistry().GetView(type)) {
                ++drawable;
                // The lookup is chosen by the entity's type, so a record held under another kind
                // does not count as found.
                const bool found = (type == EntityType::GameObject &&
                                    test::VisualizerAccess::FindGameObjectVisual(visualizer, id) != nullptr) ||
                                   (type == EntityType::PhysicalObject &&
                                    test::VisualizerAccess::FindPhysicalObjectVisual(visualizer, id) != nullptr) ||
                                   (type == EntityType::Effect &&
                                    test::VisualizerAccess::FindEffectVisual(visualizer, id) != nullptr) ||
                                   (type == EntityType::Projectile &&
                                    test::VisualizerAccess::FindProjectileVisual(visualizer, id) != nullptr);
                EXPECT_TRUE(found) << what << ": entity " << id << " of type " << static_cast<int>(type);
            }
        }
        // Without this an empty world would pass, since the loops above would check nothing.
        EXPECT_GT(drawable, 0u) << what;
        const uint64_t tileMaps = world.GetRegistry().GetView(EntityType::TileMap).size();
        // Tile maps have records of their own, when their visuals are built.
        const uint64_t records = test::VisualizerAccess::CountVisuals(visualizer);
        // The lookups prove that no record is missing, and the total that none is left over. With
        // 10 entities and 2 tile maps, 10 or 12 records pass and 11 fails.
        EXPECT_TRUE(records == drawable || records == drawable + tileMaps)
            << what << ": " << records << " records for " << drawable << " entities and " << tileMaps << " tile maps";
    }

    // Belongs to the fixture rather than to a Game, so the save outlives the first Game.
    std::shared_ptr<test::FakeSaveFileStore> m_store = std::make_shared<test::FakeSaveFileStore>();
    SaveSlots m_slots{m_store};
};

TEST_F(GameVisuals, ANewAndALoadedWorldGiveEveryEntityExactlyOneRecord)
{
    {
        // The block destroys this Game before the second one is built from its save.
        const std::unique_ptr<Game> game = Build(false);
        ASSERT_EQ(m_loadFailures, 0);
        ExpectOneRecordPerEntity(*game, "new world");
    }
    ASSERT_TRUE(m_store->Exists(SaveSlots::GetSlotFileName(0))) << "the new world saved itself";
    const std::unique_ptr<Game> loaded = Build(true);
    ASSERT_EQ(m_loadFailures, 0);
    ExpectOneRecordPerEntity(*loaded, "loaded world");
}

} // namespace
} // namespace zov
