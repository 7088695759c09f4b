#pragma once

#include "Action.h"
#include "PromptLine.h"
#include "fpVector2.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zov {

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
};

} // namespace zov
