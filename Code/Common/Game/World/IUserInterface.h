#pragma once

#include "Action.h"
#include "LootList.h"
#include "PromptLine.h"
#include "fpVector2.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zov {

class EncounterDefinition;
class LocationState;

// What the mission's rules hand to the in-game HUD. The mission sees only this; the
// HUD implements it. Main thread only.
class IUserInterface
{
public:
    // Called with an actor id when the player picks a crew member; true when taken.
    using SelectActorCallback = std::function<bool(uint32_t actorId)>;

    virtual ~IUserInterface() = default;

    // The faction whose turn the turn display shows; "" hides it.
    virtual void SetTurn(std::string_view faction) = 0;
    // At an encounter's end.
    virtual void ResetTurnDisplay() = 0;
    // Rebuilds the tactics HUD from the world.
    virtual void Refresh() = 0;
    virtual void SetSelectActorCallback(SelectActorCallback callback) = 0;

    // Queues a banner of the named banner definition.
    virtual void ShowBanner(std::string_view banner, const std::string& header, const std::string& body) = 0;
    // Removes the named banner from the queue, showing or waiting.
    virtual void HideBanner(std::string_view banner) = 0;
    virtual void ClearBanners() = 0;
    // True while such a banner is queued or showing.
    virtual bool IsBannerQueued(std::string_view banner) const = 0;

    // The action bar and the button prompts.
    // The bar calls these when the player picks, cancels or presses an action.
    using SelectActionCallback = std::function<void(uint32_t actorId, const ActionHandle& action)>;
    using DeselectActionCallback = std::function<void(uint32_t actorId)>;
    using ActionButtonCallback = std::function<void(uint32_t actorId, const ActionHandle& action)>;
    // A null callback disconnects.
    virtual void SetSelectActionCallback(SelectActionCallback callback) = 0;
    virtual void SetDeselectActionCallback(DeselectActionCallback callback) = 0;
    virtual void SetActionButtonCallback(ActionButtonCallback callback) = 0;
    // Marks the action bar for a rebuild; a forced request stays forced until it is done.
    virtual void RefreshActionBar(bool forced) = 0;
    // Hands the lines to the prompt strip in the layout mode; fade makes it fade in.
    virtual void SetButtonPrompts(const std::vector<PromptLine>& lines, uint8_t mode, bool fade) = 0;
    // Places the strip at the world anchor, then hands it the lines in layout mode 4.
    virtual void SetButtonPromptsAt(const std::vector<PromptLine>& lines, const fpVector2& anchor, bool fade) = 0;

    // The HUD's mini-map: whether it is shown, and whether it is ready for input; and
    // whether the HUD's map view is open.
    virtual bool IsMiniMapShown() const = 0;
    virtual bool IsMiniMapReady() const = 0;
    virtual bool IsMapViewOpen() const = 0;

    // The HUD's objective list. A row is matched by index or name and updated in place;
    // first and second are the counter's two numbers.
    virtual void SetObjective(int32_t index, const std::string& name, const std::string& description,
                              const std::string& icon, int32_t first, int32_t second) = 0;
    // The named row leaves the list (it fades out after a moment); a second call changes nothing.
    virtual void MarkObjectiveCompleted(std::string_view name) = 0;
    // Plays the particle effect at the named row's centre; nothing when no such row exists.
    virtual void PlayObjectiveEffect(std::string_view effect, std::string_view objective) = 0;
    // Asks the status bar (money and reputation) to show for this update only.
    virtual void RequestStatusBar() = 0;

    // The modal menus. Each calls exactly one of its callbacks when it closes; while one
    // is open it takes the input the mission would otherwise get.
    using MenuCallback = std::function<void()>;
    using AnswerCallback = std::function<void(bool confirmed)>;

    // The mission description and objectives of the current encounter.
    virtual void ShowMissionObjectivesMenu(MenuCallback accept, MenuCallback decline) = 0;
    // The mission crew (at most characterLimit of them) and their equipment.
    virtual void ShowLoadoutMenu(int32_t characterLimit, MenuCallback confirm, MenuCallback back) = 0;
    // The buy question for an item or persona (name); the callback gets true on confirm.
    virtual void OpenBuyMenu(std::string_view name, std::string_view titleKey, const std::string& titleText,
                             const std::string& confirmText, const std::string& statusText,
                             AnswerCallback callback) = 0;
    // The loot menu on the list; opening a container there credits its first content's amount.
    virtual void OpenLootMenu(std::shared_ptr<LootList> list, MenuCallback closed) = 0;
    // The inventory, until the player has removed items down to the capacity.
    virtual void OpenInventoryOverLimit(MenuCallback closed) = 0;
    // The mission summary ("menu_mission_summary") of a scored location.
    virtual void ShowMissionSummary(const LocationState& location,
                                    const std::shared_ptr<const EncounterDefinition>& encounter, int32_t bestScore,
                                    int32_t earned, int32_t total, int32_t masterLootCount, int32_t masterLootGained,
                                    int32_t missionCrewSize, int32_t casualties, MenuCallback closed) = 0;
    // The experience paid for the encounter: base, per loot, loot count and difficulty bonus.
    virtual void ShowExperienceScreen(const std::shared_ptr<const EncounterDefinition>& encounter, int32_t base,
                                      int32_t perLoot, int32_t lootCount, int32_t bonus, MenuCallback closed) = 0;

    // The talk box plays the current "conversation" step. It calls the answer callback with
    // the index of the chosen response (true when the conversation ended) and the close
    // callback when the player skips the conversation. A null callback disconnects.
    using TalkAnswerCallback = std::function<bool(int32_t choice)>;
    using TalkCloseCallback = std::function<void()>;
    virtual void SetTalkCallbacks(TalkAnswerCallback answer, TalkCloseCallback close) = 0;
    // Closes the talk box; the next conversation step opens it again.
    virtual void HideTalkBox() = 0;

    // Tutorial guidance and the info card.
    // Adds or updates the indicator-bar entry of the input action ("" for none) with its
    // label; changed says the tutorial or device differs from the last one shown.
    virtual void SetIndicatorEntry(std::string_view action, const std::string& label, bool changed, int32_t flags,
                                   float lifetime) = 0;
    // Replaces the prompt list with one line for the action and label and hands it to the
    // strip at once.
    virtual void SetSingleButtonPrompt(std::string_view action, const std::string& label, uint8_t mode,
                                       int32_t number) = 0;
    // Selects the action bar's button of the named action; true when it did.
    virtual bool SelectActionByName(std::string_view action) = 0;
    // Highlights the named action's button under the highlight name; true when it switched
    // the highlight on.
    virtual bool HighlightActionButton(std::string_view action, std::string_view highlight) = 0;
    virtual void SetEndTurnHighlight(bool on) = 0;
    // Opens the info-card panel of the named card; open until the player closes it.
    virtual void ShowInfoCard(std::string_view card) = 0;
    virtual bool IsInfoCardOpen() const = 0;
};

} // namespace zov
