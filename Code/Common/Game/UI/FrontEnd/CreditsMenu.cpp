/*
 * Scrolls a text file of credits up the screen and closes the menu once the last row has gone or
 * the player skips. The constructor fixes the area, parks the scroll position one area height
 * before the first row and loads the file into m_text. After that HandleInput only picks the speed
 * and handles the prompt, while Update moves m_scrollY, drops rows that have passed and fades the
 * prompt. Render draws the remaining rows at that scroll position.
 */
#include "CreditsMenu.h"

#include "AssetHandler.h"
#include "FileHandler.h"
#include "FontSet.h"
#include "FrameTime.h"
#include "FrontEndLayout.h"
#include "ITextureBatch.h"
#include "Indicator.h"
#include "LocalizationHandler.h"
#include "MenuActions.h"
#include "MenuComponents.h"
#include "MenuDefinition.h"
#include "MenuPointerGuard.h"
#include "PackedColor.h"
#include "RenderContext.h"
#include "ScreenLayout.h"
#include "ScreenTable.h"
#include "SettingsHandler.h"
#include "UserInput.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace zov {
namespace {

constexpr const char* kCreditsFolder = "Language/credits.";
// The area reaches this far past the screen's top and bottom, so rows enter and
// leave unseen.
constexpr float kAreaMargin = 50.0f;

CreditsText::FontLookup FontsOf(MenuComponents* components)
{
    // The lookup keeps this raw pointer, so the font set must still be alive whenever a font
    // command is read.
    FontSet* fonts = components != nullptr ? components->m_fontSet : nullptr;
    return [fonts](const std::string& name) { return fonts != nullptr ? fonts->FindFont(name) : nullptr; };
}

TextureHandler* TexturesOf(MenuComponents* components)
{
    return components != nullptr ? components->m_assetHandler : nullptr;
}

} // namespace

CreditsMenu::CreditsMenu(MenuComponents* components, bool* hideLogoFlag)
    : Menu(components, "Menus/main_menus", "menu_credits")
    , m_hideLogoFlag(hideLogoFlag)
    , m_text(TexturesOf(components), FontsOf(components))
{
    // The order matters: the scroll start needs the area's height, and LoadCredits wraps its texts
    // to the area's width.
    UpdateScreenRect();
    m_text.SetArea(ComputeArea());
    // The first row starts just below the screen.
    m_scrollY = -m_text.GetArea().h;
    m_speed = kSpeed;
    const std::string skipAction = GetDefaultMenuDefinition().m_skipAction.c_str();
    m_skipIndicator =
        std::make_unique<Indicator>(components, skipAction, LocalizationHandler::GetTextOrKey("skip"), 1, 0);
    LoadCredits();
}

CreditsMenu::~CreditsMenu() = default;

fpRect CreditsMenu::ComputeArea()
{
    fpRect area;
    if (MenuItem* label = FindChild("label_credits").get()) {
        area = label->GetAbsoluteRect();
    }
    // Only the vertical extent is replaced or widened here; x and w stay the label's. One screen
    // 720 high gives y -50 and h 820; with a second one 480 high, h becomes 720 + 480 + 100 =
    // 1300.
    const unsigned screens = GetScreenCount();
    if (screens == 1) {
        const ScreenLayout& first = GetScreenLayout(0);
        area.y = -kAreaMargin;
        area.h = first.visibleRect.h + 2.0f * kAreaMargin;
    } else if (screens == 2) {
        const ScreenLayout& first = GetScreenLayout(0);
        const ScreenLayout& second = GetScreenLayout(1);
        area.y = first.visibleRect.y - kAreaMargin;
        area.h = first.visibleRect.h + second.visibleRect.h + 2.0f * kAreaMargin;
    } else {
        area.y -= kAreaMargin;
        area.h += 2.0f * kAreaMargin;
    }
    return area;
}

std::string CreditsMenu::GetCreditsPath(std::string_view language)
{
    // The code comes from a setting the player may edit: it must not leave the folder.
    if (!CreditsText::IsSafeLanguageCode(language)) {
        // The empty path is the refusal that LoadCredits tests for.
        return std::string();
    }
    return kCreditsFolder + std::string(language);
}

