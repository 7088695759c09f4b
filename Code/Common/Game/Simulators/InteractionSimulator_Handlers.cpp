/*
 * Does the work behind each interaction function once Interact has picked the handler. Most
 * handlers answer in two ways: as a question, telling whether the use would go through, or as a
 * performed use, which changes doors, actors, loot and quests through the other simulators.
 * Picked-up loot is only noted in the collected list here; LootSimulator turns that list into
 * goods when the rewards are rolled. A purchase takes two steps: HandleShop opens the buy menu and
 * returns, and OnBuyConfirmed takes the money later, finding the object again by its id.
 */
#include "InteractionSimulator.h"

#include "AchievementTracker.h"
#include "Action.h"
#include "ActionDefinition.h"
#include "Actor.h"
#include "ActorAISimulator.h"
#include "ActorDefinition.h"
#include "ActorSimulator.h"
#include "CollisionTypes.h"
#include "Constants.h"
#include "Door.h"
#include "EntitySimulator.h"
#include "GameContext.h"
#include "GameObjectDefinition.h"
#include "HatDefinition.h"
#include "IUserInterface.h"
#include "ItemDefinition.h"
#include "LocalizationHandler.h"
#include "LocalizedFormat.h"
#include "Loot.h"
#include "LootTableEntry.h"
#include "PassiveAbilitySimulator.h"
#include "Persistent.h"
#include "PhysicsSimulator.h"
#include "PopupQueue.h"
#include "QuestDefinition.h"
#include "QuestSimulator.h"
#include "QuestState.h"
#include "SaveGameEvent.h"
#include "ShopSimulator.h"
#include "Simulator.h"
#include "TileMapSimulator.h"
#include "WorldState.h"
#include "WorldTextSimulator.h"

#include <algorithm>

