/*
 * Records HUD calls in public fields and shows nothing. Notifications and menu openings go into
 * lists, counters or last-value fields for a test to read, while the query methods answer from the
 * recorded banners or from flags among the same fields. Callbacks are only stored when they
 * arrive; within this class they run from Answer, AnswerBuy, AnswerTalk or SkipTalk, so a menu
 * must be opened before it can be answered. The state has no lock.
 */
#pragma once

#include "IUserInterface.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace zov::test {

// A HUD that only remembers what the mission handed it: the turn shown, the refresh
// count, the select callback and the banners in the order asked for.
class RecordingUserInterface : public IUserInterface
{
public:
    struct Banner
    {
        std::string m_name;
        std::string m_header;
        std::string m_body;
    };

    void SetTurn(std::string_view faction) override { m_turn = faction; }
    void ResetTurnDisplay() override { ++m_turnResets; }
    void Refresh() override { ++m_refreshes; }
    void SetSelectActorCallback(SelectActorCallback callback) override { m_selectActor = std::move(callback); }

    void ShowBanner(std::string_view banner, const std::string& header, const std::string& body) override
    {
        // The name is copied out of the view, which may not outlive the call. Nothing checks for
        // duplicates, so showing one name twice leaves two entries.
        m_banners.push_back({std::string(banner), header, body});
    }
    void HideBanner(std::string_view banner) override
    {
        // Drops every entry of that name, not just the first: with A, B, A recorded, hiding A
        // leaves only B. An unknown name changes nothing.
        std::erase_if(m_banners, [&](const Banner& b) { return b.m_name == banner; });
    }
    void ClearBanners() override { m_banners.clear(); }
    bool IsBannerQueued(std::string_view banner) const override
    {
        return std::any_of(m_banners.begin(), m_banners.end(), [&](const Banner& b) { return b.m_name == banner; });
    }

    void SetSelectActionCallback(SelectActionCallback callback) override { m_selectAction = std::move(callback); }
    void SetDeselectActionCallback(DeselectActionCallback callback) override { m_deselectAction = std::move(callback); }
    void SetActionButtonCallback(ActionButtonCallback callback) override { m_actionButton = std::move(callback); }
    void RefreshActionBar(bool forced) override { m_actionBarRefreshes.push_back(forced); }
    void SetButtonPrompts(const std::vector<PromptLine>& lines, uint8_t mode, bool) override
    {
        // Each call replaces the previous lines. m_promptAnchor is left alone, so after an earlier
        // SetButtonPromptsAt it still holds that call's anchor.
        m_prompts = lines;
        m_promptMode = mode;
    }
    void SetButtonPromptsAt(const std::vector<PromptLine>& lines, const fpVector2& anchor, bool) override
    {
        m_prompts = lines;
        // This call brings no mode of its own, so a fixed 4 is stored and overwrites the mode of
        // an earlier SetButtonPrompts.
        m_promptMode = 4;
        m_promptAnchor = anchor;
    }

    // The three map flags change only when a test assigns the fields; no method of this class sets
    // them.
    bool IsMiniMapShown() const override { return m_miniMapShown; }
    bool IsMiniMapReady() const override { return m_miniMapReady; }
    bool IsMapViewOpen() const override { return m_mapViewOpen; }

    void SetObjective(int32_t index, const std::string& name, const std::string& description, const std::string& icon,
                      int32_t first, int32_t second) override
    {
        // Appended even when the index or name was given before, so an update shows as a further
        // entry and the first stays as it was.
        m_objectiveCalls.push_back({index, name, description, icon, first, second});
    }
    void MarkObjectiveCompleted(std::string_view name) override { m_completedObjectives.emplace_back(name); }
    void PlayObjectiveEffect(std::string_view effect, std::string_view objective) override
    {
        m_objectiveEffects.push_back({std::string(effect), std::string(objective)});
    }
    void RequestStatusBar() override { ++m_statusBarRequests; }

