/*
 * Loads progress counter definitions from XML and sorts their spans into global and profile ones.
 * The table is created by GetTable, and Read fills one definition, turning its words into enum
 * values through the keyword arrays.
 */
#include "AchievementCounterDefinition.h"

#include "DefinitionReaders.h"
#include "Xml.h"

#include <array>

namespace zov {

namespace {

constexpr std::array<Keyword, 5> kTrackSpanWords{{
    {"global", TrackSpanGlobal},
    {"profile", TrackSpanProfile},
    {"encounter", TrackSpanEncounter},
    {"character", TrackSpanCharacter},
    {"attack", TrackSpanAttack},
}};

// Add needs no entry, since Read passes OperationAdd for words not found here.
constexpr std::array<Keyword, 1> kOperationWords{{
    {"max", AchievementCounterDefinition::OperationMax},
}};

} // namespace

bool IsGlobalTrackSpan(int32_t span)
{
    return span == TrackSpanGlobal;
}

bool IsProfileTrackSpan(int32_t span)
{
    return span == TrackSpanProfile || span == TrackSpanEncounter;
}

DefinitionTable<AchievementCounterDefinition>& AchievementCounterDefinition::GetTable()
{
    // Built on the first call, so callers in other static initialisers do not depend on
    // initialisation order.
    static DefinitionTable<AchievementCounterDefinition> table("AchievementDefinitions", "Counter", "Name",
                                                               "Definitions/achievements.dat", 1);
    return table;
}

void AchievementCounterDefinition::Read(const pugi::xml_node& node)
{
    m_trackSpan = Xml::ReadChildKeyword(node, "TrackSpan", kTrackSpanWords, m_trackSpan, TrackSpanProfile);
    m_operation = Xml::ReadChildKeyword(node, "Op", kOperationWords, m_operation, OperationAdd);
    m_maxValue = Xml::ReadChildInt(node, "MaxValue", m_maxValue);
}

} // namespace zov
