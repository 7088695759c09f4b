#pragma once

#include "Menu.h"
#include "PersistentHeader.h"
#include "Sprite.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zov {

class DifficultyDefinition;
class IndicatorBar;
class RankingDefinition;

// The end-of-campaign rating ("menu_ranking" of "Menus/main_menus"): the finished
// campaign's rounds, reputation out of all the campaign offers, fails, time and
// lowest difficulty, and a gold, silver or bronze icon for each of rounds,
// reputation and fails against the thresholds summed over the ranking table. The
// ranking achievements unlock once, at construction.
//
// Accept ("done") closes it only after the first 3 s; a tap closes it at once where
// the menus allow tapping on. The hide flag belongs to the front end and must
// outlive the menu. Main thread: construction loads every territory's map.
class RankingMenu : public Menu
{
public:
    static constexpr float kDoneDelay = 3.0f;

    // The three icons' sprite names, by rank.
    enum Rank : int32_t
    {
        Gold = 0,
        Silver = 1,
        Bronze = 2,
    };
    static const char* GetRankSprite(Rank rank);

    struct Ranks
    {
        Rank reputation = Bronze;
        Rank rounds = Bronze;
        Rank fails = Bronze;
    };

    RankingMenu(MenuComponents* components, bool* hideLogoFlag, const PersistentHeader& header);
    ~RankingMenu() override;

    bool HandleInput(UserInput& input) override;
    void Update(const FrameTime& frameTime) override;
    void Render(RenderContext& context) override;

    // Everything the campaign's main missions can give: each objective's reputation
    // and a point per master loot, over every territory's map. Reads the map files.
    static int32_t ComputeTotalReputation();
    // Reputation ranks against total minus the thresholds, rounds strictly below
    // them, fails at or below them.
    static Ranks RateCampaign(const PersistentHeader& header, int32_t totalReputation,
                              const RankingDefinition& thresholds);
    // The lowest difficulty's unlocks, and the best-ranking ones when all three are gold.
    static void UnlockRankingAchievements(const PersistentHeader& header, bool reputationGold, bool roundsGold,
                                          bool failsGold);
    // What UnlockRankingAchievements unlocks, in order.
    static std::vector<std::string> CollectRankingAchievements(const PersistentHeader& header, bool reputationGold,
                                                               bool roundsGold, bool failsGold);
    // The difficulty at the header's lowest index; null when the index lies outside
    // the table (no difficulty was ever chosen).
    static const DifficultyDefinition* FindLowestDifficulty(const PersistentHeader& header);

    int32_t GetTotalReputation() const { return m_totalReputation; }
    const Ranks& GetRanks() const { return m_ranks; }
    float GetDoneDelay() const { return m_doneDelay; }
    // Null where the art has no panel for it.
    Sprite* GetReputationIcon() const { return m_icons[0].sprite.get(); }
    Sprite* GetRoundsIcon() const { return m_icons[1].sprite.get(); }
    Sprite* GetFailsIcon() const { return m_icons[2].sprite.get(); }
    IndicatorBar* GetIndicatorBar() const { return m_indicatorBar; }

private:
    struct Icon
    {
        MenuItem* panel = nullptr;
        SpritePtr sprite;
    };

    void SetLabel(const char* name, const std::string& text);
    void MakeIcon(Icon& icon, const char* panelName, Rank rank);

    bool* m_hideLogoFlag;
    PersistentHeader m_header;
    float m_doneDelay = kDoneDelay;
    int32_t m_totalReputation = 0;
    Ranks m_ranks;
    // Reputation, rounds, fails.
    std::array<Icon, 3> m_icons;
    IndicatorBar* m_indicatorBar = nullptr;
};

} // namespace zov
