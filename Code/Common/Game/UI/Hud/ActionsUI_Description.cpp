/*
 * Fills and places the description panel of the selected action: header, text, damage or charge
 * breakdown, and an optional frame that fades and fits its content. FindDescriptionPanel looks up
 * the widgets once. UpdateDescription then decides whether there is something to show, fades the
 * panel, composes the texts and adds up m_frameTop and m_frameHeight as it goes.
 * RenderDescriptionFrame draws from those two values, so it relies on an earlier
 * UpdateDescription. The breakdown comes from ShowChargeDetails when a charge counter flag is set,
 * otherwise from ShowDamageDetails, which collects its separate bonus lines in
 * ActionsUIBonusLines.
 */
#include "ActionsUI.h"

#include "AIScoring.h"
#include "ActionDefinition.h"
#include "ActionIcon.h"
#include "Actor.h"
#include "ActorSimulator.h"
#include "ActorStatChanges.h"
#include "AssetHandler.h"
#include "Color4.h"
#include "Font.h"
#include "Frame.h"
#include "GameUIComponents.h"
#include "Label.h"
#include "LocalizationHandler.h"
#include "LocalizedFormat.h"
#include "MenuDefinition.h"
#include "ModifierDefinition.h"
#include "PassiveAbilitySimulator.h"
#include "PerkData.h"
#include "PerkDefinition.h"
#include "RenderContext.h"
#include "Simulator.h"
#include "Sprite.h"
#include "UserInterface.h"
#include "WorldState.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace zov {

namespace {

// Length of a full fade, in the same unit as the dt given to UpdateDescription.
constexpr float kActionsUISlideTime = 0.2f;
// This damage name gets the "term_damage" title and may get an ammo line; other names are titled
// "term_melee".
constexpr const char* kActionsUIDefaultDamage = "Default";
constexpr const char* kActionsUIDescFrame = "Frames/TacticStats/tacticstats";

// One bonus on its own line of the breakdown, or folded into the base.
struct ActionsUIBonusLines
{
    // Borrowed, may be null; used only to measure how far a name wraps, so that both columns stay
    // level.
    Label* namesLabel = nullptr;
    std::string names;
    std::string values;
    // Running sums of what was taken back out of the damage; ShowDamageDetails adds them again for
    // the total.
    int32_t shownAmount = 0;
    int32_t shownExtra = 0;

    // Blank value lines that keep a wrapped label's value beside its last line.
    std::string WrapFiller(const std::string& label) const
    {
        const Font* font = namesLabel != nullptr ? namesLabel->GetFont() : nullptr;
        // Without a label or font the estimate is 100 units of width and 6 per character, so a
        // name of 20 characters measures 120 and counts as two lines.
        const float width = namesLabel != nullptr && font != nullptr ? namesLabel->GetLocalRect().w : 100.0f;
        const float textWidth =
            font != nullptr ? static_cast<float>(font->MeasureText(label)) : static_cast<float>(label.size()) * 6.0f;
        // Rounds up to whole lines, at least one. A text 250 wide in a label 100 wide takes three
        // lines, so two newlines are returned and the value lands beside the third.
        const int lines = width > 0.0f ? std::max(1, static_cast<int>(std::ceil(textWidth / width))) : 1;
        return std::string(static_cast<size_t>(lines - 1), '\n');
    }

