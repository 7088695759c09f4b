/*
 * Turns a pending encounter request into a running encounter and moves that encounter through its
 * phases. Update does nothing while a switch is loading; otherwise it handles the request held by
 * the game context, advances the phase, or both. A request goes through the objectives and loadout
 * menus, or straight past them, to BeginSwitch. Starting the encounter then calls PlaceCrew, which
 * spawns the names PrepareCrew listed, so PrepareCrew has to run before the switch. The phase sits
 * in the world's encounter record and goes from Pending to Active once the ship has docked, then
 * to Finished.
 */
#include "EncounterSimulator.h"

#include "Actor.h"
#include "ActorDefinition.h"
#include "ActorMovementSimulator.h"
#include "ActorSimulator.h"
#include "Constants.h"
#include "ConversationSimulator.h"
#include "CrewSimulator.h"
#include "AchievementTracker.h"
#include "EncounterDefinition.h"
#include "EncounterTrigger.h"
#include "GameContext.h"
#include "HatDefinition.h"
#include "IUserInterface.h"
#include "Inventory.h"
#include "Persistent.h"
#include "SaveGameEvent.h"
#include "SequenceKinds.h"
#include "SequenceQueue.h"
#include "QuestSimulator.h"
#include "TurnSimulator.h"
#include "Simulator.h"
#include "TacticsCamera.h"
#include "TileMap.h"
#include "WeaponDefinition.h"
#include "WorldState.h"

#include <algorithm>
#include <thread>
#include <unordered_set>
#include <utility>
#include <vector>