namespace zov {

namespace {

// Goes into m_turnEndLinger of the actor picking up plain loot; a hat pickup takes its value from
// Constants instead.
constexpr float kLootPickupLinger = 0.5f;

// Scratch of the door handler's area query, reused (cleared, never freed); main thread.
std::vector<Entity*> s_doorAreaQuery;

// Borrowed pointer, null without a context or a campaign. It is fetched anew in each call, also in
// OnBuyConfirmed, instead of being kept while a menu is open.
Persistent* HandlersCampaign(const WorldState& world)
{
    const GameContext* context = world.GetContext();
    return context != nullptr ? context->GetCampaignPointer().get() : nullptr;
}

// -1 marks loot that is no master loot: RollRewards takes the master loot path only for indices of
// 0 and up.
int32_t HandlersMasterLootIndex(const GameObject& object)
{
    return object.m_properties.GetInt("MasterLootIndex", -1);
}

// A deactivation counts as not performing, so handlers built on this answer it just as they answer
// a query.
bool HandlersPerforming(bool activate, bool queryOnly)
{
    return activate && !queryOnly;
}

} // namespace

bool InteractionSimulator::HandleGeneric(GameObject& /*object*/, uint32_t /*actorId*/, bool /*activate*/,
                                         bool /*queryOnly*/)
{
    return true;
}

bool InteractionSimulator::HandleCover(GameObject& /*object*/, uint32_t /*actorId*/, bool /*activate*/,
                                       bool /*queryOnly*/)
{
    return true;
}

// Never refuses. The quests hear only of a performed activation, not of a query or a deactivation.
bool InteractionSimulator::HandleButton(GameObject& object, uint32_t /*actorId*/, bool activate, bool queryOnly)
{
    if (HandlersPerforming(activate, queryOnly)) {
        m_simulator.GetQuestSimulator().OnObjectActivated(object.m_id);
    }
    return true;
}

// A query says yes only for an enabled door that is not yet active and has no actor in its tile.
// The performing path does not repeat these tests for the door itself, only for the other doors it
// opens along.
bool InteractionSimulator::HandleDoor(GameObject& object, uint32_t actorId, bool activate, bool queryOnly)
{
    // Guards the static_cast below: only definitions of the door type are treated as Door.
    if (object.GetDefinition().m_specialType != GameObjectType::Door) {
        return false;
    }
    Door& door = static_cast<Door&>(object);
    PhysicsSimulator& physics = m_simulator.GetPhysicsSimulator();
    if (!HandlersPerforming(activate, queryOnly)) {
        return !door.m_activation.active && door.m_activation.enabled &&
               !physics.IsEntityInTile(door.GetTile(), CollisionType::kActor);
    }

    if (door.GetDefinition().m_interactable.m_inLadders) {
        // The other doors of this door's area open with it.
        TileMapSimulator& tileMaps = m_simulator.GetTileMapSimulator();
        if (const GraphNode* node = tileMaps.GetNodeOf(door)) {
            std::vector<Entity*> found;
            // Swapping borrows the scratch vector's storage, so its capacity survives from call to
            // call while the query fills a local vector. It is handed back before Interact is
            // called, which can enter this handler again.
            found.swap(s_doorAreaQuery);
            found.clear();
            physics.GetEntitiesInRect(tileMaps.GetAreaBounds(*node), CollisionType::kInteraction, found);
            // Ids, not pointers, are kept, because opening one door runs other code before the
            // next is reached; FindDoor then skips a door that no longer exists.
            std::vector<uint32_t> others;
            for (const Entity* entity : found) {
                // The entity type has to be tested before the cast to GameObject. The used door is
                // left out because it is opened after the loop in any case.
                if (entity->m_id != door.m_id && entity->GetType() == EntityType::GameObject &&
                    static_cast<const GameObject*>(entity)->GetDefinition().m_specialType == GameObjectType::Door) {
                    others.push_back(entity->m_id);
                }
            }
            s_doorAreaQuery.swap(found);
            for (const uint32_t id : others) {
                Door* other = m_world.FindDoor(id);
                // An unforced query, so a neighbour that is already active, disabled or has an
                // actor in its tile stays as it is. The door is then opened directly: a performing
                // Interact would bring it back into this handler and search the area again.
                if (other != nullptr && Interact(actorId, id, InteractionType::kUse, true, true, false)) {
                    SetDoorOpen(*other, true, false, true);
                }
            }
        }
    }
    SetDoorOpen(door, true, false, true);
    const Actor* current = m_world.GetCurrentActor();
    // Only the current actor's own use resets the cursor; a door opened by another actor leaves it
    // alone.
    if (current != nullptr && current->m_id == actorId) {
        m_world.m_tacticsCamera.m_cursor.Reset();
    }
    return true;
}

// The activate flag plays no part: every call that is not a query releases the turret and lets it
// aim.
bool InteractionSimulator::HandleTurret(GameObject& object, uint32_t /*actorId*/, bool /*activate*/, bool queryOnly)
{
    // Guards the cast to Actor below, since a game object of another subkind has no actions to
    // release.
    if (object.GetSubkind() != GameObject::kSubkindActor) {
        return false;
    }
    if (queryOnly) {
        return true;
    }
    Actor& turret = static_cast<Actor&>(object);
    turret.m_blockAlert = false;
    // Empty handles are skipped, and only the first action named "attack" is released.
    for (const ActionHandle& action : turret.m_actions) {
        if (action && std::string_view(action->GetDefinition().GetName().c_str()) == "attack") {
            action->m_suppressed = false;
            break;
        }
    }
    m_simulator.GetActorSimulator().GetAI().AimAtTarget(turret);
    return true;
}

// Works only while roaming. A use that is turned down by a quest or by docking still returns true:
// the actor speaks the reason and the map stays closed.
bool InteractionSimulator::HandleConsoleMap(GameObject& object, uint32_t actorId, bool activate, bool queryOnly)
{
    GameContext* context = m_world.GetContext();
    if (context == nullptr || context->GetState() != GameState::Roaming) {
        return false;
    }
    if (!HandlersPerforming(activate, queryOnly)) {
        return true;
    }
    const char* refusal = nullptr;
    if (Persistent* campaign = HandlersCampaign(m_world)) {
        // The first blocking quest settles the refusal, and the docking test runs only when no
        // quest blocks, so one reason at most is shown.
        for (const QuestState::StatePtr& quest : campaign->GetQuestState().GetAvailableQuests()) {
            if (quest->m_presentationState != 2 && QuestState::GetDefinition(*quest).m_blocksSpaceMap) {
                refusal = "interact_failed_talk_to_tinker";
                break;
            }
        }
    }
    if (refusal == nullptr && m_world.GetEncounterRecord().m_encounterState == EncounterState::Pending) {
        refusal = "interact_failed_wait_docking";
    }
    if (refusal == nullptr) {
        // The quests hear of the console only on this path, when the map really opens.
        m_simulator.GetTileMapSimulator().UndockShips(false);
        m_simulator.GetQuestSimulator().OnObjectActivated(object.m_id);
        context->OpenSpaceMap();
        return true;
    }
    // Without an actor, as with actorId 0, there is nobody to speak and the refusal stays silent.
    if (Actor* actor = m_world.FindActor(actorId)) {
        const std::string text = LocalizationHandler::GetTextOrKey(refusal);
        m_simulator.GetWorldTextSimulator().ShowAboveEntity(*actor, "speak_important", text);
    }
    return true;
}

// Grants nothing yet: the loot's name and master loot index join the collected list, and
// RollRewards turns them into goods later. The object is removed last because its id, definition
// and properties are read before.
bool InteractionSimulator::HandleLoot(GameObject& object, uint32_t actorId, bool activate, bool queryOnly)
{
    if (!HandlersPerforming(activate, queryOnly)) {
        return true;
    }
    m_simulator.GetQuestSimulator().OnLootCollected(object.m_id, actorId);
    m_simulator.GetLootSimulator().AddCollected(
        {object.GetDefinition().m_lootDefinition.c_str(), HandlersMasterLootIndex(object)});
    if (Actor* actor = m_world.FindActor(actorId)) {
        actor->m_turnEndLinger = kLootPickupLinger;
        m_simulator.GetPassiveAbilitySimulator().OnLootCollected(*actor);
    }
    m_simulator.GetEntitySimulator().RemoveEntity(object, EntitySimulator::kRemoveDestroy);
    return true;
}

bool InteractionSimulator::HandleLootHat(GameObject& object, uint32_t actorId, bool activate, bool queryOnly)
{
    if (object.GetDefinition().m_specialType != GameObjectType::Loot || !activate) {
        return false;
    }
    // A hat goes on someone's head: without a wearer nothing is picked up, even when forced.
    Actor* wearer = m_world.FindActor(actorId);
    if (wearer == nullptr) {
        return false;
    }
    // A reference into the object, so the object may be removed only after the last use of the
    // name.
    const std::string& hat = static_cast<const Loot&>(object).m_content;
    const Persistent* campaign = HandlersCampaign(m_world);
    const bool owned = campaign != nullptr && campaign->GetInventory().GetHatList().ContainsName(hat);
    const std::vector<CollectedLoot>& loot = m_world.GetLootRecord().m_collectedLoot;
    const bool collected =
        std::any_of(loot.begin(), loot.end(), [&hat](const CollectedLoot& entry) { return entry.m_name == hat; });
    // Known means in the inventory or already collected. Known and bareheaded: the hat is put on
    // but not collected again. New and wearing one: collected, not put on. New and bareheaded:
    // both. Known and wearing one: refused, and the hat stays where it is.
    const bool known = owned || collected;
    const bool wearsHat = !wearer->m_hat.empty();
    const bool blocked = known && wearsHat;
    if (queryOnly || blocked) {
        return !blocked;
    }
    if (!known) {
        m_simulator.GetLootSimulator().AddCollected({hat, HandlersMasterLootIndex(object)});
    }
    if (!wearsHat) {
        m_simulator.GetActorSimulator().SetHat(*wearer, hat);
        wearer->m_turnEndLinger = Constants::GetDefault().m_hatPickupCameraLingerTime;
        // Read before the flag is cleared below: the achievement is for putting on a hat after
        // losing one.
        if (wearer->m_hatKnockedOff) {
            UnlockAchievement("ach_hat_off_hat_on");
        }
        // A newly collected hat enters the inventory only with the rewards, and RollRewards saves
        // the crew's hats after granting them; an owned hat can be saved at once.
        if (owned) {
            m_simulator.GetActorSimulator().SaveCrewHats();
        }
        wearer->m_hatKnockedOff = false;
    }
    m_simulator.GetEntitySimulator().RemoveEntity(object, EntitySimulator::kRemoveDestroy);
    return true;
}

// A performed use only opens the buy menu, so true means the menu was opened, not that anything
// was bought.
bool InteractionSimulator::HandleShop(GameObject& object, uint32_t /*actorId*/, bool activate, bool queryOnly)
{
    const LootTableEntry& item = m_simulator.GetShopSimulator().GetShopItem(object, true);
    if (item.m_item == nullptr || object.m_fading) {
        return false;
    }
    if (!HandlersPerforming(activate, queryOnly)) {
        return true;
    }
    Persistent* campaign = HandlersCampaign(m_world);
    if (campaign == nullptr) {
        return false;
    }
    const ItemDefinition& definition = *item.m_item;
    const ItemLoot& terms = definition.GetLoot();
    const int32_t money = campaign->GetMoney();
    const int32_t reputation = campaign->GetReputationTotal();
    const ItemList& items = campaign->GetInventory().GetItemList();
    // Hats go to their own list and loot is unpacked by LootSimulator, so neither needs a free
    // item slot. With 20 of 20 slots taken a weapon reports a full inventory and a hat does not.
    const bool room = static_cast<int32_t>(items.GetEntries().size()) < items.GetCapacity() || item.m_loot != nullptr ||
                      item.m_hat != nullptr;

    ShopSimulator::BuyTerms offer;
    offer.free = terms.m_cost == 0 && reputation >= terms.m_reputation;
    offer.showReputation = reputation < terms.m_reputation;
    offer.reputation = reputation;
    offer.requiredReputation = terms.m_reputation;
    offer.cost = terms.m_cost;
    offer.money = money;
    const std::string confirm = ShopSimulator::GetConfirmText(offer);

    const char* status = nullptr;
    // The first reason that applies wins: quest, reputation, money, room. With reputation 1 of 3
    // and 200 money for a price of 300, the text names the reputation.
    if (!terms.m_questRequired.empty() && !campaign->GetQuestState().IsCompleted(terms.m_questRequired.c_str())) {
        status = "statusbar_item_need_quest";
    } else if (reputation < terms.m_reputation) {
        status = "statusbar_item_too_low_rep";
    } else if (money < terms.m_cost) {
        status = "statusbar_item_too_expensive";
    } else if (!room) {
        status = "statusbar_inventory_full";
    }
    const std::string statusText = status != nullptr ? LocalizationHandler::GetTextOrKey(status) : std::string();

    // Stays set while the menu is open; OnBuyConfirmed sets it back to 0 before anything else,
    // whether the player agreed or not.
    m_world.m_blockingRequests.Set(0, 2);
    // Looks at the price alone, while offer.free also asks for enough reputation; this one only
    // chooses between the "get" and "buy" titles.
    const bool free = terms.m_cost == 0;
    const std::string itemName = LocalizationHandler::GetTextOrKey(definition.GetLocalizedNameId());
    const std::string title =
        (LocalizedFormat(InternString(free ? "popup_confirm_get_title" : "popup_confirm_buy_title")) % itemName).Str();
    // The callback keeps the id and the price by value, as the object may be gone when the menu
    // closes; the price charged is the one shown.
    const uint32_t objectId = object.m_id;
    const int32_t price = terms.m_cost;
    m_simulator.GetUserInterface().OpenBuyMenu(
        definition.GetName().c_str(), free ? "popup_confirm_get_generic_title" : "popup_confirm_buy_generic_title",
        title, confirm, statusText,
        [this, objectId, price](bool confirmed) { OnBuyConfirmed(confirmed, objectId, price); });
    return true;
}

void InteractionSimulator::OnBuyConfirmed(bool confirmed, uint32_t objectId, int32_t price)
{
    m_world.m_blockingRequests.Set(0, 0);
    GameObject* object = m_world.FindGameObject(objectId);
    Persistent* campaign = HandlersCampaign(m_world);
    if (!confirmed || object == nullptr || campaign == nullptr) {
        return;
    }
    // Money is checked again because it may have changed while the menu was open.
    if (campaign->GetMoney() >= price) {
        // Widened before the sign is turned, so the negation cannot overflow.
        campaign->AddMoney(-int64_t{price});
        m_simulator.GetShopSimulator().Purchase(*object);
        // Comes after the payment and the purchase, so a save made on this event holds both.
        SaveGameEvent.Emit(1);
        return;
    }
    ShowOkPopup(LocalizationHandler::GetTextOrKey("popup_cannot_afford_title"),
                LocalizationHandler::GetTextOrKey("popup_cannot_afford_money_text"), -1.0f);
}

} // namespace zov