    // Adds the bonus to damage; counted as the rules say, shown separately when asked.
    void Add(DamageInfo& damage, const DamageInfo& bonus, const std::string& label, bool countExtraChange,
             bool countOwnExtra, int32_t& baseAmount, int32_t& baseExtra)
    {
        // The copy gives the real effect of the bonus by difference, since AddBonus works from the
        // damage and both base values and not from the bonus alone.
        const DamageInfo before = damage;
        damage.AddBonus(bonus, baseAmount, baseExtra);
        const int32_t amountUp = damage.m_amount - before.m_amount;
        const int32_t extraUp = damage.m_amountExtra - before.m_amountExtra;
        // A bonus that fails this test or is not marked for separate display gets no line, and
        // whatever it added stays folded into damage. The two flags differ in what they look at:
        // countExtraChange asks whether the damage's extra amount moved, countOwnExtra whether the
        // bonus itself carries one.
        const bool counted =
            amountUp != 0 || (countExtraChange && extraUp != 0) || (countOwnExtra && bonus.m_amountExtra != 0);
        if (!counted || !bonus.m_displaySeparately) {
            return;
        }
        names += label + "\n";
        values += WrapFiller(label) + "+" + std::to_string(amountUp);
        // The second number is the upper end, not the extra itself: 3 more with 2 more extra reads
        // "+3-5".
        if (extraUp != 0) {
            values += "-" + std::to_string(amountUp + extraUp);
        }
        values += "\n";
        shownAmount += amountUp;
        shownExtra += extraUp;
        // Shown apart: the base keeps its own amounts.
        damage.m_amount -= amountUp;
        // Only the amount and the extra are restored. Any change AddBonus made to the critical
        // values stays in damage and shows up in the critical line and the total.
        damage.m_amountExtra -= extraUp;
    }
};

} // namespace

void ActionsUI::FindDescriptionPanel(MenuItem* panel)
{
    // Stored even when null, and the other widget pointers are then left as they were, so users of
    // the panel must test m_descPanel on its own.
    m_descPanel = panel;
    if (panel == nullptr) {
        return;
    }
    panel->SetHidden(true);
    // Hides a widget as it is found and passes nulls through, so missing children simply leave a
    // null member. Everything starts hidden until UpdateDescription has texts for it.
    const auto hideFound = [](MenuItem* item) {
        if (item != nullptr) {
            item->SetHidden(true);
        }
        return item;
    };
    m_descHeader = static_cast<Label*>(hideFound(panel->FindChild<Label>("label_desc_header")));
    m_descText = static_cast<Label*>(hideFound(panel->FindChild<Label>("label_desc_text")));
    m_detailsPanel = hideFound(panel->FindChild("panel_damage_details").get());
    m_totalPanel = hideFound(panel->FindChild("panel_damage_total").get());
    // The labels stand in their panels, or beside them in the description panel.
    const auto findLabel = [panel](MenuItem* inside, const char* name) {
        Label* label = inside != nullptr ? inside->FindChild<Label>(name) : nullptr;
        return label != nullptr ? label : panel->FindChild<Label>(name);
    };
    m_detailsNames = findLabel(m_detailsPanel, "label_damage_details_names");
    m_detailsValues = findLabel(m_detailsPanel, "label_damage_details_values");
    m_totalName = findLabel(m_totalPanel, "label_damage_total_name");
    m_totalValue = findLabel(m_totalPanel, "label_damage_total_value");
    m_detailsDivider =
        m_detailsPanel != nullptr ? hideFound(m_detailsPanel->FindChild("panel_damage_details_divider").get()) : nullptr;
    // The frame exists only for the dynamic layout with anchor 4 or 6. A null m_descFrame is what
    // later switches off the fade, the height sums and the moving of the panel.
    const int32_t anchor = panel->GetAnchor();
    if (GetDefaultMenuDefinition().m_actionsUIDescDynamic && (anchor == 4 || anchor == 6) && GetComponents() != nullptr &&
        GetComponents()->m_assetHandler != nullptr) {
        m_descFrame = std::make_shared<Frame>(*GetComponents()->m_assetHandler, kActionsUIDescFrame, fpRect(),
                                              0xFFFFFFFFu);
    }
}

