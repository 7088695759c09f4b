/*
 * Turns the loot collected in an encounter into goods and shows them in the loot menu. The world's
 * collected list fills up through AddCollected; RollRewards then resolves each entry, grants it
 * through GiveItem and builds a tree of records for the menu. GiveItemAtDepth and RollContent call
 * each other to unpack nested containers, drawing from the campaign's loot decks. Master loot is
 * granted once per location: its index is marked in m_boughtShopEntries. When the menu closes,
 * OnLootMenuClosed passes through the over-limit screen if needed and then runs the caller's
 * callback.
 */
#include "LootSimulator.h"

#include "ActorSimulator.h"
#include "AchievementTracker.h"
#include "DebugToggles.h"
#include "DifficultyDefinition.h"
#include "EncounterDefinition.h"
#include "GameContext.h"
#include "GameObject.h"
#include "GameObjectDefinition.h"
#include "HatDefinition.h"
#include "IUserInterface.h"
#include "LocalizationHandler.h"
#include "LocalizedFormat.h"
#include "LogHandler.h"
#include "LootTableEntry.h"
#include "LootTableLookup.h"
#include "MenuDefinition.h"
#include "Persistent.h"
#include "PersonaDefinition.h"
#include "Random.h"
#include "RareHatDefinition.h"
#include "Simulator.h"
#include "TreasureDefinition.h"
#include "UtilityDefinition.h"
#include "WeaponDefinition.h"
#include "WorldState.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace zov {

namespace {

constexpr int kLootLogChannel = 0;
constexpr int kLootLogWarning = 3;
constexpr int32_t kLootDebugRewardEntries = 5;
// The number of copies up to which ServeItemsRequest fills each utility, counting those already
// owned.
constexpr int32_t kLootDebugUtilityCopies = 2;

// Names no deck draw may hand out during the current reward roll: master loot that this
// roll grants by index. Rebuilt by every roll; the shop's grants read what is left.
DeckExclusions& LootExclusions()
{
    static DeckExclusions exclusions;
    return exclusions;
}

// Borrowed pointers to the toggles. Update clears reward and items when it serves them, while
// disableItemLimit is only read and stays as set.
struct LootDebugFlags
{
    std::atomic<bool>* reward = nullptr;
    std::atomic<bool>* items = nullptr;
    std::atomic<bool>* disableItemLimit = nullptr;
};

// The toggles are declared on the first call, which the constructor makes, so they exist before
// the first Update.
LootDebugFlags& LootDebug()
{
    static LootDebugFlags flags{&DeclareDebugToggle("reward"), &DeclareDebugToggle("items"),
                                &DeclareDebugToggle("disableItemLimit")};
    return flags;
}

void LootLogWarning(const std::ostringstream& message)
{
    LogMessage(kLootLogChannel, LogHandler::LevelType(kLootLogWarning), message, __FILE__, __LINE__, "",
               "LootSimulator");
}

// Leaves amount and contents at their defaults; the money branch of GiveItemAtDepth replaces the
// text and fills in the amount.
LootRecord MakeLootRecord(const ItemDefinition& item)
{
    LootRecord record;
    record.name = item.GetName().c_str();
    record.portrait = item.GetPortrait().c_str();
    record.text = LocalizationHandler::GetTextOrKey(item.GetLocalizedNameId());
    record.rarity = item.GetRarity().m_type;
    return record;
}

// The money line of a loot record: the loot's name text with the amount filled in. Tools
// and tests without a language get the key.
std::string LootMoneyText(const LootDefinition& loot, int32_t amount)
{
    if (LocalizationHandler::TryGet() == nullptr) {
        return loot.GetLocalizedNameId().c_str();
    }
    return (LocalizedFormat(loot.GetLocalizedNameId()) % amount).Str();
}

// A difficulty name without a definition counts as 1, leaving the amounts unchanged.
float LootMoneyMultiplier(const Persistent& campaign)
{
    const DifficultyDefinition* difficulty = DifficultyDefinition::GetTable().Find(campaign.GetDifficultyName());
    return difficulty != nullptr ? difficulty->m_moneyMultiplier : 1.0f;
}

// Unlocks the hat hunter achievement for a hat that a rare-hat list names.
void CheckHatAchievement(const std::string& hatName)
{
    // Tested first so that the rare-hat lists are not walked when the result could not matter.
    if (!GetDefaultMenuDefinition().m_enableAchievements || AchievementTracker::IsUnlocked("ach_hat_hunter")) {
        return;
    }
    const DefinitionTable<RareHatDefinition>& rareHats = RareHatDefinition::GetTable();
    for (size_t i = 0; i < rareHats.GetCount(); ++i) {
        for (const mapped_const_string_ref& hat : rareHats.GetAt(i).GetHats()) {
            if (hatName == hat.c_str()) {
                UnlockAchievement("ach_hat_hunter");
                return;
            }
        }
    }
}

// The encounter's master loot at the index; null (logged) for an index the list lacks.
const mapped_const_string_ref* FindMasterLoot(const EncounterDefinition& encounter, int32_t index)
{
    // The sign is checked before the cast, since a negative index would become a huge size_t.
    if (index >= 0 && size_t(index) < encounter.m_masterLoot.size()) {
        return &encounter.m_masterLoot[size_t(index)];
    }
    std::ostringstream message;
    message << "Encounter '" << encounter.GetName().c_str() << "' has no master loot at index " << index
            << "; the collected entry is neither listed nor granted";
    LootLogWarning(message);
    return nullptr;
}

} // namespace

