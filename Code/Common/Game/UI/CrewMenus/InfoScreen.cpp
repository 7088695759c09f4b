/*
 * Picks the card for a named item, fills it, and passes input, updates and drawing on to it.
 * SetItem stores the name and tries crew members, weapons, utilities and other items in that
 * order, falling back to the empty card. The placeholder methods skip this search and store their
 * text key as the item name. The cards are created once with the screen and refilled for each
 * item, so leftovers of the last item must be overwritten or cleared. For a crew member, damage is
 * summed from actor, weapon and modifiers before it reaches the card.
 */
#include "InfoScreen.h"

#include "ActorDefinition.h"
#include "ActorOverrides.h"
#include "ActorStatChanges.h"
#include "AssetHandler.h"
#include "CrewRoster.h"
#include "GameContext.h"
#include "ITextureBatch.h"
#include "InfoPanelCrew.h"
#include "InfoPanelMisc.h"
#include "InfoPanelUtility.h"
#include "InfoPanelWeapon.h"
#include "Inventory.h"
#include "LocalizationHandler.h"
#include "LogHandler.h"
#include "MenuComponents.h"
#include "MenuDefinition.h"
#include "MenuItemDesc.h"
#include "PerkDefinition.h"
#include "Persistent.h"
#include "PersonaDefinition.h"
#include "RenderContext.h"
#include "ScreenLayout.h"
#include "ScreenTable.h"
#include "WeaponDefinition.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <sstream>
#include <vector>