void ActionsUI::UpdateDescription(bool show, float dt)
{
    // Only an action of the player's faction is described. The entry pointer stays null otherwise,
    // and shown can be true only when both actor and entry are set, which is why the code below
    // dereferences them under shown without testing again.
    Actor* actor = CurrentActor();
    const ActionEntry* entry = nullptr;
    if (actor != nullptr && HasValidSelection() &&
        std::string_view(actor->m_faction.c_str()) == World()->GetPlayerFaction()) {
        entry = &m_entries[static_cast<size_t>(m_selectedIndex)];
    }
    const ActionDefinition* definition = entry != nullptr ? &entry->action->GetDefinition() : nullptr;
    const bool shown = show && definition != nullptr && !definition->m_isBaseAction;

    // Depends on show alone, so the objectives collapse even when no describable action is
    // selected.
    if (show && GetDefaultMenuDefinition().m_selectActionHidesObjectives && Interface() != nullptr) {
        Interface()->CollapseObjectives();
    }

    Sprite* barSprite = GetSprite();
    Sprite* panelSprite = m_descPanel != nullptr ? m_descPanel->GetSprite() : nullptr;
    if (m_descFrame != nullptr && barSprite != nullptr && panelSprite != nullptr) {
        // The timer runs up to 0.2 and back down to 0, and the panel's alpha is that share of the
        // bar's own alpha: at 0.1 with a bar alpha of 0.8 the panel gets 0.4. A fade reversed
        // halfway continues from where it stands.
        m_slideTime = shown ? std::min(m_slideTime + dt, kActionsUISlideTime) : std::max(m_slideTime - dt, 0.0f);
        const float alpha = m_slideTime * barSprite->color.a / kActionsUISlideTime;
        if (panelSprite->color.a != alpha) {
            panelSprite->color.a = alpha;
            panelSprite->dirty = true;
        }
        // Leaving here keeps the widgets visible and the last frame measures intact, so
        // RenderDescriptionFrame can go on drawing while the alpha falls. Hiding happens in the
        // first update that finds the timer at 0.
        if (!shown && m_slideTime > 0.0f) {
            // Fading out with its last texts.
            return;
        }
    }

    // Both are rebuilt from zero in each update that gets this far, because everything below adds
    // to them.
    m_frameTop = 0.0f;
    m_frameHeight = 0.0f;
    for (MenuItem* item : {m_descPanel, static_cast<MenuItem*>(m_descHeader), static_cast<MenuItem*>(m_descText)}) {
        if (item != nullptr) {
            item->SetHidden(!shown);
        }
    }

    if (m_descHeader != nullptr) {
        if (shown) {
            m_descHeader->SetText(definition->m_localizedNameId.c_str());
        }
        if (m_descFrame != nullptr) {
            const float t = m_descHeader->GetTextRect().h;
            const float h = m_descHeader->GetLocalRect().h;
            // The text alignment decides where the frame starts. With a header 40 high and text 20
            // high, the first group gives top 0 and height 40, the second top 20 and height 20,
            // the default top 10 and height 30. Top plus height is the full header height in each
            // case, which the sums below build on.
            switch (m_descHeader->GetTextAlign()) {
            case 1:
            case 2:
            case 8:
                m_frameHeight += h;
                break;
            case 4:
            case 5:
            case 6:
                m_frameTop += h - t;
                m_frameHeight += t;
                break;
            default:
                m_frameTop += (h - t) * 0.5f;
                m_frameHeight += h - m_frameTop;
                break;
            }
        }
    }

    float baseBottom = 0.0f;
    float textHeight = 0.0f;
    if (m_descText != nullptr) {
        const fpRect& text = m_descText->GetAbsoluteRect();
        // With a header this is the distance from the header's top to the bottom of the text
        // widget, otherwise the text's bottom in local coordinates. It is the fixed lower edge for
        // the placement at the end.
        baseBottom = m_descHeader != nullptr ? text.y + text.h - m_descHeader->GetAbsoluteRect().y
                                             : m_descText->GetLocalRect().y + m_descText->GetLocalRect().h;
        if (shown) {
            const std::string composed = ComposeDescription(*actor, *entry);
            if (m_descFrame != nullptr && m_descHeader != nullptr) {
                const fpRect& header = m_descHeader->GetAbsoluteRect();
                // Adds the gap between the bottom of the header and the top of the text.
                m_frameHeight += text.y - (header.y + header.h);
            }
            m_descText->SetLiteralText(composed);
            // Must follow SetLiteralText, since the height wanted is that of the new text and not
            // of the previous one.
            textHeight = m_descText->GetTextRect().h;
            if (m_descFrame != nullptr) {
                m_frameHeight += textHeight;
            }
        }
    }

    // The charge flags are set by SelectEntry and win over the damage name, so an action with a
    // charge counter gets its details even without one.
    const bool details =
        shown && (!definition->m_displayDamageDetails.empty() || m_chargeDamageCounter || m_chargeHealCounter);
    if (details) {
        if (m_chargeDamageCounter || m_chargeHealCounter) {
            ShowChargeDetails(actor);
        } else {
            ShowDamageDetails(actor, definition->m_displayDamageDetails.c_str());
        }
        // The detail panels follow the end of the text. They move by the difference to the offset
        // already applied: after 30, a text height of 50 moves them 20 down. Remembering the
        // offset keeps repeated updates from adding the shift again.
        if (textHeight != m_detailsOffset) {
            for (MenuItem* panel : {m_detailsPanel, m_totalPanel}) {
                if (panel != nullptr) {
                    const fpRect& r = panel->GetAbsoluteRect();
                    panel->SetPosition(fpRect(r.x, r.y + textHeight - m_detailsOffset, r.w, r.h));
                }
            }
            m_detailsOffset = textHeight;
        }
    }
    // Has to come before the frame height is completed, because the sums below count only panels
    // that are not hidden.
    for (MenuItem* panel : {m_detailsPanel, m_totalPanel}) {
        if (panel != nullptr) {
            panel->SetHidden(!details);
        }
    }
    if (m_descFrame != nullptr) {
        if (m_totalPanel != nullptr && !m_totalPanel->IsHidden() && m_totalName != nullptr) {
            m_frameHeight += m_totalName->GetLocalRect().h;
        }
        if (m_detailsPanel != nullptr && !m_detailsPanel->IsHidden() && m_detailsNames != nullptr &&
            m_detailsValues != nullptr) {
            // Names and values stand side by side, so the taller column decides.
            m_frameHeight += std::max(m_detailsNames->GetTextRect().h, m_detailsValues->GetTextRect().h);
        }
        if (m_descPanel != nullptr && m_frameHeight > 0.0f) {
            // The panel grows upward from its bottom.
            const float y = baseBottom - m_frameTop - m_frameHeight + m_descriptionOffset;
            const fpRect& r = m_descPanel->GetLocalRect();
            if (y != r.y) {
                // Moved only on a real change of y. With a base bottom of 120, top 10, height 150
                // and no offset, y becomes -40; each further unit of height lifts the panel by
                // one, so the lower edge stays put. The qualified call picks the Surface version
                // directly and bypasses any override of SetPosition.
                m_descPanel->Surface<MenuItem>::SetPosition(fpRect(r.x, y, r.w, r.h));
            }
        }
    }
}

