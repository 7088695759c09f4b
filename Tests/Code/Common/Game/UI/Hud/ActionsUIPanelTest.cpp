/*
 * Checks the texts of the description panel that opens when a button on the action bar is
 * selected. Each test prepares the fake crew actor's actions, ammunition, weapon or perks, selects
 * a button by key press, and reads the panel's labels back through LabelText. Expected damage
 * figures are computed from the actor's base damage, so they follow the weapon data, while the
 * bonuses of the action and the perks are written out as numbers. Changes made after the selection
 * show up only once the bar has been updated again.
 */
#include "ActionsUI.h"

#include "AIScoring.h"
#include "Actor.h"
#include "ActorDefinition.h"
#include "GameContext.h"
#include "Persistent.h"
#include "ActorSimulator.h"
#include "HudActionBarFixture.h"
#include "Label.h"
#include "LocalizationHandler.h"
#include "MenuItem.h"
#include "PerkData.h"
#include "PerkDefinition.h"
#include "ScopedConfirmGuard.h"
#include "ScopedDefinitionTables.h"
#include "Simulator.h"
#include "WorldRecordAccess.h"
#include "WorldState.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <string>

namespace zov {
namespace {

// The description panel of the selected button, on the fake actor's bar.
class ActionsUIPanelTest : public ::testing::Test
{
protected:
    WorldState& World() { return m_hud.Mission().World(); }
    Actor& Crew() { return m_hud.Crew(); }

    // Looks in the panel itself, or first steps into the child named by inside. A missing panel,
    // child or label gives the marker text, so a comparison fails with a readable message instead
    // of a null dereference.
    std::string LabelText(const char* name, const char* inside = nullptr) const
    {
        MenuItem* parent = m_hud.Panel();
        if (inside != nullptr && parent != nullptr) {
            parent = parent->FindChild(inside).get();
        }
        const Label* label = parent != nullptr ? parent->FindChild<Label>(name) : nullptr;
        return label != nullptr ? label->GetDisplayText() : "(no label)";
    }
    std::string Text() const { return LabelText("label_desc_text"); }

