#pragma once

#include "DefinitionBase.h"
#include "DefinitionTable.h"
#include "mapped_const_string_ref.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zov {

// One difficulty level: the factors that scale the fight and the pay, and the share of
// money a failed mission costs. A level's index is its place in the table (load order);
// per-difficulty value lists of other definitions are indexed by it.
class DifficultyDefinition : public DefinitionBase_AutoDecl<DifficultyDefinition>
{
public:
    // Definitions/difficulties.xml, entries Difficulty keyed by their Name child, group 2.
    static DefinitionTable<DifficultyDefinition>& GetTable();

    // The difficulty menu's level table has one row per difficulty: the table holds at most this many.
    static constexpr int32_t kMaxCount = 5;

    // AchievementUnlocks append to a template's.
    void Read(const pugi::xml_node& node) override;
    // Refuses an entry past kMaxCount.
    void PostLoad() override;

    // The money kept after a failed mission: the integer part of (1 - factor) * money.
    int32_t GetMoneyAfterDefeat(int32_t money) const;

    std::string m_localizedNameId;
    mapped_const_string_ref m_localizedDescId;
    mapped_const_string_ref m_icon;
    bool m_hidden = false;
    float m_enemyDamageMultiplier = 1.0f;
    float m_playerDamageMultiplier = 1.0f;
    float m_enemyHealthMultiplier = 1.0f;
    float m_playerHealthMultiplier = 1.0f;
    float m_alarmTimeMultiplier = 1.0f;
    float m_enemySpawnMultiplier = 1.0f;
    float m_enemyReinforcementMultiplier = 1.0f;
    float m_enemyAimRandomness = 0.0f;
    float m_experienceMultiplier = 1.0f;
    float m_moneyMultiplier = 1.0f;
    float m_missionFailMoneyFactor = 1.0f;
    std::vector<mapped_const_string_ref> m_achievementUnlocks;
};

// The difficulty of that name; it must be in the table.
const DifficultyDefinition& GetDifficultyDefinition(std::string_view name);

} // namespace zov