std::string ActionsUI::ComposeDescription(const Actor& actor, const ActionEntry& entry) const
{
    // Builds the text in blocks, each present only when it applies: free action, cooldown,
    // description, feedback. The first three end in a newline, so they can be combined freely and
    // the result is empty if none applies.
    const ActionDefinition& definition = entry.action->GetDefinition();
    std::string text;
    if (definition.m_free) {
        text += LocalizationHandler::GetTextOrKey("term_free_action") + "\n";
    }
    if (definition.m_cooldown > 0) {
        // One turn of cooldown has its own text key, as the plural wording takes the number as an
        // argument.
        LocalizedFormat format(InternString(definition.m_cooldown == 1 ? "ability_cooldown_1" : "ability_cooldown_n"));
        format % definition.m_cooldown;
        text += format.Str() + "\n";
    }
    if (!definition.m_localizedDescId.empty()) {
        const std::string description = LocalizationHandler::GetTextOrKey(definition.m_localizedDescId);
        if (!description.empty()) {
            text += description + "\n";
        }
    }
    const std::string& feedback = entry.action->m_feedbackText;
    // Feedback is dropped once the actor has no actions left. It is written in red and set off by
    // an extra newline on both sides, but only if text precedes it and no charge counter is
    // active.
    if (!feedback.empty() && actor.m_actionsLeft > 0) {
        const char* gap = !text.empty() && !m_chargeDamageCounter && !m_chargeHealCounter ? "\n" : "";
        text += std::string(gap) + "{color 1,0,0,1}" + feedback + "{color reset}" + gap;
    }
    return text;
}

