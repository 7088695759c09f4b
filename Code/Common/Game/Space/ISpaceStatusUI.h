#pragma once

#include "fpVector2.h"

#include <functional>
#include <string_view>

namespace zov {

class UserInput;
struct FrameTime;
struct RenderContext;

// What the space map's rules, controller and game hand to the screen-space layer over
// the map (the briefing of the ship's node, quest pointers, short world-space effects).
// The space map sees only this; the in-game UI implements it, so the map's library
// needs none of the menus. Owned by the SpaceGame. Main thread only.
class ISpaceStatusUI
{
public:
    virtual ~ISpaceStatusUI() = default;

    // Shows, or moves, the quest's pointer at a world position; the first call for a
    // quest makes the pointer of that pointer definition and plays its sound.
    virtual void ShowQuestPointer(std::string_view quest, const fpVector2& worldPosition,
                                  std::string_view pointerName) = 0;
    // A short particle effect at a world position; nothing for an unknown name.
    virtual void SpawnEffect(std::string_view effectName, const fpVector2& worldPosition) = 0;
    // Drops every quest pointer and recomposes the briefing.
    virtual void ClearPointers() = 0;
    // Recomposes the briefing (and the header, when there is one).
    virtual void RefreshBriefing() = 0;
    // The briefing's cancel prompt fires onClosed, its accept prompt onAccepted.
    virtual void SetBriefingCallbacks(std::function<void()> onClosed, std::function<void()> onAccepted) = 0;

    // True when the input was taken.
    virtual bool HandleInput(UserInput& input) = 0;
    virtual void Update(const FrameTime& frameTime) = 0;
    virtual void Render(RenderContext& context) = 0;
};

} // namespace zov
