#pragma once

#include "MenuItem.h"
#include "HudArt.h"
#include "fpRect.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zov {

class Actor;
class BracketIndicator;
class CrewIcon;
class GameUIComponents;
class ParticleManager;
class WorldState;

// The crew strip of the tactics bar (widget kind "crewui"): one CrewIcon per member of
// the campaign's crew list, in its order, showing the member's actor in the mission
// (matched by crew name); a member without one shows the dead look. A click on an icon
// asks the select callback for that member's actor. Beside the icons stands the
// selection bracket, dimmed unless the player has more than one member left to act.
//
// It works only in tactics: in any other game mode it neither updates, draws nor takes
// input, and it builds its icons again on the return to tactics.
//
// Invariants: every icon is a child of the strip (the widget tree owns it) and stands at
// its crew slot's index. Made by the widget factory with the game's components; without
// them it shows nothing. Main thread only.
class CrewUI : public MenuItem
{
public:
    using SelectCallback = std::function<void(uint32_t actorId)>;

    static constexpr const char* kSpriteSet = kHudSpriteSet;
    static constexpr const char* kIconSprite = "crew_icon_wrapper";

    CrewUI(MenuComponents* components, MenuItem* parent, const MenuItemDesc& desc, SpriteRef sprite);
    ~CrewUI() override;

    bool HandleInput(UserInput& input) override;
    void Update(const FrameTime& frameTime) override;
    void Render(RenderContext& context) override;

    // The rectangle the bracket must stay clear of (absolute) and the icon scale; lays
    // the icons out again.
    void SetLayout(const fpRect& limit, float scale);
    // The union of the icons' absolute rectangles; zero without icons.
    fpRect GetIconsBounds() const;
    // How much taller one icon is drawn than at scale 1, in unscaled units.
    float GetExtraHeight() const { return m_extraHeight; }
    // Selects the actor of the crew member in that slot, when the mission lets the
    // player choose now.
    void OnIconClicked(int32_t index);

    void SetSelectCallback(SelectCallback callback) { m_selectCallback = std::move(callback); }

    const std::vector<CrewIcon*>& GetIcons() const { return m_icons; }
    BracketIndicator* GetBracket() const { return m_bracket; }
    bool IsBracketHidden() const { return m_bracketHidden; }

private:
    bool IsTactics() const;
    // The crew list's names, in order; empty without a campaign.
    std::vector<const std::string*> CrewNames() const;
    // The first of the player's actors that is that crew member.
    Actor* FindCrewActor(const std::string& name) const;
    CrewIcon* MakeIcon(int32_t index, const std::string& name);
    void LayOut();

    SelectCallback m_selectCallback;
    GameUIComponents* m_game = nullptr;
    std::shared_ptr<ParticleManager> m_particles;
    std::vector<CrewIcon*> m_icons; // owned by the strip's widget tree; null in a slot not made yet
    BracketIndicator* m_bracket = nullptr;
    bool m_needsRebuild = true;
    bool m_bracketHidden = false;
    float m_scale = 1.0f;
    float m_extraHeight = 0.0f;
    fpRect m_limit;
};

} // namespace zov