    void ShowMissionObjectivesMenu(MenuCallback accept, MenuCallback decline) override
    {
        ++m_objectivesMenuShown;
        // Both callbacks are replaced even if the earlier menu was never answered. Answer empties
        // only the callback it is given, so after accepting, the decline callback is still stored.
        m_objectivesAccept = std::move(accept);
        m_objectivesDecline = std::move(decline);
    }
    void ShowLoadoutMenu(int32_t characterLimit, MenuCallback confirm, MenuCallback back) override
    {
        ++m_loadoutMenuShown;
        m_loadoutLimit = characterLimit;
        m_loadoutConfirm = std::move(confirm);
        m_loadoutBack = std::move(back);
    }
    void OpenBuyMenu(std::string_view name, std::string_view titleKey, const std::string& titleText,
                     const std::string& confirmText, const std::string& statusText, AnswerCallback callback) override
    {
        m_buyMenus.push_back({std::string(name), std::string(titleKey), titleText, confirmText, statusText});
        // m_buyMenus keeps the whole history, but only the newest callback survives: after two
        // openings without an answer, AnswerBuy reaches the second menu's callback.
        m_buyAnswer = std::move(callback);
    }
    void OpenLootMenu(std::shared_ptr<LootList> list, MenuCallback closed) override
    {
        m_lootList = std::move(list);
        ++m_lootMenuShown;
        m_lootClosed = std::move(closed);
    }
    void OpenInventoryOverLimit(MenuCallback closed) override
    {
        ++m_overLimitShown;
        m_overLimitClosed = std::move(closed);
    }
    void ShowMissionSummary(const LocationState&, const std::shared_ptr<const EncounterDefinition>& encounter,
                            int32_t bestScore, int32_t earned, int32_t total, int32_t masterLootCount,
                            int32_t masterLootGained, int32_t missionCrewSize, int32_t casualties,
                            MenuCallback closed) override
    {
        // The values fill Summary by position. Its int32_t fields would accept a swapped pair
        // without a compile error, so this order and the struct's must change together. The
        // LocationState is not recorded.
        m_summaries.push_back(
            {encounter, bestScore, earned, total, masterLootCount, masterLootGained, missionCrewSize, casualties});
        m_summaryClosed = std::move(closed);
    }
    void ShowExperienceScreen(const std::shared_ptr<const EncounterDefinition>& encounter, int32_t base,
                              int32_t perLoot, int32_t lootCount, int32_t bonus, MenuCallback closed) override
    {
        m_experienceScreens.push_back({encounter, base, perLoot, lootCount, bonus});
        m_experienceClosed = std::move(closed);
    }
    void SetTalkCallbacks(TalkAnswerCallback answer, TalkCloseCallback close) override
    {
        m_talkAnswer = std::move(answer);
        m_talkClose = std::move(close);
    }
    // Only counted; the talk callbacks stay stored, so AnswerTalk and SkipTalk still reach them
    // afterwards.
    void HideTalkBox() override { ++m_talkBoxHides; }
    // What the talk box would do for a chosen response or a skip; false without a callback.
    bool AnswerTalk(int32_t choice) { return m_talkAnswer ? m_talkAnswer(choice) : false; }
    bool SkipTalk()
    {
        // Unlike the menu answers, the close callback is not taken out before it runs, so a second
        // skip runs it again unless it was replaced meanwhile.
        if (!m_talkClose)
            return false;
        m_talkClose();
        return true;
    }

    // Answers the last menu of its kind as the player would: takes the stored callback
    // (so a second answer does nothing) and runs it. False when none was waiting.
    static bool Answer(MenuCallback& callback)
    {
        if (!callback)
            return false;
        MenuCallback taken = std::move(callback);
        // Cleared explicitly because a moved-from callback need not be empty, and before the call
        // because the callback may open the same menu and store a new one here; clearing
        // afterwards would wipe that one.
        callback = nullptr;
        taken();
        return true;
    }
    bool AnswerBuy(bool confirmed)
    {
        if (!m_buyAnswer)
            return false;
        // Takes the callback before running it, as Answer does: if it opens another buy menu, the
        // next AnswerBuy goes to the new callback.
        AnswerCallback taken = std::move(m_buyAnswer);
        m_buyAnswer = nullptr;
        taken(confirmed);
        return true;
    }

    TalkAnswerCallback m_talkAnswer;
    TalkCloseCallback m_talkClose;
    int m_talkBoxHides = 0;
    std::string m_turn;
    int m_turnResets = 0;
    int m_refreshes = 0;
    SelectActorCallback m_selectActor;
    std::vector<Banner> m_banners;
    SelectActionCallback m_selectAction;
    DeselectActionCallback m_deselectAction;
    ActionButtonCallback m_actionButton;
    // The forced flag of each action bar refresh, in order.
    std::vector<bool> m_actionBarRefreshes;
    std::vector<PromptLine> m_prompts;
    uint8_t m_promptMode = 0;
    fpVector2 m_promptAnchor;
    bool m_miniMapShown = false;
    bool m_miniMapReady = false;
    bool m_mapViewOpen = false;

