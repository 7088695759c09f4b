/*
 * Fills a card from a crew member and a perk, and draws it. ShowAbility and ShowNoAbilities each
 * rewrite the ability's labels and call ShowCrew for the rest, so nothing of the previous ability
 * stays behind. Labels are looked up by name at each use and skipped when the layout lacks them,
 * while the icon and portrait panels are found once in the constructor. Render relies on the
 * textures loaded by the last of these calls.
 */
#include "AbilityMenuTop.h"

#include "ActionDefinition.h"
#include "AssetHandler.h"
#include "CrewMember.h"
#include "CrewMenuData.h"
#include "ExperienceDefinition.h"
#include "ITextureBatch.h"
#include "Label.h"
#include "LocalizationHandler.h"
#include "LocalizedFormat.h"
#include "MenuComponents.h"
#include "MenuDefinition.h"
#include "MenuItemDesc.h"
#include "PerkDefinition.h"
#include "PersonaDefinition.h"
#include "RenderContext.h"
#include "SpriteManager.h"
#include "TextLayoutState.h"

namespace zov {

namespace {

// The experience track whose level the card shows.
constexpr const char* kAbilityTopTrack = "upgrades";

// Runs as an argument to the base constructor, before the members exist, so it takes the
// components as a parameter. A missing handler, set or sprite gives an empty sprite, and the card
// is still constructed.
SpriteRef AbilityTopSprite(MenuComponents* components)
{
    const std::shared_ptr<SpriteManager> set =
        components != nullptr && components->m_assetHandler != nullptr
            ? components->m_assetHandler->GetSpriteSet(AbilityMenuTop::kSpriteSet)
            : nullptr;
    return set != nullptr && set->HasSprite(AbilityMenuTop::kLayoutSprite) ? SpriteRef(set->CreateSprite(AbilityMenuTop::kLayoutSprite))
                                                                : SpriteRef();
}

std::string AbilityTopFormat(const std::string& key, int32_t value)
{
    return (LocalizedFormat(LocalizationHandler::GetTextOrKey(key.c_str())) % value).Str();
}

} // namespace

AbilityMenuTop::AbilityMenuTop(MenuComponents* components)
    : MenuItem(components, nullptr, MenuItemDesc::Empty(), AbilityTopSprite(components), MenuItemNotFocusable)
{
    // These pointers own nothing and are null when the layout has no such panel; Render tests them
    // before drawing.
    m_iconPanel = FindChild("panel_icon").get();
    m_portraitPanel = FindChild("panel_portrait").get();
    const MenuDefinitionValues& values = GetDefaultMenuDefinition();
    if (!values.m_backgroundTop.empty()) {
        m_background = LoadTexture(values.m_backgroundTop.c_str());
    }
}

AbilityMenuTop::~AbilityMenuTop() = default;

Texture AbilityMenuTop::LoadTexture(const std::string& name) const
{
    // An empty name or a missing handler gives an empty texture, which the drawing code skips, so
    // callers need no check of their own.
    if (name.empty() || m_components == nullptr || m_components->m_assetHandler == nullptr) {
        return Texture();
    }
    return m_components->m_assetHandler->GetTexture(const_string_range(std::string_view(name)));
}

void AbilityMenuTop::SetLabelText(const char* name, const std::string& text) const
{
    if (Label* label = FindLabel(name)) {
        label->SetLiteralText(text);
    }
}

// Looks at the perk's first action alone and adds up to three lines: cooldown, uses, charges. When
// none applies the passive line is added, so lineCount is at least 1. A cooldown of 3 with 1 use
// and no charges gives two lines.
std::string AbilityMenuTop::StatsText(const std::string& perkName, int32_t& lineCount)
{
    std::string text;
    lineCount = 0;
    const auto addLine = [&](const std::string& line) {
        text += line + "\n";
        ++lineCount;
    };
    const PerkDefinition* perk = PerkDefinition::GetTable().Find(perkName);
    const std::vector<mapped_const_string_ref>* actions = perk != nullptr ? &perk->GetStatChanges().m_actions : nullptr;
    if (actions != nullptr && !actions->empty()) {
        if (const ActionDefinition* action = ActionDefinition::GetTable().Find(actions->front())) {
            if (action->m_cooldown > 0) {
                // A cooldown of exactly 1 has its own text key; larger ones share the other. Zero
                // or less adds no line.
                addLine(AbilityTopFormat(action->m_cooldown == 1 ? "ability_cooldown_1" : "ability_cooldown_n",
                                         action->m_cooldown));
            }
            if (action->m_usesPerMission > 0) {
                addLine(AbilityTopFormat("ability_uses", action->m_usesPerMission));
            }
        }
        const PropertyMap& properties = perk->GetProperties();
        // Either step property is enough to count as charging, unless ChargePassiveUpgrade is set.
        // The test stands outside the action lookup, so it also runs when the first action has no
        // definition. The perk cannot be null here, because the actions came from it.
        const bool charges = !properties.GetString("ChargeStepDamage", std::string()).empty() ||
                             !properties.GetString("ChargeStepHeal", std::string()).empty();
        if (charges && !properties.GetBool("ChargePassiveUpgrade", false)) {
            addLine(LocalizationHandler::GetTextOrKey("ability_charges"));
        }
    }
    if (lineCount == 0) {
        addLine(LocalizationHandler::GetTextOrKey("ability_passive"));
    }
    return text;
}

void AbilityMenuTop::ShowAbility(const CrewMember& crew, const std::string& perkName, const std::string& category,
                                 int32_t levelIndex, bool unlocked)
{
    m_perkName = perkName;
    // This lookup logs an unknown name; StatsText later searches the table again without logging.
    const PerkDefinition* perk = FindMenuPerk(perkName);
    m_iconName = perk != nullptr ? perk->GetIcon().c_str() : "";
    m_icon = LoadTexture(m_iconName);
    ShowCrew(crew);

    if (perk != nullptr) {
        if (Label* header = FindLabel("label_ability_header")) {
            // Header and description are set by text key: perk "x" uses "perk_x" and
            // "perk_x_desc". The level and the stats are composed here and therefore set as
            // literal text.
            header->SetText(("perk_" + perkName).c_str());
        }
        if (Label* description = FindLabel("label_ability_description")) {
            description->SetText(("perk_" + perkName + "_desc").c_str());
        }
        // The level index counts from 0 and is shown from 1, so index 2 reads as 3. The "starting"
        // category has one fixed text without a number.
        const std::string level = category == "starting"
                                      ? LocalizationHandler::GetTextOrKey("ability_category_starting_level")
                                      : AbilityTopFormat("ability_category_" + category + "_level", levelIndex + 1);
        SetLabelText("label_ability_level",
                     unlocked ? level + " - " + LocalizationHandler::GetTextOrKey("ability_unlocked") : level);
        int32_t lines = 0;
        const std::string stats = StatsText(perkName, lines);
        // One line goes to the single label, two or three to the double one. The other label is
        // blanked, or the stats of the perk shown before would remain visible beside the new ones.
        SetLabelText(lines < 2 ? "label_ability_overview_single" : "label_ability_overview_double", stats);
        SetLabelText(lines < 2 ? "label_ability_overview_double" : "label_ability_overview_single", "");
    } else {
        for (const char* name : {"label_ability_header", "label_ability_description", "label_ability_level",
                                 "label_ability_overview_single", "label_ability_overview_double"}) {
            SetLabelText(name, "");
        }
    }
}

void AbilityMenuTop::ShowNoAbilities(const CrewMember& crew)
{
    // Clearing the name and texture along with the labels keeps the getters and Render from still
    // presenting the last ability.
    m_perkName.clear();
    m_iconName.clear();
    m_icon = Texture();
    ShowCrew(crew);
    if (Label* header = FindLabel("label_ability_header")) {
        header->SetText("ability_none");
    }
    if (Label* description = FindLabel("label_ability_description")) {
        description->SetText("ability_none_desc");
    }
    for (const char* name : {"label_ability_level", "label_ability_overview_single", "label_ability_overview_double"}) {
        SetLabelText(name, "");
    }
}

// Without a persona the portrait and both names are empty, but level and experience still come
// from the crew member.
void AbilityMenuTop::ShowCrew(const CrewMember& crew)
{
    const PersonaDefinition* persona = crew.GetPersona();
    m_portraitName = persona != nullptr ? persona->m_icon.c_str() : "";
    m_portrait = LoadTexture(m_portraitName);
    const std::string crewName =
        persona != nullptr ? LocalizationHandler::GetTextOrKey(persona->m_localizedNameId.c_str()) : std::string();
    SetLabelText("label_header",
                 (LocalizedFormat(LocalizationHandler::GetTextOrKey("ability_header")) % crewName).Str());

    const int32_t crewLevel = crew.GetUpgradeLevel(kAbilityTopTrack);
    const std::string className =
        persona != nullptr ? LocalizationHandler::GetTextOrKey(persona->m_localizedClassId.c_str()) : std::string();
    SetLabelText("label_class", className + " - " + AbilityTopFormat("info_level", crewLevel));

    const auto stored = crew.GetExperience().find(kAbilityTopTrack);
    // A crew member with no entry for the track counts as having 0 experience.
    const int32_t experience = stored != crew.GetExperience().end() ? stored->second : 0;
    SetLabelText("label_exp", std::to_string(experience));
    if (experience == crew.GetUpgradeValue(kAbilityTopTrack)) {
        SetLabelText("label_exp_next", LocalizationHandler::GetTextOrKey("info_max_level"));
    } else {
        const ExperienceDefinition* track = ExperienceDefinition::GetTable().Find(kAbilityTopTrack);
        // The amounts are indexed by level, so a crew member at level 2 is shown m_amounts[3]. A
        // missing track or an index outside the table gives 0.
        const size_t next = static_cast<size_t>(crewLevel + 1);
        const int32_t threshold =
            track != nullptr && crewLevel + 1 >= 0 && next < track->m_amounts.size() ? track->m_amounts[next] : 0;
        SetLabelText("label_exp_next",
                     LocalizationHandler::GetTextOrKey("info_next_level") + " " + std::to_string(threshold));
    }
}

void AbilityMenuTop::Render(RenderContext& context)
{
    // The background, icon and portrait are drawn by this method itself, so being hidden must be
    // tested here and not left to the base class.
    if (IsHidden()) {
        return;
    }
    // Drawn before the base item so that it lies behind the labels. It keeps its own size and is
    // centred: a 500 wide texture on a 400 wide card at x 100 starts at 50 and overhangs equally
    // on both sides.
    if (m_background.texture && context.quads != nullptr) {
        const fpRect& own = GetAbsoluteRect();
        const float w = m_background.rect.w;
        const float h = m_background.rect.h;
        context.quads->DrawScaled(m_background,
                                  SnapToPixelGrid(fpVector2(own.x + (own.w - w) / 2.0f, own.y + (own.h - h) / 2.0f)),
                                  0xFFFFFFFFu, 0xFFFFFFFFu, fpVector2(), 0.0f, 0.0f, fpVector2(1.0f, 1.0f), 0);
    }
    MenuItem::Render(context);
    if (m_iconPanel != nullptr) {
        // Drawn after the base item, so on top of it. The icon takes its panel's colour; the
        // portrait is drawn in plain white, untinted.
        DrawMenuTexture(context, m_icon, m_iconPanel->GetAbsoluteRect(), m_iconPanel->GetColor().ToPackedRGBA8());
    }
    if (m_portraitPanel != nullptr) {
        DrawMenuTexture(context, m_portrait, m_portraitPanel->GetAbsoluteRect(), 0xFFFFFFFFu);
    }
}

} // namespace zov
