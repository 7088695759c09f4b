/*
 * Shows a prompt where a menu layout placed a sprite. The constructor turns the sprite's
 * properties into action text, label, alignment and scale; Update then copies the item's centre
 * and the sprite's colour into the prompt, and Render draws it with whatever was copied last.
 * Input is passed along so that the prompt can react to it, but is never claimed.
 */
#include "IndicatorMenuItem.h"

#include "Anchor.h"
#include "FrameTime.h"
#include "Indicator.h"
#include "LocalizationHandler.h"
#include "LogHandler.h"
#include "MenuItemDesc.h"
#include "UserInput.h"

#include <charconv>
#include <sstream>

namespace zov {

namespace {

constexpr int kIndicatorItemLogChannel = 0;
constexpr int kIndicatorItemLogWarning = 3;

// The search resumes behind the inserted text, so a replacement that contains the pattern is not
// replaced again. The pattern must not be empty: it would match everywhere and the loop would not
// end.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

} // namespace

IndicatorMenuItem::IndicatorMenuItem(MenuComponents* components, MenuItem* parent, const MenuItemDesc& desc,
                                     SpriteRef sprite)
    : MenuItem(components, parent, desc, std::move(sprite), MenuItemNotFocusable)
{
    const std::string action = ActionFromProperty(desc.GetString("action"));
    const std::string textKey = desc.GetString("text");
    const std::string label = textKey.empty() ? std::string() : LocalizationHandler::GetTextOrKey(textKey.c_str());
    const std::string labelAlign = desc.GetString("labelalign");
    const int32_t alignment = labelAlign.empty() ? 1 : static_cast<int32_t>(ParseAnchor(labelAlign));
    m_indicator = std::make_shared<Indicator>(components, action, label, alignment, 0);

    const std::string scaleText = desc.GetString("scale");
    float scale = 1.0f;
    if (!scaleText.empty() && !ParseScale(scaleText, scale)) {
        // Art names are typed by hand: a bad number keeps the natural size.
        std::ostringstream message;
        message << "Indicator " << GetName() << ": scale \"" << scaleText << "\" is not a number";
        LogMessage(kIndicatorItemLogChannel, LogHandler::LevelType(kIndicatorItemLogWarning), message, __FILE__,
                   __LINE__, "", "IndicatorMenuItem");
    } else if (!scaleText.empty()) {
        m_indicator->SetScale(scale);
    }
}

IndicatorMenuItem::~IndicatorMenuItem() = default;

std::string IndicatorMenuItem::ActionFromProperty(std::string action)
{
    // "a_OR_b_AND_c" becomes "a / b + c"; other underscores, as in "menu_cancel", stay.
    ReplaceAll(action, "_OR_", " / ");
    ReplaceAll(action, "_AND_", " + ");
    return action;
}

bool IndicatorMenuItem::ParseScale(const std::string& text, float& factor)
{
    float percent = 0.0f;
    const char* end = text.data() + text.size();
    // The whole text must be consumed: "150" gives 1.5, while "50%" or a leading space fails. The
    // decimal sign is a point whatever the locale.
    const auto [at, error] = std::from_chars(text.data(), end, percent);
    if (error != std::errc() || at != end) {
        return false;
    }
    factor = percent * 0.01f;
    return true;
}

bool IndicatorMenuItem::HandleInput(UserInput& input)
{
    // The prompt sees the event only if the base item did not take it. The result is false either
    // way, so the caller goes on offering the input to others.
    if (!MenuItem::HandleInput(input) && m_indicator) {
        m_indicator->OnInputEvent(input);
    }
    return false;
}

void IndicatorMenuItem::Update(const FrameTime& frameTime)
{
    MenuItem::Update(frameTime);
    // While hidden, the prompt neither moves nor advances; the first update after showing brings
    // its position and colour up to date.
    if (!m_indicator || !m_sprite || m_hidden) {
        return;
    }
    const fpRect& rect = GetAbsoluteRect();
    m_indicator->SetPosition(fpVector2(rect.x + rect.w * 0.5f, rect.y + rect.h * 0.5f));
    m_indicator->SetColor(Indicator::PackColor(m_sprite->worldColor));
    m_indicator->Update(frameTime.m_step);
}

void IndicatorMenuItem::Render(RenderContext& context)
{
    MenuItem::Render(context);
    if (m_indicator && !m_hidden) {
        m_indicator->RenderWithText(context);
    }
}

} // namespace zov