LootSimulator::LootSimulator(Simulator& simulator, WorldState& world)
    : m_simulator(simulator), m_world(world), m_loot(world.m_loot)
{
    // The "game" debug entries: the commands "reward" and "items", the toggle
    // "disableItemLimit". Their menu records live with the debug menus.
    LootDebug();
}

void LootSimulator::Update(const FrameTime& /*time*/)
{
    LootDebugFlags& debug = LootDebug();
    // Reads and clears in one step, so a request is served once and one set meanwhile is kept for
    // the next update.
    if (debug.reward->exchange(false)) {
        ServeRewardRequest();
    }
    if (debug.items->exchange(false)) {
        ServeItemsRequest();
    }
}

// Needs a context with a campaign. Goods are granted before the menu opens; money that gets a
// record is only noted in it. The callback receives the number of entries with a valid master loot
// index, including those granted earlier. It runs within this call when there is nothing to show,
// otherwise after the menu.
void LootSimulator::RollRewards(RewardCallback callback)
{
    Persistent& campaign = m_world.GetContext()->GetCampaign();
    const EncounterDefinition* encounter = m_world.GetEncounterRecord().m_encounter.get();
    // Null exactly when there is no encounter, so testing encounter is enough before location is
    // used below.
    LocationState* location =
        encounter != nullptr ? &campaign.GetLocationState(encounter->m_sharedLocationName.c_str()) : nullptr;

    DeckExclusions& exclusions = LootExclusions();
    exclusions.clear();
    if (encounter != nullptr) {
        for (const CollectedLoot& entry : m_loot.m_collectedLoot) {
            const int32_t index = entry.m_masterLootIndex;
            // An index outside the list is passed over silently here; the grant loop logs it.
            // Entries already marked as bought are not excluded, because this roll will not grant
            // them again.
            if (index >= 0 && size_t(index) < encounter->m_masterLoot.size() &&
                !location->m_boughtShopEntries.contains(index)) {
                exclusions.insert(encounter->m_masterLoot[size_t(index)].c_str());
            }
        }
    }

    // Shared because the menu goes on using the list after this method has returned.
    auto list = std::make_shared<LootList>();
    int32_t count = 0;
    // By index: a grant never touches the collected list, but the list is the world's.
    for (size_t i = 0; i < m_loot.m_collectedLoot.size(); ++i) {
        const CollectedLoot entry = m_loot.m_collectedLoot[i];
        std::string name = entry.m_name;
        // An entry without a name is a random pickup: its name comes from the encounter's pickup
        // deck. Without an encounter it stays empty.
        if (name.empty() && encounter != nullptr) {
            name = campaign.GetPickupDecks().Draw(encounter->m_generator.m_pickups.c_str());
        }
        const LootDefinition* loot = LootDefinition::GetTable().Find(name);
        const HatDefinition* hat = HatDefinition::GetTable().Find(name);
        // Only names of loot and hats count; another name, or a draw that gave nothing usable, is
        // dropped without a record.
        if (loot == nullptr && hat == nullptr) {
            continue;
        }
        const int32_t index = entry.m_masterLootIndex;
        if (index >= 0 && encounter != nullptr) {
            // An index the list lacks (a stale or damaged save) is no master loot at all.
            const mapped_const_string_ref* master = FindMasterLoot(*encounter, index);
            if (master == nullptr) {
                continue;
            }
            // A hat carrying an index lists as the hat itself.
            list->push_back(MakeLootRecord(loot != nullptr ? static_cast<const ItemDefinition&>(*loot) : *hat));
            // The record is listed and counted even if the index was granted before. Two entries
            // with index 3 give two records and a count of 2, but only the first has contents, as
            // it marks 3 as bought.
            if (!location->m_boughtShopEntries.contains(index)) {
                // The grant's records go beneath this entry. The pointer into the list holds only
                // until the next push_back, so nothing may be added to the list during the call.
                GiveItem(LootTableLookup::Get().FindLootObject(master->c_str()), &list->back().contents, 0.0f);
                location->m_boughtShopEntries.insert(index);
            }
            ++count;
        } else {
            // Ordinary loot rolls at the collected tier, master loot above at tier 0.
            GiveItem(LootTableLookup::Get().FindLootObject(name), list.get(), m_loot.m_lootTier);
        }
    }

    // Has to follow the grants: HandleLootHat leaves a new hat unsaved until it has reached the
    // inventory here.
    m_simulator.GetActorSimulator().SaveCrewHats();
    campaign.GetPickupDecks().RefillHook();
    campaign.GetLootDecks().RefillHook();

    // For lost crew only a record is shown; nothing is granted and the count does not change.
    for (const std::string& lost : m_world.GetRosterRecord().m_lostCrew) {
        const PersonaDefinition* persona = PersonaDefinition::GetTable().Find(lost);
        if (persona == nullptr) {
            continue;
        }
        if (const LootDefinition* deathLoot = LootDefinition::GetTable().Find(persona->m_deathLoot)) {
            list->push_back(MakeLootRecord(*deathLoot));
        }
    }

    // The count is 0 here, since every counted entry has also added a record.
    if (list->empty()) {
        if (callback) {
            callback(count);
        }
        return;
    }
    m_simulator.GetUserInterface().OpenLootMenu(
        list, [this, alive = std::weak_ptr<int>(m_lifetime), callback = std::move(callback), count] {
            if (!alive.expired()) {
                OnLootMenuClosed(callback, count);
            }
        });
}

