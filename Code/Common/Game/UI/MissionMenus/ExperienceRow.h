#pragma once

#include "Color4.h"
#include "MenuItem.h"
#include "Texture.h"
#include "fpVector2.h"

#include <cstdint>
#include <string>

namespace zov {

class Bar;
class Label;
class SpriteManager;

// One crew member's line of the experience menu ("experience_row"): the portrait in
// "panel_frame_crew" (at half alpha, with the dead frame and overlay, for a member who
// did not come back), the experience text, the level and the bar. The row owns no
// counting: the experience menu tells it what to show each update. Main thread.
class ExperienceRow : public MenuItem
{
public:
    static constexpr const char* kSpriteName = "experience_row";

    ExperienceRow(MenuComponents* components, MenuItem* parent, SpriteManager* sprites, const fpVector2& position,
                  const std::string& portrait, bool present);
    ~ExperienceRow() override;

    void Render(RenderContext& context) override;

    // "shown / next", the level and a bar filled as that count reads (start names the
    // level's first value; a step that does not rise shows a full bar).
    void ShowProgress(int32_t start, int32_t next, int32_t level, float shown);
    // The highest level: the "max" text, a full disabled bar.
    void ShowMax(int32_t level);
    // The row's fade-in: the row, its labels, bar, dead overlay and portrait.
    void SetAlpha(float alpha);

    float GetAlpha() const { return m_alpha; }
    bool IsPresent() const { return m_present; }
    Label* GetExpLabel() const { return m_expLabel; }
    Label* GetLevelLabel() const { return m_levelLabel; }
    Bar* GetBar() const { return m_bar; }
    MenuItem* GetDeadOverlay() const { return m_deadOverlay; }
    MenuItem* GetDeadFrame() const { return m_deadFrame; }
    MenuItem* GetCrewFrame() const { return m_crewFrame; }
    const Color4& GetPortraitColor() const { return m_portraitColor; }
    bool HasPortrait() const { return m_portrait.texture != nullptr; }
    // Where an effect on the bar goes: the fill's end at half height, or the centre.
    fpVector2 GetBarPoint(bool atFill) const;

private:
    void SetLevel(int32_t level);

    std::string m_portraitName; // names m_portrait's region
    Texture m_portrait;
    Color4 m_portraitColor{1.0f, 1.0f, 1.0f, 1.0f};
    float m_alpha = 1.0f;
    bool m_present = true;
    MenuItem* m_crewFrame = nullptr;
    MenuItem* m_deadFrame = nullptr;
    MenuItem* m_deadOverlay = nullptr;
    Label* m_expLabel = nullptr;
    Label* m_levelLabel = nullptr;
    Bar* m_bar = nullptr;
};

} // namespace zov
