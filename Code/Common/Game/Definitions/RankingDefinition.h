#pragma once

#include "DefinitionBase.h"
#include "DefinitionTable.h"

#include <cstdint>
#include <memory>

namespace zov {

// Gold and silver thresholds; the ranking screen grades a campaign against the sums
// over all entries.
class RankingDefinition : public DefinitionBase_AutoDecl<RankingDefinition>
{
public:
    // Definitions/ranking.xml, entries Ranking keyed by their Name child, group 2.
    static DefinitionTable<RankingDefinition>& GetTable();

    // A fresh record (no table entry) holding each threshold summed over the table.
    static std::shared_ptr<RankingDefinition> GetTotal();
    // The same over any table. Sums stop at the int32 limits rather than wrap.
    static std::shared_ptr<RankingDefinition> SumRankings(const DefinitionTable<RankingDefinition>& table);

    void Read(const pugi::xml_node& node) override;

    int32_t m_reputationGold = 0;
    int32_t m_reputationSilver = 0;
    int32_t m_roundsGold = 0;
    int32_t m_roundsSilver = 0;
    int32_t m_deathsGold = 0;
    int32_t m_deathsSilver = 0;
};

} // namespace zov