namespace zov {
namespace {

constexpr int kInfoScreenLogChannel = 0;
constexpr int kInfoScreenLogWarning = 3;

fpRect FirstScreenRect()
{
    if (GetScreenCount() == 0) {
        return fpRect();
    }
    const fpVector2& size = GetScreenLayout(0).virtualSize;
    return fpRect(0.0f, 0.0f, size.x, size.y);
}

// Sums of the crew card's damage figures, kept inside the int range.
int32_t ClampToInt(int64_t value)
{
    // A sum of 3000000000 becomes 2147483647 instead of wrapping to a negative number.
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// A distance rounded for the card: not a number gives 0, the rest stays in the int range.
int32_t RoundDistance(float distance)
{
    // Adding a half and then cutting the fraction rounds to the nearest whole number: 4.6 becomes
    // 5.1 and then 5, 4.4 becomes 4.9 and then 4.
    const double rounded = static_cast<double>(distance) + 0.5;
    if (!std::isfinite(rounded)) {
        // Not a number fails both comparisons and so ends at 0; an infinity goes to the limit on
        // its side. These values must not reach the cast below, which is undefined for them.
        return rounded > 0 ? std::numeric_limits<int32_t>::max() : (rounded < 0 ? std::numeric_limits<int32_t>::min() : 0);
    }
    return static_cast<int32_t>(std::clamp(std::trunc(rounded), static_cast<double>(std::numeric_limits<int32_t>::min()),
                                           static_cast<double>(std::numeric_limits<int32_t>::max())));
}

// The result points into the actor's own map, so it must not be used after the actor is gone. Null
// means there is no damage of that name.
const DamageInfo* FindActorDamage(const ActorDefinition& actor, const mapped_const_string_ref& name)
{
    const auto found = actor.m_damage.find(name);
    return found != actor.m_damage.end() ? &found->second : nullptr;
}

} // namespace

InfoScreen::InfoScreen(MenuComponents* components, GameContext* context)
    : MenuItem(components, nullptr, MenuItemDesc::Empty(), SpriteRef(), 0, FirstScreenRect())
    , m_context(context)
    , m_crewPanel(std::make_shared<InfoPanelCrew>(components, context))
    , m_weaponPanel(std::make_shared<InfoPanelWeapon>(components))
    , m_utilityPanel(std::make_shared<InfoPanelUtility>(components))
    , m_miscPanel(std::make_shared<InfoPanelMisc>(components))
{
    // Forced so that the early return for unchanged names cannot apply: the screen needs a current
    // card from the start.
    SetItem(std::string_view(), std::string_view(), true);
    const mapped_const_string_ref& background = GetDefaultMenuDefinition().m_backgroundTop;
    if (!background.empty() && components != nullptr && components->m_assetHandler != nullptr) {
        m_background = components->m_assetHandler->GetTexture(const_string_range(std::string_view(background.c_str())));
    }
}

InfoScreen::~InfoScreen() = default;

void InfoScreen::ShowPanel(const std::shared_ptr<InfoPanel>& panel)
{
    m_currentPanel = panel;
    // Every change plays the card's appearance again.
    m_currentPanel->PlayAnimation("intro", false);
}

// Leaves the stored item name as it is, so asking again for a name that ended here returns early
// in SetItem unless forced.
void InfoScreen::ShowEmptyCard()
{
    m_miscPanel->SetInfo(std::string(), std::string_view(), std::string_view(), std::string_view(), Rarity(), 0);
    ShowPanel(m_miscPanel);
}

void InfoScreen::ReportMissingDefinition(const char* kind, const std::string& name)
{
    // The insert fails for a pair already in the set, so each kind and name is logged once per
    // screen, however often it is selected. The kind is part of the key, so a persona and a perk
    // of the same name are both reported.
    if (!m_reportedNames.insert(std::string(kind) + ":" + name).second) {
        return;
    }
    std::ostringstream message;
    message << "Info screen: the campaign names " << kind << " " << name << ", which has no definition";
    LogMessage(kInfoScreenLogChannel, LogHandler::LevelType(kInfoScreenLogWarning), message, __FILE__, __LINE__, "",
               "InfoScreen");
}

void InfoScreen::SetItem(std::string_view name, std::string_view compareName, bool force)
{
    // An unchanged selection keeps the card and its animation as they are. Changed campaign data
    // behind the same name therefore needs force to show up.
    if (!force && name == m_itemName && compareName == m_compareName) {
        return;
    }
    m_itemName.assign(name);
    m_compareName.assign(compareName);
    // Copies: a branch may call SetItem again.
    const std::string itemName = m_itemName;
    // The first kind that accepts the name ends the search, so a crew member goes before a weapon
    // of the same name.
    if (ShowCrewMember(itemName) || ShowWeapon(itemName) || ShowUtility(itemName) || ShowOtherItem(itemName)) {
        return;
    }
    ShowEmptyCard();
}

// True means the name has been dealt with, even if only by the empty card; false lets SetItem try
// the next kind.
bool InfoScreen::ShowCrewMember(const std::string& name)
{
    if (name.empty() || m_context == nullptr) {
        return false;
    }
    const Persistent& campaign = m_context->GetCampaign();
    const CrewMember* member = campaign.GetCrewRoster().Find(name);
    if (member == nullptr || member->GetPersona() == nullptr) {
        // A crew list name without a persona would fail inside the overrides.
        if (campaign.GetInventory().GetCrewList().ContainsName(name)) {
            ReportMissingDefinition("persona", name);
            ShowEmptyCard();
            return true;
        }
        return false;
    }
    // All perks are checked before the overrides are built. A single entry without a definition is
    // enough to give up the crew card for the empty one.
    std::vector<const PersonaLevel*> entries;
    member->CollectAllEntries(entries);
    for (const PersonaLevel* entry : entries) {
        if (PerkDefinition::GetTable().Find(entry->m_perk) == nullptr) {
            ReportMissingDefinition("perk", entry->m_perk.c_str());
            ShowEmptyCard();
            return true;
        }
    }

    // The override call collects the sources here, and the damage sums below go through them.
    std::vector<ModifierSource> sources;
    const std::shared_ptr<ActorDefinition> actor =
        MakeActorDefinitionWithOverrides(name, campaign.GetInventory(), campaign.GetDifficultyName(),
                                         campaign.GetCrewRoster(), sources, nullptr, false, true);
    if (actor == nullptr) {
        // Resets the selection to no item. This cannot go on forever: the nested call has an empty
        // name, which the first test of this method turns away.
        SetItem(std::string_view(), std::string_view(), false);
        return true;
    }

    // Summed in 64 bits so that adding int amounts cannot overflow; ClampToInt narrows the totals
    // at the end.
    int64_t damage = 0;
    int64_t spread = 0;
    int64_t melee = 0;
    int64_t meleeSpread = 0;
    if (const DamageInfo* shot = FindActorDamage(*actor, ActorDefinition::DefaultDamageName())) {
        damage = shot->m_amount;
        spread = shot->m_amountExtra;
    }
    if (const DamageInfo* hit = FindActorDamage(*actor, ActorDefinition::MeleeDamageName())) {
        melee = hit->m_amount;
        meleeSpread = hit->m_amountExtra;
    }

    const Inventory& inventory = campaign.GetInventory();
    // The actor's own weapon is the default. A loadout replaces it only with a weapon id other
    // than 0.
    std::string weaponName = actor->m_weapon.c_str();
    if (const Loadout* loadout = inventory.FindLoadout(name); loadout != nullptr && loadout->m_weaponId != 0) {
        weaponName = inventory.GetItemList().GetName(loadout->m_weaponId);
    }
    // The critical amount counts towards the upper end of the range. An actor with damage 2 and no
    // spread, holding a weapon with amount 10, extra 3 and critical 4, gets 12 and spread 7, shown
    // as "12-19".
    if (const WeaponDefinition* weapon = WeaponDefinition::GetTable().Find(weaponName)) {
        damage += weapon->m_damage.m_amount;
        spread += static_cast<int64_t>(weapon->m_damage.m_amountExtra) + weapon->m_damage.m_critAmount;
    }
    for (const ModifierSource& source : sources) {
        if (source.m_changes == nullptr) {
            continue;
        }
        // Modifiers add to the totals in the same way: amount 1, extra 0 and critical 2 turn
        // "12-19" into "13-22".
        if (const DamageInfo* shot = source.m_changes->FindDamage(ActorStatChanges::kShootDamageKey)) {
            damage += shot->m_amount;
            spread += static_cast<int64_t>(shot->m_amountExtra) + shot->m_critAmount;
        }
        // Critical amounts never widen the melee range.
        if (const DamageInfo* hit = source.m_changes->FindDamage(ActorStatChanges::kMeleeDamageKey)) {
            melee += hit->m_amount;
            meleeSpread += hit->m_amountExtra;
        }
    }

    const PersonaDefinition& persona = *member->GetPersona();
    const mapped_const_string_ref& nameKey =
        persona.m_localizedFullNameId.empty() ? persona.m_localizedNameId : persona.m_localizedFullNameId;
    // OpenDetail uses this name, so it has to change together with the card's content.
    m_crewPanel->SetPersonaName(name);
    m_crewPanel->SetInfo(LocalizationHandler::GetTextOrKey(nameKey), persona.m_localizedClassId.c_str(),
                         persona.m_localizedDescriptionId.c_str(), persona.m_infoPortrait.c_str(), Rarity(), 0);
    m_crewPanel->SetStats(actor->m_hitPoints, RoundDistance(actor->m_walkDistance), ClampToInt(damage),
                          ClampToInt(spread), ClampToInt(melee), ClampToInt(meleeSpread), *member);
    ShowPanel(m_crewPanel);
    return true;
}

// Acts on the card that is current now, so choose the item first. An unknown persona name clears
// the small image.
void InfoScreen::SetPersonaIcon(std::string_view personaName)
{
    if (!m_currentPanel) {
        return;
    }
    const PersonaDefinition* persona = PersonaDefinition::GetTable().Find(personaName);
    m_currentPanel->SetImage(persona != nullptr ? std::string_view(persona->m_icon.c_str()) : std::string_view());
}

void InfoScreen::OpenDetail()
{
    if (m_currentPanel) {
        m_currentPanel->OpenDetail();
    }
}

bool InfoScreen::IsDetailOpen() const
{
    return m_currentPanel && m_currentPanel->IsDetailOpen();
}

void InfoScreen::ShowPlaceholder(const std::shared_ptr<InfoPanel>& panel, const char* nameKey,
                                 const char* descriptionKey, const char* texture)
{
    // The text key doubles as the item name, so repeating a placeholder does not restart its
    // animation, while a later SetItem with a real name sees a change and refills the card.
    if (m_itemName == nameKey) {
        return;
    }
    m_itemName = nameKey;
    m_compareName.clear();
    panel->SetInfo(LocalizationHandler::GetTextOrKey(nameKey), std::string_view(), descriptionKey, texture, Rarity(),
                   0);
    ShowPanel(panel);
}

void InfoScreen::ShowPlaceholderCharacter()
{
    // Tested here as well as in ShowPlaceholder, so a repeated call does not clear and rebuild the
    // crew card's content again.
    if (m_itemName == "placeholder_character_name") {
        return;
    }
    // Without this, OpenDetail would open the ability menu of the crew member shown before.
    m_crewPanel->SetPersonaName(std::string());
    ShowPlaceholder(m_crewPanel, "placeholder_character_name", "placeholder_character_desc",
                    "Textures/InfoPortraits/PlaceHolders/character");
    // The crew card is shared with real crew members and may still hold the last one's badges and
    // experience, which SetInfo takes no values for.
    m_crewPanel->ClearStats();
}

void InfoScreen::ShowPlaceholderUtility()
{
    ShowPlaceholder(m_miscPanel, "placeholder_utility_name", "placeholder_utility_desc",
                    "Textures/InfoPortraits/PlaceHolders/emptyslot");
}

void InfoScreen::ShowPlaceholderHat()
{
    ShowPlaceholder(m_miscPanel, "placeholder_hat_name", "placeholder_hat_desc",
                    "Textures/InfoPortraits/PlaceHolders/emptyslot");
}

void InfoScreen::ShowPlaceholderEmptySlot()
{
    ShowPlaceholder(m_miscPanel, "placeholder_emptyslot_name", "placeholder_emptyslot_desc",
                    "Textures/InfoPortraits/PlaceHolders/emptyslot");
}

bool InfoScreen::HandleInput(UserInput& input)
{
    return m_currentPanel ? m_currentPanel->HandleInput(input) : MenuItem::HandleInput(input);
}

void InfoScreen::Update(const FrameTime& frameTime)
{
    // The constructor does not add the cards as children, so the current one gets its update by
    // this explicit call.
    if (m_currentPanel) {
        m_currentPanel->Update(frameTime);
    }
    MenuItem::Update(frameTime);
}

void InfoScreen::Render(RenderContext& context)
{
    // The background and the screen's own items are drawn on screen 0 only, and not while a detail
    // view is open. The card below is rendered for every screen index.
    if ((!m_currentPanel || !m_currentPanel->IsDetailOpen()) && context.screenIndex == 0) {
        if (m_background.texture != nullptr && context.quads != nullptr) {
            const fpRect& screen = GetAbsoluteRect();
            // Centred at the texture's own size: on a screen 1280 wide, a 1024 wide background
            // starts at 640 - 512 = 128.
            context.quads->Draw(m_background, fpVector2(screen.x + screen.w / 2 - m_background.rect.w / 2,
                                                        screen.y + screen.h / 2 - m_background.rect.h / 2));
        }
        MenuItem::Render(context);
    }
    if (m_currentPanel) {
        m_currentPanel->Render(context);
    }
}

} // namespace zov
