/*
 * Takes characters into the player's crew and decides where the crew stand. Membership is kept in
 * two places: by name in the campaign inventory's crew list, and by entity id in the roster record
 * for actors in the world. Offers move through one pending id and one state, pushed on by the
 * tick, by conversations and by the buy menu's callback, and end in the same step that charges the
 * money and adds the name. Placement reads named or valued markers from the tile maps: the player
 * ship's for stations and ship positions, those of the other maps for boarding.
 */
#include "CrewSimulator.h"

#include "AchievementTracker.h"
#include "Actor.h"
#include "ActorDefinition.h"
#include "ActorMovementSimulator.h"
#include "ActorSimulator.h"
#include "ActorBarkSimulator.h"
#include "ConversationSimulator.h"
#include "CrewMember.h"
#include "EntitySimulator.h"
#include "GameContext.h"
#include "GameEvents.h"
#include "Constants.h"
#include "ExperienceDefinition.h"
#include "ExperienceSimulator.h"
#include "IUserInterface.h"
#include "Inventory.h"
#include "LocalizationHandler.h"
#include "LocalizedFormat.h"
#include "LogHandler.h"
#include "PopupQueue.h"
#include "Persistent.h"
#include "PersonaDefinition.h"
#include "SaveGameEvent.h"
#include "ShopSimulator.h"
#include "Simulator.h"
#include "TileMap.h"
#include "TileSize.h"
#include "WorldState.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>

