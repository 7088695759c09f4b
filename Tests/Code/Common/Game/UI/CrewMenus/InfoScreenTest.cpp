// The info screen: which card a name picks, the texts it composes and the faults of
// campaign names without definitions.

#include "InfoScreen.h"

#include "CrewRoster.h"
#include "DefinitionText.h"
#include "FrameTime.h"
#include "InfoPanelAttribute.h"
#include "InfoPanelCrew.h"
#include "InfoPanelMisc.h"
#include "InfoPanelUtility.h"
#include "InfoPanelWeapon.h"
#include "InfoScreenEnvironment.h"
#include "Inventory.h"
#include "Label.h"
#include "LogCapture.h"
#include "PersonaDefinition.h"
#include "ProjectileDefinition.h"
#include "UtilityDefinition.h"
#include "WeaponDefinition.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace zov {
namespace {

using test::InfoScreenEnvironment;

// Expected texts are fetched by key through the environment, so a case compares what the card
// shows with the text behind the key, without repeating the words here.
std::string CardText(const char* key)
{
    return InfoScreenEnvironment::Text(key);
}

// Lines joined as the cards join them.
std::string CardLines(std::initializer_list<std::string> lines)
{
    // The separator goes in only once text holds something: "a" and "b" give "a - b", and a single
    // line stays as it is. An empty line after a filled one would still add its separator, so
    // callers pass only lines that have text.
    std::string text;
    for (const std::string& line : lines) {
        text += (text.empty() ? "" : " - ") + line;
    }
    return text;
}

// A missing label gives a marker such as "<no label_name>" instead of a null access. The marker
// also differs from the empty text that several cases expect, so a missing label cannot pass for
// an empty one.
std::string CardLabelText(const MenuItem& panel, const char* name)
{
    const Label* label = panel.FindChild<Label>(name);
    return label != nullptr ? label->GetDisplayText() : "<no " + std::string(name) + ">";
}

// Weapons compared by their damage: Amount + AmountExtra / 2 and CritAmount.
constexpr const char* kTestWeapons = R"(<WeaponDefinitions>
  <Weapon><Name>test_10_4</Name><LocalizedNameId>weapon_gun_plain</LocalizedNameId><Projectile>bullet_plain</Projectile>
    <Damage><Amount>10</Amount><AmountExtra>4</AmountExtra></Damage></Weapon>
  <Weapon><Name>test_11_2</Name><Projectile>bullet_plain</Projectile>
    <Damage><Amount>11</Amount><AmountExtra>2</AmountExtra><CritAmount>5</CritAmount></Damage></Weapon>
  <Weapon><Name>test_11_4</Name><Projectile>bullet_plain</Projectile>
    <Damage><Amount>11</Amount><AmountExtra>4</AmountExtra><CritAmount>-3</CritAmount></Damage></Weapon>
  <Weapon><Name>test_no_projectile</Name><Projectile>no_such_projectile</Projectile></Weapon>
</WeaponDefinitions>)";

// Each entry isolates one rule of the property line: equal or different walk and run distances, a
// negative stat, two critical factors, and a melee critical amount that must stay silent.
constexpr const char* kTestUtilities = R"(<UtilityDefinitions>
  <Utility><Name>test_run_equals_walk</Name><Property WalkDistance="2" RunDistance="2"/></Utility>
  <Utility><Name>test_run_differs</Name><Property WalkDistance="1" RunDistance="3" HitPoints="-2"/></Utility>
  <Utility><Name>test_crit_075</Name><ShootDamage><CritFactor>0.25</CritFactor></ShootDamage></Utility>
  <Utility><Name>test_crit_1</Name><ShootDamage><CritFactor>1</CritFactor></ShootDamage></Utility>
  <Utility><Name>test_dodge</Name><Property DodgeMelee="0.25"/>
    <MeleeDamage><Amount>2</Amount><CritAmount>9</CritAmount></MeleeDamage></Utility>