namespace zov {

namespace {

constexpr float kRestartDelay = 2.0f;
constexpr SaveGameFrequency kAutosaveBoarding = 2;
// Seconds of the player's ship's departure once the crew has boarded.
constexpr float kPlayerShipLeaveTime = 10.0f;

// The table is searched on each call and nothing is cached. The fallback is static because the
// result is returned by reference.
const ConstantsValues& EncounterConstants()
{
    // Tools and tests may run without the constants file: its defaults hold then.
    static const ConstantsValues defaults;
    const Constants* constants = Constants::GetTable().Find("default");
    return constants != nullptr ? *constants : defaults;
}

} // namespace

EncounterSimulator::DebugCommands EncounterSimulator::s_debug;

// m_record is a reference into the world, so the phase and text written here are the world's own.
// m_alive owns just a small token holding this pointer, not the simulator: when the simulator
// goes, weak copies of the token stop locking.
EncounterSimulator::EncounterSimulator(Simulator& simulator, WorldState& world)
    : m_simulator(simulator)
    , m_world(world)
    , m_record(world.m_encounterRecord)
    , m_alive(std::make_shared<EncounterSimulator*>(this))
{
    m_tags.push_back(m_world.EncounterResetRequested.Connect(this, &EncounterSimulator::OnRestartEncounter));
}

EncounterSimulator::~EncounterSimulator()
{
    // The job works on this simulator and its siblings: it must be over before they go.
    // Its follow-ups on the main-thread queue see the token expire and do nothing.
    WaitForSwitchJob();
}

// The acquire load pairs with the release store that SwitchJob makes as its last step, so the
// job's writes are visible once this returns. It waits for the job alone, not for the FinishSwitch
// posted to the main-thread queue.
void EncounterSimulator::WaitForSwitchJob() const
{
    while (m_jobRunning.load(std::memory_order_acquire)) {
        std::this_thread::yield();
    }
}

// Arms the mission-end countdown and does not switch anything itself. It is ignored without an
// encounter, or when a mission end is already under way, so asking twice cannot start the delay
// again.
void EncounterSimulator::OnRestartEncounter()
{
    GameContext* context = m_world.GetContext();
    if (m_record.m_encounter == nullptr || context == nullptr ||
        context->m_missionEnd.m_state != GameContext::MissionEnd::kNone) {
        return;
    }
    context->m_missionEnd.m_state = GameContext::MissionEnd::kRestart;
    context->m_missionEnd.m_delay = kRestartDelay;
    context->m_missionEnd.m_delayTotal = kRestartDelay;
}

void EncounterSimulator::Update(const FrameTime& /*time*/)
{
    // While the switch is loading the job may be changing the world, so not even the phase is
    // looked at.
    if (IsLoading()) {
        return;
    }
    GameContext* context = m_world.GetContext();
    // A reference of our own keeps the request alive through this call, even when the context's
    // pointer is reset on the way.
    const std::shared_ptr<EncounterTrigger> request = context != nullptr ? context->m_encounterTrigger : nullptr;
    if (request == nullptr) {
        UpdatePhase();
        return;
    }
    const std::shared_ptr<const EncounterDefinition> definition =
        EncounterDefinition::GetTable().FindShared(request->m_encounterName);
    // A name missing from the table can never start, so the request is dropped and does not come
    // back on each update.
    if (definition == nullptr) {
        context->m_encounterTrigger.reset();
        UpdatePhase();
        return;
    }
    // Choosing the node of the ship one is on returns to it.
    if (m_record.m_encounter != nullptr && m_record.m_encounter->GetName() == definition->GetName() &&
        !request->m_restart) {
        context->m_encounterTrigger.reset();
        context->CloseSpaceMap();
        UpdatePhase();
        return;
    }
    // These three cases skip both menus. The crew list is filled first because PlaceCrew reads it
    // during the switch. The phase is not updated afterwards, since BeginSwitch may have handed
    // the world to the job.
    if (request->m_restart || definition->m_dockedFromStart || definition->m_missionType == EncounterDefinition::kMissionTypeBar) {
        PrepareCrew(*definition);
        BeginSwitch();
        return;
    }
    // The request stays pending for as long as the menus are open, over many updates; m_asked
    // makes them open once. Meanwhile the encounter being left keeps advancing its phase.
    if (!request->m_asked) {
        request->m_asked = true;
        ShowObjectivesMenu();
    }
    UpdatePhase();
}

void EncounterSimulator::HandleInput(UserInput& /*input*/) {}

void EncounterSimulator::ShowObjectivesMenu()
{
    std::weak_ptr<EncounterSimulator*> alive = m_alive;
    m_simulator.GetUserInterface().ShowMissionObjectivesMenu(
        [alive] {
            if (const auto self = alive.lock()) {
                (*self)->OnObjectivesAccepted();
            }
        },
        [alive] {
            // Declining drops the request, so the next update sees none and the current encounter
            // carries on.
            if (const auto self = alive.lock()) {
                if (GameContext* context = (*self)->m_world.GetContext()) {
                    context->m_encounterTrigger.reset();
                }
            }
        });
}

void EncounterSimulator::OnObjectivesAccepted()
{
    GameContext* context = m_world.GetContext();
    // The menu answers later than it was opened, so the request is looked up again here instead of
    // being carried over from Update.
    if (context == nullptr || context->m_encounterTrigger == nullptr) {
        return;
    }
    const std::shared_ptr<const EncounterDefinition> definition =
        EncounterDefinition::GetTable().FindShared(context->m_encounterTrigger->m_encounterName);
    if (definition == nullptr) {
        return;
    }
    PrepareCrew(*definition);
    std::weak_ptr<EncounterSimulator*> alive = m_alive;
    // The second callback goes back to the objectives menu with the request still pending.
    // Accepting there again is harmless to the crew list, as PrepareCrew rebuilds it from empty.
    m_simulator.GetUserInterface().ShowLoadoutMenu(
        definition->m_characterLimit,
        [alive] {
            if (const auto self = alive.lock()) {
                (*self)->BeginSwitch();
            }
        },
        [alive] {
            if (const auto self = alive.lock()) {
                (*self)->ShowObjectivesMenu();
            }
        });
}

// Rebuilds the mission list by name in order of preference: a new campaign's starting members,
// then the party, then the rest of the crew list. With a limit of 4, a party of 2 and 5 crew
// members in an existing campaign, the two party members come first, followed by the first two
// others in the list.
void EncounterSimulator::PrepareCrew(const EncounterDefinition& definition)
{
    GameContext* context = m_world.GetContext();
    if (context == nullptr) {
        return;
    }
    Persistent& campaign = context->GetCampaign();
    std::vector<std::string>& mission = campaign.GetMissionCrew();
    mission.clear();
    Inventory& inventory = campaign.GetInventory();
    // A negative limit becomes 0 before the cast; cast directly it would turn into a huge unsigned
    // number and let everyone in.
    const size_t limit = static_cast<size_t>(std::max(definition.m_characterLimit, 0));

    // A new campaign starts from empty lists, so anything already in the inventory is discarded
    // before the starting crew and its weapons are added. The party is emptied too, which leaves
    // the party loop below nothing to add.
    if (campaign.IsNewCampaign()) {
        const ConstantsValues& constants = EncounterConstants();
        inventory.GetCrewList().Clear();
        inventory.GetItemList().Clear();
        inventory.GetHatList().Clear();
        inventory.GetLoadouts().clear();
        inventory.GetParty().clear();
        inventory.GetPartySlots().clear();
        inventory.GetItemList().SetCapacity(constants.m_newCampaignCapacity);
        int32_t index = 0;
        for (const ConstantsValues::NewCampaignMember& member : constants.m_newCampaignCrew) {
            const std::string name = member.m_name.c_str();
            const int32_t crewId = inventory.GetCrewList().Add(name);
            Loadout& loadout = inventory.GetOrAddLoadout(name);
            // The loadout refers to the member and the weapon by the ids their lists returned, so
            // both are added to the lists before being linked. A member with no weapon named keeps
            // the loadout's own weapon id.
            loadout.m_crewId = crewId;
            if (!member.m_weapon.empty()) {
                loadout.m_weaponId = inventory.GetItemList().Add(member.m_weapon.c_str());
            }
            // The index advances for each member, listed or not: with a count of 2 and four
            // starting members, the first two go on the mission and the other two just join the
            // crew.
            if (index++ < constants.m_newCampaignMissionCount) {
                mission.push_back(name);
            }
        }
    }

    // Members are matched by name, so a party member met again in the full crew list is not added
    // twice.
    const auto listed = [&mission](const std::string& name) {
        return std::find(mission.begin(), mission.end(), name) != mission.end();
    };
    for (const int32_t crewId : inventory.GetParty()) {
        if (mission.size() >= limit) {
            break;
        }
        const std::string& name = inventory.GetCrewList().GetName(crewId);
        // An id that yields an empty name is passed over without using up a place.
        if (!name.empty() && !listed(name)) {
            mission.push_back(name);
        }
    }
    for (const ItemList::Entry& entry : inventory.GetCrewList().GetEntries()) {
        if (mission.size() >= limit) {
            break;
        }
        if (!listed(entry.m_name)) {
            mission.push_back(entry.m_name);
        }
    }
}

TileMap* EncounterSimulator::StartEncounterNow(const std::string& encounterName, const std::string& nodeName,
                                               bool restart)
{
    // Checked before PrepareCrew so that an unknown name leaves the mission list as it was.
    const std::shared_ptr<const EncounterDefinition> definition =
        EncounterDefinition::GetTable().FindShared(encounterName);
    if (definition == nullptr) {
        return nullptr;
    }
    PrepareCrew(*definition);
    EncounterTrigger request(encounterName, nodeName);
    request.m_restart = restart;
    // This path bypasses SwitchJob, so calls given to OnMainThread run at once instead of being
    // queued.
    return StartEncounter(request, nodeName, restart);
}

TileMap* EncounterSimulator::GetEncounterShip() const
{
    // Id 0 means no ship. EndEncounter sets it back to 0 when it removes the ship.
    return m_record.m_encounterShipId != 0 ? m_world.FindTileMap(m_record.m_encounterShipId) : nullptr;
}

void EncounterSimulator::ForgetEncounter()
{
    // Only the definition goes; the phase and ship id stay, which is why UpdatePhase has to cope
    // with a null definition.
    m_record.m_encounter.reset();
}

void EncounterSimulator::ClearEncounterResults()
{
    m_record.m_encounterText.clear();
    m_record.m_objectives.clear();
}

bool EncounterSimulator::TakeEncounterFlag()
{
    // Reading clears the flag, so one approach set up by SetupEncounter is reported once.
    const bool flag = m_record.m_encounterFlag;
    m_record.m_encounterFlag = false;
    return flag;
}

// Spawns the mission crew, equips it and hands it to the turns. It needs the record's definition
// to be set already, and it can run inside SwitchJob, so achievement calls go through
// OnMainThread.
void EncounterSimulator::PlaceCrew()
{
    const EncounterDefinition* definition = m_record.m_encounter.get();
    GameContext* context = m_world.GetContext();
    if (definition == nullptr || context == nullptr) {
        return;
    }
    const bool docked = definition->m_dockedFromStart;
    Persistent& campaign = context->GetCampaign();
    Inventory& inventory = campaign.GetInventory();
    ActorSimulator& actors = m_simulator.GetActorSimulator();
    CrewSimulator& crew = m_simulator.GetCrewSimulator();

    m_simulator.GetEntitySimulator().SetCrew({});
    TurnSimulator& turns = m_simulator.GetTurnSimulator();
    // The turns hold no actors while the crew is being spawned; -1 stands for no current actor, as
    // it does below when nobody could be spawned.
    turns.SetActiveActors({}, -1);
    // The crew becomes the current actors once all are spawned, the first one current.
    std::vector<uint32_t> active;

    const std::vector<std::string>& mission = campaign.GetMissionCrew();
    std::vector<uint32_t>& actorIds = campaign.GetMissionCrewActorIds();
    // Keeps one id slot per mission member at the same index; added slots start at 0, meaning no
    // actor yet.
    actorIds.resize(mission.size(), 0);
    // One actor stands for one member only.
    std::unordered_set<uint32_t> seenIds;
    // The first slot holding an id keeps it and later repeats are zeroed: 7, 7, 9 becomes 7, 0, 9.
    for (uint32_t& id : actorIds) {
        if (id != 0 && !seenIds.insert(id).second) {
            id = 0;
        }
    }

    // Hats already counted for this crew: two members in the same hat advance its counters once.
    std::unordered_set<std::string> countedHats;
    std::vector<std::string> hatTags;
    for (size_t i = 0; i < mission.size(); ++i) {
        Actor* actor = crew.SpawnCrewMember(mission[i]);
        if (actor == nullptr) {
            continue;
        }
        actorIds[i] = actor->m_id;
        active.push_back(actor->m_id);
        if (!docked) {
            m_simulator.GetActorSimulator().GetMovement().PlaceActor(*actor, actor->m_physics.GetPosition());
        }
        const Loadout* loadout = inventory.FindLoadout(mission[i]);
        std::string weapon;
        if (loadout != nullptr && loadout->m_weaponId != 0) {
            weapon = inventory.GetItemList().GetName(loadout->m_weaponId);
        }
        // Covers a member without a loadout weapon as well as a weapon name the table does not
        // know; both fall back to the weapon of the actor's own definition.
        if (weapon.empty() || WeaponDefinition::GetTable().Find(weapon) == nullptr) {
            weapon = actor->GetActorDefinition().m_weapon.c_str();
        }
        actors.SetWeapon(*actor, weapon);
        std::string hat;
        if (loadout != nullptr && loadout->m_hatId != 0) {
            hat = inventory.GetHatList().GetName(loadout->m_hatId);
        }
        actors.SetHat(*actor, hat);
        // Weapon and hat are set before the stats are refreshed, and hit points are restored after
        // that; keep this order.
        actors.RefreshActorStats(*actor);
        actors.RestoreHitPoints(*actor);
        actor->m_evacuating = false;
        if (!hat.empty() && countedHats.insert(hat).second) {
            if (const HatDefinition* hatDefinition = HatDefinition::GetTable().Find(hat)) {
                for (const mapped_const_string_ref& tag : hatDefinition->GetAchievementWearCounters()) {
                    hatTags.emplace_back(tag.c_str());
                }
            }
        }
        if (hat == "pirate2" && weapon == "handgun_rare_04") {
            OnMainThread([] { UnlockAchievement("ach_unicorn"); });
        }
    }
    for (const std::string& tag : hatTags) {
        // The tag is captured by value because a queued call runs after this list is gone.
        OnMainThread([tag] { AchievementTracker::UpdateCounter(tag, 1, false, true); });
    }
    // Worked out before the list is moved into the call below, which leaves it unusable.
    const int32_t currentIndex = active.empty() ? -1 : 0;
    turns.SetActiveActors(std::move(active), currentIndex);
    if (docked) {
        crew.PlaceCrewAtMarkers();
        // The local list has been moved away, so the first actor is read back from the turn
        // record. The view is centred after the crew is at its markers, so it uses the final
        // position.
        if (const std::vector<uint32_t>& placed = m_world.GetTurnRecord().m_activeActors; !placed.empty()) {
            if (const Actor* first = m_world.FindActor(placed.front())) {
                m_world.m_tacticsCamera.m_view.m_centre = m_simulator.GetTacticsCamera().GetFocusPoint(*first);
            }
        }
    }
}

// Handles one phase per call: a change made here is acted on at the next update, because each
// branch returns.
void EncounterSimulator::UpdatePhase()
{
    const EncounterDefinition* definition = m_record.m_encounter.get();
    const bool bar = definition != nullptr && definition->m_missionType == EncounterDefinition::kMissionTypeBar;
    TacticsCamera& camera = m_simulator.GetTacticsCamera();
    // Outside bar visits the camera is kept off any focus until the encounter is Finished; a null
    // definition counts as not a bar.
    if (!bar &&
        (m_record.m_encounterState == EncounterState::Pending || m_record.m_encounterState == EncounterState::Active)) {
        camera.FocusOn(nullptr);
    }

    if (m_record.m_encounterState == EncounterState::Pending) {
        const TileMap* ship = GetEncounterShip();
        // Without a ship, or while it is still docking, the phase simply stays Pending and is
        // tried again next update.
        if (ship != nullptr && definition != nullptr && ship->m_dockingState == TileMap::DockingState::Docked) {
            m_record.m_encounterState = EncounterState::Active;
            if (definition->m_missionType == EncounterDefinition::kMissionTypeTarvo) {
                m_simulator.GetActorSimulator().GetBarks().BarkMissionStart();
                if (GameContext* context = m_world.GetContext()) {
                    context->SetState(GameState::Tactics);
                }
            }
        }
        return;
    }

    if (m_record.m_encounterState == EncounterState::Active) {
        if (!bar) {
            // Returning here leaves the phase Active, so the steps below wait for the actors to
            // settle and then run once. A bar visit does not wait.
            if (!m_simulator.GetActorSimulator().IsSettled()) {
                return;
            }
            if (SequenceBoard* board = CurrentSequence<SequenceBoard>(m_world.m_sequenceQueue)) {
                board->m_finished = true;
            }
            // The player's ship pulls away while the crew fights; the evacuation ship
            // brings the crew home and the player's ship comes back then.
            if (TileMap* playerShip = m_world.FindTileMap(m_world.GetRosterRecord().m_playerShipId)) {
                playerShip->SetDockingMotion(TileMap::DockingState::Leaving, kPlayerShipLeaveTime,
                                             kPlayerShipLeaveTime);
                m_world.PlaySound(InternString("undocking_ambience"), 1.0f, 1.0f);
            }
            m_simulator.GetQuestSimulator().ActivateObjectives();
            if (definition != nullptr && definition->m_alarmActive) {
                m_simulator.GetTurnSimulator().TriggerAlarm();
            }
        }
        SaveGameEvent.Emit(kAutosaveBoarding);
        m_record.m_encounterState = EncounterState::Finished;
        // Lifts the block that SetupEncounter placed with Set(0, 2) for encounters other than
        // bars.
        m_world.m_blockingRequests.Set(0, 0);
        m_world.m_tipState.Clear();
        if (definition != nullptr && !definition->m_startConversation.empty()) {
            m_simulator.GetConversationSimulator().StartConversation(definition->m_startConversation,
                                                                     ConversationPostTrigger::None, false);
        }
        return;
    }

    if (m_record.m_encounterState == EncounterState::Finished) {
        if (SequenceBoard* board = CurrentSequence<SequenceBoard>(m_world.m_sequenceQueue)) {
            // Checked on each update while Finished, so a board that becomes current later is also
            // ended once the actors settle.
            if (m_simulator.GetActorSimulator().IsSettled()) {
                board->m_finished = true;
            }
        }
    }
}

} // namespace zov
