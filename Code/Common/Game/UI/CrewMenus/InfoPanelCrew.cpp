/*
 * Fills the crew card and switches between it and its detail menu. SetStats writes the class,
 * level and experience texts and rebuilds the badge row; ClearStats empties the same elements for
 * a card without a crew member. OpenDetail makes a menu for the stored persona name, so that name
 * must be set first. While the menu exists, input, updates and drawing go to it instead of the
 * card, until Update finds it closed and drops it.
 */
#include "InfoPanelCrew.h"

#include "AbilityMenu.h"
#include "CrewMember.h"
#include "ExperienceDefinition.h"
#include "InfoPanelAttribute.h"
#include "Label.h"
#include "LocalizationHandler.h"
#include "LocalizedFormat.h"
#include "Menu.h"
#include "PersonaDefinition.h"
#include "UserInput.h"

#include <cstdint>
#include <string>

namespace zov {
namespace {

// "10" or, with a spread, "10-15"; summed wide so huge values cannot overflow.
std::string CrewDamageText(int32_t amount, int32_t spread)
{
    std::string text = std::to_string(amount);
    if (spread != 0) {
        text += "-" + std::to_string(static_cast<int64_t>(amount) + spread);
    }
    return text;
}

void SetItemShown(MenuItem* item, bool shown)
{
    if (item != nullptr) {
        item->SetHidden(!shown);
    }
}

} // namespace

InfoPanelCrew::InfoPanelCrew(MenuComponents* components, GameContext* gameContext)
    : InfoPanel(components, kSpriteName)
    , m_gameContext(gameContext)
{
    // A child that the sprite lacks leaves a null pointer here, so the methods below test each one
    // before use.
    m_attributesPanel = FindChild("panel_attributes").get();
    m_abilitiesPanel = FindChild("panel_abilities").get();
    m_xpIconPanel = FindChild("panel_icon_xp").get();
    m_xpIconSmallPanel = FindChild("panel_icon_xp_small").get();
    m_crewDescriptionLabel = FindChild<Label>("label_description");
    m_expLabel = FindChild<Label>("label_exp");
    m_expNextLabel = FindChild<Label>("label_exp_next");
    m_crewClassLabel = FindChild<Label>("label_class");
}

InfoPanelCrew::~InfoPanelCrew() = default;

void InfoPanelCrew::BuildAttributeRows(MenuItem* container, const std::vector<AttributeRow>& rows)
{
    if (container == nullptr) {
        return;
    }
    // The old badges go first, so repeated calls do not pile up. ClearStats relies on this: it
    // passes no rows just to empty the container.
    container->RemoveAllChildren();
    float x = 0.0f;
    for (const AttributeRow& row : rows) {
        if (row.kind != 0) {
            continue;
        }
        auto badge = std::make_shared<InfoPanelAttribute>(GetComponents());
        // The badge keeps its own size and only gets a new place. Badges 40 wide start at x 0, 40,
        // 80 and 120; a skipped row leaves no gap, since x moves on only after a badge is added.
        const fpRect own = badge->GetLocalRect();
        badge->Surface<MenuItem>::SetPosition(fpRect(x, 0.0f, own.w, own.h));
        badge->Set(row.icon, row.text);
        container->AddChild(badge);
        x += own.w;
    }
}

void InfoPanelCrew::SetStats(int32_t hitPoints, int32_t movement, int32_t damage, int32_t damageSpread,
                             int32_t melee, int32_t meleeSpread, const CrewMember& member)
{
    // The attributes panel decides for the whole method: without it the labels and icons stay
    // untouched too. ClearStats applies the same test.
    if (m_attributesPanel == nullptr) {
        return;
    }
    const std::vector<AttributeRow> rows = {
        {0, "Icons/Attributes/hitpoints", std::to_string(hitPoints)},
        {0, "Icons/Attributes/movement", std::to_string(movement)},
        {0, "Icons/Attributes/ranged", CrewDamageText(damage, damageSpread)},
        {0, "Icons/Attributes/melee", CrewDamageText(melee, meleeSpread)},
    };

    // The entry after the current level is the next threshold: level 2 reads m_amounts[3], and
    // level -1 reads the first entry. The index is widened before adding 1 so the largest level
    // cannot overflow. Past the end of the table, or without a definition, next stays 0.
    const int32_t level = member.GetUpgradeLevel(kExperienceTrack);
    int32_t next = 0;
    if (const ExperienceDefinition* experience = ExperienceDefinition::GetTable().Find(kExperienceTrack)) {
        const int64_t index = static_cast<int64_t>(level) + 1;
        if (level >= -1 && index < static_cast<int64_t>(experience->m_amounts.size())) {
            next = experience->m_amounts[static_cast<size_t>(index)];
        }
    }
    // A crew member with no entry for the track counts as having 0 experience.
    const auto found = member.GetExperience().find(kExperienceTrack);
    const int32_t xp = found != member.GetExperience().end() ? found->second : 0;
    const int32_t cap = member.GetUpgradeValue(kExperienceTrack);

    SetItemShown(m_xpIconPanel, true);
    SetItemShown(m_xpIconSmallPanel, true);
    if (m_crewClassLabel != nullptr) {
        std::string text;
        if (const PersonaDefinition* persona = member.GetPersona()) {
            text = LocalizationHandler::GetTextOrKey(persona->m_localizedClassId);
        }
        text += " - " + (LocalizedFormat(InternString("info_level")) % level).Str();
        m_crewClassLabel->SetLiteralText(text);
    }
    if (m_expLabel != nullptr) {
        m_expLabel->SetLiteralText(std::to_string(xp));
    }
    if (m_expNextLabel != nullptr) {
        // Equality with cap selects the maximum level text, and next is then not shown. In the
        // other case the threshold follows the text after a space.
        m_expNextLabel->SetLiteralText(xp == cap ? LocalizationHandler::GetTextOrKey("info_max_level")
                                                 : LocalizationHandler::GetTextOrKey("info_next_level") + " " +
                                                       std::to_string(next));
    }
    BuildAttributeRows(m_attributesPanel, rows);
}

void InfoPanelCrew::ClearStats()
{
    if (m_attributesPanel == nullptr) {
        return;
    }
    for (Label* label : {m_crewClassLabel, m_expLabel, m_expNextLabel}) {
        if (label != nullptr) {
            label->SetLiteralText(std::string());
        }
    }
    BuildAttributeRows(m_attributesPanel, {});
    // SetStats shows both icons again, so they come and go together with the experience texts.
    SetItemShown(m_xpIconPanel, false);
    SetItemShown(m_xpIconSmallPanel, false);
}

void InfoPanelCrew::OpenDetail()
{
    // An empty persona name stands for a card without a crew member, such as the placeholder, and
    // opens nothing.
    if (m_personaName.empty() || m_gameContext == nullptr) {
        return;
    }
    // Browse mode: the abilities the stored experience reaches. Replaces an open one.
    m_abilityMenu = std::make_shared<AbilityMenu>(GetComponents(), m_gameContext, m_personaName, -1);
}

bool InfoPanelCrew::IsDetailOpen()
{
    return m_abilityMenu != nullptr;
}

bool InfoPanelCrew::HandleInput(UserInput& input)
{
    if (m_abilityMenu) {
        m_abilityMenu->HandleInput(input);
        // Nothing behind the open menu may act on this step's presses.
        input.ClearTriggers();
        // Reported as handled whatever the menu did with the input.
        return true;
    }
    return MenuItem::HandleInput(input);
}

void InfoPanelCrew::Update(const FrameTime& frameTime)
{
    // Dropping a closed menu before the test below lets the card update again in this same call.
    // Until then IsDetailOpen stays true, even if the menu closed during HandleInput.
    if (m_abilityMenu && m_abilityMenu->IsClosed()) {
        m_abilityMenu.reset();
    }
    // The card stands still behind the menu: the base update, which also drops overtaken
    // portraits, waits until the menu is gone.
    if (m_abilityMenu) {
        m_abilityMenu->Update(frameTime);
        return;
    }
    InfoPanel::Update(frameTime);
}

void InfoPanelCrew::Render(RenderContext& context)
{
    if (m_abilityMenu) {
        m_abilityMenu->Render(context);
        return;
    }
    InfoPanel::Render(context);
}

} // namespace zov
