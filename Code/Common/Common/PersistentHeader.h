#pragma once

#include "mapped_const_string_ref.h"

#include <cstdint>
#include <limits>
#include <string>
#include <unordered_set>

namespace zov {

class InputArchive;
class OutputArchive;

// The part of a campaign that the save-slot and ranking screens read on their own: play
// times, difficulty, the campaign's statistics and the program version that last wrote
// it. Each save slot keeps one, read with Load alone; Persistent begins with it.
class PersistentHeader
{
public:
    using NameSet = std::unordered_set<mapped_const_string_ref>;

    static constexpr uint32_t kVersion = 4;

    void Save(OutputArchive& archive) const;
    // Reads every field of the record, then checks that the difficulty, when one was
    // chosen, names a difficulty definition ("Invalid difficulty"). Throws InputArchive::CorruptData;
    // what was read before the failure stays.
    void Load(InputArchive& archive);

    double GetPlayTime() const { return m_playTime; }
    void SetPlayTime(double seconds) { m_playTime = seconds; }
    // The play time as the save slot shows it: hours, minutes and seconds joined by
    // ":", each below 10 with a leading "0".
    std::string GetPlayTimeText() const;
    double GetSecondTime() const { return m_secondTime; }
    void SetSecondTime(double seconds) { m_secondTime = seconds; }

    const std::string& GetDifficultyName() const { return m_difficultyName; }
    void SetDifficultyName(std::string name) { m_difficultyName = std::move(name); }

    int32_t GetFurthestTerritory() const { return m_furthestTerritory; }
    // Called when the player enters the territory of that index in the territory table.
    void NoteTerritoryEntered(int32_t territoryIndex);
    int32_t GetLowestDifficulty() const { return m_lowestDifficulty; }
    // Called whenever the difficulty of that index in the difficulty table is chosen.
    void NoteDifficultyChosen(int32_t difficultyIndex);

    int32_t GetFailedMissions() const { return m_failedMissions; }
    void AddFailedMission() { ++m_failedMissions; }
    // The sum of the best reputation of every location record (LocationState::SetValue).
    int32_t GetReputationTotal() const { return m_reputationTotal; }
    // Held within the int32 range: the bests it sums come from saves.
    void AddReputation(int64_t amount);
    int32_t GetRounds() const { return m_rounds; }
    void AddRound() { ++m_rounds; }

    bool IsNewCampaign() const { return m_newCampaign; }
    void SetNewCampaign(bool value) { m_newCampaign = value; }
    bool IsCompleted() const { return m_completed; }
    void SetCompleted(bool value) { m_completed = value; }
    // Raised with the fresh flag when the player chose new game plus: the next world
    // starts a new campaign that keeps the survivors of this one.
    bool IsNewGamePlus() const { return m_newGamePlus; }
    void SetNewGamePlus(bool value) { m_newGamePlus = value; }

    // major * 10000000 + minor * 10000 + build * 100 + revision.
    int32_t GetVersionStamp() const { return m_versionStamp; }
    void SetVersionStamp(int32_t stamp) { m_versionStamp = stamp; }
    // Raises the stamp to the program's when the stored one, compared without its
    // major part, is lower; called before every world save.
    void RaiseVersionStamp(int32_t programStamp);

    NameSet& GetContentPackNames() { return m_contentPackNames; }
    const NameSet& GetContentPackNames() const { return m_contentPackNames; }
    NameSet& GetBundleNames() { return m_bundleNames; }
    const NameSet& GetBundleNames() const { return m_bundleNames; }

    bool operator==(const PersistentHeader&) const = default;

private:
    double m_playTime = 0.0;
    double m_secondTime = 0.0;
    std::string m_difficultyName;
    int32_t m_furthestTerritory = 0;
    int32_t m_lowestDifficulty = std::numeric_limits<int32_t>::max();
    int32_t m_failedMissions = 0;
    int32_t m_reputationTotal = 0;
    int32_t m_rounds = 0;
    bool m_newCampaign = true;
    bool m_completed = false;
    int32_t m_versionStamp = 0;
    NameSet m_contentPackNames;
    NameSet m_bundleNames;
    bool m_newGamePlus = false;
};

} // namespace zov
