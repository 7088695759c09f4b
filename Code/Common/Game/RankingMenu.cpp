/*
 * Rates a finished campaign, shows the result and unlocks the achievements it earns. The
 * constructor does most of the work in a fixed order: it adds up the reputation on offer from the
 * territory maps, fills the labels, rates the header against the thresholds, makes the icons and
 * then unlocks. After that Update writes the logo flag, counts down the delay on accept and keeps
 * the icons centered on their panels, Render draws them, and HandleInput closes the menu. Labels,
 * icon panels and the indicator bar may be missing from the layout; each is tested for null before
 * use.
 */
#include "RankingMenu.h"

#include "AchievementTracker.h"
#include "AssetHandler.h"
#include "DifficultyDefinition.h"
#include "EncounterDefinition.h"
#include "FrameTime.h"
#include "IndicatorBar.h"
#include "ITextureBatch.h"
#include "Label.h"
#include "LogHandler.h"
#include "MenuComponents.h"
#include "MenuDefinition.h"
#include "MissionObjectiveDefinition.h"
#include "RankingDefinition.h"
#include "RenderContext.h"
#include "SaveSlots.h"
#include "SpaceMapGraph.h"
#include "SpriteManager.h"
#include "TerritoryDefinition.h"
#include "UserInput.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <sstream>