// Grants do not check the item capacity, so the excess is dealt with here. Exactly full is fine:
// 20 entries of 20 go straight to the callback, 21 open the over-limit screen first, which runs
// the callback when it is done.
void LootSimulator::OnLootMenuClosed(const RewardCallback& callback, int32_t count)
{
    const ItemList& items = m_world.GetContext()->GetCampaign().GetInventory().GetItemList();
    const bool overLimit = int64_t(items.GetEntries().size()) > items.GetCapacity();
    if (!LootDebug().disableItemLimit->load() && overLimit) {
        // Captures the callback by value and not this, so the screen does not depend on the
        // simulator still existing.
        m_simulator.GetUserInterface().OpenInventoryOverLimit([callback, count] {
            if (callback) {
                callback(count);
            }
        });
        return;
    }
    if (callback) {
        callback(count);
    }
}

void LootSimulator::GiveItem(const LootTableEntry& object, LootList* records, float tier)
{
    GiveItemAtDepth(object, records, tier, 0);
}

// Grants without records: money is paid at once and the hat achievement is not checked.
void LootSimulator::GiveItemByName(std::string_view name)
{
    GiveItem(LootTableLookup::Get().FindLootObject(name), nullptr, 0.0f);
}

void LootSimulator::AddCollected(CollectedLoot loot)
{
    m_loot.m_collectedLoot.push_back(std::move(loot));
}

void LootSimulator::ResetCollected(float tier)
{
    m_loot.m_collectedLoot.clear();
    m_loot.m_lootTier = tier;
}