namespace zov {

namespace {

// The persona of a roster character, or null for any other actor.
const PersonaDefinition* CrewPersona(const WorldState& world, const Actor& actor)
{
    const CrewMember* member = world.GetCrewMember(actor);
    return member != nullptr ? member->GetPersona() : nullptr;
}

// The tile of an actor standing at the position (actors stand on their tile's bottom
// centre); (0, 0) for a position that is not finite, such as a ship without a start.
iVector2 CrewStandTile(const fpVector2& position)
{
    if (!std::isfinite(position.x) || !std::isfinite(position.y)) {
        return {0, 0};
    }
    // The bottom centre of a tile lies on the border with the next tile, so the position is moved
    // half a tile back into its own tile before the lookup.
    return TileAt(position - fpVector2(0.0f, 0.5f));
}

const PersonaDefinition* CrewFindPersona(std::string_view name)
{
    return PersonaDefinition::GetTable().Find(std::string(name));
}

// The tile maps other than the player's ship, oldest first: the boarded ships.
std::vector<TileMap*> CrewBoardedMaps(const WorldState& world)
{
    std::vector<TileMap*> maps;
    for (const auto& [id, entity] : world.GetRegistry().GetView(EntityType::TileMap)) {
        if (id != world.GetRosterRecord().m_playerShipId) {
            maps.push_back(static_cast<TileMap*>(entity));
        }
    }
    // Sorted by id so that the order of the maps, and with it which marker goes to which crew
    // member, does not hang on how the registry iterates.
    std::sort(maps.begin(), maps.end(), [](const TileMap* a, const TileMap* b) { return a->m_id < b->m_id; });
    return maps;
}

// A world without a context counts as not roaming, so Recruit emits no save there.
bool CrewIsRoaming(const WorldState& world)
{
    const GameContext* context = world.GetContext();
    return context != nullptr && context->GetState() == GameState::Roaming;
}

// A fixed start: a run replayed from one seed and one input boards the same way, while
// the game's seeded draws stay untouched by the shuffle.
constexpr std::minstd_rand::result_type kBoardingShuffleSeed = 20261;
// How many tiles to either side of a boarding marker a member without one may stand.
constexpr int32_t kBoardingSideReach = 4;

} // namespace

CrewSimulator::CrewSimulator(Simulator& simulator, WorldState& world)
    : m_simulator(simulator), m_world(world), m_boardingShuffle(kBoardingShuffleSeed)
{
}

// --- Recruiting ---

void CrewSimulator::Update(const FrameTime& /*time*/)
{
    // Nothing advances during a conversation. OfferRecruit and StartJoining rely on this: they set
    // the state first and start talking, and the step runs on the first tick after the talk has
    // ended.
    if (m_pendingRecruit == 0 || m_world.IsConversationActive()) {
        return;
    }
    switch (m_recruitState) {
    case kRecruitShowOffer:
        ShowRecruitOffer(m_pendingRecruit);
        break;
    // Waiting for the buy menu; OnRecruitAnswer changes the state, and the pending id must stay
    // set until then.
    case kRecruitWaitAnswer:
        return;
    case kRecruitAccepted:
        StartJoining(m_pendingRecruit);
        break;
    case kRecruitDeclined:
        // The actor may have left the world while the menu was open; the offer is closed either
        // way.
        if (Actor* actor = m_world.FindActor(static_cast<uint32_t>(m_pendingRecruit))) {
            m_simulator.GetActorSimulator().GetBarks().BarkRecruited(*actor, false);
        }
        m_recruitState = kRecruitIdle;
        m_pendingRecruit = 0;
        return;
    // Reached when the success conversation ends with the recruit still open. If RecruitPending
    // has already done the work the state is idle, so this case is skipped and the price is not
    // charged a second time.
    case kRecruitJoining:
        Recruit(m_pendingRecruit);
        break;
    default:
        break;
    }
    // The steps above signal both success and failure by leaving the state idle, and the id is
    // dropped here in one place. It has to outlast Recruit, which looks up the pending actor for
    // its bark.
    if (m_recruitState == kRecruitIdle) {
        m_pendingRecruit = 0;
    }
}

void CrewSimulator::OfferRecruit(int32_t actorId)
{
    Actor* actor = m_world.FindActor(static_cast<uint32_t>(actorId));
    if (actor == nullptr || m_world.GetCrewMember(*actor) == nullptr) {
        return;
    }
    m_pendingRecruit = actorId;
    // The id and state are set before the talk starts, so Update can open the menu once the
    // conversation is over. The repeat conversation is tried only when the first one does not
    // start; if neither does, the menu opens at once.
    m_recruitState = kRecruitShowOffer;
    ConversationSimulator& conversations = m_simulator.GetConversationSimulator();
    const bool talking =
        conversations.Talk(actorId, PersonaConversation_RecruitAskFirst, ConversationPostTrigger::None, false) ||
        conversations.Talk(actorId, PersonaConversation_RecruitAskRepeat, ConversationPostTrigger::None, false);
    if (!talking) {
        ShowRecruitOffer(actorId);
    }
}

// Both limits are inclusive: with a cost of 500 and a required reputation of 3, a campaign holding
// exactly 500 and 3 passes, while 499 or 2 fails. An actor without a persona has no price and
// yields false.
bool CrewSimulator::CanAffordRecruit(const Actor& actor) const
{
    const PersonaDefinition* persona = CrewPersona(m_world, actor);
    if (persona == nullptr) {
        return false;
    }
    const Persistent& campaign = m_world.GetContext()->GetCampaign();
    return campaign.GetMoney() >= persona->m_recruitCost &&
           campaign.GetReputationTotal() >= persona->m_recruitReputation;
}

void CrewSimulator::RecruitPending()
{
    // Does nothing without a pending id or once its actor is gone. The id stays set after the
    // recruit, and the next Update outside a conversation clears it.
    if (m_pendingRecruit != 0 && m_world.FindActor(static_cast<uint32_t>(m_pendingRecruit)) != nullptr) {
        Recruit(m_pendingRecruit);
    }
}

void CrewSimulator::ShowRecruitOffer(int32_t actorId)
{
    // Idle comes first so that each early return drops the offer; the state becomes
    // kRecruitWaitAnswer only when the menu is about to open.
    m_recruitState = kRecruitIdle;
    Actor* actor = m_world.FindActor(static_cast<uint32_t>(actorId));
    if (actor == nullptr) {
        return;
    }
    const PersonaDefinition* found = CrewPersona(m_world, *actor);
    if (found == nullptr) {
        return;
    }
    const PersonaDefinition& persona = *found;
    // The recruit comes with the experience of its recruit level, also when declined.
    for (const PersonaLevelCategory& category : persona.m_levelCategories) {
        const ExperienceDefinition* experience = ExperienceDefinition::GetTable().Find(category.m_type);
        int32_t value = 0;
        // The recruit level is an index into the experience amounts. With amounts 0, 100 and 250,
        // level 2 gives 250, while level 3, level -1 or an unknown category gives 0. The value is
        // set even when it is 0.
        if (experience != nullptr && category.m_recruitLevel >= 0 &&
            static_cast<size_t>(category.m_recruitLevel) < experience->m_amounts.size()) {
            value = experience->m_amounts[static_cast<size_t>(category.m_recruitLevel)];
        }
        m_simulator.GetExperienceSimulator().SetExperience(*actor, category.m_type.c_str(), value);
    }

    const int32_t cost = persona.m_recruitCost;
    const int32_t rep = persona.m_recruitReputation;
    const Persistent& campaign = m_world.GetContext()->GetCampaign();
    const int32_t money = campaign.GetMoney();
    const int32_t reputation = campaign.GetReputationTotal();
    // The requirement line shows whenever the persona has one, met or not.
    ShopSimulator::BuyTerms offer;
    // Free needs both parts to be zero: a persona that costs 0 but asks for reputation 5 is not
    // free and still shows its requirement.
    offer.free = cost == 0 && rep == 0;
    offer.showReputation = rep != 0;
    offer.reputation = reputation;
    offer.requiredReputation = rep;
    offer.cost = cost;
    offer.money = money;
    const std::string confirm = ShopSimulator::GetConfirmText(offer);

    std::string status;
    // One reason is shown at a time, reputation first: a campaign short of both sees the
    // reputation text. The status stays empty when both are covered.
    if (reputation < rep) {
        status = LocalizationHandler::GetTextOrKey("statusbar_item_too_low_rep");
    } else if (money < cost) {
        status = LocalizationHandler::GetTextOrKey("statusbar_item_too_expensive");
    }

    // Held for as long as the menu is open; OnRecruitAnswer sets the same entry back to 0.
    m_world.m_blockingRequests.Set(0, 2);
    LocalizedFormat title(LocalizationHandler::GetTextOrKey("popup_confirm_recruit_title"));
    title % LocalizationHandler::GetTextOrKey(persona.m_localizedNameId);
    // Set before the menu opens, so that an answer arriving from inside OpenBuyMenu would not be
    // overwritten. The callback captures this, so the simulator must still exist when the menu
    // answers.
    m_recruitState = kRecruitWaitAnswer;
    m_simulator.GetUserInterface().OpenBuyMenu(persona.GetName().c_str(), "popup_confirm_recruit_generic_title",
                                               title.Str(), confirm, status,
                                               [this](bool yes) { OnRecruitAnswer(yes); });
}

// Records the answer and releases the block, nothing more. The bark, the charge and the joining
// follow in Update, outside the menu's callback.
void CrewSimulator::OnRecruitAnswer(bool yes)
{
    m_world.m_blockingRequests.Set(0, 0);
    m_recruitState = yes ? kRecruitAccepted : kRecruitDeclined;
}

void CrewSimulator::StartJoining(int32_t actorId)
{
    m_recruitState = kRecruitIdle;
    Actor* actor = m_world.FindActor(static_cast<uint32_t>(actorId));
    if (actor == nullptr) {
        return;
    }
    // Checked before the success conversation, so that a character who cannot be paid does not
    // first speak as if she had joined. Recruit checks again, because the money can change while
    // they talk.
    if (RefuseUnaffordableRecruit(*actor)) {
        return;
    }
    // Set before the talk so that Update finishes the recruit after it. When no conversation
    // starts, the recruit happens right here and the state is idle again on return.
    m_recruitState = kRecruitJoining;
    if (!m_simulator.GetConversationSimulator().Talk(actorId, PersonaConversation_RecruitSuccess,
                                                     ConversationPostTrigger::Recruit, false)) {
        Recruit(actorId);
    }
}

// Compares the money alone: at a price of 500, 499 is refused and 500 goes through. A missing
// persona is not refused here and shows no popup; Recruit stops on it by itself before charging.
bool CrewSimulator::RefuseUnaffordableRecruit(const Actor& actor)
{
    const PersonaDefinition* persona = CrewPersona(m_world, actor);
    if (persona == nullptr || m_world.GetContext()->GetCampaign().GetMoney() >= persona->m_recruitCost) {
        return false;
    }
    // The money must cover the price: charging what is there (clamped at 0) would make
    // the recruit free.
    m_recruitState = kRecruitIdle;
    ShowOkPopup(LocalizationHandler::GetTextOrKey("popup_cannot_afford_title"),
                LocalizationHandler::GetTextOrKey("popup_cannot_afford_money_text"), -1.0f);
    return true;
}

void CrewSimulator::Recruit(int32_t actorId)
{
    Actor* actor = m_world.FindActor(static_cast<uint32_t>(actorId));
    // Comes before the bark and the charge, so a refusal leaves no trace but the popup and the
    // idle state.
    if (actor != nullptr && RefuseUnaffordableRecruit(*actor)) {
        return;
    }
    // Uses the pending id, not the parameter, so m_pendingRecruit must not be cleared before this
    // point.
    if (Actor* pending = m_world.FindActor(static_cast<uint32_t>(m_pendingRecruit))) {
        m_simulator.GetActorSimulator().GetBarks().BarkRecruited(*pending, true);
    }
    m_recruitState = kRecruitIdle;
    if (actor == nullptr) {
        return;
    }
    const PersonaDefinition* found = CrewPersona(m_world, *actor);
    if (found == nullptr) {
        return;
    }
    const PersonaDefinition& persona = *found;
    Persistent& campaign = m_world.GetContext()->GetCampaign();
    // Widened to 64 bits before the sign is turned, so the negation cannot overflow whatever the
    // 32-bit cost is.
    campaign.AddMoney(-int64_t{persona.m_recruitCost});
    SendToStation(*actor);
    // Goes by definition name, as the crew list does, so AddToCrew looks the actor up again by
    // that name instead of being handed this one.
    AddToCrew(actor->GetActorDefinition().GetName().c_str(), true, false);
    if (!persona.m_recruitAchievementCounter.empty()) {
        AchievementTracker::UpdateCounter(persona.m_recruitAchievementCounter.c_str(), 1, false, true);
    }
    if (CrewIsRoaming(m_world)) {
        SaveGameEvent.Emit(1);
    }
}

// --- Crew membership ---

Actor* CrewSimulator::AddToCrew(std::string_view name, bool keepNew, bool withoutPersona)
{
    (void)keepNew; // ids enter the lists' id histories when issued: nothing is left to mark as seen
    // An unknown persona or definition returns null before anything is changed. The later null,
    // for a name without an actor in the world, is different: by then the name is on the crew list
    // and has a loadout. A null result therefore does not mean that the character is not a member.
    if (CrewFindPersona(name) == nullptr && !withoutPersona) {
        return nullptr;
    }
    const ActorDefinition* definition = ActorDefinition::GetTable().Find(std::string(name));
    if (definition == nullptr) {
        return nullptr;
    }
    Inventory& inventory = m_world.GetContext()->GetCampaign().GetInventory();
    const std::string crewName(name);
    // Must be read before GetOrAddId, after which the name is on the list in any case. It decides
    // which way the hat goes: a new member's definition hat is written into the loadout, while for
    // an existing member the loadout's hat is put on the actor.
    const bool wasCrew = inventory.GetCrewList().ContainsName(crewName);
    inventory.GetCrewList().GetOrAddId(crewName);
    Loadout& loadout = inventory.GetOrAddLoadout(crewName);
    if (!wasCrew && !definition->m_hat.empty()) {
        loadout.m_hatId = inventory.GetHatList().GetOrAddId(definition->m_hat.c_str());
        inventory.UpdateHatCounters();
    }
    ActorSimulator& actors = m_simulator.GetActorSimulator();
    Actor* actor = actors.FindActorByDefinitionName(name);
    if (actor == nullptr) {
        return nullptr;
    }
    actor->m_faction = InternString(m_world.GetPlayerFaction());
    actor->m_crewFlag = true;
    m_simulator.GetEntitySimulator().AddCrewMember(actor->m_id);
    if (wasCrew) {
        actors.SetHat(*actor, inventory.GetHatList().GetName(loadout.m_hatId));
    }
    actors.RefreshActorStats(*actor);
    return actor;
}

void CrewSimulator::AddToParty(std::string_view name)
{
    AddToCrew(name, false, false);
    Inventory& inventory = m_world.GetContext()->GetCampaign().GetInventory();
    // The result of AddToCrew is no guide here, since it is also null for a member without an
    // actor. The id is looked up instead; 0 means the name did not get onto the crew list, and the
    // party stays as it was.
    const int32_t crewId = inventory.GetCrewList().FindId(std::string(name));
    if (crewId != 0) {
        inventory.GetParty().push_back(crewId);
    }
}

Actor* CrewSimulator::SpawnCrewMember(std::string_view name)
{
    if (CrewFindPersona(name) == nullptr || ActorDefinition::GetTable().Find(std::string(name)) == nullptr) {
        return nullptr;
    }
    // An actor of this definition already in the world is taken into the crew where it stands, so
    // no second one is spawned.
    if (m_simulator.GetActorSimulator().FindActorByDefinitionName(name) != nullptr) {
        return AddToCrew(name, false, false);
    }
    fpVector2 position;
    // With a ship the member appears on her free station, or on the start tile if there is none.
    // Without a ship the start position is used, and the origin replaces one that is not finite.
    if (m_world.FindTileMap(m_world.GetRosterRecord().m_playerShipId) != nullptr) {
        position = TileFloorCentre(GetStationTile(name, nullptr, false));
    } else {
        position = m_simulator.GetStartPosition();
        if (!std::isfinite(position.x) || !std::isfinite(position.y)) {
            position = fpVector2();
        }
    }
    if (m_simulator.GetEntitySimulator().SpawnActor(name, position, false) == nullptr) {
        return nullptr;
    }
    // Has to follow the spawn: AddToCrew finds the actor by name to give it the faction, the crew
    // flag, its roster entry and the loadout's hat.
    return AddToCrew(name, false, false);
}

void CrewSimulator::SpawnMissingCrew()
{
    const std::string captain = Constants::GetDefault().m_captain.c_str();
    // Copied: spawning adds to the crew list.
    const std::vector<ItemList::Entry> names =
        m_world.GetContext()->GetCampaign().GetInventory().GetCrewList().GetEntries();
    for (const ItemList::Entry& entry : names) {
        // The captain is left out by name. The others are spawned if they have no roster actor, or
        // one that is already being removed.
        if (entry.m_name != captain && !IsCrewActorInWorld(entry.m_name)) {
            SpawnCrewMember(entry.m_name);
        }
    }
}

void CrewSimulator::SpawnCrewAtStations()
{
    const TileMap* ship = m_world.FindTileMap(m_world.GetRosterRecord().m_playerShipId);
    if (ship == nullptr) {
        return;
    }
    const std::string captain = Constants::GetDefault().m_captain.c_str();
    const std::vector<ItemList::Entry> names =
        m_world.GetContext()->GetCampaign().GetInventory().GetCrewList().GetEntries();
    for (const ItemList::Entry& entry : names) {
        if (entry.m_name == captain || IsCrewActorInWorld(entry.m_name)) {
            continue;
        }
        const PersonaDefinition* persona = CrewFindPersona(entry.m_name);
        if (persona == nullptr) {
            return;
        }
        // A marker counts as a station if it is not flagged as used and bears the persona's
        // station name, the same test GetStationTile applies.
        const bool hasStation = std::any_of(ship->m_markers.begin(), ship->m_markers.end(), [&](const auto& marker) {
            return !marker.m_used && marker.m_name == persona->m_station.c_str();
        });
        if (!hasStation) {
            return;
        }
        // The spawn avoids occupied stations and may end on the start tile, while the walk ignores
        // occupancy. A member whose station is taken therefore appears at the start and heads for
        // the station from there.
        if (Actor* actor = SpawnCrewMember(entry.m_name)) {
            WalkToStation(*actor);
        }
    }
}

// --- Queries ---

std::vector<Actor*> CrewSimulator::GetCrewActors() const
{
    // Follows the order of the roster ids. Ids whose actor is gone and actors with a removal under
    // way are left out, so the result can be shorter than the roster.
    std::vector<Actor*> actors;
    for (uint32_t id : m_world.GetRosterRecord().m_crew) {
        Actor* actor = m_world.FindActor(id);
        if (actor != nullptr && actor->GetRemovalState() == 0) {
            actors.push_back(actor);
        }
    }
    return actors;
}

bool CrewSimulator::AnyCrewActor() const { return !GetCrewActors().empty(); }

// Works from the names on the crew list, not from the party ids that AddToParty stores. Names
// without an actor in the world are left out.
std::vector<Actor*> CrewSimulator::GetPartyActors() const
{
    std::vector<Actor*> actors;
    const ItemList& names = m_world.GetContext()->GetCampaign().GetInventory().GetCrewList();
    for (const ItemList::Entry& entry : names.GetEntries()) {
        if (Actor* actor = m_simulator.GetActorSimulator().FindActorByDefinitionName(entry.m_name)) {
            actors.push_back(actor);
        }
    }
    return actors;
}

bool CrewSimulator::IsCrewMember(std::string_view name) const
{
    return m_world.GetContext()->GetCampaign().GetInventory().GetCrewList().ContainsName(std::string(name));
}

bool CrewSimulator::IsCrewActorInWorld(std::string_view name) const
{
    // Both records must agree: the name on the campaign's crew list and a live actor among the
    // roster ids. A listed member who has not been spawned yields false, which is what the
    // spawning methods look for.
    if (!IsCrewMember(name)) {
        return false;
    }
    const std::vector<Actor*> actors = GetCrewActors();
    return std::any_of(actors.begin(), actors.end(), [name](const Actor* actor) {
        return std::string_view(actor->GetActorDefinition().GetName().c_str()) == name;
    });
}

bool CrewSimulator::IsAboardPlayerShip(const Entity& entity) const
{
    const TileMap* ship = m_world.FindTileMap(m_world.GetRosterRecord().m_playerShipId);
    if (ship == nullptr) {
        return true;
    }
    // Judged by the column alone: with the start tile at x = 10, an entity at x = 8 or more is
    // aboard and one at x = 7 is not. The row plays no part, and without a player ship everything
    // counts as aboard.
    return entity.GetTile().x >= CrewStandTile(m_simulator.GetStartPosition()).x - 2;
}

// --- Placement ---

iVector2 CrewSimulator::GetStationTile(std::string_view name, const Actor* actor, bool ignoreOccupied) const
{
    // Takes the first suitable marker in the map's order, so when two share the station name and
    // the first is occupied, the second is returned. Without a ship, a persona, a station name or
    // a suitable marker the answer is the start tile, so callers get a tile in each case.
    const TileMap* ship = m_world.FindTileMap(m_world.GetRosterRecord().m_playerShipId);
    const iVector2 startTile = CrewStandTile(m_simulator.GetStartPosition());
    const PersonaDefinition* persona = CrewFindPersona(name);
    if (ship == nullptr || persona == nullptr || persona->m_station.empty()) {
        return startTile;
    }
    for (const TileMapMarker& marker : ship->m_markers) {
        // Markers flagged as used are passed over here; FindShipPosition is the one that prefers
        // them.
        if (marker.m_used || marker.m_name != persona->m_station.c_str()) {
            continue;
        }
        if (!ignoreOccupied && m_simulator.GetActorSimulator().FindActorAtTile(marker.m_tile, actor, false) != nullptr) {
            continue;
        }
        return marker.m_tile;
    }
    return startTile;
}

iVector2 CrewSimulator::GetStationTile(std::string_view name) const { return GetStationTile(name, nullptr, false); }

void CrewSimulator::SendToStation(Actor& actor)
{
    const iVector2 tile = GetStationTile(actor.GetActorDefinition().GetName().c_str(), &actor, false);
    m_simulator.GetActorSimulator().MoveActorTo(actor, tile, false);
}

void CrewSimulator::WalkToStation(Actor& actor)
{
    // Occupied stations are accepted, unlike in SendToStation: the target is the first marker of
    // the station even if somebody stands on it.
    const iVector2 tile = GetStationTile(actor.GetActorDefinition().GetName().c_str(), &actor, true);
    m_simulator.GetActorSimulator().MoveActorTo(actor, tile, true);
}

void CrewSimulator::ReturnCrewToStations()
{
    for (Actor* actor : GetCrewActors()) {
        // Each station is looked up after the previous member has been set down, so occupancy is
        // judged against the crew as already placed. Collecting the tiles first could give two
        // members the same one.
        const iVector2 tile = GetStationTile(actor->GetActorDefinition().GetName().c_str(), actor, false);
        m_simulator.GetActorSimulator().GetMovement().PlaceActor(*actor, actor->GetTilePosition(tile));
    }
}

void CrewSimulator::PlaceCrewAtMarkers()
{
    // The markers of all boarded maps form one list, whatever their name or flag, and roster
    // members take them in turn. With three markers and five actors, the first three are placed
    // and the other two are logged. An id without an actor uses up no marker.
    std::vector<iVector2> tiles;
    for (const TileMap* map : CrewBoardedMaps(m_world)) {
        for (const TileMapMarker& marker : map->m_markers) {
            tiles.push_back(marker.m_tile);
        }
    }
    size_t index = 0;
    for (uint32_t id : m_world.GetRosterRecord().m_crew) {
        Actor* actor = m_world.FindActor(id);
        if (actor == nullptr) {
            continue;
        }
        if (index >= tiles.size()) {
            // Too few positions on the boarded ship: the rest stay where they stand.
            std::ostringstream message;
            message << "Crew actor '" << actor->GetActorDefinition().GetName().c_str()
                    << "' has no crew position on the boarded ship (" << tiles.size()
                    << " positions); it stays where it stands";
            LogMessage(0, LogHandler::LevelType(3), message, __FILE__, __LINE__, "", "CrewSimulator");
            ++index;
            continue;
        }
        actor->m_crewFlag = true;
        m_simulator.GetActorSimulator().GetMovement().PlaceActor(*actor, TileFloorCentre(tiles[index]));
        ++index;
    }
}

// The tile that PlaceCrewAtMarkers hands out first: the first marker of the oldest boarded map
// that has one, or (0, 0) if none has.
iVector2 CrewSimulator::FirstCrewMarkerTile() const
{
    for (const TileMap* map : CrewBoardedMaps(m_world)) {
        if (!map->m_markers.empty()) {
            return map->m_markers.front().m_tile;
        }
    }
    return {0, 0};
}

void CrewSimulator::SendCrewToShipPositions()
{
    for (uint32_t id : m_world.GetRosterRecord().m_crew) {
        if (Actor* actor = m_world.FindActor(id)) {
            actor->m_crewFlag = true;
            m_simulator.GetActorSimulator().MoveActorTo(*actor, FindShipPosition(*actor), false);
        }
    }
}

iVector2 CrewSimulator::FindShipPosition(const Actor& actor) const
{
    TileMap* ship = m_world.FindTileMap(m_world.GetRosterRecord().m_playerShipId);
    const iVector2 startTile = CrewStandTile(m_simulator.GetStartPosition());
    if (ship == nullptr) {
        return startTile;
    }
    // A tile must be empty and also have a node on the ship's map; a marker without a node is
    // passed over.
    auto isFree = [&](const iVector2& tile) {
        return m_simulator.GetActorSimulator().FindActorAtTile(tile, nullptr, false) == nullptr &&
               ship->GetNodeAt(tile) != nullptr;
    };
    const std::string_view name = actor.GetActorDefinition().GetName().c_str();
    std::vector<const TileMapMarker*> openSlots;
    for (const TileMapMarker& marker : ship->m_markers) {
        if (!marker.m_used) {
            continue;
        }
        if (marker.m_name.empty()) {
            // Unnamed slots are put aside during this pass and tried after it, so a marker bearing
            // the actor's own name wins even when it comes later in the list.
            openSlots.push_back(&marker);
        } else if (marker.m_name == name && isFree(marker.m_tile)) {
            return marker.m_tile;
        }
    }
    for (const TileMapMarker* marker : openSlots) {
        if (isFree(marker->m_tile)) {
            return marker->m_tile;
        }
    }
    // The used unnamed markers have just failed, so this pass in effect offers the unnamed ones
    // that are not flagged as used, before falling back to the start tile.
    for (const TileMapMarker& marker : ship->m_markers) {
        if (marker.m_name.empty() && isFree(marker.m_tile)) {
            return marker.m_tile;
        }
    }
    return startTile;
}

void CrewSimulator::SendCrewToBoardingPositions()
{
    // Markers and markerMaps run in parallel: entry i of one belongs to entry i of the other,
    // since a tile must be tested on its own map. The pointers reach into the maps' marker lists,
    // which must not change during this call.
    std::vector<const TileMapMarker*> markers;
    std::vector<TileMap*> maps = CrewBoardedMaps(m_world);
    std::vector<TileMap*> markerMaps;
    for (TileMap* map : maps) {
        for (const TileMapMarker& marker : map->m_markers) {
            markers.push_back(&marker);
            markerMaps.push_back(map);
        }
    }
    std::vector<size_t> order(markers.size());
    for (size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    auto priority = [&](size_t i) { return static_cast<int32_t>(markers[i]->m_value); };
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return priority(a) < priority(b); });
    // Equal priorities are offered in an order of their own, not the game's seeded one.
    for (size_t first = 0; first < order.size();) {
        size_t last = first;
        while (last < order.size() && priority(order[last]) == priority(order[first])) {
            ++last;
        }
        std::shuffle(order.begin() + static_cast<std::ptrdiff_t>(first), order.begin() + static_cast<std::ptrdiff_t>(last),
                     m_boardingShuffle);
        first = last;
    }
    ActorSimulator& actors = m_simulator.GetActorSimulator();
    // Every marker in the order offered, highest priority first: where a member finds no
    // marker she stands beside one, since the player's ship leaves with whoever is aboard.
    std::vector<size_t> byPriority(order.rbegin(), order.rend());
    std::vector<iVector2> claimed;
    // The claimed tiles cover what was handed out during this call, so no two members are sent to
    // the same tile even if the first has not arrived there yet.
    auto isOpen = [&](TileMap& map, const iVector2& tile) {
        return map.GetNodeAt(tile) != nullptr && actors.FindActorAtTile(tile, nullptr, false) == nullptr &&
               std::find(claimed.begin(), claimed.end(), tile) == claimed.end();
    };
    for (uint32_t id : m_world.GetRosterRecord().m_crew) {
        Actor* actor = m_world.FindActor(id);
        if (actor == nullptr) {
            continue;
        }
        actor->m_crewFlag = true;
        bool boarding = false;
        // The order is ascending, so walking it from the back offers the highest priority first. A
        // marker leaves the list once a member is sent to it; one that is blocked or that this
        // member cannot be moved to stays for the next.
        for (size_t k = order.size(); k-- > 0;) {
            const size_t i = order[k];
            const iVector2 tile = markers[i]->m_tile;
            if (!isOpen(*markerMaps[i], tile)) {
                continue;
            }
            if (actors.MoveActorTo(*actor, tile, false)) {
                order.erase(order.begin() + static_cast<std::ptrdiff_t>(k));
                claimed.push_back(tile);
                boarding = true;
                break;
            }
        }
        // Widens the search one step at a time over all markers, including those already taken,
        // which is why byPriority was copied before any were erased. For a marker at (10, 5) it
        // tries (11, 5) and (9, 5), then the other markers' neighbours, then (12, 5) and (8, 5),
        // up to four tiles away. A member who finds nothing gets no order and stays put.
        for (int32_t step = 1; !boarding && step <= kBoardingSideReach; ++step) {
            for (size_t i : byPriority) {
                for (const int32_t dx : {step, -step}) {
                    const iVector2 tile(markers[i]->m_tile.x + dx, markers[i]->m_tile.y);
                    if (isOpen(*markerMaps[i], tile) && actors.MoveActorTo(*actor, tile, false)) {
                        claimed.push_back(tile);
                        boarding = true;
                        break;
                    }
                }
                if (boarding) {
                    break;
                }
            }
        }
    }
}