namespace zov {
namespace {

constexpr const char* kRankingSpriteSet = "Menus/main_menus";
constexpr const char* kMaxRankingAny = "ach_max_ranking_any";
constexpr const char* kMaxRankingElite = "ach_max_ranking_elite";
constexpr const char* kEliteDifficulty = "Elite";
constexpr const char* kRankSprites[] = {"ranking_gold", "ranking_silver", "ranking_bronze"};

// Clamps a 64-bit sum into the int32 range instead of letting the cast wrap: 3000000000 becomes
// 2147483647.
int32_t Saturate(int64_t value)
{
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// What one territory's main missions offer; nothing when its map cannot be read.
int64_t TerritoryReputation(const TerritoryDefinition& territory)
{
    SpaceMapGraph graph;
    // A map that fails to load is logged and counts as 0, so one unreadable file lowers the total
    // but does not stop the menu from opening.
    try {
        graph.Load(territory.m_map.c_str());
    } catch (const std::exception& error) {
        std::ostringstream message;
        message << "Ranking: the map of territory " << territory.GetName().c_str() << " was not read: " << error.what();
        LogMessage(0, LogHandler::LevelType(3), message, __FILE__, __LINE__, "", "RankingMenu");
        return 0;
    }
    const auto& encounters = EncounterDefinition::GetTable();
    const auto& objectives = MissionObjectiveDefinition::GetTable();
    int64_t total = 0;
    for (const SpaceMapNode& node : graph.GetNodes()) {
        if (node.encounter.empty()) {
            continue;
        }
        const EncounterDefinition* encounter = encounters.Find(node.encounter);
        // Nodes whose encounter is not in the table, or has another mission type, add nothing. An
        // encounter placed on two nodes is counted twice.
        if (encounter == nullptr || encounter->m_missionType != EncounterDefinition::kMissionTypeTarvo) {
            continue;
        }
        // Objectives missing from their table are skipped. Objectives worth 3 and 2 plus one
        // master loot entry make 3 + 2 + 1 = 6.
        for (const EncounterDefinition::EncounterObjective& objective : encounter->m_objectives) {
            if (const MissionObjectiveDefinition* definition = objectives.Find(objective.m_name)) {
                total += definition->m_reputation;
            }
        }
        total += static_cast<int64_t>(encounter->m_masterLoot.size());
    }
    return total;
}

} // namespace

const char* RankingMenu::GetRankSprite(Rank rank)
{
    // A value outside the enum is clamped first, so the index stays inside the array: 5 gives the
    // bronze sprite.
    return kRankSprites[std::clamp<int32_t>(rank, Gold, Bronze)];
}

RankingMenu::RankingMenu(MenuComponents* components, bool* hideLogoFlag, const PersistentHeader& header)
    : Menu(components, kRankingSpriteSet, "menu_ranking"), m_hideLogoFlag(hideLogoFlag), m_header(header)
{
    m_doneDelay = kDoneDelay;
    // Both the reputation label and RateCampaign use this total, so it has to be known before
    // either.
    m_totalReputation = ComputeTotalReputation();

    SetLabel("label_rounds_value", std::to_string(header.GetRounds()));
    SetLabel("label_reputation_value",
             std::to_string(header.GetReputationTotal()) + " / " + std::to_string(m_totalReputation));
    SetLabel("label_fails_value", std::to_string(header.GetFailedMissions()));
    SetLabel("label_time_value", FormatDuration(header.GetSecondTime()));
    // The definition holds a text id, which goes to SetText; without a difficulty the label is
    // blanked, which clears whatever text the layout gave it.
    if (Label* difficulty = FindChild<Label>("label_difficulty_value")) {
        const DifficultyDefinition* lowest = FindLowestDifficulty(header);
        if (lowest != nullptr) {
            difficulty->SetText(lowest->m_localizedNameId.c_str());
        } else {
            difficulty->SetLiteralText(std::string());
        }
    }

    m_ranks = RateCampaign(header, m_totalReputation, *RankingDefinition::GetTotal());
    MakeIcon(m_icons[0], "panel_reputation_icon", m_ranks.reputation);
    MakeIcon(m_icons[1], "panel_rounds_icon", m_ranks.rounds);
    MakeIcon(m_icons[2], "panel_fails_icon", m_ranks.fails);

    m_indicatorBar = FindChild<IndicatorBar>("indicatorbar_bot");
    if (m_indicatorBar != nullptr) {
        // Both entries start excluded. Their order matters: Update turns on entry 1, which is
        // done, when the delay ends.
        IndicatorBarEntry cancel = IndicatorBar::MakeCancelEntry([this] { Close(); });
        cancel.excluded = true;
        IndicatorBarEntry done(
            "menu_accept", "done", [this] { Close(); }, 0);
        done.excluded = true;
        m_indicatorBar->SetEntries(cancel, done);
    }
    // Takes its three flags from m_ranks, so it must stay after RateCampaign; before it, each rank
    // still has its default of bronze.
    UnlockRankingAchievements(header, m_ranks.reputation == Gold, m_ranks.rounds == Gold, m_ranks.fails == Gold);
}

RankingMenu::~RankingMenu() = default;

void RankingMenu::SetLabel(const char* name, const std::string& text)
{
    if (Label* label = FindChild<Label>(name)) {
        label->SetLiteralText(text);
    }
}

// Stores the panel even when no sprite can be made. Update and Render test both pointers, so an
// icon without a panel, asset handler or sprite set is simply not drawn.
void RankingMenu::MakeIcon(Icon& icon, const char* panelName, Rank rank)
{
    icon.panel = FindChild(panelName).get();
    if (icon.panel == nullptr || GetComponents() == nullptr || GetComponents()->m_assetHandler == nullptr) {
        return;
    }
    const std::shared_ptr<SpriteManager> set = GetComponents()->m_assetHandler->GetSpriteSet(kRankingSpriteSet);
    icon.sprite = set != nullptr ? set->CreateSprite(GetRankSprite(rank)) : SpritePtr();
}

// Sums in 64 bits and narrows once at the end, so the running total is not cut off at the int32
// limit between territories.
int32_t RankingMenu::ComputeTotalReputation()
{
    int64_t total = 0;
    const auto& territories = TerritoryDefinition::GetTable();
    for (size_t i = 0; i < territories.GetCount(); ++i) {
        total += TerritoryReputation(territories.GetAt(i));
    }
    return Saturate(total);
}

RankingMenu::Ranks RankingMenu::RateCampaign(const PersistentHeader& header, int32_t totalReputation,
                                             const RankingDefinition& thresholds)
{
    // Widened to 64 bits so that subtracting a threshold from the total cannot overflow. With a
    // total of 100 and thresholds of 10 for gold and 30 for silver, 90 is gold, 89 and 70 are
    // silver and 69 is bronze.
    const int64_t reputation = header.GetReputationTotal();
    const int64_t total = totalReputation;
    Ranks ranks;
    ranks.reputation = reputation >= total - thresholds.m_reputationGold     ? Gold
                       : reputation >= total - thresholds.m_reputationSilver ? Silver
                                                                             : Bronze;
    // The comparisons differ at the limit: with a gold threshold of 20, 19 rounds are gold and 20
    // are not, while with a gold threshold of 2 fails, 2 are still gold.
    const int32_t rounds = header.GetRounds();
    ranks.rounds = rounds < thresholds.m_roundsGold ? Gold : rounds < thresholds.m_roundsSilver ? Silver : Bronze;
    const int32_t fails = header.GetFailedMissions();
    ranks.fails = fails <= thresholds.m_deathsGold ? Gold : fails <= thresholds.m_deathsSilver ? Silver : Bronze;
    return ranks;
}

const DifficultyDefinition* RankingMenu::FindLowestDifficulty(const PersistentHeader& header)
{
    const auto& difficulties = DifficultyDefinition::GetTable();
    const int32_t index = header.GetLowestDifficulty();
    // A campaign that never chose one keeps the field at the int32 maximum.
    if (index < 0 || static_cast<size_t>(index) >= difficulties.GetCount()) {
        return nullptr;
    }
    return &difficulties.GetAt(static_cast<size_t>(index));
}

// The lowest difficulty's own unlocks come first, whatever the ranks. The first max-ranking name
// needs three golds but no known difficulty; the elite one also needs the difficulty's name to
// match exactly.
std::vector<std::string> RankingMenu::CollectRankingAchievements(const PersistentHeader& header, bool reputationGold,
                                                                 bool roundsGold, bool failsGold)
{
    std::vector<std::string> names;
    const DifficultyDefinition* difficulty = FindLowestDifficulty(header);
    if (difficulty != nullptr) {
        for (const mapped_const_string_ref& name : difficulty->m_achievementUnlocks) {
            names.emplace_back(name.c_str());
        }
    }
    if (reputationGold && roundsGold && failsGold) {
        names.emplace_back(kMaxRankingAny);
        if (difficulty != nullptr && std::string_view(difficulty->GetName().c_str()) == kEliteDifficulty) {
            names.emplace_back(kMaxRankingElite);
        }
    }
    return names;
}

void RankingMenu::UnlockRankingAchievements(const PersistentHeader& header, bool reputationGold, bool roundsGold,
                                            bool failsGold)
{
    for (const std::string& name : CollectRankingAchievements(header, reputationGold, roundsGold, failsGold)) {
        UnlockAchievement(name);
    }
}

void RankingMenu::Update(const FrameTime& frameTime)
{
    const float dt = frameTime.m_step;
    if (m_hideLogoFlag != nullptr) {
        *m_hideLogoFlag = !GetDefaultMenuDefinition().m_logoDuringRankingMenu;
    }
    Menu::Update(frameTime);
    // The entry is switched on once: when the delay has reached 0 or less, this block is not
    // entered again. From 3.0 with steps of 0.5 that happens on the sixth update.
    if (m_doneDelay > 0.0f) {
        m_doneDelay -= dt;
        if (m_doneDelay <= 0.0f && m_indicatorBar != nullptr && m_indicatorBar->GetEntries().size() > 1) {
            m_indicatorBar->SetEntryExcluded(1, false);
        }
    }
    for (Icon& icon : m_icons) {
        if (icon.panel == nullptr || !icon.sprite) {
            continue;
        }
        // Read again on each update, so the sprite follows a panel that moves. A panel at x 100
        // with width 40 puts the center at 120.
        const fpRect& rect = icon.panel->GetAbsoluteRect();
        icon.sprite->position = fpVector2(rect.x + rect.w / 2.0f, rect.y + rect.h / 2.0f);
        icon.sprite->dirty = true;
        icon.sprite->Update(dt);
    }
}

bool RankingMenu::HandleInput(UserInput& input)
{
    // Input is swallowed while the menu closes, so a second press does not call Close again.
    if (IsClosing()) {
        return true;
    }
    // The delay that holds back the done entry holds back the button too; a tap does not wait for
    // it. The base menu still gets the input after Close.
    if (m_doneDelay <= 0.0f && input.PeekPressed("menu_accept")) {
        Close();
    } else if (GetDefaultMenuDefinition().m_tapOnMissionCompleteToContinue && input.GetPointerState().IsTap()) {
        Close();
    }
    return Menu::HandleInput(input);
}

void RankingMenu::Render(RenderContext& context)
{
    if (context.screenIndex != GetLayer()) {
        return;
    }
    Menu::Render(context);
    if (context.quads == nullptr) {
        return;
    }
    // The icons are sprites held beside the menu's items, so they are drawn here, after the base
    // menu.
    for (const Icon& icon : m_icons) {
        if (icon.panel != nullptr && icon.sprite) {
            icon.sprite->Draw(*context.quads);
        }
    }
}

} // namespace zov