// Leaves the loot tier as it was, unlike ResetCollected.
void LootSimulator::ClearCollected()
{
    m_loot.m_collectedLoot.clear();
}

// Counts objects still in the registry. HandleLoot and HandleLootHat remove what is picked up, so
// the number falls as the actors collect.
int32_t LootSimulator::CountLootLeft() const
{
    int32_t count = 0;
    for (const auto& [id, entity] : m_world.GetRegistry().GetView(EntityType::GameObject)) {
        const auto* object = static_cast<const GameObject*>(entity);
        if (object->GetDefinition().m_isLootCollected) {
            ++count;
        }
    }
    return count;
}

// Loot and hats are tested before the plain item, because an entry can have m_item set beside
// them, as HandleShop shows; the other order would put them into the item list.
void LootSimulator::GiveItemAtDepth(const LootTableEntry& object, LootList* records, float tier, int32_t depth)
{
    Persistent& campaign = m_world.GetContext()->GetCampaign();
    Inventory& inventory = campaign.GetInventory();
    if (object.m_loot != nullptr) {
        const LootDefinition& loot = *object.m_loot;
        LootList* target = records;
        // A container gets a record of its own and everything inside goes beneath it. target
        // points into records, which therefore must not grow while target is in use.
        if (loot.IsContainer()) {
            target = nullptr;
            if (records != nullptr) {
                records->push_back(MakeLootRecord(loot));
                target = &records->back().contents;
            }
        }
        if (const int32_t money = loot.GetMoney(); money != 0) {
            // The fraction is cut off: 75 at a multiplier of 1.5 gives 112.5 and so 112.
            const auto amount = int32_t(float(money) * LootMoneyMultiplier(campaign));
            // With a record list the amount is only written into the record and not paid here;
            // without one it goes straight to the campaign.
            if (target != nullptr) {
                LootRecord record = MakeLootRecord(loot);
                record.text = LootMoneyText(loot, amount);
                record.amount = amount;
                target->push_back(std::move(record));
            } else {
                campaign.AddMoney(amount);
            }
        }
        // The campaign notes quest loot whether or not a record is wanted.
        if (!loot.GetQuest().empty()) {
            campaign.GetQuestLoot().push_back(loot.GetName().c_str());
            if (target != nullptr) {
                target->push_back(MakeLootRecord(loot));
            }
        }
        if (const int32_t slots = loot.GetInventorySlots(); slots != 0) {
            ItemList& items = inventory.GetItemList();
            items.SetCapacity(items.GetCapacity() + slots);
            if (target != nullptr) {
                target->push_back(MakeLootRecord(loot));
            }
        }
        if (!loot.GetLootContent().empty()) {
            // Stops loot that contains itself, directly or through others, from recursing without
            // end. What was granted before this point stays granted.
            if (depth >= kMaxContainerDepth) {
                std::ostringstream message;
                message << "Loot '" << loot.GetName().c_str() << "' nests containers deeper than " << kMaxContainerDepth
                        << "; its content is not rolled";
                LootLogWarning(message);
                return;
            }
            // The fallback rolls when the content has no table or its draw gives nothing. It
            // starts from the same tier as the first try, without that try's bias.
            if (!RollContent(loot.GetLootContent(), target, tier, depth)) {
                RollContent(loot.GetFallbackContent(), target, tier, depth);
            }
        }
        return;
    }
    if (object.m_hat != nullptr) {
        const std::string& name = object.m_hat->GetName().c_str();
        inventory.GetHatList().Add(name);
        inventory.UpdateHatCounters();
        // Only a hat granted with records can unlock the achievement.
        if (records != nullptr) {
            CheckHatAchievement(name);
            records->push_back(MakeLootRecord(*object.m_hat));
        }
        return;
    }
    if (object.m_item != nullptr) {
        // Added without regard to capacity; OnLootMenuClosed handles an overfull inventory after a
        // reward roll.
        inventory.GetItemList().Add(object.m_item->GetName().c_str());
        if (records != nullptr) {
            records->push_back(MakeLootRecord(*object.m_item));
        }
    }
}

