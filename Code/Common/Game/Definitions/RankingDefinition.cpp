/*
 * Holds gold and silver thresholds for reputation, rounds and deaths, and adds them up over a
 * whole table. GetTotal passes the game's table to SumRankings, which runs every entry's fields
 * through AddRankingThreshold into a new record.
 */
#include "RankingDefinition.h"

#include "DefinitionReaders.h"
#include "Xml.h"

#include <algorithm>
#include <limits>

namespace zov {

namespace {

// Clamps after each addition: 2147483000 + 1000 is stored as 2147483647.
void AddRankingThreshold(int32_t& sum, int32_t value)
{
    // One operand is widened first, so the addition itself is done in 64 bits and cannot overflow.
    const int64_t wide = static_cast<int64_t>(sum) + value;
    sum = static_cast<int32_t>(
        std::clamp<int64_t>(wide, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

} // namespace

DefinitionTable<RankingDefinition>& RankingDefinition::GetTable()
{
    static DefinitionTable<RankingDefinition> table("RankingDefinitions", "Ranking", "Name", "Definitions/ranking.xml",
                                                    2);
    return table;
}

std::shared_ptr<RankingDefinition> RankingDefinition::GetTotal()
{
    // Nothing is cached: each call sums the table again and gives the caller a separate record.
    return SumRankings(GetTable());
}

std::shared_ptr<RankingDefinition> RankingDefinition::SumRankings(const DefinitionTable<RankingDefinition>& table)
{
    // The record starts with all thresholds at 0, so an empty table gives zeros.
    auto total = std::make_shared<RankingDefinition>();
    for (size_t i = 0; i < table.GetCount(); ++i) {
        const RankingDefinition& entry = table.GetAt(i);
        // A threshold added to the class needs its own line here, or its total stays 0.
        AddRankingThreshold(total->m_reputationGold, entry.m_reputationGold);
        AddRankingThreshold(total->m_reputationSilver, entry.m_reputationSilver);
        AddRankingThreshold(total->m_roundsGold, entry.m_roundsGold);
        AddRankingThreshold(total->m_roundsSilver, entry.m_roundsSilver);
        AddRankingThreshold(total->m_deathsGold, entry.m_deathsGold);
        AddRankingThreshold(total->m_deathsSilver, entry.m_deathsSilver);
    }
    return total;
}

void RankingDefinition::Read(const pugi::xml_node& node)
{
    const pugi::xml_node reputation = Xml::Child(node, "Reputation");
    // Gold and Silver fall back separately, so an entry may give just one of them.
    m_reputationGold = Xml::ReadAttributeInt(reputation, "Gold", m_reputationGold);
    m_reputationSilver = Xml::ReadAttributeInt(reputation, "Silver", m_reputationSilver);
    const pugi::xml_node rounds = Xml::Child(node, "Rounds");
    m_roundsGold = Xml::ReadAttributeInt(rounds, "Gold", m_roundsGold);
    m_roundsSilver = Xml::ReadAttributeInt(rounds, "Silver", m_roundsSilver);
    const pugi::xml_node deaths = Xml::Child(node, "Deaths");
    m_deathsGold = Xml::ReadAttributeInt(deaths, "Gold", m_deathsGold);
    m_deathsSilver = Xml::ReadAttributeInt(deaths, "Silver", m_deathsSilver);
}

} // namespace zov