void ActionsUI::ShowDamageDetails(Actor* actor, const char* damageName)
{
    if (actor == nullptr) {
        return;
    }
    // Starts from the actor's base damage and adds, in order, the current action, the modifiers
    // and the perks. Each step works on the damage left by the one before, so the order can matter
    // to AddBonus.
    DamageInfo damage = GetBaseDamage(*actor, damageName);
    ActionsUIBonusLines lines;
    lines.namesLabel = m_detailsNames;
    int32_t baseAmount = damage.m_amount;
    int32_t baseExtra = damage.m_amountExtra;

    // Bonuses come from the action the actor currently holds, which is not looked up through the
    // selected entry. That action also decides, through m_applyDamageBonuses, whether modifiers
    // count at all.
    const ActionHandle& current = actor->m_currentAction;
    if (current != nullptr) {
        const ActionDefinition& definition = current->GetDefinition();
        lines.Add(damage, definition.m_damage, LocalizationHandler::GetTextOrKey(definition.m_localizedNameId), false,
                  true, baseAmount, baseExtra);
        if (definition.m_applyDamageBonuses) {
            for (const auto& [name, instances] : actor->m_modifiers) {
                for (const Actor::Modifier& instance : instances) {
                    if (const DamageInfo* bonus = instance.definition->GetStatChanges().FindDamage(damageName)) {
                        lines.Add(damage, *bonus,
                                  LocalizationHandler::GetTextOrKey(instance.definition->GetLocalizedNameId()), true,
                                  false, baseAmount, baseExtra);
                    }
                }
            }
        }
    }
    // Perks count only for crew members, and only the manual ones are considered.
    if (World()->GetCrewMember(*actor) != nullptr) {
        for (const std::shared_ptr<PerkData>& perk : actor->m_perks) {
            const PerkDefinition* definition = perk != nullptr ? perk->FindDefinition() : nullptr;
            if (definition == nullptr || !definition->IsManual()) {
                continue;
            }
            if (const DamageInfo* bonus = definition->GetStatChanges().FindDamage(damageName)) {
                lines.Add(damage, *bonus, LocalizationHandler::GetTextOrKey(definition->GetLocalizedNameId()), false,
                          true, baseAmount, baseExtra);
            }
        }
    }

    const bool defaultDamage = std::strcmp(damageName, kActionsUIDefaultDamage) == 0;
    const int32_t capacity =
        m_game != nullptr && m_game->m_simulator != nullptr ? m_game->m_simulator->GetActorSimulator().GetAmmoCapacity(*actor) : 0;
    // A capacity below 2 gets no ammo line. The counter names the shot about to be fired: with 2
    // of 6 fired it shows 3/6, and 2/6 while the action is being performed.
    if (capacity >= 2 && defaultDamage) {
        const int32_t counter = actor->m_shotsFired + (actor->m_actionState != Actor::kActionPerforming ? 1 : 0);
        lines.names += LocalizationHandler::GetTextOrKey("term_ammo");
        lines.values += (LocalizedFormat(std::string("%1%/%2%")) % counter % capacity).Str();
    }

    // Read only after all bonuses are in. At this point the values hold the base plus the folded
    // bonuses, without those listed on their own lines.
    const int32_t min = damage.m_amount;
    const int32_t extra = damage.m_amountExtra;
    const int32_t crit = damage.m_critAmount;
    std::string names;
    std::string values;
    names += LocalizationHandler::GetTextOrKey(defaultDamage ? "term_damage" : "term_melee") + "\n";
    values += "  " + std::to_string(min) + (extra != 0 ? "-" + std::to_string(min + extra) : std::string()) + "\n";
    if (crit > 0 && damage.m_critFactor < 1.0f && damage.m_canCrit) {
        // The chance is the part above the factor, cut to a whole number: a factor of 0.75 gives
        // 25%.
        const int32_t percent = std::clamp(static_cast<int32_t>((1.0f - damage.m_critFactor) * 100.0f), 0, 100);
        names += LocalizationHandler::GetTextOrKey("term_critical") + " (" + std::to_string(percent) + "%)\n";
        values += "+" + std::to_string(crit) + "\n";
    }
    names += lines.names;
    values += lines.values;
    if (m_detailsNames != nullptr) {
        m_detailsNames->SetLiteralText(names);
    }
    if (m_detailsValues != nullptr) {
        m_detailsValues->SetLiteralText(values);
    }
    if (m_totalName != nullptr) {
        m_totalName->SetText("term_damage_total");
    }
    if (m_totalValue != nullptr) {
        // Puts the separate bonuses back. Damage 10-14 with a critical of 5 and a bonus line
        // "+3-5" gives low 13 and spread 4 + 2 + 5 = 11, shown as "13-24".
        const int32_t low = min + lines.shownAmount;
        const int32_t spread = extra + lines.shownExtra + crit;
        // The critical amount counts in the maximum even where its line is not shown.
        m_totalValue->SetLiteralText("  " + std::to_string(low) +
                                     (spread != 0 ? "-" + std::to_string(low + spread) : std::string()) + "\n");
    }
}