void CreditsMenu::LoadCredits()
{
    const LocalizationHandler* localization = LocalizationHandler::TryGet();
    std::string path = GetCreditsPath(localization != nullptr ? localization->GetCurrentLanguage() : std::string());
    // The fallback language is tried when the current code is refused or has no file. The second
    // path gets no existence test: reading 0 lines from it simply leaves the credits without rows.
    if (path.empty() || !FileHandler::FileExists(path)) {
        const SettingsHandler* settings = SettingsHandler::TryGet();
        path = GetCreditsPath(settings != nullptr ? settings->GetString("Language.Fallback") : std::string());
    }
    std::vector<std::string> lines;
    if (path.empty() || FileHandler::ReadLines(path, lines) == 0) {
        return;
    }
    for (const std::string& line : lines) {
        m_text.ReadLine(line);
    }
    m_text.AlignCells();
}

void CreditsMenu::Update(const FrameTime& frameTime)
{
    const float dt = frameTime.m_step;
    // Raised again on every update and never lowered in this class; lowering it is up to the
    // flag's owner.
    if (m_hideLogoFlag != nullptr) {
        *m_hideLogoFlag = true;
    }
    Menu::Update(frameTime);
    m_scrollY += dt * m_speed;
    std::deque<CreditRow>& rows = m_text.GetRows();
    const bool hadRows = !rows.empty();
    // A row goes once its bottom edge has passed the scroll position: y 100 with height 40 goes
    // when m_scrollY exceeds 140. Each row keeps its own y, so removing the front one moves none
    // of the others.
    while (!rows.empty() && rows.front().y + rows.front().height < m_scrollY) {
        rows.pop_front();
    }
    // hadRows limits the close to the update that removes the last row.
    if (hadRows && rows.empty()) {
        Close();
    }
    m_skipPromptTime = std::max(0.0f, m_skipPromptTime - dt);
    if (m_skipIndicator && GetScreenCount() > 0) {
        const ScreenLayout& main = GetBottomScreenLayout();
        m_skipIndicator->SetPosition(fpVector2(main.visibleRect.x + main.visibleRect.w * 0.5f,
                                               main.visibleRect.y + main.virtualSize.y * 0.15f));
        // Alpha follows the time left through a cubic curve, quick at both ends and flat in the
        // middle. At 3 s left away is 1 and alpha 0, at 0.75 s away is 0.5 and alpha 0.875, at 1.5
        // s alpha is 1.
        const float half = kSkipPromptSeconds * 0.5f;
        const float away = std::abs(m_skipPromptTime - half) / half;
        Color4 color = m_skipIndicator->GetColor();
        color.a = 1.0f - away * away * away;
        m_skipIndicator->SetColor(color);
        m_skipIndicator->Update(dt);
    }
}

bool CreditsMenu::HandleInput(UserInput& input)
{
    MenuPointerGuard guard(input, *this);
    if (IsClosing()) {
        return true;
    }
    if (m_skipIndicator) {
        m_skipIndicator->OnInputEvent(input);
    }
    const PointerState& pointer = input.GetPointerState();
    // Evaluated anew on each call, so letting go restores the normal speed for the next Update.
    const bool fast = input.PeekDown("menu_accept") || pointer.IsDown();
    m_speed = fast ? kFastSpeed : kSpeed;
    if (m_skipPromptTime <= 0.0f) {
        // Input that speeds up the scroll does not raise the prompt. The input that raises it
        // cannot also skip, because skipping is tested in the other branch, on a later call.
        if (!fast && (AnyInputPressed(input) || pointer.IsTap())) {
            m_skipPromptTime = kSkipPromptSeconds;
        }
    } else {
        bool skip = input.WasPressed(GetDefaultMenuDefinition().m_skipAction.c_str());
        if (!skip && m_skipIndicator && pointer.IsTap()) {
            skip = m_skipIndicator->GetBoundsWithFrame().Contains(pointer.GetPosition());
        }
        if (skip) {
            Close();
            return true;
        }
    }
    return Menu::HandleInput(input);
}

void CreditsMenu::Render(RenderContext& context)
{
    if (context.screenIndex == GetLayer()) {
        Menu::Render(context);
        // With two screens the credits run over both: the first one's height higher.
        const float shift = GetScreenCount() == 2 ? -GetScreenLayout(0).visibleRect.h : 0.0f;
        DrawRows(context, shift);
    }
    // Into the front end's open pass.
    if (m_skipIndicator && m_skipPromptTime > 0.0f && m_skipIndicator->GetColor().a > 0.0f &&
        context.screenIndex == GetBottomScreenIndex()) {
        m_skipIndicator->RenderWithText(context);
    }
}

void CreditsMenu::DrawRows(RenderContext& context, float offsetY)
{
    if (context.quads != nullptr) {
        m_text.DrawRows(*context.quads, m_scrollY, offsetY, GetWhiteColor());
    }
}

} // namespace zov
