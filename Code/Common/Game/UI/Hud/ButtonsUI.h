#pragma once

#include "Menu.h"
#include "PromptLine.h"
#include "fpVector2.h"

#include <memory>
#include <vector>

namespace zov {

class GameUIComponents;
class Indicator;
class WorldState;

// The strip of button prompts that game code hands the HUD. Callers keep handing the
// same list for as long as it should stay: each call holds the strip for a moment
// (0.1 s unless the caller names a hold), and once the calls stop it fades out and
// drops its prompts. A changed list fades the strip out, rebuilds one Indicator per
// line and fades it in again; with fade off a change shows at once and stays.
//
// The layout mode places the prompts in "panel_buttons": 0 a column at its centre,
// 1 a row, 2 a spread column at its right edge, 3 each prompt at its line's position,
// 4 a column at the strip position. With the menus' ActionIndicatorWorldSpace switch,
// modes 0 and 1 centre on the game's prompt anchor and every mode but 2 draws in the
// world. A layout without "panel_buttons" ignores every list.
//
// Made by the user interface with its game components (world and context outlive it).
// Main thread only.
class ButtonsUI : public Menu
{
public:
    static constexpr float kDefaultHold = 0.1f;
    static constexpr float kFadeInRate = 5.0f;
    static constexpr float kFadeOutRate = 5.0f;
    // Out before a rebuild goes faster than out after the calls stopped.
    static constexpr float kChangeFadeRate = 10.0f;
    // Mode 1's gap between neighbours and mode 2's extra spacing per gap.
    static constexpr float kRowGap = 50.0f;
    static constexpr float kSpreadGap = 75.0f;

    explicit ButtonsUI(GameUIComponents* components);
    ~ButtonsUI() override;

    void SetPrompts(const std::vector<PromptLine>& lines, int mode);
    void SetPromptsAndFade(const std::vector<PromptLine>& lines, int mode, int fade);
    void SetPromptsFadeAndHold(const std::vector<PromptLine>& lines, int mode, int fade, float seconds);
    // The centre of mode 4.
    void SetPosition(const fpVector2& position);
    using MenuItem::SetPosition;
    // Hides the strip at once; the list stays stored.
    void Clear();

    bool HandleInput(UserInput& input) override;
    void Update(const FrameTime& frameTime) override;
    void Render(RenderContext& context) override;

    float GetAlpha() const { return m_alpha; }
    float GetHold() const { return m_hold; }
    bool IsDirty() const { return m_dirty; }
    int GetLayoutMode() const { return m_layoutMode; }
    const std::vector<PromptLine>& GetPrompts() const { return m_prompts; }
    const std::vector<std::shared_ptr<Indicator>>& GetIndicators() const { return m_indicators; }
    MenuItem* GetArea() const { return m_area; }

private:
    void UpdateFade(float dt);
    void Rebuild();
    void Layout();
    void PlaceColumn(const fpVector2& centre);
    fpRect LayoutRect() const;

    GameUIComponents* m_game = nullptr;
    WorldState* m_world = nullptr;
    std::vector<PromptLine> m_prompts;
    bool m_dirty = false;
    int m_fade = 1;
    std::vector<std::shared_ptr<Indicator>> m_indicators;
    float m_hold = 0.0f;
    float m_alpha = 0.0f;
    int m_layoutMode = 0;
    int m_requestedMode = 0;
    fpVector2 m_position;
    MenuItem* m_area = nullptr;
};

} // namespace zov
