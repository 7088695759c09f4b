/*
 * Keeps the run's counters and achievements in one function-local Tracker that the static methods
 * share. RegisterDefinitionTables has to run before the tables load and Build after that; Build
 * links the counters to the achievements that use them and then applies the saved progress. An
 * update stores the new value, fires CounterChanged and, if asked, tests the linked achievements.
 * Loaders go through the same update with the tests off, while the two resets write the values
 * directly.
 */
#include "AchievementTracker.h"

#include "AchievementCounterDefinition.h"
#include "AchievementDefinition.h"
#include "ArchiveIO.h"
#include "FileHandler.h"
#include "InputArchive.h"
#include "LogHandler.h"
#include "OutputArchive.h"
#include "ProgressFile.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

namespace zov {

Event<mapped_const_string_ref, int32_t> AchievementTracker::CounterChanged;
Event<> AchievementTracker::ProgressReset;
Event<> AchievementTracker::ProfileCountersSaved;

namespace {

constexpr const char* kDamagedSuffix = ".damaged";
constexpr uint8_t kProfileCountersVersion = 1;

struct Counter
{
    // Null for a counter made by asking for a name no definition declares:
    // it reads 0 and nothing updates, resets or saves it.
    std::shared_ptr<const AchievementCounterDefinition> definition;
    int32_t value = 0;
    // Indices into Tracker::achievements of the achievements that use this counter.
    std::vector<size_t> achievements;
};

struct AchievementState
{
    std::shared_ptr<const AchievementDefinition> definition;
    bool unlocked = false;
};

// Keys view the interned names of the definitions, which live for the whole run.
struct Tracker
{
    // Defined counters come first, in table order, then the placeholders that GetCounterValue
    // appends. Indices stay good when the vector grows; pointers and references to its elements
    // may not.
    std::vector<Counter> counters;
    std::unordered_map<std::string_view, size_t> counterIndex;
    std::vector<AchievementState> achievements;
    std::unordered_map<std::string_view, size_t> achievementIndex;
    size_t globalCount = 0;
    size_t profileCount = 0;
};

Tracker& GetTracker()
{
    static Tracker tracker;
    return tracker;
}

// The pointer leads into Tracker::counters, so use it before anything can append a counter or
// rebuild the tracker.
Counter* FindCounter(std::string_view name)
{
    Tracker& tracker = GetTracker();
    const auto found = tracker.counterIndex.find(name);
    return found == tracker.counterIndex.end() ? nullptr : &tracker.counters[found->second];
}

// UpdateCounter looks names up here, which is what keeps a placeholder at 0.
Counter* FindDefinedCounter(std::string_view name)
{
    Counter* counter = FindCounter(name);
    return counter && counter->definition ? counter : nullptr;
}

// Callers add in 64 bits, where two 32-bit values cannot overflow, and clamp here: 2147483647 + 1
// stays 2147483647.
int32_t Saturate(int64_t value)
{
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// Reaching the target is enough: 10 of 10 passes, 9 of 10 does not. An empty target list counts as
// complete. A target whose counter is not defined reads 0, and reading it may append a
// placeholder, so hold no Counter pointer across this call.
bool IsComplete(const AchievementDefinition& definition)
{
    for (const AchievementDefinition::CounterTarget& target : definition.GetCounters()) {
        if (AchievementTracker::GetCounterValue(target.counter.c_str()) < target.target) {
            return false;
        }
    }
    return true;
}

// Counters at 0 are collected too. ApplyEntries leaves a counter without an entry as it is, so a 0
// has to be written if it is to replace a higher value on loading.
template <class Predicate>
std::vector<ProgressEntry> CollectEntries(Predicate&& wanted)
{
    std::vector<ProgressEntry> entries;
    for (const Counter& counter : GetTracker().counters) {
        if (counter.definition && wanted(counter.definition->GetTrackSpan())) {
            entries.push_back({counter.definition->GetName().c_str(), counter.value});
        }
    }
    return entries;
}

// Goes through UpdateCounter, so names without a definition are dropped, the maximum still applies
// (a saved 50 becomes 20 under a maximum of 20) and CounterChanged fires for the values that
// differ.
void ApplyEntries(const std::vector<ProgressEntry>& entries)
{
    for (const ProgressEntry& entry : entries) {
        AchievementTracker::UpdateCounter(entry.name, entry.value, true, false);
    }
}

void LogDamagedProgress(const std::string& reason, bool keptAside)
{
    std::ostringstream message;
    message << "Progress file '" << kProgressFileName << "' is damaged (" << reason << "); ";
    if (keptAside) {
        message << "kept aside as '" << kProgressFileName << kDamagedSuffix << "', ";
    }
    message << "counters start empty";
    LogMessage(0, static_cast<LogHandler::LevelType>(3), message, __FILE__, __LINE__, "", "Progress");
}

} // namespace

void AchievementTracker::RegisterDefinitionTables()
{
    AchievementCounterDefinition::GetTable();
    AchievementDefinition::GetTable();
}

void AchievementTracker::Build()
{
    Tracker& tracker = GetTracker();
    // Drops the placeholders and the old links as well, so no index from before this line may be
    // used afterwards.
    tracker = Tracker{};

    const DefinitionTable<AchievementCounterDefinition>& counterTable = AchievementCounterDefinition::GetTable();
    for (size_t i = 0; i < counterTable.GetCount(); ++i) {
        Counter counter;
        counter.definition = counterTable.FindShared(counterTable.GetAt(i).GetName());
        const int32_t span = counter.definition->GetTrackSpan();
        tracker.globalCount += IsGlobalTrackSpan(span) ? 1 : 0;
        tracker.profileCount += IsProfileTrackSpan(span) ? 1 : 0;
        tracker.counterIndex.emplace(counter.definition->GetName().c_str(), tracker.counters.size());
        tracker.counters.push_back(std::move(counter));
    }

    // Needs the finished counter index: FindCounter returns null for a counter not yet entered,
    // and its link to the achievement would be lost.
    const DefinitionTable<AchievementDefinition>& achievementTable = AchievementDefinition::GetTable();
    for (size_t i = 0; i < achievementTable.GetCount(); ++i) {
        AchievementState state;
        state.definition = achievementTable.FindShared(achievementTable.GetAt(i).GetName());
        // The state is pushed at the end of this pass, so the present size is the index it will
        // get.
        const size_t index = tracker.achievements.size();
        tracker.achievementIndex.emplace(state.definition->GetName().c_str(), index);
        for (const AchievementDefinition::CounterTarget& target : state.definition->GetCounters()) {
            if (Counter* counter = FindCounter(target.counter.c_str())) {
                counter->achievements.push_back(index);
            }
        }
        tracker.achievements.push_back(std::move(state));
    }

    // Comes last because loaded entries are applied by name and need the counters in place.
    LoadProgress();
}

void AchievementTracker::UpdateCounter(std::string_view name, int32_t amount, bool set, bool checkAchievements)
{
    Counter* counter = FindDefinedCounter(name);
    if (!counter) {
        return;
    }
    const int32_t old = counter->value;
    int32_t value = amount;
    if (!set) {
        // With an old value of 7 and an amount of 5, max keeps 7 and the method returns below
        // without an event, while add gives 12.
        value = counter->definition->GetOperation() == AchievementCounterDefinition::OperationMax
                    ? std::max(old, amount)
                    : Saturate(int64_t{old} + amount);
    }
    if (value == old) {
        return;
    }
    // The cap comes after the comparison: at a maximum of 10, adding 3 to 10 gives 13, which
    // differs, so 10 is stored again and the event fires.
    counter->value = std::min(value, counter->definition->GetMaxValue());
    // Listeners may update counters themselves (or even rebuild the tracker):
    // nothing of the counter is used after the event.
    const std::vector<size_t> achievements = checkAchievements ? counter->achievements : std::vector<size_t>();
    CounterChanged.Emit(counter->definition->GetName(), counter->value);

    const Tracker& tracker = GetTracker();
    for (const size_t index : achievements) {
        // A listener may have rebuilt the tracker with fewer achievements, so the copied indices
        // are checked again.
        if (index >= tracker.achievements.size()) {
            continue;
        }
        // IsComplete can append to the counters but not to the achievements, so this reference
        // outlives the call.
        const AchievementState& state = tracker.achievements[index];
        if (!state.unlocked && IsComplete(*state.definition)) {
            // Completion is the platform's business; the state stays as it is.
            UnlockAchievement(state.definition->GetName().c_str());
        }
    }
}

// Spans compare as numbers: a span of 2 clears counters of span 2 and above and leaves those of
// span 1.
void AchievementTracker::ResetCounters(int32_t span)
{
    for (Counter& counter : GetTracker().counters) {
        if (counter.definition && counter.definition->GetTrackSpan() >= span) {
            counter.value = 0;
        }
    }
}

void AchievementTracker::ResetAll()
{
    Tracker& tracker = GetTracker();
    for (Counter& counter : tracker.counters) {
        counter.value = 0;
    }
    for (AchievementState& state : tracker.achievements) {
        state.unlocked = false;
    }
    // Fires after both loops, so a listener that queries the tracker sees the cleared state.
    // CounterChanged does not fire for these changes.
    ProgressReset.Emit();
}

bool AchievementTracker::IsUnlocked(std::string_view achievementName)
{
    Tracker& tracker = GetTracker();
    const auto found = tracker.achievementIndex.find(achievementName);
    return found != tracker.achievementIndex.end() && tracker.achievements[found->second].unlocked;
}

int32_t AchievementTracker::GetCounterValue(std::string_view name)
{
    // Also finds the placeholder of an earlier query, so asking for the same name again adds
    // nothing.
    if (const Counter* counter = FindCounter(name)) {
        return counter->value;
    }
    if (name.find('\0') != std::string_view::npos) {
        return 0; // not a name: interned names end at their first NUL
    }
    // The key views the interned text, which lives for the whole run.
    Tracker& tracker = GetTracker();
    const mapped_const_string_ref interned = InternString(std::string(name));
    tracker.counterIndex.emplace(std::string_view(interned.c_str()), tracker.counters.size());
    tracker.counters.push_back(Counter{});
    return 0;
}

// A placeholder counts too, so the answer for an undeclared name turns true once GetCounterValue
// has been asked for it.
bool AchievementTracker::HasCounter(std::string_view name)
{
    return FindCounter(name) != nullptr;
}

void AchievementTracker::LoadProgress()
{
    SharedByteArray bytes;
    const uint32_t length = FileHandler::ReadFile(kProgressFileName, bytes, FileHandler::User);
    if (length == 0) {
        return;
    }
    std::vector<ProgressEntry> entries;
    try {
        // Decoding finishes before any entry is applied, so a throw leaves the counters untouched.
        entries = DecodeProgressFile(bytes.get(), length);
    } catch (const InputArchive::CorruptData& error) {
        // Keep the damaged bytes for whoever wants to look at them, and take the
        // file out of the way so the next start does not trip over it again.
        const std::string damagedName = std::string(kProgressFileName) + kDamagedSuffix;
        // The original is deleted only once the copy has been written; if either step fails, the
        // log line leaves out the part about keeping it aside.
        const bool keptAside = FileHandler::WriteBuffer(damagedName, bytes, length, 0, FileHandler::User) &&
                               FileHandler::DeletePath(kProgressFileName, FileHandler::User);
        LogDamagedProgress(error.what(), keptAside);
        return;
    }
    ApplyEntries(entries);
}

void AchievementTracker::SaveProgress()
{
    const std::vector<uint8_t> image = EncodeProgressFile(CollectEntries(IsGlobalTrackSpan));
    FileHandler::WriteFile(kProgressFileName, image.data(), image.size(), 0, FileHandler::User);
}

void AchievementTracker::SaveProfileCounters(OutputArchive& archive)
{
    ArchiveWriteVersion(archive, kProfileCountersVersion);
    WriteProgressEntries(archive, CollectEntries(IsProfileTrackSpan));
    ProfileCountersSaved.Emit();
}

// Counters that the record does not list keep their present values; nothing is reset here first.
void AchievementTracker::LoadProfileCounters(InputArchive& archive)
{
    ArchiveReadVersion(archive, kProfileCountersVersion);
    ApplyEntries(ReadProgressEntries(archive));
}

void UnlockAchievement(std::string_view /*achievementId*/) {}

} // namespace zov