    struct ObjectiveCall
    {
        int32_t m_index = 0;
        std::string m_name;
        std::string m_description;
        std::string m_icon;
        int32_t m_first = 0;
        int32_t m_second = 0;
    };
    struct ObjectiveEffect
    {
        std::string m_effect;
        std::string m_objective;
    };
    struct BuyMenu
    {
        std::string m_name;
        std::string m_titleKey;
        std::string m_titleText;
        std::string m_confirmText;
        std::string m_statusText;
    };
    struct Summary
    {
        // Shared ownership keeps the definition alive for as long as the summary is recorded.
        std::shared_ptr<const EncounterDefinition> m_encounter;
        int32_t m_bestScore = 0;
        int32_t m_earned = 0;
        int32_t m_total = 0;
        int32_t m_masterLootCount = 0;
        int32_t m_masterLootGained = 0;
        int32_t m_missionCrewSize = 0;
        int32_t m_casualties = 0;
    };
    struct ExperienceScreen
    {
        std::shared_ptr<const EncounterDefinition> m_encounter;
        int32_t m_base = 0;
        int32_t m_perLoot = 0;
        int32_t m_lootCount = 0;
        int32_t m_bonus = 0;
    };

    // Every SetObjective call, in order.
    std::vector<ObjectiveCall> m_objectiveCalls;
    std::vector<std::string> m_completedObjectives;
    std::vector<ObjectiveEffect> m_objectiveEffects;
    int m_statusBarRequests = 0;

    // The menus: how often each was shown and the callbacks of the last one, for the
    // test to answer.
    int m_objectivesMenuShown = 0;
    MenuCallback m_objectivesAccept;
    MenuCallback m_objectivesDecline;
    int m_loadoutMenuShown = 0;
    int32_t m_loadoutLimit = 0;
    MenuCallback m_loadoutConfirm;
    MenuCallback m_loadoutBack;
    std::vector<BuyMenu> m_buyMenus;
    AnswerCallback m_buyAnswer;
    int m_lootMenuShown = 0;
    std::shared_ptr<LootList> m_lootList;
    MenuCallback m_lootClosed;
    int m_overLimitShown = 0;
    MenuCallback m_overLimitClosed;
    std::vector<Summary> m_summaries;
    MenuCallback m_summaryClosed;
    std::vector<ExperienceScreen> m_experienceScreens;
    MenuCallback m_experienceClosed;

    // Tutorial guidance and the info card: kept as handed over.
    struct IndicatorEntry
    {
        std::string m_action;
        std::string m_label;
        bool m_changed = false;
        int32_t m_flags = 0;
        float m_lifetime = 0.0f;
    };
    void SetIndicatorEntry(std::string_view action, const std::string& label, bool changed, int32_t flags,
                           float lifetime) override
    {
        m_indicatorEntries.push_back({std::string(action), label, changed, flags, lifetime});
    }
    void SetSingleButtonPrompt(std::string_view action, const std::string& label, uint8_t mode, int32_t) override
    {
        PromptLine line;
        // Stored as a list of one, so a test reads m_prompts the same way for single and multiple
        // prompts. The method's last int32_t argument is not recorded.
        line.Set(label, std::string(action), 0, 1.0f);
        m_prompts = {line};
        m_promptMode = mode;
    }
    bool SelectActionByName(std::string_view action) override
    {
        // Recorded before answering, so the name is listed even when the answer is false, which is
        // the default of m_actionBarAnswers.
        m_selectedActions.emplace_back(action);
        return m_actionBarAnswers;
    }
    bool HighlightActionButton(std::string_view action, std::string_view highlight) override
    {
        // Shares its answer with SelectActionByName: to have one succeed and the other fail, a
        // test must change m_actionBarAnswers between the calls.
        m_highlights.push_back({std::string(action), std::string(highlight)});
        return m_actionBarAnswers;
    }
    // Keeps each on and off in order: the last element is the current state, and an empty list
    // means it was never set.
    void SetEndTurnHighlight(bool on) override { m_endTurnHighlights.push_back(on); }
    void ShowInfoCard(std::string_view card) override
    {
        m_infoCards.emplace_back(card);
        // No method here sets the flag back, so a test imitates the card being closed by assigning
        // false to it.
        m_infoCardOpen = true;
    }
    bool IsInfoCardOpen() const override { return m_infoCardOpen; }

    std::vector<IndicatorEntry> m_indicatorEntries;
    std::vector<std::string> m_selectedActions;
    std::vector<std::pair<std::string, std::string>> m_highlights;
    // What the action-bar selection and highlight answer.
    bool m_actionBarAnswers = false;
    std::vector<bool> m_endTurnHighlights;
    std::vector<std::string> m_infoCards;
    bool m_infoCardOpen = false;
};

} // namespace zov::test
