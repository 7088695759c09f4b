// The first whole mission of the sample content: what the smoke run relies on, checked
// where a content change would otherwise only show as a mission that stops halfway.

#include "ActorDefinition.h"
#include "BannerDefinition.h"
#include "Constants.h"
#include "DefinitionLoader.h"
#include "EncounterDefinition.h"
#include "FactionDefinition.h"
#include "GameObjectDefinition.h"
#include "LanguageTextKeys.h"
#include "LocalizedFormat.h"
#include "LootDefinition.h"
#include "MissionObjectiveDefinition.h"
#include "PersonaDefinition.h"
#include "TempBundle.h"
#include "TestEnvironment.h"
#include "WeaponDefinition.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace zov {
namespace {

std::set<std::string> SoundCueNames()
{
    std::set<std::string> names;
    pugi::xml_document document;
    const std::string path = (test::SourceDir() / "Resources/Bundle/Audio/sounds.xml").string();
    EXPECT_TRUE(document.load_file(path.c_str())) << path;
    for (const pugi::xpath_node cue : document.select_nodes("//AudioCues/Cue")) {
        names.insert(cue.node().attribute("Name").value());
    }
    return names;
}

TEST(MissionSampleContent, FirstEncounterIsAWholeMission)
{
    test::TempBundle::MountFolder(test::SourceDir() / "Resources", test::FreshTempDir("MissionSampleContent") / "User");
    const DefinitionTable<EncounterDefinition>& encounters = EncounterDefinition::GetTable();
    const DefinitionTable<ActorDefinition>& actors = ActorDefinition::GetTable();
    const DefinitionTable<WeaponDefinition>& weapons = WeaponDefinition::GetTable();
    const DefinitionTable<GameObjectDefinition>& objects = GameObjectDefinition::GetTable();
    const DefinitionTable<LootDefinition>& loot = LootDefinition::GetTable();
    const DefinitionTable<PersonaDefinition>& personas = PersonaDefinition::GetTable();
    const DefinitionTable<FactionDefinition>& factions = FactionDefinition::GetTable();
    const DefinitionTable<BannerDefinition>& banners = BannerDefinition::GetTable();
    Constants::GetTable();
    MissionObjectiveDefinition::GetTable();
    ASSERT_NO_THROW(LoadDefinitionGroup(2));
    ASSERT_NO_THROW(LoadDefinitionGroup(3));

    const EncounterDefinition& first = encounters.Get("encounter_first");
    EXPECT_EQ(first.m_missionType, 1) << "a boarding with banner, rewards and score";
    EXPECT_EQ(first.m_characterLimit, 2);
    EXPECT_GT(first.m_expRewardBase, 0);
    ASSERT_EQ(first.m_masterLoot.size(), 1u);
    EXPECT_NE(loot.Find(first.m_masterLoot[0]), nullptr) << first.m_masterLoot[0].c_str();
    const FactionDefinition& enemies = factions.Get(first.m_faction);
    EXPECT_FALSE(enemies.m_evacPatch.empty()) << "the enemy faction brings the crew home";

    // One bullet of the crew's pistol drops a gunner at every difficulty, and the
    // gunner's attacks (every bullet of one turn) leave the crew standing for three turns.
    // A shot's damage is spread over the bullets of a whole magazine (rapid-fire shots
    // times rounds), the remainder a point each to the first bullets that hit.
    const WeaponDefinition& pistol = weapons.Get("gun_plain");
    const int32_t magazine = pistol.m_rapidFire.m_shots * pistol.m_ammo * std::max(pistol.m_projectileCount, 1);
    ASSERT_GT(magazine, 0);
    // An attack repeats while rounds are left: one attack of the pistol is the "two quick
    // shots" its description names, not a burst for every round.
    EXPECT_EQ(magazine, 2);
    const int32_t firstBullet =
        pistol.m_damage.m_amount / magazine + (pistol.m_damage.m_amount % magazine > 0 ? 1 : 0);
    const ActorDefinition& gunner = actors.Get("enemy_gunner");
    std::vector<int32_t> gunnerHitPoints = gunner.m_hitPointsPerDifficulty;
    if (gunnerHitPoints.empty()) {
        gunnerHitPoints.push_back(gunner.m_hitPoints);
    }
    for (const int32_t hitPoints : gunnerHitPoints) {
        EXPECT_LE(hitPoints, firstBullet);
    }
    std::vector<int32_t> gunnerDamage = gunner.m_weaponDamageOverridePerDifficulty;
    if (gunnerDamage.empty()) {
        gunnerDamage.push_back(weapons.Get(gunner.m_weapon).m_damage.m_amount);
    }
    const int32_t shots = weapons.Get(gunner.m_weapon).m_rapidFire.m_shots;
    for (const char* crew : {"marlow", "crew_robot"}) {
        for (const int32_t damage : gunnerDamage) {
            EXPECT_LT(3 * shots * damage, actors.Get(crew).m_hitPoints) << crew;
        }
    }

    // A new campaign flies the captain and the crew robot, both with the pistol.
    const Constants& constants = Constants::GetDefault();
    ASSERT_EQ(constants.m_newCampaignCrew.size(), 2u);
    EXPECT_STREQ(constants.m_newCampaignCrew[0].m_name.c_str(), "marlow");
    EXPECT_STREQ(constants.m_newCampaignCrew[1].m_name.c_str(), "crew_robot");
    for (const Constants::NewCampaignMember& member : constants.m_newCampaignCrew) {
        EXPECT_NE(personas.Find(member.m_name), nullptr) << member.m_name.c_str();
        EXPECT_STREQ(member.m_weapon.c_str(), "gun_plain");
    }
    EXPECT_EQ(constants.m_newCampaignMissionCount, first.m_characterLimit);

    // The objects the patches and the mission rules name.
    for (const char* name : {"objective_zone", "crew_dummy", "loot_master_placeholder", "button_plain", "hat_pickup",
                             "spawn_point"}) {
        EXPECT_NE(objects.Find(name), nullptr) << name;
    }
    bool recruitable = false;
    bool deathLoot = false;
    for (size_t i = 0; i < personas.GetCount(); ++i) {
        const PersonaDefinition& persona = personas.GetAt(i);
        recruitable = recruitable || persona.m_recruitable;
        if (!persona.m_deathLoot.empty()) {
            deathLoot = true;
            EXPECT_NE(loot.Find(persona.m_deathLoot), nullptr) << persona.GetName().c_str();
        }
    }
    EXPECT_TRUE(recruitable);
    EXPECT_TRUE(deathLoot);

    for (const char* name : {"banner_evac", "banner_zone", "banner_mission_complete"}) {
        EXPECT_NE(banners.Find(name), nullptr) << name;
    }
    const std::set<std::string> cues = SoundCueNames();
    for (const char* name : {"docking_ambience", "undocking_ambience", "docking_ambience_small",
                             "undocking_ambience_small", "interaction_fail", "evac_undock", "objective_complete"}) {
        EXPECT_TRUE(cues.count(name)) << name;
    }
    const std::set<std::string> keys = test::AllLanguageTextKeys();
    for (const char* key :
         {"banner_evacuate_header", "banner_activate_zone_header", "banner_mission_complete_header",
          "evacuation_confirm_title", "evacuation_confirm_message", "evacuation_loot_collected",
          "interact_failed_wait_docking", "popup_confirm_buy_title", "popup_confirm_buy_generic_title",
          "popup_confirm_get_title", "popup_confirm_get_generic_title", "popup_confirm_recruit_title",
          "popup_confirm_recruit_generic_title", "popup_confirm_buy_text", "popup_confirm_buy_rep_text",
          "popup_cannot_afford_title", "popup_cannot_afford_money_text", "term_free", "term_money", "term_rep",
          "term_rep_requirement", "statusbar_item_need_quest", "statusbar_item_too_low_rep",
          "statusbar_item_too_expensive", "statusbar_inventory_full", "object_button_plain", "object_hat_pickup"}) {
        EXPECT_TRUE(keys.count(key)) << key;
    }
}

// The texts the game fills with values take exactly the values it feeds them: a text with
// fewer placeholders than values shows "!LINE INVALID!" in play.
TEST(MissionSampleContent, FormatTextsTakeTheValuesTheGameFeedsThem)
{
    const struct
    {
        const char* key;
        int values;
    } texts[] = {
        {"banner_mission_complete_header", 1}, {"banner_threat_change", 1}, {"evacuation_loot_collected", 1},
        {"popup_confirm_get_title", 1},        {"popup_confirm_buy_title", 1},  {"popup_confirm_recruit_title", 1},
        {"popup_confirm_defeat_text_cost", 1}, {"term_rep", 1},                 {"term_money", 1},
        {"term_rep_requirement", 2},           {"ability_cooldown_1", 1},       {"ability_cooldown_n", 1},
        {"encounter_desc_required_reputation", 1}, {"effect_and_name", 2},      {"loot_unlocked_hat", 1},
    };
    for (const auto& text : texts) {
        SCOPED_TRACE(text.key);
        const std::string format = test::LanguageText(text.key);
        ASSERT_FALSE(format.empty()) << "no text";
        LocalizedFormat filled(format);
        for (int i = 0; i < text.values; ++i) {
            filled % "value";
        }
        EXPECT_FALSE(filled.IsInvalid()) << format;
        EXPECT_NE(filled.Str(), "!LINE INVALID!") << format;
    }
}

} // namespace
} // namespace zov