</UtilityDefinitions>)";

// Gives each test a fresh screen over the sample campaign, with the small test definitions above
// loaded beside the sample ones.
class InfoScreenTest : public ::testing::Test
{
protected:
    InfoScreenTest()
    {
        // m_env is already built here, since members are initialised before the constructor's
        // body. The tests look up both gun_plain and the test_ names, so these loads have to add
        // to the tables and not replace them.
        test::LoadDefinitionText(WeaponDefinition::GetTable(), "info_test_weapons.xml", kTestWeapons);
        test::LoadDefinitionText(UtilityDefinition::GetTable(), "info_test_utilities.xml", kTestUtilities);
        m_screen = std::make_shared<InfoScreen>(m_env.Components(), &m_env.Context());
    }

    // Declared before m_screen so that it is destroyed after it: the screen is given pointers to
    // this environment's components and context.
    InfoScreenEnvironment m_env{"InfoScreenTest"};
    std::shared_ptr<InfoScreen> m_screen;
};

TEST_F(InfoScreenTest, ANameShowsTheCardOfItsKindAndNothingMatchedShowsTheEmptyCard)
{
    // Checked before the first SetItem: a new screen already has the misc panel as its current
    // one.
    EXPECT_EQ(m_screen->GetCurrentPanel(), &m_screen->GetMiscPanel());
    struct Case
    {
        const char* name;
        // Points at a panel reached through m_screen, so a case is valid only while that screen
        // lives.
        InfoPanel* panel;
        // Owns its text because CardText returns a temporary; a plain pointer into it would dangle
        // once the array is built.
        std::string nameText;
    };
    // Item names are followed by a space and their rarity tag, while a crew member's full name
    // stands alone. An unknown name and an empty one both lead to the misc panel with no text, not
    // even a tag.
    const Case cases[] = {
        {"marlow", &m_screen->GetCrewPanel(), CardText("persona_marlow_full_name")},
        {"gun_plain", &m_screen->GetWeaponPanel(), CardText("weapon_gun_plain") + " " + CardText("weapon_default_tag")},
        {"spring_boots", &m_screen->GetUtilityPanel(), CardText("item_spring_boots") + " " + CardText("weapon_default_tag")},
        {"brass_compass", &m_screen->GetMiscPanel(), CardText("item_brass_compass") + " " + CardText("weapon_rare_tag")},
        {"Crew_Cap", &m_screen->GetMiscPanel(), CardText("item_crew_cap") + " " + CardText("weapon_default_tag")},
        {"no_such_thing", &m_screen->GetMiscPanel(), ""},
        {"", &m_screen->GetMiscPanel(), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No force flag is needed, as neighbouring cases differ in name and so each call changes
        // the card.
        m_screen->SetItem(c.name, "", false);
        EXPECT_EQ(m_screen->GetCurrentPanel(), c.panel);
        // The order of the cases matters: Crew_Cap fills the misc panel's label just before
        // no_such_thing expects it empty, so text left over from the earlier item would fail here.
        EXPECT_EQ(CardLabelText(*c.panel, "label_name"), c.nameText);
    }
    // A rare item sells for an eighth of its price (150 / 8, truncated).
    m_screen->SetItem("brass_compass", "", false);
    EXPECT_EQ(CardLabelText(m_screen->GetMiscPanel(), "label_value"), "Value: 18");
}

TEST_F(InfoScreenTest, TheSameNamesDoNotRestartTheIntroButTheForceFlagDoes)
{
    m_screen->SetItem("gun_plain", "", false);
    // The frame of this sprite serves as the measure of the intro: it grows with Update and falls
    // back to 0 when the intro restarts.
    Sprite* card = m_screen->GetWeaponPanel().GetSprite();
    ASSERT_NE(card, nullptr);
    FrameTime step;
    step.m_step = 0.1f;
    m_screen->Update(step);
    const uint32_t played = card->frame;
    // Without this the test would prove nothing: if the frame were still 0, a restarted intro and
    // an untouched one would look the same below.
    ASSERT_GT(played, 0u);

    m_screen->SetItem("gun_plain", "", false);
    EXPECT_EQ(card->frame, played);
    // Same names again, only the last argument differs, so the reset to frame 0 can come from
    // nothing but the force flag.
    m_screen->SetItem("gun_plain", "", true);
    EXPECT_EQ(card->frame, 0u);

    // A placeholder asked for twice in a row does nothing the second time.
    m_screen->ShowPlaceholderHat();
    // Moves the placeholder's intro off frame 0 first, so that a restart by the second call would
    // show.
    m_screen->Update(step);
    const uint32_t placeholderFrame = m_screen->GetMiscPanel().GetSprite()->frame;
    ASSERT_GT(placeholderFrame, 0u);
    m_screen->ShowPlaceholderHat();
    EXPECT_EQ(m_screen->GetMiscPanel().GetSprite()->frame, placeholderFrame);
    // The placeholder's text key is stored as the item name itself, and the label shows the text
    // behind that key.
    EXPECT_EQ(m_screen->GetItemName(), "placeholder_hat_name");
    EXPECT_EQ(CardLabelText(m_screen->GetMiscPanel(), "label_name"), CardText("placeholder_hat_name"));
    // The string_view makes this a comparison of characters; two plain char pointers would be
    // compared by address.
    EXPECT_EQ(std::string_view(m_screen->GetMiscPanel().GetImageName()),
              "Textures/InfoPortraits/PlaceHolders/emptyslot");
}

TEST_F(InfoScreenTest, WeaponValuesAreColouredAgainstTheCarriedWeapon)
{
    struct Case
    {
        const char* shown;
        const char* carried;
        // Both values follow one pattern: the shown weapon's value in its colour, then ColorSame
        // and the carried weapon's value in parentheses. Without a comparison the parentheses are
        // left out.
        std::string damage;
        std::string critical;
    };
    // Damage is judged by its average: 10 + 4 / 2 = 12, 11 + 2 / 2 = 12 and 11 + 4 / 2 = 13.
    // Critical amounts are compared directly, and 0 prints as "-": 0 is worse than 5 but better
    // than -3. The two colours are therefore independent, as the second case shows with worse
    // damage and a better critical.
    const Case cases[] = {
        // Both average 12.
        {"test_10_4", "test_11_2", ColorSame() + "10-14" + ColorSame() + " (11-13)",
         ColorWorse() + "-" + ColorSame() + " (+5)"},
        // 12 against 13.
        {"test_10_4", "test_11_4", ColorWorse() + "10-14" + ColorSame() + " (11-15)",
         ColorBetter() + "-" + ColorSame() + " (-3)"},
        {"test_11_4", "test_10_4", ColorBetter() + "11-15" + ColorSame() + " (10-14)",
         ColorWorse() + "-3" + ColorSame() + " (-)"},
        // Against itself or something that is no weapon: no comparison.
        {"test_10_4", "test_10_4", ColorSame() + "10-14", ColorSame() + "-"},
        {"test_11_2", "padded_vest", ColorSame() + "11-13", ColorSame() + "+5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.shown) + " against " + c.carried);
        m_screen->SetItem(c.shown, c.carried, false);
        // Stops the test if another card was picked, since the weapon panel's labels would then
        // still hold the previous case's values.
        ASSERT_EQ(m_screen->GetCurrentPanel(), &m_screen->GetWeaponPanel());
        EXPECT_EQ(CardLabelText(m_screen->GetWeaponPanel(), "label_damage_value"), c.damage);
        EXPECT_EQ(CardLabelText(m_screen->GetWeaponPanel(), "label_critical_value"), c.critical);
    }

    // Without its projectile a weapon keeps the card shown before, the names stored.
    m_screen->SetItem("test_no_projectile", "", false);
    EXPECT_EQ(m_screen->GetItemName(), "test_no_projectile");
    // "11-13" is left from the last case of the loop, test_11_2 against padded_vest, so this line
    // depends on that case staying last.
    EXPECT_EQ(CardLabelText(m_screen->GetWeaponPanel(), "label_damage_value"), ColorSame() + "11-13");
}

TEST(InfoScreenText, DamageRangeAndCriticalBonusPrintTheirSignOnce)
{
    struct Case
    {
        int32_t amount;
        int32_t extra;
        int32_t crit;
        const char* range;
        const char* bonus;
    };
    // The upper end is amount plus extra and is left out when extra is 0. In the last row
    // 2147483647 + 1 must print as 2147483648, which does not fit an int32_t, so the sum needs a
    // wider type. A positive bonus gets a plus sign, while a negative number brings its own minus.
    const Case cases[] = {
        {10, 0, 0, "10", "-"},
        {10, 5, 5, "10-15", "+5"},
        {3, 1, -3, "3-4", "-3"},
        {std::numeric_limits<int32_t>::max(), 1, std::numeric_limits<int32_t>::min(), "2147483647-2147483648",
         "-2147483648"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.range);
        WeaponDefinition weapon;
        weapon.m_damage.m_amount = c.amount;
        weapon.m_damage.m_amountExtra = c.extra;
        weapon.m_damage.m_critAmount = c.crit;
        EXPECT_EQ(FormatDamageRange(weapon), c.range);
        EXPECT_EQ(FormatCritBonus(weapon), c.bonus);
    }
    // The comparisons return 0 for equal, 1 when the second weapon is higher and 2 when the first
    // is. Here the averages are 10 + 4 / 2 = 12 and 10 + 6 / 2 = 13.
    WeaponDefinition lower;
    lower.m_damage.m_amount = 10;
    lower.m_damage.m_amountExtra = 4;
    WeaponDefinition higher = lower;
    higher.m_damage.m_amountExtra = 6;
    EXPECT_EQ(CompareWeaponDamage(lower, lower), 0);
    EXPECT_EQ(CompareWeaponDamage(lower, higher), 1);
    EXPECT_EQ(CompareWeaponDamage(higher, lower), 2);
    // The critical amounts are now 0 against 1, so the second weapon wins again and the result is
    // 1.
    higher.m_damage.m_critAmount = 1;
    EXPECT_EQ(CompareWeaponCrit(lower, higher), 1);
}

TEST_F(InfoScreenTest, WeaponPropertyLinesFollowTheProjectile)
{
    struct Case
    {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing; each changes
        // only the fields its case is about, on top of the baseline set in the loop.
        void (*change)(WeaponDefinition&, ProjectileDefinition&);
        std::string lines;
    };
    // Range lines need a projectile with a life of 0: a distance up to 800 is short and one from
    // 3000 is long, both ends included. With the baseline life of 1, even a distance of 100 says
    // nothing.
    const Case cases[] = {
        {"nothing to say", [](WeaponDefinition&, ProjectileDefinition&) {}, ""},
        {"short range", [](WeaponDefinition&, ProjectileDefinition& p) { p.m_life = 0.0f, p.m_distance = 800.0f; },
         CardText("weapon_property_short_range")},
        {"long range", [](WeaponDefinition&, ProjectileDefinition& p) { p.m_life = 0.0f, p.m_distance = 3000.0f; },
         CardText("weapon_property_long_range")},
        {"801 is neither", [](WeaponDefinition&, ProjectileDefinition& p) { p.m_life = 0.0f, p.m_distance = 801.0f; },
         ""},
        {"2999 is neither",
         [](WeaponDefinition&, ProjectileDefinition& p) { p.m_life = 0.0f, p.m_distance = 2999.0f; }, ""},
        {"a life never", [](WeaponDefinition&, ProjectileDefinition& p) { p.m_distance = 100.0f; }, ""},
        {"stops at heavy cover, glances off light cover",
         [](WeaponDefinition&, ProjectileDefinition& p) {
             // Hard cover stops the projectile and soft cover turns it aside, so neither is
             // pierced and characters are the only thing left to name. With both masks 0 in the
             // next case, cover joins the line.
             p.m_objectStopMask = CollisionType::kCoverHard;
             p.m_objectBounceMask = CollisionType::kCoverSoft;
         },
         CardText("weapon_property_pierce_characters")},
        {"stops at nothing",
         [](WeaponDefinition&, ProjectileDefinition& p) { p.m_objectStopMask = p.m_objectBounceMask = 0; },
         CardText("weapon_property_pierce_character_cover")},
        {"stops at people only",
         [](WeaponDefinition&, ProjectileDefinition& p) { p.m_objectBounceMask = CollisionType::kDoor; },
         CardText("weapon_property_pierce_cover")},
        {"radius 210", [](WeaponDefinition&, ProjectileDefinition& p) { p.m_damage.m_damageRadius = 210.0f; },
         CardLines({CardText("weapon_property_area_small"), CardText("weapon_property_friendly_fire")})},
        {"radius 325", [](WeaponDefinition&, ProjectileDefinition& p) { p.m_damage.m_damageRadius = 325.0f; },
         CardLines({CardText("weapon_property_area_medium"), CardText("weapon_property_friendly_fire")})},
        {"radius 100", [](WeaponDefinition&, ProjectileDefinition& p) { p.m_damage.m_damageRadius = 100.0f; },
         CardText("weapon_property_friendly_fire")},
        {"fire pattern",
         [](WeaponDefinition& w, ProjectileDefinition&) {
             // A spread of several projectiles reads as pellets. Two shots with angle offsets of
             // -0.05 to 0.05 read as a burst, whereas the next case leaves the offsets at their
             // defaults and its three shots read as a spray.
             w.m_projectileCount = 3;
             w.m_spread = 0.3f;
             w.m_rapidFire.m_shots = 2;
             w.m_rapidFire.m_angleOffsetMin = -0.05f;
             w.m_rapidFire.m_angleOffsetMax = 0.05f;
             w.m_ammo = 4;
         },
         "Fires 3 pellets - Bursts of 2 - 4 shots per reload"},
        {"spray", [](WeaponDefinition& w, ProjectileDefinition&) { w.m_rapidFire.m_shots = 3; }, "Sprays 3 shots"},
        {"on hit, laser, arc, standing, critical",
         [](WeaponDefinition& w, ProjectileDefinition& p) {
             // The weapon's own effects come before the projectile's. The burn with a chance of 1
             // is missing from the expected line, so a certain effect is not listed; 0.125 keeps
             // its decimal and prints as 12.5%.
             w.m_damage.m_onHit = {{InternString("cripple"), 0.25f}, {InternString("burn"), 1.0f}};
             p.m_damage.m_onHit = {{InternString("stun"), 0.125f}};
             p.m_sightLine.m_length = 400.0f;
             p.m_gravityFactor = 1.5f;
             w.m_moveAndShoot = false;
             w.m_damage.m_critFactor = 0.4f;
         },
         "25% cripple chance - 12.5% stun chance - " + CardText("weapon_property_laser_sight_short") + " - " +
             CardText("weapon_property_arcing_projectile") + " - " + CardText("weapon_property_cannot_move_and_shoot") +
             " - +20% critical chance"},
        {"numbers that are no numbers print nothing",
         [](WeaponDefinition& w, ProjectileDefinition& p) {
             // NaN and infinity are both tried because they slip through different checks: every
             // ordering comparison with NaN is false, while infinity passes any "greater than"
             // test against a finite limit.
             w.m_damage.m_onHit = {{InternString("cripple"), std::numeric_limits<float>::quiet_NaN()},
                                   {InternString("stun"), std::numeric_limits<float>::infinity()}};
             p.m_damage.m_damageRadius = std::numeric_limits<float>::quiet_NaN();
             w.m_damage.m_critFactor = -std::numeric_limits<float>::infinity();
         },
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh pair for each case, so no change carries over to the next. With one shot, a life
        // of 1 and one bounce the composed line is empty, as the first case confirms; whatever
        // another case prints comes from its own change.
        WeaponDefinition weapon;
        weapon.m_rapidFire.m_shots = 1;
        ProjectileDefinition projectile;
        projectile.m_life = 1.0f;
        projectile.m_maxBounces = 1;
        c.change(weapon, projectile);
        EXPECT_EQ(ComposeWeaponProperties(weapon, projectile), c.lines);
    }
}

TEST_F(InfoScreenTest, UtilityPropertyLinesFollowItsStatChanges)
{
    struct Case
    {
        const char* name;
        std::string lines;
    };
    // The lines come in a fixed order, health before move before run. Run is named only when it
    // differs from walk: 2 and 2 give one entry, 1 and 3 give two. A critical factor of 1 prints
    // nothing.
    const Case cases[] = {
        {"test_run_equals_walk", "+2 move"},
        {"test_run_differs", "-2 health - +1 move - +3 run"},
        {"test_crit_075", "+25% critical chance"},
        {"test_crit_1", ""},
        // Melee critical amounts say nothing.
        {"test_dodge", "+25% melee dodge - +2 melee damage"},
        {"spring_boots", CardLines({"+1 move", CardText("utility_property_jump_height"), "+25% melee dodge"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const UtilityDefinition* utility = UtilityDefinition::GetTable().Find(c.name);
        ASSERT_NE(utility, nullptr);
        EXPECT_EQ(ComposeUtilityProperties(*utility), c.lines);
    }
    // The cases above call the composing function directly; this one goes through SetItem to check
    // that the same text reaches the card's label.
    m_screen->SetItem("test_run_differs", "", false);
    EXPECT_EQ(m_screen->GetCurrentPanel(), &m_screen->GetUtilityPanel());
    EXPECT_EQ(CardLabelText(m_screen->GetUtilityPanel(), "label_properties_single"), "-2 health - +1 move - +3 run");
}

TEST_F(InfoScreenTest, ACrewMemberWithoutALoadoutWeaponTakesItsActorsWeapon)
{
    Inventory& inventory = m_env.Campaign().GetInventory();
    inventory.GetCrewList().Add("marlow");
    // Kept as a reference so that each case below changes the campaign's own loadout, which the
    // card reads again on the next SetItem.
    Loadout& loadout = inventory.GetOrAddLoadout("marlow");
    struct Case
    {
        const char* weapon; // in the loadout; empty for none
        const char* ranged;
    };
    const Case cases[] = {
        {"", "3-4"},         // the actor's gun_plain: 3 and 1 more
        {"gun_rapid", "6-8"}, // 6 and 2 more
        {"test_11_2", "11-18"}, // its critical amount widens the range: 11, 2 + 5 more
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.weapon);
        // An id of 0 stands for an empty weapon slot and makes the card fall back to the actor's
        // weapon. Otherwise the weapon is first added to the item list, as the loadout refers to
        // it by the id given there.
        loadout.m_weaponId = *c.weapon != '\0' ? inventory.GetItemList().Add(c.weapon) : 0;
        // Forced because the crew name is the same in every case, and a change in the loadout
        // alone is not a change of names.
        m_screen->SetItem("marlow", c.weapon, true);
        ASSERT_EQ(m_screen->GetCurrentPanel(), &m_screen->GetCrewPanel());
        EXPECT_EQ(m_screen->GetCrewPanel().GetPersonaName(), "marlow");
        const MenuItem* row = m_screen->GetCrewPanel().GetAttributesPanel();
        ASSERT_NE(row, nullptr);
        ASSERT_EQ(row->GetChildren().size(), 4u);
        // The ranged value is the third of the four attributes, so the position is part of what is
        // tested. The cast gives null if another kind of item stands there, which the next
        // assertion catches.
        const auto* ranged = dynamic_cast<const InfoPanelAttribute*>(row->GetChildren()[2].get());
        ASSERT_NE(ranged, nullptr);
        EXPECT_EQ(ranged->GetAttributeLabel()->GetDisplayText(), c.ranged);
    }
    EXPECT_EQ(std::string_view(m_screen->GetCrewPanel().GetImageName()), "Textures/Portraits/marlow");

    // The carrier's icon beside an item, none for a name that is no persona.
    m_screen->SetPersonaIcon("marlow");
    // The icon goes to whichever panel is current, here still the crew card from the loop's last
    // case.
    EXPECT_NE(m_screen->GetCurrentPanel()->GetSecondaryImage().texture, nullptr);
    EXPECT_FALSE(m_screen->GetCrewPanel().FindChild("panel_portrait")->IsHidden());
    // An unknown name must clear the icon set just before and hide its frame, not leave the
    // previous carrier showing.
    m_screen->SetPersonaIcon("nobody");
    EXPECT_EQ(m_screen->GetCurrentPanel()->GetSecondaryImage().texture, nullptr);
    EXPECT_TRUE(m_screen->GetCrewPanel().FindChild("panel_portrait")->IsHidden());
}

// Campaign names the definitions lack (a crew list entry without a persona, a
// persona's level naming no perk) would fail an assertion deep in the stat overrides:
// the empty card shows instead and the name is logged once.
TEST_F(InfoScreenTest, CampaignNamesWithoutDefinitionsShowTheEmptyCardAndAreLoggedOnce)
{
    // The persona itself is valid; only its level refers to a perk that no definition has.
    test::LoadDefinitionText(PersonaDefinition::GetTable(), "info_test_personas.xml", R"(<PersonaDefinitions>
  <Persona><Name>info_lost_perk</Name><LocalizedNameId>persona_marlow_name</LocalizedNameId>
    <LevelCategories><Levels Type="upgrades"><Level Perk="no_such_perk"/></Levels></LevelCategories></Persona>
</PersonaDefinitions>)");
    Persistent& campaign = m_env.Campaign();
    // Has to follow the load above: the roster is expected to hold an entry for info_lost_perk,
    // and the result of Find on the next line is used without a null check.
    campaign.GetCrewRoster().Fill();
    campaign.GetCrewRoster().Find("info_lost_perk")->SetUpgradeValue("upgrades", 500);
    // Only the crew list knows this name, so it has neither a persona definition nor a roster
    // entry made here.
    campaign.GetInventory().GetCrewList().Add("ghost");

    test::LogCapture log;
    for (const char* name : {"ghost", "info_lost_perk"}) {
        SCOPED_TRACE(name);
        // Two rounds, because "logged once" can only be told from "logged every time" when the
        // same name is shown again.
        for (int round = 0; round < 2; ++round) {
            // Showing a weapon in between is essential: repeated names are skipped by SetItem, so
            // without it the second round would do nothing. It also moves the screen off the misc
            // panel, so the check below sees a real change.
            m_screen->SetItem("gun_plain", "", false);
            m_screen->SetItem(name, "", false);
            EXPECT_EQ(m_screen->GetCurrentPanel(), &m_screen->GetMiscPanel());
            EXPECT_EQ(CardLabelText(m_screen->GetMiscPanel(), "label_name"), "");
        }
    }
    // Counts log lines and not occurrences, so a single message that repeats the name still counts
    // as one.
    const auto mentions = [&](const char* text) {
        return std::count_if(log.m_lines.begin(), log.m_lines.end(),
                             [&](const std::string& line) { return line.find(text) != std::string::npos; });
    };
    EXPECT_EQ(mentions("ghost"), 1);
    EXPECT_EQ(mentions("no_such_perk"), 1);
}

} // namespace
} // namespace zov