// Picks one table by weight and grants one draw from it. False means nothing was there to pick or
// draw, which sends the caller to the fallback content.
bool LootSimulator::RollContent(const LootContent& content, LootList* target, float tier, int32_t depth)
{
    // Only the first group rolls; one without a table has nothing to pick.
    if (content.empty() || content.front().empty()) {
        return false;
    }
    const std::vector<LootContentTable>& group = content.front();
    float total = 0.0f;
    for (const LootContentTable& table : group) {
        total += table.m_weight;
    }
    Persistent& campaign = m_world.GetContext()->GetCampaign();
    // Takes one number from the campaign's random generator even when the group has a single
    // table.
    const float roll = campaign.GetRandom().NextFloatMax(total);
    // The last entry is never tested: it takes whatever the others left.
    const LootContentTable* chosen = &group.back();
    float sum = 0.0f;
    for (size_t i = 0; i + 1 < group.size(); ++i) {
        sum += group[i].m_weight;
        // With weights 1, 2 and 1 the total is 4; a roll of 2.5 passes the first sum of 1 and
        // stops at 3, choosing the second table.
        if (sum >= roll) {
            chosen = &group[i];
            break;
        }
    }
    // Biases add up through nested containers, as the rolled tier is handed on: tier 2 with bias 1
    // draws at 3, and a table inside with bias -1 draws at 2 again.
    const int32_t rolledTier = int32_t(tier) + chosen->m_tierBias;
    // A table without a name is a deliberate blank: it counts as a success, so the fallback does
    // not roll.
    if (chosen->m_name.empty()) {
        return true;
    }
    const LootTableEntry* drawn =
        campaign.GetLootDecks().Draw(chosen->m_name, LootExclusions(), rolledTier, nullptr);
    if (drawn == nullptr) {
        return false;
    }
    GiveItemAtDepth(*drawn, target, float(rolledTier), depth + 1);
    return true;
}

// Replaces the collected list and tier with random containers and runs a normal reward roll, so
// the campaign really receives the goods.
void LootSimulator::ServeRewardRequest()
{
    std::vector<std::string> containers;
    const DefinitionTable<LootDefinition>& lootTable = LootDefinition::GetTable();
    for (size_t i = 0; i < lootTable.GetCount(); ++i) {
        const LootDefinition& loot = lootTable.GetAt(i);
        if (loot.IsContainer() && !loot.GetLootContent().empty()) {
            containers.push_back(loot.GetName().c_str());
        }
    }
    // The containers are picked with the global generator; only the roll itself draws on the
    // campaign's.
    Random* random = GetGlobalRandom();
    if (containers.empty() || random == nullptr) {
        return;
    }
    m_loot.m_collectedLoot.clear();
    for (int32_t i = 0; i < kLootDebugRewardEntries; ++i) {
        const int32_t pick = random->NextInt(int32_t(containers.size()));
        // Index -1 keeps the entries off the master loot path, so nothing is marked as bought.
        m_loot.m_collectedLoot.push_back({containers[size_t(pick)], -1});
    }
    m_loot.m_lootTier = float(random->NextIntRange(1, 4));
    RollRewards({});
}

void LootSimulator::ServeItemsRequest()
{
    Inventory& inventory = m_world.GetContext()->GetCampaign().GetInventory();
    ItemList& items = inventory.GetItemList();
    const DefinitionTable<UtilityDefinition>& utilities = UtilityDefinition::GetTable();
    for (size_t i = 0; i < utilities.GetCount(); ++i) {
        const std::string name = utilities.GetAt(i).GetName().c_str();
        // Tops up instead of adding blindly: none owned gives two, one owned gives one more, two
        // or more give none.
        for (int32_t copies = 0; copies < kLootDebugUtilityCopies && items.CountName(name) < kLootDebugUtilityCopies;
             ++copies) {
            items.Add(name);
        }
    }
    // Adds only names the list lacks, so serving the request again creates no duplicates.
    auto addMissing = [](ItemList& list, const auto& table) {
        for (size_t i = 0; i < table.GetCount(); ++i) {
            const std::string name = table.GetAt(i).GetName().c_str();
            if (!list.ContainsName(name)) {
                list.Add(name);
            }
        }
    };
    addMissing(items, WeaponDefinition::GetTable());
    addMissing(items, TreasureDefinition::GetTable());
    addMissing(inventory.GetHatList(), HatDefinition::GetTable());
}

} // namespace zov
