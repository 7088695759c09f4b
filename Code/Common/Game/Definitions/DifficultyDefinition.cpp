/*
 * Loads the difficulty levels, checks that they fit the fixed number of menu rows, and works out
 * what money survives a failed mission. Read fills an entry over its current values, and PostLoad
 * then finds the entry's own place in the table, so the entry must already be stored there under
 * its name.
 */
#include "DifficultyDefinition.h"

#include "Assert.h"
#include "DefinitionReaders.h"
#include "Xml.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace zov {

DefinitionTable<DifficultyDefinition>& DifficultyDefinition::GetTable()
{
    static DefinitionTable<DifficultyDefinition> table("Difficulties", "Difficulty", "Name",
                                                       "Definitions/difficulties.xml", 2);
    return table;
}

void DifficultyDefinition::Read(const pugi::xml_node& node)
{
    m_localizedNameId = Xml::ReadChildTextString(node, "LocalizedNameId", m_localizedNameId);
    m_localizedDescId = Xml::ReadChildName(node, "LocalizedDescId", m_localizedDescId);
    m_icon = Xml::ReadChildName(node, "Icon", m_icon);
    m_hidden = Xml::ReadChildBool(node, "Hidden", m_hidden);
    // The present value is the fallback here and in the reads below, so a child the entry omits
    // keeps the inherited or default factor.
    m_enemyDamageMultiplier = Xml::ReadChildFloat(node, "EnemyDamageMultiplier", m_enemyDamageMultiplier);
    m_playerDamageMultiplier = Xml::ReadChildFloat(node, "PlayerDamageMultiplier", m_playerDamageMultiplier);
    m_enemyHealthMultiplier = Xml::ReadChildFloat(node, "EnemyHealthMultiplier", m_enemyHealthMultiplier);
    m_playerHealthMultiplier = Xml::ReadChildFloat(node, "PlayerHealthMultiplier", m_playerHealthMultiplier);
    m_alarmTimeMultiplier = Xml::ReadChildFloat(node, "AlarmTimeMultiplier", m_alarmTimeMultiplier);
    m_enemySpawnMultiplier = Xml::ReadChildFloat(node, "EnemySpawnMultiplier", m_enemySpawnMultiplier);
    m_enemyReinforcementMultiplier =
        Xml::ReadChildFloat(node, "EnemyReinforcementMultiplier", m_enemyReinforcementMultiplier);
    m_enemyAimRandomness = Xml::ReadChildFloat(node, "EnemyAimRandomness", m_enemyAimRandomness);
    m_experienceMultiplier = Xml::ReadChildFloat(node, "ExperienceMultiplier", m_experienceMultiplier);
    m_moneyMultiplier = Xml::ReadChildFloat(node, "MoneyMultiplier", m_moneyMultiplier);
    m_missionFailMoneyFactor = Xml::ReadChildFloat(node, "MissionFailMoneyFactor", m_missionFailMoneyFactor);
    for (const pugi::xml_node unlock : Xml::Child(node, "AchievementUnlocks").children("AchievementUnlock")) {
        // Nothing is cleared or compared first, so an unlock named by both template and entry is
        // listed twice.
        m_achievementUnlocks.push_back(InternString(unlock.child_value()));
    }
}

void DifficultyDefinition::PostLoad()
{
    DefinitionBase::PostLoad();
    const int32_t index = GetTable().FindIndex(GetName().c_str());
    // Indices start at 0: a sixth entry has index 5, fails 5 < 5 and is reported as entry 6.
    ASSERT_RELEASE(index < kMaxCount, "Difficulty " << GetName().c_str() << " is entry " << index + 1
                                                    << ", past the last of " << kMaxCount
                                                    << ", in Definitions/difficulties.xml");
}

int32_t DifficultyDefinition::GetMoneyAfterDefeat(int32_t money) const
{
    // The product in float, as the factor is stored (a factor of 0.1 keeps 900 of 1000,
    // where double arithmetic gives 899); a factor from data that overflows it is
    // clamped below.
    const float keptFactor = 1.0f - m_missionFailMoneyFactor;
    // Truncation goes toward zero: 999 at a factor of 0.5 gives 499.5 and keeps 499. The default
    // factor of 1.0 keeps nothing.
    const double kept = std::trunc(static_cast<double>(keptFactor * static_cast<float>(money)));
    // Clamping would let NaN through, and converting NaN to an integer is undefined.
    if (std::isnan(kept)) {
        return 0;
    }
    // Double holds both limits exactly, so the clamped value fits the cast. A factor of -1 on
    // 2000000000 gives 4000000000 and returns 2147483647.
    return static_cast<int32_t>(std::clamp(kept, static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX)));
}

const DifficultyDefinition& GetDifficultyDefinition(std::string_view name)
{
    return DifficultyDefinition::GetTable().Get(name);
}

} // namespace zov
