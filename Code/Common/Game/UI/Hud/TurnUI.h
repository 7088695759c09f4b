#pragma once

#include "MenuItem.h"
#include "Texture.h"

#include <string>
#include <string_view>
#include <unordered_map>

namespace zov {

class Label;
class WorldState;

// The turn banner: the faction whose turn starts, with its icon. Set plays "intro",
// then "idle" loops; an empty faction plays "outro" once. For factions whose icon
// fades, label and icon stay for 3 s after the set and fade over the next second;
// the time stands still during intro and outro and runs eleven times as fast while
// the player's current actor performs an action that is not a base action.
//
// Owned by the tactics bar, which updates, draws and places it. The world comes
// from the game's components and may be absent (no speed-up then). Main thread only.
class TurnUI : public MenuItem
{
public:
    struct FactionIcon
    {
        Texture texture; // empty when the faction names none or it is not loaded
        bool fade = false;
    };

    static constexpr float kHoldSeconds = 3.0f;

    TurnUI(MenuComponents* components, MenuItem* parent, const MenuItemDesc& desc, SpriteRef sprite);
    ~TurnUI() override;

    void Update(const FrameTime& frameTime) override;
    void Render(RenderContext& context) override;
    void OnAnimationFinished(const std::string& name) override;

    // A faction's turn starts; empty when the banner should leave.
    void SetTurn(std::string_view faction);

    const std::string& GetFaction() const { return m_faction; }
    // A faction's turn is announced, or its banner is on its way out: otherwise the
    // banner's plate would stand empty (in roaming, before the first turn, after a fade).
    bool HasSomethingToShow() const;
    const std::string& GetShownFaction() const { return m_shownFaction; }
    // Seconds since the banner was set, as the fade counts them.
    float GetTime() const { return m_time; }
    Label* GetTurnLabel() const { return m_turnLabel; }
    MenuItem* GetIconPanel() const { return m_iconPanel; }

private:
    bool ActingFast() const;

    WorldState* m_world = nullptr;
    Label* m_turnLabel = nullptr;
    MenuItem* m_iconPanel = nullptr;
    std::string m_faction;
    std::string m_shownFaction;
    float m_time = 0.0f;
    std::unordered_map<std::string, FactionIcon> m_factionIcons;
};

} // namespace zov
