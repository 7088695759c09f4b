// Mutated bark tuning and actor bark lists: every input gets fresh scratch tables holding
// the sample barks.xml with the input's Bark entries read over it, and the input's Actor
// entries. Up to three actors of the actor test ship then speak the lists those actors
// carry (any event names, any keys, any number of lines) through requests, hits and
// updates, half of them in the fog. Data errors at load are AssertReleaseError,
// documented and caught; nothing may crash.

#include "Actor.h"
#include "ActorBarkSimulator.h"
#include "ActorDefinition.h"
#include "ActorSimulator.h"
#include "ActorTestShip.h"
#include "Assert.h"
#include "BarkDefinition.h"
#include "DefinitionLoader.h"
#include "DefinitionTable.h"
#include "EntitySimulator.h"
#include "FrameTime.h"
#include "FuzzDefinitions.h"
#include "FuzzInput.h"
#include "FuzzSourceTreeInit.h"
#include "Random.h"
#include "Simulator.h"
#include "TileMap.h"
#include "TileMapLayer.h"
#include "WorldRecordAccess.h"
#include "WorldState.h"
#include "Xml.h"

#include <pugixml.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Compiled in a batch with the other targets: its names stay in here.
namespace BarkDefinitionsFuzzTarget {

namespace {

using namespace zov;

constexpr size_t kMaxSpeakers = 3;
constexpr int kUpdates = 30;

const pugi::xml_document& ShippedBarks()
{
    static pugi::xml_document barks;
    static const bool loaded = [] {
        const std::string folder = std::string(ZOV_SOURCE_DIR) + "/Resources/Bundle/Definitions/";
        barks.load_file((folder + "barks.xml").c_str());
        return true;
    }();
    (void)loaded;
    return barks;
}

// The fixture's enemy with the bark table of a loaded entry; the rest stays sane so
// only the barks vary.
std::shared_ptr<const ActorDefinition> Speaker(const ActorDefinition& loaded)
{
    const ActorDefinition* base = ActorDefinition::GetTable().Find("ats_enemy");
    if (base == nullptr) {
        return nullptr;
    }
    auto copy = std::static_pointer_cast<ActorDefinition>(ActorDefinition::GetTable().Create(base));
    copy->m_barks = loaded.m_barks;
    return copy;
}

Actor& Spawn(Simulator& simulator, std::shared_ptr<const ActorDefinition> definition, const iVector2& cell)
{
    auto actor = std::make_unique<Actor>(std::move(definition));
    actor->m_physics.SetPosition(actor->GetTilePosition(test::ActorTestShip::Tile(cell)));
    EntitySimulator& entities = simulator.GetEntitySimulator();
    entities.AssignId(*actor);
    Actor& added = static_cast<Actor&>(entities.AddEntity(std::move(actor), false));
    simulator.GetActorSimulator().GetMovement().PlaceActor(added, added.m_physics.GetPosition());
    return added;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The fixture's content first, while only the shipped tables are registered.
    test::LoadActorTestShipDefinitions();
    Xml::FileInputDocument document;
    if (!fuzz::ParseDefinitionFile(document, fuzz::CopyInput(data, size), size)) {
        return 0;
    }
    const pugi::xml_node root = document.GetRoot();

    DefinitionTable<BarkDefinition> barks("BarkDefinitions", "Bark", "Name", "", 0);
    try {
        LoadDefinitionEntries(barks, ShippedBarks().document_element(), "barks.xml");
    } catch (const AssertReleaseError&) {
    }
    fuzz::LoadDefinitionsLeniently(barks, root);
    DefinitionTable<ActorDefinition> actors("ActorDefinitions", "Actor", "Name", "", 0);
    fuzz::LoadDefinitionsLeniently(actors, root);

    CreateGlobalRandom(static_cast<int32_t>(size));
    {
        test::ActorTestShipMission mission;
        Simulator& simulator = mission.simulator;
        WorldState& world = mission.World();
        // Half the ship stays in the fog.
        const auto width = static_cast<size_t>(test::ActorTestShip::Rows()[0].size());
        std::vector<uint32_t>& cells = mission.fixture.ship->m_layers[0]->m_cells;
        for (size_t i = 0; i < cells.size(); ++i) {
            if (i % width < width / 2) {
                cells[i] |= TileWord::kRevealed;
            }
        }

        std::vector<Actor*> speakers;
        for (size_t i = 0; i < actors.GetCount() && speakers.size() < kMaxSpeakers; ++i) {
            if (std::shared_ptr<const ActorDefinition> definition = Speaker(actors.GetAt(i))) {
                const iVector2 cell{static_cast<int32_t>(3 + 3 * speakers.size()), 6};
                speakers.push_back(&Spawn(simulator, std::move(definition), cell));
                if (i % 2 == 0) {
                    test::Roster(world).m_crew.push_back(speakers.back()->m_id);
                }
            }
        }

        ActorBarkSimulator& talk = simulator.GetActorSimulator().GetBarks();
        FrameTime frame;
        frame.m_step = 1.0f / 10.0f;
        for (int update = 0; update < kUpdates; ++update) {
            for (Actor* speaker : speakers) {
                for (const auto& [event, lines] : speaker->GetActorDefinition().m_barks) {
                    talk.Bark(*speaker, event.c_str());
                }
                speaker->m_hitPoints -= update % 3;
                talk.OnDamaged(*speaker, update % 7);
            }
            if (update == kUpdates / 2) {
                talk.BarkEvac();
                talk.BarkMissionStart();
            }
            frame.m_totalTime += frame.m_step;
            talk.Update(frame);
            simulator.GetEntitySimulator().FlushAdds();
            simulator.GetEntitySimulator().FlushRemovals();
        }
    }
    DestroyGlobalRandom();
    return 0;
}

} // namespace BarkDefinitionsFuzzTarget
