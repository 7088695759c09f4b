/*
 * Sells the encounter's master loot through shop objects in the world and decides who may be
 * recruited. An object's shop index picks a loot entry. RefreshShopObject turns that entry into
 * the object's look, and Purchase hands the item over, records the index in the campaign's
 * location state and starts a fade. UpdateShopObject waits for the fade to finish and then
 * refreshes the object, so the index has to be recorded before that point for the sold-out sign to
 * appear. Recruiting shares only the campaign data with this.
 */
#include "ShopSimulator.h"

#include "Actor.h"
#include "Constants.h"
#include "CrewMember.h"
#include "EncounterDefinition.h"
#include "EntitySimulator.h"
#include "GameContext.h"
#include "GameObject.h"
#include "GameObjectDefinition.h"
#include "HatDefinition.h"
#include "ItemDefinition.h"
#include "LocalizationHandler.h"
#include "LocalizedFormat.h"
#include "LootSimulator.h"
#include "LootTableLookup.h"
#include "Persistent.h"
#include "PersonaDefinition.h"
#include "RigidCharacterSimulator.h"
#include "Simulator.h"
#include "WorldState.h"

#include <cmath>

namespace zov {

namespace {

// How close the fade amount must come to 1 for the fade-out to count as done.
constexpr float kShopFadeDoneTolerance = 0.00001f;

} // namespace

ShopSimulator::ShopSimulator(Simulator& simulator, WorldState& world) : m_simulator(simulator), m_world(world) {}

// The default of -1 fails the range check in GetShopItem, so an object without the property sells
// nothing.
int32_t ShopSimulator::GetShopIndex(const GameObject& object)
{
    return object.m_properties.GetInt("ShopIndex", -1);
}

bool ShopSimulator::IsIndexUsed(int32_t index) const
{
    const EncounterDefinition* encounter = m_world.GetEncounterRecord().m_encounter.get();
    if (encounter == nullptr || m_world.GetContext() == nullptr) {
        return false;
    }
    const Persistent::LocationMap& locations = m_world.GetContext()->GetCampaign().GetLocations();
    // Uses find because a location never bought from may have no record yet; that counts as
    // unused.
    const auto found = locations.find(encounter->m_sharedLocationName.c_str());
    return found != locations.end() && found->second.m_boughtShopEntries.contains(index);
}

const LootTableEntry& ShopSimulator::GetShopItem(GameObject& object, bool checkStock)
{
    const LootTableEntry& none = LootTableLookup::GetEmptyEntry();
    const EncounterDefinition* encounter = m_world.GetEncounterRecord().m_encounter.get();
    if (encounter == nullptr) {
        return none;
    }
    const int32_t index = GetShopIndex(object);
    // With three loot entries the indexes 0 to 2 pass, while -1 and 3 give the empty entry.
    if (index < 0 || size_t(index) >= encounter->m_masterLoot.size()) {
        return none;
    }
    const LootTableEntry& item = LootTableLookup::Get().FindLootObject(encounter->m_masterLoot[size_t(index)].c_str());
    if (!item.IsValid()) {
        return none;
    }
    // A used index blocks only buy-once items; other items stay on sale however often they are
    // bought.
    if (checkStock && item.GetItemDefinition().GetLoot().m_buyOnce && IsIndexUsed(index)) {
        return none;
    }
    return item;
}

void ShopSimulator::RefreshShopObject(GameObject& object)
{
    // Asks without the stock check, because a sold-out item must still be found here to choose the
    // sign and its scale.
    const LootTableEntry& item = GetShopItem(object, false);
    if (!item.IsValid()) {
        return;
    }
    const ItemDefinition& definition = item.GetItemDefinition();
    bool soldOut = false;
    if (definition.GetLoot().m_buyOnce) {
        // A hat the crew already owns is as good as sold, even before anyone bought it here.
        const GameContext* context = m_world.GetContext();
        // Either reason is enough: the index was used at this location, or the entry is a hat that
        // is already in the inventory. The hat test needs a context, the index test answers false
        // without one.
        soldOut = IsIndexUsed(GetShopIndex(object)) ||
                  (item.m_hat != nullptr && context != nullptr &&
                   context->GetCampaign().GetInventory().GetHatList().ContainsName(item.m_hat->GetName().c_str()));
    }

    RigidCharacterAppearance& look = object.GetMutableAppearance();
    if (soldOut) {
        object.m_activation.enabled = false;
        look.m_rigidCharacter = Constants::GetDefault().m_shopSoldOutCharacter;
        look.m_hoverEffect = false;
    } else {
        look.m_rigidCharacter = definition.GetCharacter();
        look.m_hoverEffect = true;
    }
    // The scale comes from the item even when the sold-out sign is shown in its place.
    const float scale = definition.GetCharacterShopScale();
    look.m_scale = fpVector2(scale, scale);

    // An object still waiting to enter the world (level population, possibly on the
    // worker) gets its character from the new look when it enters; only one in the world
    // that has a character already is rebuilt. A world without posed characters (tools,
    // tests) has none to rebuild.
    RigidCharacterSimulator* characters = m_world.m_characterSimulator.get();
    // Comparing addresses as well as ids makes sure that the object found in the world is this
    // very one.
    if (characters != nullptr && m_world.FindGameObject(object.m_id) == &object &&
        characters->FindCharacterState(object.m_id) != nullptr) {
        characters->RecreateEntity(object);
    }
}

void ShopSimulator::UpdateShopObject(GameObject& object)
{
    // Compares with a tolerance since a stepped float may stop just short of 1: 0.999995 counts as
    // done, 0.9999 does not. Clearing the flag makes the refresh happen once per purchase.
    if (object.m_fading && std::fabs(object.m_fadeAmount - 1.0f) <= kShopFadeDoneTolerance) {
        RefreshShopObject(object);
        object.m_fading = false;
    }
}

// Does not check stock or take money; the caller settles both beforehand. Without an encounter, a
// context or a valid item it returns before anything is changed.
void ShopSimulator::Purchase(GameObject& object)
{
    const EncounterDefinition* encounter = m_world.GetEncounterRecord().m_encounter.get();
    GameContext* context = m_world.GetContext();
    if (encounter == nullptr || context == nullptr) {
        return;
    }
    const LootTableEntry& item = GetShopItem(object, false);
    if (!item.IsValid()) {
        return;
    }
    m_simulator.GetLootSimulator().GiveItem(item, nullptr, 0.0f);

    // Unlike the lookup in IsIndexUsed, this yields a record that can be written to.
    LocationState& location = context->GetCampaign().GetLocationState(encounter->m_sharedLocationName.c_str());
    const int32_t index = GetShopIndex(object);
    // Only the first purchase of an index changes the record. A buy-once object is also disabled
    // at once, so it cannot be activated while it is still fading out.
    if (!location.m_boughtShopEntries.contains(index)) {
        if (item.GetItemDefinition().GetLoot().m_buyOnce) {
            object.m_activation.enabled = false;
        }
        location.m_boughtShopEntries.insert(index);
    }
    // Fades out; UpdateShopObject shows the sign or the item again once the fade is done.
    object.m_fading = true;

    const fpRect& bounds = object.m_physics.m_bounds;
    // The effect sits at the horizontal middle of the bounds, on their y edge: bounds with x -8, y
    // -20 and w 16 give an offset of (0, -20) from the object's position.
    const fpVector2 at = object.m_physics.GetPosition() + fpVector2(bounds.x + bounds.w / 2.0f, bounds.y);
    m_simulator.GetEntitySimulator().SpawnEffect(at, "purchase_effect", true, 0.0f, 0.0f);
}

// Three conditions must hold: the persona is marked recruitable, is not yet in the crew list, and
// its recruit quest is completed. An empty quest name means that no quest is needed.
bool ShopSimulator::IsRecruitable(const PersonaDefinition* persona) const
{
    const GameContext* context = m_world.GetContext();
    if (persona == nullptr || context == nullptr || !persona->m_recruitable) {
        return false;
    }
    const Persistent& campaign = context->GetCampaign();
    if (campaign.GetInventory().GetCrewList().ContainsName(persona->GetName().c_str())) {
        return false;
    }
    return persona->m_recruitQuest.empty() || campaign.GetQuestState().IsCompleted(persona->m_recruitQuest.c_str());
}

// Goes from the actor to its crew member; an actor without one cannot be recruited.
bool ShopSimulator::CanRecruit(Actor& actor)
{
    if (m_world.GetContext() == nullptr) {
        return false;
    }
    const CrewMember* member = m_world.GetCrewMember(actor);
    return member != nullptr && IsRecruitable(member->GetPersona());
}

// Looks the name up in the campaign's roster, so the character need not be present as an actor. An
// unknown name gives false.
bool ShopSimulator::CanRecruit(const std::string& personaName)
{
    if (m_world.GetContext() == nullptr) {
        return false;
    }
    const CrewMember* member = m_world.GetContext()->GetCampaign().GetCrewRoster().Find(personaName);
    return member != nullptr && IsRecruitable(member->GetPersona());
}

// Formats from the text rather than the key: tools and tests may run without a language.
std::string ShopSimulator::GetConfirmText(const BuyTerms& terms)
{
    constexpr const char* kRed = "{color 1,0,0,1}";
    constexpr const char* kReset = "{color reset}";
    // A free offer returns early, so reputation, cost and money are ignored even when they are
    // set.
    if (terms.free) {
        return LocalizationHandler::GetTextOrKey("popup_confirm_buy_text") +
               LocalizationHandler::GetTextOrKey("term_free");
    }
    std::string confirm;
    if (terms.showReputation) {
        confirm += LocalizationHandler::GetTextOrKey("popup_confirm_buy_rep_text");
        const std::string requirement =
            (LocalizedFormat(LocalizationHandler::GetTextOrKey("term_rep_requirement")) % terms.reputation %
             terms.requiredReputation)
                .Str();
        // Meeting the requirement exactly is enough: 5 of 5 stays plain, 4 of 5 turns red.
        confirm += terms.reputation < terms.requiredReputation ? kRed + requirement + kReset : requirement;
        // The line break is added only when a price follows, so the text never ends in an empty
        // line.
        if (terms.cost != 0) {
            confirm += '\n';
        }
    }
    if (terms.cost != 0) {
        // The price is made into text first so that the colour tags can wrap the number alone
        // before it goes into the money format.
        std::string price = std::to_string(terms.cost);
        if (terms.money < terms.cost) {
            price = kRed + price + kReset;
        }
        confirm += LocalizationHandler::GetTextOrKey("popup_confirm_buy_text");
        confirm += (LocalizedFormat(LocalizationHandler::GetTextOrKey("term_money")) % price).Str();
    }
    return confirm;
}

} // namespace zov
