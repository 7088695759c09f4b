#pragma once

#include "CreditsText.h"
#include "Menu.h"

#include <memory>
#include <string>

namespace zov {

class Indicator;

// The credits ("menu_credits" of "Menus/main_menus"): the file
// "Language/credits.<language>" (else the fallback language's) scrolled upwards
// through the area of the child "label_credits", at 80 units a second, ten times
// that while accept or the pointer is held. Any input shows the skip prompt for
// 3 s; the skip action or a tap on the prompt meanwhile closes the menu, as does
// the last row leaving the top. Credits without rows never close by themselves.
// The hide flag belongs to the front end and must outlive the menu. Main thread.
class CreditsMenu : public Menu
{
public:
    static constexpr float kSpeed = 80.0f;
    static constexpr float kFastSpeed = 800.0f;
    static constexpr float kSkipPromptSeconds = 3.0f;

    CreditsMenu(MenuComponents* components, bool* hideLogoFlag);
    ~CreditsMenu() override;

    bool HandleInput(UserInput& input) override;
    void Update(const FrameTime& frameTime) override;
    void Render(RenderContext& context) override;

    // Reads the current language's credits file into rows (see the class comment).
    void LoadCredits();
    size_t ParseCommand(std::string_view line, size_t position) { return m_text.ParseCommand(line, position); }
    void AddLine(std::string_view text) { m_text.AddLine(text); }
    void DrawRows(RenderContext& context, float offsetY);

    // The file the credits come from for that language: empty when the code may not
    // name a file.
    static std::string GetCreditsPath(std::string_view language);

    const CreditsText& GetText() const { return m_text; }
    float GetScroll() const { return m_scrollY; }
    float GetSpeed() const { return m_speed; }
    float GetSkipPromptTime() const { return m_skipPromptTime; }
    Indicator* GetSkipIndicator() const { return m_skipIndicator.get(); }

private:
    fpRect ComputeArea();

    bool* m_hideLogoFlag;
    float m_scrollY = 0.0f;
    float m_speed = kSpeed;
    float m_skipPromptTime = 0.0f;
    std::unique_ptr<Indicator> m_skipIndicator;
    CreditsText m_text;
};

} // namespace zov
