#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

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
};

} // namespace zov