void ActionsUI::ShowChargeDetails(Actor* actor)
{
    if (actor == nullptr) {
        return;
    }
    // Without a simulator the charges stay 0 and the step lists empty, so the panel shows a zero
    // count and no values.
    int32_t charges = 0;
    std::vector<int32_t> damageSteps;
    std::vector<int32_t> healSteps;
    if (m_game != nullptr && m_game->m_simulator != nullptr) {
        const PassiveAbilitySimulator& passive = m_game->m_simulator->GetPassiveAbilitySimulator();
        charges = passive.GetBeamCharges(*actor);
        passive.GetChargeStepDamage(*actor, damageSteps);
        passive.GetChargeStepHeal(*actor, healSteps);
    }
    if (m_detailsNames != nullptr) {
        m_detailsNames->SetLiteralText(
            LocalizationHandler::GetTextOrKey("action_ghost_charge_ui_charges_title") + "\n" +
            LocalizationHandler::GetTextOrKey(m_chargeHealCounter ? "action_ghost_charge_ui_heal_title"
                                                                  : "action_ghost_charge_ui_damage_title"));
    }
    const std::vector<int32_t>& steps = m_chargeHealCounter ? healSteps : damageSteps;
    // Charges count from 1 and steps from 0, and charges past the last step stay on it. With steps
    // 10, 20, 30, three charges or more pick 30. Testing charges first keeps charges - 1 from
    // wrapping to a huge index.
    const int32_t current =
        charges > 0 && !steps.empty() ? steps[static_cast<size_t>(std::min<size_t>(charges - 1, steps.size() - 1))] : 0;
    std::string entries;
    const size_t count = std::min(steps.size(), damageSteps.size());
    for (size_t i = 0; i < count; ++i) {
        if (i > 0) {
            entries += LocalizationHandler::GetTextOrKey("action_ghost_charge_ui_separator");
        }
        LocalizedFormat format(InternString(steps[i] == current ? "action_ghost_charge_ui_current_value"
                                                                : "action_ghost_charge_ui_value"));
        format % std::to_string(steps[i]);
        entries += format.Str();
    }
    if (m_detailsValues != nullptr) {
        LocalizedFormat number(InternString("action_ghost_charge_ui_num"));
        number % charges;
        m_detailsValues->SetLiteralText(number.Str() + "\n" + entries);
    }
    // The total panel is shown along with the details in both modes, so its labels are emptied to
    // remove a total left by ShowDamageDetails.
    if (m_totalName != nullptr) {
        m_totalName->SetLiteralText("");
    }
    if (m_totalValue != nullptr) {
        m_totalValue->SetLiteralText("");
    }
}

void ActionsUI::RenderDescriptionFrame(RenderContext& context)
{
    // A height of zero means UpdateDescription has measured nothing to frame.
    if (!IsTactics() || IsHidden() || m_descPanel == nullptr || m_descPanel->IsHidden() || m_descFrame == nullptr ||
        m_descHeader == nullptr || m_descText == nullptr || m_frameHeight <= 0.0f) {
        return;
    }
    const fpRect& header = m_descHeader->GetAbsoluteRect();
    // Position and height follow the header and the measured sums, while the width is that of the
    // text widget.
    m_descFrame->rect = fpRect(header.x, header.y + m_frameTop, m_descText->GetAbsoluteRect().w, m_frameHeight);
    const Sprite* panelSprite = m_descPanel->GetSprite();
    // White leaves the frame's own colours unchanged; the panel's alpha makes it fade together
    // with the texts.
    m_descFrame->color = Color4(1.0f, 1.0f, 1.0f, panelSprite != nullptr ? panelSprite->color.a : 1.0f).ToPackedRGBA8();
    m_descFrame->Draw(context);
}

} // namespace zov