    // The guard waits for its confirmation instead of ending the turn at once.
    test::ScopedConfirmGuard m_confirm{true};
    // Declared after m_confirm, so the confirmation setting is in force before the bar is built
    // and until it is gone.
    test::HudActionBarFixture m_hud{"ActionsUIPanelTest"};
};

TEST_F(ActionsUIPanelTest, TheCooldownLineNamesOneTurnOrMore)
{
    EXPECT_TRUE(m_hud.Panel()->IsHidden()) << "nothing selected";
    struct Case
    {
        const char* key;
        const char* expected;
    };
    // The two buttons differ in recharge time, one turn against two, which covers both the
    // singular and the plural wording.
    const Case cases[] = {{"select_action_2", "Recharges in 1 turn\n"}, {"select_action_3", "Recharges in 2 turns\n"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        m_hud.Press(c.key);
        EXPECT_FALSE(m_hud.Panel()->IsHidden());
        // rfind with position 0 can match only at the very start, so this is a prefix test; other
        // text may follow the line.
        EXPECT_EQ(Text().rfind(c.expected, 0), 0u) << Text();
    }
}

TEST_F(ActionsUIPanelTest, TheRedFeedbackLineShowsOnlyWhileTheActorHasActionsLeft)
{
    m_hud.Press("select_action_3");
    const ActionHandle flare = m_hud.ActionNamed("hud_flare");
    const std::string red = "{color 1,0,0,1}Jammed{color reset}";
    struct Case
    {
        int32_t actionsLeft;
        bool shown;
    };
    // The row with 2 actions comes first and proves that the line can appear, so its absence at 0
    // is due to the missing actions.
    for (const Case c : {Case{2, true}, Case{0, false}}) {
        SCOPED_TRACE(c.actionsLeft);
        flare->m_feedbackText = "Jammed";
        Crew().m_actionsLeft = c.actionsLeft;
        m_hud.Update();
        EXPECT_EQ(Text().find(red) != std::string::npos, c.shown) << Text();
        if (c.shown) {
            // Set apart by a blank line from the texts above it.
            EXPECT_NE(Text().find("\n\n" + red + "\n"), std::string::npos) << Text();
        }
    }
}

TEST_F(ActionsUIPanelTest, DamageBreakdownCountsACritThatCannotHappenInTheMaximumOnly)
{
    // Walk gets no button, which leaves hud_shot as the first one, the one select_action_1 picks.
    m_hud.GiveActions({"walk", "hud_shot"});
    ActorSimulator& actors = m_hud.Mission().Sim().GetActorSimulator();
    // One shot a turn: no ammunition line.
    Crew().m_properties.GetOrAdd("AddAmmo") = Variant(1 - actors.GetAmmoCapacity(Crew()) + Crew().m_properties.GetInt("AddAmmo", 0));
    // A larger capacity would add an ammunition entry and break the whole-text comparisons of
    // names and values below.
    ASSERT_EQ(actors.GetAmmoCapacity(Crew()), 1);
    m_hud.Press("select_action_1");
    ASSERT_EQ(m_hud.SelectedName(), "hud_shot");

    const DamageInfo base = GetBaseDamage(Crew(), "Default");
    const int32_t min = base.m_amount;
    const int32_t extra = base.m_amountExtra;
    // The 5 comes on top of the base critical amount. It enters only the upper end of the total
    // and has no line of its own.
    const int32_t crit = base.m_critAmount + 5;
    // Written as a range only if there is an extra amount: 4 with extra 2 gives "4-6", 4 with
    // extra 0 gives just "4", both after two spaces.
    const std::string baseValue = "  " + std::to_string(min) + (extra != 0 ? "-" + std::to_string(min + extra) : "");
    // Names and values are separate labels that line up row by row, so both need the same number
    // of newline-ended lines.
    EXPECT_EQ(LabelText("label_damage_details_names", "panel_damage_details"),
              LocalizationHandler::GetTextOrKey("term_damage") + "\n" +
                  LocalizationHandler::GetTextOrKey("action_hud_shot") + "\n");
    EXPECT_EQ(LabelText("label_damage_details_values", "panel_damage_details"), baseValue + "\n+2\n");
    // With base 4, extra 2 and critical 3 the total runs from 4 + 2 = 6 to 6 + 2 + 8 = 16.
    EXPECT_EQ(LabelText("label_damage_total_value", "panel_damage_total"),
              "  " + std::to_string(min + 2) + "-" + std::to_string(min + 2 + extra + crit) + "\n");
    EXPECT_FALSE(m_hud.Panel()->FindChild("panel_damage_details")->IsHidden());
}

TEST_F(ActionsUIPanelTest, AmmunitionCountsTheShotUnderWayWhileIdle)
{
    m_hud.GiveActions({"walk", "hud_shot"});
    ActorSimulator& actors = m_hud.Mission().Sim().GetActorSimulator();
    // A borrowed weapon: the actor's own ammunition bonus counts.
    Crew().m_temporaryWeapon = Crew().m_weapon;
    Crew().m_weaponOverride = {};
    // Shifts the bonus by the gap between the wanted and the present capacity, keeping what was
    // there: capacity 3 with bonus 0 gives 4 - 3 + 0 = 1. The assert below confirms that the bonus
    // really counts for this weapon.
    Crew().m_properties.GetOrAdd("AddAmmo") = Variant(4 - actors.GetAmmoCapacity(Crew()) + Crew().m_properties.GetInt("AddAmmo", 0));
    ASSERT_EQ(actors.GetAmmoCapacity(Crew()), 4);
    m_hud.Press("select_action_1");
    Crew().m_shotsFired = 2;
    struct Case
    {
        int32_t state;
        const char* shown;
    };
    // Two of four shots are fired, so 2 remain. While the action is merely selected the panel
    // shows one more, 3/4; while it is being performed it shows the plain 2/4.
    for (const Case c : {Case{Actor::kActionSelected, "3/4"}, Case{Actor::kActionPerforming, "2/4"}}) {
        SCOPED_TRACE(c.shown);
        Crew().m_actionState = c.state;
        m_hud.Update();
        const std::string values = LabelText("label_damage_details_values", "panel_damage_details");
        // The ammunition figure ends the values label with no newline after it, and both expected
        // texts are three characters long.
        EXPECT_EQ(values.substr(values.size() - 3), c.shown) << values;
    }
}

// Three perks of the fake crew actor: a manual one shown on its own line, a manual one
// folded into the base, and one that is not manual and so not counted here.
void LoadPanelPerks()
{
    // Remembers which generation of the definition tables received the perks. If the tables have
    // been replaced since, the perks are loaded again; otherwise a second call does nothing.
    static uint64_t loadedIn = test::kNotLoaded;
    if (test::StillLoaded(loadedIn)) {
        return;
    }
    RegisterPerkDataClasses();
    pugi::xml_document perks;
    perks.load_string(R"(<PerkDefinitions>
        <Perk><Name>hud_steady</Name><LocalizedNameId>hud_steady</LocalizedNameId><Manual>true</Manual>
            <ShootDamage><Amount>3</Amount><AmountExtra>1</AmountExtra></ShootDamage></Perk>
        <Perk><Name>hud_quiet</Name><Manual>true</Manual>
            <ShootDamage><Amount>1</Amount><DisplaySeparately>false</DisplaySeparately></ShootDamage></Perk>
        <Perk><Name>hud_passive</Name><ShootDamage><Amount>7</Amount></ShootDamage></Perk>
    </PerkDefinitions>)");
    LoadDefinitionEntries(PerkDefinition::GetTable(), perks.document_element(), "hud_perks.xml");
    // Recorded after loading, so the mark refers to the tables that now hold the perks.
    loadedIn = test::DefinitionTablesGeneration();
}

// The breakdown of one shot with every kind of line: the base with the folded perk, the
// action's own +2, the manual perk's +3-4; the critical amount the action cannot land
// counts in the total's maximum only.
TEST_F(ActionsUIPanelTest, AManualPerkGetsItsOwnLineAndTheTotalCountsEveryPart)
{
    LoadPanelPerks();
    m_hud.GiveActions({"walk", "hud_shot"});
    ActorSimulator& actors = m_hud.Mission().Sim().GetActorSimulator();
    // Same shift as for the borrowed weapon, aimed at a capacity of 1: from 4 with bonus 0 it
    // stores -3.
    Crew().m_properties.GetOrAdd("AddAmmo") = Variant(1 - actors.GetAmmoCapacity(Crew()) + Crew().m_properties.GetInt("AddAmmo", 0));
    // Perks count for crew members of the campaign.
    World().GetContext()->GetCampaign().GetCrewRoster().GetMembers().try_emplace(
        Crew().GetActorDefinition().GetName().c_str());
    // try_emplace adds a roster entry under the actor's definition name, or keeps one that exists;
    // this confirms that the world finds it for the actor.
    ASSERT_NE(World().GetCrewMember(Crew()), nullptr);
    // Leaves the three perks below as the actor's only ones, so no other perk can add a line or
    // change the sums.
    Crew().m_perks.clear();
    for (const char* name : {"hud_steady", "hud_quiet", "hud_passive"}) {
        Crew().m_perks.push_back(PerkData::Create(name));
        ASSERT_NE(Crew().m_perks.back(), nullptr) << name;
    }
    m_hud.Press("select_action_1");
    ASSERT_EQ(m_hud.SelectedName(), "hud_shot");

    const DamageInfo base = GetBaseDamage(Crew(), "Default");
    // The 1 is hud_quiet's amount, which is folded into the base line because the perk is not
    // displayed separately.
    const int32_t min = base.m_amount + 1;
    const int32_t extra = base.m_amountExtra;
    const std::string range = std::to_string(min) + (extra != 0 ? "-" + std::to_string(min + extra) : "");
    EXPECT_EQ(LabelText("label_damage_details_names", "panel_damage_details"),
              LocalizationHandler::GetTextOrKey("term_damage") + "\n" +
                  LocalizationHandler::GetTextOrKey("action_hud_shot") + "\n" +
                  LocalizationHandler::GetTextOrKey("hud_steady") + "\n");
    EXPECT_EQ(LabelText("label_damage_details_values", "panel_damage_details"), "  " + range + "\n+2\n+3-4\n");
    // With base 4, extra 2 and critical 3, min is 5 and low is 5 + 2 + 3 = 10. High adds the base
    // extra 2, hud_steady's extra 1, the critical 3 and the action's 5, giving 21. The 7 of
    // hud_passive appears in neither.
    const int32_t low = min + 2 + 3;
    const int32_t high = low + extra + 1 + base.m_critAmount + 5;
    EXPECT_EQ(LabelText("label_damage_total_value", "panel_damage_total"),
              "  " + std::to_string(low) + "-" + std::to_string(high) + "\n");
}

} // namespace
} // namespace zov
