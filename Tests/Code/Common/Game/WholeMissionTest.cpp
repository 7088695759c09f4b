// The sample's first mission played on the real rules, headless: the request and its two
// menus, the ship built and docked, the crew boarding, the loot, the kill, the crew in
// the evacuation zone and the departure offered at the end of the player's turn. The HUD
// is a recording fake whose stored callbacks stand in for the player.

#include "Actor.h"
#include "BasicPopup.h"
#include "ByteBuffer.h"
#include "CrewMember.h"
#include "CrewRoster.h"
#include "InputArchive.h"
#include "LocalizationHandler.h"
#include "LocationState.h"
#include "OutputArchive.h"
#include "PopupQueue.h"
#include "SaveGameEvent.h"
#include "WorldSaveFile.h"
#include "ActorDefinition.h"
#include "ActorMovementSimulator.h"
#include "ActorSimulator.h"
#include "CollectedLoot.h"
#include "DamageInfo.h"
#include "EncounterDefinition.h"
#include "EncounterSimulator.h"
#include "EncounterTrigger.h"
#include "EntitySimulator.h"
#include "EvacuationSimulator.h"
#include "FrameTime.h"
#include "Game.h"
#include "GameContext.h"
#include "GameObject.h"
#include "GameObjectDefinition.h"
#include "GameObjectSimulator.h"
#include "HitResult.h"
#include "InteractionSimulator.h"
#include "Inventory.h"
#include "PatchsetLibrary.h"
#include "Persistent.h"
#include "Random.h"
#include "RecordingUserInterface.h"
#include "RoamingSampleCampaign.h"
#include "SampleMissionPlay.h"
#include "ObjectiveState.h"
#include "SequenceKinds.h"
#include "SequenceQueue.h"
#include "Simulator.h"
#include "TestWorld.h"
#include "TileMap.h"
#include "TileMapLayer.h"
#include "TileMapZone.h"
#include "TurnSimulator.h"
#include "WorldState.h"
#include "WorldRecordAccess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace zov {
namespace {

constexpr const char* kWholeMissionEncounter = "encounter_first";

// One stretch of play over the sample content: a new campaign from the start outset,
// the player's ship and captain, in roaming.
class WholeMission : public testing::Test, protected test::RoamingSampleCampaign
{
protected:
    // Updates until done() holds; false (with a trace of the state) after max updates.
    bool RunUntil(const std::function<bool()>& done, int max, const char* what)
    {
        FrameTime frame;
        frame.m_step = 1.0f / 60.0f;
        for (int i = 0; i < max; ++i) {
            Talk();
            if (done()) {
                return true;
            }
            m_simulator.Update(frame);
            ++m_updates;
        }
        Talk();
        ADD_FAILURE() << "not reached within " << max << " updates: " << what << "\n" << Trace();
        return done();
    }

    // The player at the talk box: skips each conversation once its box would show (the
    // step has its dialogs) and refuses the toll the start conversation asks.
    void Talk()
    {
        if (const SequenceConversation* step = CurrentSequence<SequenceConversation>(m_world.m_sequenceQueue);
            step != nullptr && !step->m_finished && !step->m_entries.empty()) {
            m_talks.emplace_back(step->m_conversation.c_str());
            EXPECT_TRUE(m_userInterface.SkipTalk());
        }
        for (const std::shared_ptr<BasicPopup>& popup : GetPopupQueue()) {
            const auto refuse = std::find(popup->buttons.begin(), popup->buttons.end(), "modal_hauler_toll_refuse");
            if (refuse != popup->buttons.end()) {
                m_talks.emplace_back("refused");
                const std::shared_ptr<BasicPopup> question = popup;
                EXPECT_TRUE(question->Press(static_cast<int>(refuse - question->buttons.begin())));
                RemovePopup(question);
                break;
            }
        }
    }

