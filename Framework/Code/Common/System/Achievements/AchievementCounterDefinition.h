#pragma once

#include "DefinitionBase.h"
#include "DefinitionTable.h"

#include <cstdint>

namespace zov {

// How long a progress counter lives. Global counters last for the whole
// installation (the progress file); profile and encounter counters travel in
// the player's save; character and attack counters are reset by the game as
// play moves on. Higher spans are shorter-lived: a reset of span s clears every
// counter of span s or higher.
enum TrackSpan : int32_t
{
    TrackSpanGlobal = 0,
    TrackSpanProfile = 1,
    TrackSpanEncounter = 2,
    TrackSpanCharacter = 3,
    TrackSpanAttack = 4,
};

bool IsGlobalTrackSpan(int32_t span);
// Profile and encounter counters: both are stored with the profile.
bool IsProfileTrackSpan(int32_t span);

// One named progress counter: its span, how updates combine with the value,
// and the ceiling of the value.
class AchievementCounterDefinition : public DefinitionBase_AutoDecl<AchievementCounterDefinition>
{
public:
    enum Operation : int32_t
    {
        OperationAdd = 0,
        OperationMax = 1,
    };

    // The Counter entries of Definitions/achievements.dat (scrambled), keyed by
    // their Name child, group 1.
    static DefinitionTable<AchievementCounterDefinition>& GetTable();

    // TrackSpan: "global", "profile", "encounter", "character", "attack"; any
    // other word counts as profile. Op: "max", anything else is add.
    void Read(const pugi::xml_node& node) override;

    int32_t GetTrackSpan() const { return m_trackSpan; }
    int32_t GetOperation() const { return m_operation; }
    int32_t GetMaxValue() const { return m_maxValue; }

private:
    int32_t m_trackSpan = TrackSpanGlobal;
    int32_t m_operation = OperationAdd;
    int32_t m_maxValue = 2147483647;
};

} // namespace zov
