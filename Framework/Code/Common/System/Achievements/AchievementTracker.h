#pragma once

#include "Event.h"
#include "mapped_const_string_ref.h"

#include <cstdint>
#include <string_view>

namespace zov {

class InputArchive;
class OutputArchive;

// The live progress counters and achievement states of the run, built from
// the counter and achievement definition tables.
//
// Counters are the only state that changes: one per counter definition, in
// table order, each with the achievements that use it. Names that no counter
// definition declares are ignored everywhere (updates, loaders, queries).
// Values are plain ints: updates saturate instead of wrapping, and are capped
// by the definition's maximum value.
//
// Global counters persist in the user folder's progress file, profile and
// encounter counters inside the player's save (Save/LoadProfileCounters).
//
// Threading: no lock; main thread only. The events lock their own listener
// lists while firing.
class AchievementTracker
{
public:
    AchievementTracker() = delete;

    // Fired with the counter's name and its stored value after every change.
    static Event<mapped_const_string_ref, int32_t> CounterChanged;
    // Fired by ResetAll.
    static Event<> ProgressReset;
    // Fired after SaveProfileCounters has written the record.
    static Event<> ProfileCountersSaved;

    // Start-up, before definition group 1 loads: creates the counter and
    // achievement definition tables, which enters them in that group.
    static void RegisterDefinitionTables();

    // Start-up, after definition group 1 has loaded: a counter of value 0 per
    // counter definition and a locked state per achievement definition, then
    // LoadProgress. A second call starts afresh.
    static void Build();

    // Applies amount to the named counter: with set it becomes the value,
    // otherwise the definition's operation combines it with the old value (add
    // or max). Nothing happens, and nothing fires, when the result equals the
    // old value (compared before the cap). With checkAchievements the
    // achievements using the counter are tested for completion.
    static void UpdateCounter(std::string_view name, int32_t amount, bool set, bool checkAchievements);
    // Sets every counter whose span is at least span to 0, without events.
    static void ResetCounters(int32_t span);
    // Every counter to 0 and every achievement locked; then ProgressReset fires.
    static void ResetAll();

    // False for a name that is not a defined achievement.
    static bool IsUnlocked(std::string_view achievementName);
    // A name without a counter gets one of value 0, which no update changes.
    static int32_t GetCounterValue(std::string_view name);
    static bool HasCounter(std::string_view name);

    // The global counters from the progress file. A missing or empty file
    // changes nothing. A damaged one is reported once in the log and moved
    // aside to "progress.dat.damaged" (replacing an older one), and no value
    // of it is applied: a bad file never stops the start-up, and the next
    // SaveProgress writes a sound one.
    static void LoadProgress();
    // Writes every global counter to the progress file, replacing it whole.
    // A failed write is not reported.
    static void SaveProgress();

    // The profile and encounter counters inside a save: version byte 1, then
    // the entry list. Load applies the entries with set and without checks;
    // a damaged record throws InputArchive::CorruptData and applies nothing.
    static void SaveProfileCounters(OutputArchive& archive);
    static void LoadProfileCounters(InputArchive& archive);
};

// The platform's achievement unlock, by the platform's achievement id; this
// platform has no achievement service, so it does nothing.
void UnlockAchievement(std::string_view achievementId);

} // namespace zov