    std::string Trace() const override
    {
        std::ostringstream out;
        out << "captain " << test::Roster(m_world).m_captainId << ", party";
        for (int32_t id : m_campaign->GetInventory().GetParty()) {
            out << " " << id;
        }
        for (const auto& [id, entity] : m_world.GetRegistry().GetActorView()) {
            out << " [" << id << " " << static_cast<const Actor&>(*entity).GetActorDefinition().GetName().c_str() << "]";
        }
        out << ", state " << static_cast<int>(m_context.GetState()) << ", faction '" << m_world.GetCurrentFaction()
            << "', encounter "
            << (test::Encounter(m_world).m_encounter != nullptr
                    ? test::Encounter(m_world).m_encounter->GetName().c_str()
                    : "-")
            << ", steps";
        for (const SequencePtr& step : m_world.m_sequenceQueue.m_sequences) {
            out << " " << step->m_type << (step->m_finished ? "(done)" : "");
        }
        out << ", place-crew " << test::Encounter(m_world).m_encounterFlag << ", phase "
            << static_cast<int>(test::Encounter(m_world).m_encounterState) << ", ship "
            << test::Encounter(m_world).m_encounterShipId << ", player ship " << test::Roster(m_world).m_playerShipId;
        if (const TileMap* ship = m_world.FindTileMap(test::Encounter(m_world).m_encounterShipId)) {
            out << " docking " << static_cast<int>(ship->m_dockingState) << " at " << ship->GetTile().x << ","
                << ship->GetTile().y << " markers";
            for (const TileMapMarker& marker : ship->m_markers) {
                out << " " << marker.m_tile.x << "," << marker.m_tile.y;
            }
        }
        if (const TileMap* own = m_world.FindTileMap(test::Roster(m_world).m_playerShipId)) {
            out << ", own ship docking " << static_cast<int>(own->m_dockingState) << " left " << own->m_dockingTimeLeft;
        }
        for (const auto& [id, entity] : m_world.GetRegistry().GetView(EntityType::TileMap)) {
            for (const TileMapZone& zone : static_cast<const TileMap*>(entity)->m_zones) {
                out << ", zone of " << id << " '" << zone.m_name << "' type " << static_cast<int>(zone.m_type)
                    << (zone.m_active ? " active" : "") << " tiles";
                for (const iVector2& tile : zone.m_tiles) {
                    out << " " << tile.x << "," << tile.y;
                }
            }
        }
        out << ", collected";
        for (const CollectedLoot& loot : test::Loot(m_world).m_collectedLoot) {
            out << " " << loot.m_name << "#" << loot.m_masterLootIndex;
        }
        out << ", flags turn-evac " << m_world.m_missionFlags[MissionFlag_TurnEvac] << ", settled " << m_simulator.GetActorSimulator().IsSettled() << ", crew";
        for (uint32_t id : test::Roster(m_world).m_crew) {
            if (const Actor* actor = m_world.FindActor(id)) {
                out << " " << actor->GetActorDefinition().GetName().c_str() << "@"
                    << (actor->m_currentNode != nullptr ? actor->m_currentNode->m_tile.x : -1) << ","
                    << (actor->m_currentNode != nullptr ? actor->m_currentNode->m_tile.y : -1) << " map "
                    << actor->m_tileMap << (actor->m_path.IsEmpty() ? "" : " walking");
            }
        }
        return out.str();
    }

    // The tiles of the active evacuation zones, in map order.
    std::vector<iVector2> EvacuationTiles() const
    {
        std::vector<iVector2> tiles;
        for (const auto& [id, entity] : m_world.GetRegistry().GetView(EntityType::TileMap)) {
            for (const TileMapZone& zone : static_cast<const TileMap*>(entity)->m_zones) {
                if (zone.m_active && zone.m_type == TileMapZone::ZoneType::Type0) {
                    tiles.insert(tiles.end(), zone.m_tiles.begin(), zone.m_tiles.end());
                }
            }
        }
        return tiles;
    }

    // The first game object of that definition present in the world; with master set,
    // only one holding a master-loot index.
    GameObject* FindObject(const char* definition, bool master) const
    {
        for (const auto& [id, entity] : m_world.GetRegistry().GetView(EntityType::GameObject)) {
            auto* object = static_cast<GameObject*>(entity);
            if (object->GetRemovalState() == 0 && object->GetDefinition().GetName().c_str() == std::string(definition) &&
                (!master || object->m_properties.GetInt("MasterLootIndex", -1) >= 0)) {
                return object;
            }
        }
        return nullptr;
    }

    std::vector<Actor*> Enemies() const
    {
        std::vector<Actor*> found;
        for (const auto& [id, entity] : m_world.GetRegistry().GetActorView()) {
            auto& actor = static_cast<Actor&>(*entity);
            if (actor.GetRemovalState() == 0 && actor.m_hitPoints > 0 &&
                actor.m_faction.c_str() != m_world.GetPlayerFaction()) {
                found.push_back(&actor);
            }
        }
        return found;
    }