void CrewSimulator::ReplaceAbsentCrew()
{
    const Persistent& campaign = m_world.GetContext()->GetCampaign();
    const Inventory& inventory = campaign.GetInventory();
    const std::vector<int32_t>& party = inventory.GetParty();
    // The prepared mission crew goes too: it is the party filled up from the roster, and
    // without it a crew nobody chose (a new campaign's) would all be replaced, the captain
    // with them.
    const std::vector<std::string>& mission = campaign.GetMissionCrew();
    EntitySimulator& entities = m_simulator.GetEntitySimulator();
    // Gathered first and replaced afterwards, because spawning and removing would alter the
    // registry while it is being walked.
    std::vector<Actor*> absent;
    for (const auto& [id, entity] : m_world.GetRegistry().GetActorView()) {
        Actor& actor = static_cast<Actor&>(*entity);
        if (std::string_view(actor.m_faction.c_str()) != m_world.GetPlayerFaction()) {
            continue;
        }
        const std::string name = actor.GetActorDefinition().GetName().c_str();
        const int32_t crewId = inventory.GetCrewList().FindId(name);
        // An id of 0 means the actor shares the player's faction but is not on the crew list; such
        // actors are left alone.
        if (crewId != 0 && std::find(party.begin(), party.end(), crewId) == party.end() &&
            std::find(mission.begin(), mission.end(), name) == mission.end()) {
            absent.push_back(&actor);
        }
    }
    // Sorted: the registry's order is not the spawn order.
    std::sort(absent.begin(), absent.end(), [](const Actor* a, const Actor* b) { return a->m_id < b->m_id; });
    for (Actor* actor : absent) {
        // The dummy takes the actor's position, so it is spawned before the actor is removed.
        entities.SpawnGameObject(actor->m_physics.m_position, "crew_dummy", true);
        entities.RemoveEntity(*actor, EntitySimulator::kRemoveSilent);
    }
    // Carried out once for the whole group, and before the asset event is emitted.
    entities.FlushRemovals();
    FlushAssetsEvent.Emit();
}

} // namespace zov