    int m_updates = 0;
    // The conversations the player skipped and the questions answered, in order.
    std::vector<std::string> m_talks;
};

TEST_F(WholeMission, FirstMissionPlaysFromRequestToRewardAndSaves)
{
    ASSERT_EQ(m_context.GetState(), GameState::Roaming);

    // The request and its two menus.
    m_context.m_encounterTrigger = std::make_shared<EncounterTrigger>(kWholeMissionEncounter, std::string());
    ASSERT_TRUE(RunUntil([&] { return m_userInterface.m_objectivesMenuShown == 1; }, 10, "objectives menu"));
    m_userInterface.m_objectivesAccept();
    ASSERT_EQ(m_userInterface.m_loadoutMenuShown, 1);
    m_userInterface.m_loadoutConfirm();
    ASSERT_NE(test::Encounter(m_world).m_encounter, nullptr) << Trace();
    TileMap* ship = m_simulator.GetEncounterSimulator().GetEncounterShip();
    ASSERT_NE(ship, nullptr);
    const uint32_t boardedShipId = ship->m_id;
    EXPECT_STREQ(test::Encounter(m_world).m_encounter->GetName().c_str(), kWholeMissionEncounter);
    // The score the space map would give the location: the mission summary shows then.
    const std::string locationName = test::Encounter(m_world).m_encounter->m_sharedLocationName.c_str();
    m_campaign->GetLocationState(locationName).m_attainableReputation = 3;

    // Approach, docking, boarding: turns start in tactics with the crew on board.
    ASSERT_TRUE(RunUntil([&] { return m_context.GetState() == GameState::Tactics; }, 3000, "tactics"));
    ASSERT_TRUE(RunUntil(
        [&] {
            for (uint32_t id : test::Roster(m_world).m_crew) {
                const Actor* actor = m_world.FindActor(id);
                if (actor == nullptr || actor->m_currentNode == nullptr || !actor->m_path.IsEmpty() ||
                    std::none_of(ship->m_markers.begin(), ship->m_markers.end(), [&](const TileMapMarker& marker) {
                        return marker.m_tile == actor->m_currentNode->m_tile;
                    })) {
                    return false;
                }
            }
            return !test::Roster(m_world).m_crew.empty() && m_world.GetCurrentFaction() == m_world.GetPlayerFaction() &&
                   test::Encounter(m_world).m_encounterState == EncounterState::Finished &&
                   !HasUnfinishedSequence(m_world.m_sequenceQueue) && m_simulator.GetActorSimulator().IsSettled();
        },
        3000, "crew on board"));
    EXPECT_EQ(test::Roster(m_world).m_crew.size(), 2u) << Trace();
    // On board the start conversation played, then its toll question; the refusal has a
    // conversation of its own.
    EXPECT_EQ(m_talks, (std::vector<std::string>{"conversation_hauler_start", "refused", "conversation_hauler_refused"}));
    EXPECT_EQ(m_world.m_blockingRequests.m_levels[0], 0);
    ASSERT_FALSE(test::Encounter(m_world).m_objectives.empty());
    EXPECT_EQ(test::Encounter(m_world).m_objectives.front().m_state, 1) << "\"kill_any\" is active";

    // The captain opens the crate holding the master loot; when the generated ship holds
    // a hat, the other crew member puts it on.
    GameObject* crate = FindObject("crate_loot", true);
    ASSERT_NE(crate, nullptr) << "the sample ship holds the master-loot crate";
    Actor* captain = m_world.FindActor(test::Roster(m_world).m_captainId);
    ASSERT_NE(captain, nullptr);
    const int32_t masterIndex = crate->m_properties.GetInt("MasterLootIndex", -1);
    EXPECT_TRUE(m_simulator.GetInteractionSimulator().InteractWith(*captain, crate->m_id, InteractionType::kUse, true));
    ASSERT_EQ(test::Loot(m_world).m_collectedLoot.size(), 1u);
    EXPECT_EQ(test::Loot(m_world).m_collectedLoot[0].m_masterLootIndex, masterIndex);
    if (GameObject* hat = FindObject("hat_pickup", false)) {
        Actor* other = m_world.FindActor(test::Roster(m_world).m_crew.back());
        ASSERT_NE(other, captain);
        m_simulator.GetActorSimulator().SetHat(*other, "");
        EXPECT_TRUE(m_simulator.GetInteractionSimulator().InteractWith(*other, hat->m_id, InteractionType::kUse, true));
        EXPECT_STREQ(other->m_hat.c_str(), "Crew_Cap") << "the level names the hat";
        ASSERT_EQ(test::Loot(m_world).m_collectedLoot.size(), 2u);
        EXPECT_EQ(test::Loot(m_world).m_collectedLoot[1].m_name, "Crew_Cap");
    }

    // "kill_any": the crew has seen the whole ship, and every enemy gunner dies to damage.
    for (const auto& layer : ship->m_layers) {
        for (uint32_t& word : layer->m_cells) {
            word |= TileWord::kRevealed;
        }
    }
    const std::vector<Actor*> enemies = Enemies();
    ASSERT_FALSE(enemies.empty());
    for (Actor* enemy : enemies) {
        DamageInfo info;
        info.m_amount = 1000;
        info.m_canCrit = false;
        EXPECT_TRUE(m_simulator.GetGameObjectSimulator().ApplyDamage(static_cast<int32_t>(enemy->m_id), info, {}, 0));
    }
    ASSERT_TRUE(
        RunUntil([&] { return test::Encounter(m_world).m_objectives.front().m_state == ObjectiveState::kCompleted; },
                 600, "\"kill_any\" done"));
    EXPECT_TRUE(Enemies().empty());

    // "evacuate" opens an evacuation zone; the crew walks into it.
    ASSERT_TRUE(RunUntil([&] { return !EvacuationTiles().empty(); }, 600, "evacuation zone"));
    ASSERT_TRUE(RunUntil(
        [&] { return !HasUnfinishedSequence(m_world.m_sequenceQueue) && m_simulator.GetActorSimulator().IsSettled(); },
        1200, "evacuation intro"));
    const std::vector<iVector2> zone = EvacuationTiles();
    ASSERT_GE(zone.size(), test::Roster(m_world).m_crew.size());
    // Each crew member steps onto a zone tile of its own (placed: the walk there is the
    // movement rules' business, not this test's).
    size_t next = 0;
    for (uint32_t id : test::Roster(m_world).m_crew) {
        Actor* actor = m_world.FindActor(id);
        ASSERT_NE(actor, nullptr);
        ASSERT_LT(next, zone.size());
        m_simulator.GetActorSimulator().GetMovement().PlaceActor(*actor, actor->GetTilePosition(zone[next++]));
    }
    EvacuationSimulator& evacuation = m_simulator.GetEvacuationSimulator();
    ASSERT_TRUE(RunUntil([&] { return evacuation.IsEvacuationAvailable(); }, 3000, "crew inside the zone"));

    // The end of the player's turn offers the departure; the player says yes.
    for (uint32_t id : test::Roster(m_world).m_crew) {
        Actor* actor = m_world.FindActor(id);
        actor->m_actionsLeft = 0;
        actor->m_movementLeft = 0.0f;
    }
    m_simulator.GetTurnSimulator().SelectNextActor(1);
    ASSERT_TRUE(RunUntil([&] { return PendingSequence<SequenceEvac>(m_world.m_sequenceQueue) != nullptr; }, 600,
                         "the \"evac\" step"));

    // The question comes only once the player's ship, which left after the boarding, is gone.
    ASSERT_TRUE(RunUntil([&] { return AnyPopupQueued(); }, 1200, "the evacuation question"));
    EXPECT_EQ(m_world.FindTileMap(test::Roster(m_world).m_playerShipId), nullptr) << Trace();
    std::vector<SaveGameFrequency> autosaves;
    const auto saveTag = SaveGameEvent.Connect([&autosaves](SaveGameFrequency level) { autosaves.push_back(level); });
    const std::shared_ptr<BasicPopup> question = GetPopupQueue().back();
    const auto yes = std::find(question->buttons.begin(), question->buttons.end(), "yes");
    ASSERT_NE(yes, question->buttons.end());
    EXPECT_TRUE(question->Press(static_cast<int>(yes - question->buttons.begin())));
    RemovePopup(question);

    // The crew fades out, the boarded ship undocks and the mission is complete.
    ASSERT_TRUE(RunUntil([&] { return m_userInterface.IsBannerQueued("banner_mission_complete"); }, 1200,
                         "the mission-complete banner"));
    EXPECT_FALSE(m_world.m_missionFlags[MissionFlag_Complete] && test::Encounter(m_world).m_encounter == nullptr)
        << "the rewards wait for the banner";
    m_userInterface.HideBanner("banner_mission_complete");
    ASSERT_TRUE(RunUntil([&] { return m_userInterface.m_lootMenuShown == 1; }, 60, "the loot screen"));
    ASSERT_NE(m_userInterface.m_lootList, nullptr);
    EXPECT_FALSE(m_userInterface.m_lootList->empty());
    ASSERT_TRUE(test::RecordingUserInterface::Answer(m_userInterface.m_lootClosed));
    // An inventory over its capacity asks first.
    test::RecordingUserInterface::Answer(m_userInterface.m_overLimitClosed);
    ASSERT_EQ(m_userInterface.m_summaries.size(), 1u) << "the location has a score to beat";
    const auto& summary = m_userInterface.m_summaries.front();
    EXPECT_EQ(summary.m_masterLootGained, 1);
    EXPECT_EQ(summary.m_casualties, 0);
    ASSERT_TRUE(test::RecordingUserInterface::Answer(m_userInterface.m_summaryClosed));
    ASSERT_EQ(m_userInterface.m_experienceScreens.size(), 1u);
    ASSERT_TRUE(test::RecordingUserInterface::Answer(m_userInterface.m_experienceClosed));
    EXPECT_FALSE(m_world.m_missionFlags[MissionFlag_Complete]);

    // The evacuation ship brings the crew home to the player's ship, which has come back.
    ASSERT_TRUE(RunUntil([&] { return PendingSequence<SequenceEvac>(m_world.m_sequenceQueue) == nullptr; }, 3000,
                         "the crew home"));
    EXPECT_NE(m_world.FindTileMap(test::Roster(m_world).m_playerShipId), nullptr);
    EXPECT_EQ(m_world.FindTileMap(boardedShipId), nullptr) << "the boarded ship is gone\n" << Trace();
    // Home, the end conversation plays; its end finishes the evacuation.
    ASSERT_TRUE(RunUntil([&] { return !HasUnfinishedSequence(m_world.m_sequenceQueue); }, 600, "the end conversation"));
    EXPECT_EQ(m_talks.back(), "conversation_hauler_end");
    EXPECT_EQ(test::Encounter(m_world).m_encounter, nullptr);
    EXPECT_EQ(m_context.GetState(), GameState::Roaming);
    EXPECT_EQ(autosaves, std::vector<SaveGameFrequency>{3});

    const Persistent& campaign = *m_campaign;
    const LocationState& location = m_campaign->GetLocationState(locationName);
    EXPECT_TRUE(location.m_conversationsSeen) << "completed";
    EXPECT_GT(location.m_bestReputation, 0);
    EXPECT_TRUE(location.m_boughtShopEntries.contains(masterIndex)) << "the master loot is given once";
    const auto upgrades = [](const CrewMember& member) {
        const auto found = member.GetExperience().find("upgrades");
        return found != member.GetExperience().end() ? found->second : 0;
    };
    std::vector<std::pair<std::string, int32_t>> experience;
    for (const std::string& name : campaign.GetMissionCrew()) {
        const CrewMember* member = campaign.GetCrewRoster().Find(name);
        ASSERT_NE(member, nullptr) << name;
        experience.emplace_back(name, upgrades(*member));
        EXPECT_GT(experience.back().second, 0) << name;
    }

    // The world save reads back with all of it.
    OutputArchive out(WorldSaveFile::kInitialCapacity);
    WorldSaveFile::Begin(out);
    campaign.Save(out);
    m_context.Save(out);
    m_simulator.Save(out);
    WorldSaveFile::Seal(out);
    const ByteBuffer& bytes = out.GetBuffer();
    const std::shared_ptr<InputArchive> in = WorldSaveFile::Open(bytes.GetShared(), bytes.Size());
    auto readCampaign = std::make_shared<Persistent>();
    GameContext readContext{readCampaign};
    WorldState readWorld{&readContext};
    test::RecordingUserInterface readInterface;
    Simulator readSimulator{readWorld, readInterface};
    readSimulator.Init();
    readCampaign->Load(*in);
    readContext.Load(*in);
    readSimulator.Load(*in);
    const LocationState& readLocation = readCampaign->GetLocationState(locationName);
    EXPECT_EQ(readLocation, location);
    for (const auto& [name, value] : experience) {
        const CrewMember* member = readCampaign->GetCrewRoster().Find(name);
        ASSERT_NE(member, nullptr) << name;
        EXPECT_EQ(upgrades(*member), value) << name;
    }
    EXPECT_EQ(test::Encounter(readWorld).m_encounter, nullptr);
    EXPECT_EQ(test::Roster(readWorld).m_playerShipId, test::Roster(m_world).m_playerShipId);
    readSimulator.GetEntitySimulator().Clear();
}

} // namespace
} // namespace zov
