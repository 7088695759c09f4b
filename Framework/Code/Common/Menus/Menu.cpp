/*
 * Runs a full-screen menu from construction to close. The sprite is loaded before the base class
 * is built, because one of its labels picks the screen whose rectangle the children are laid out
 * in; InitMenu then adds the safe area, the focus navigator and the intro. Update and Render refit
 * the root rectangle before passing down, so children work from the current layout. Closing is
 * tracked by animation name: Close starts the outro, whose end comes back through
 * OnAnimationFinished to OnClosed.
 */
#include "Menu.h"

#include "Assert.h"
#include "AssetHandler.h"
#include "FrameTime.h"
#include "MenuActions.h"
#include "MenuComponents.h"
#include "MenuItemDesc.h"
#include "MenuPointerGuard.h"
#include "RenderContext.h"
#include "ScreenLayout.h"
#include "ScreenTable.h"
#include "SettingsHandler.h"
#include "SpriteManager.h"

namespace zov {

namespace {

constexpr const char* kSafeAreaScaleKey = "Screen.SafeAreaScale";

fpRect ScreenRectOf(int layer)
{
    const fpVector2& size = GetScreenLayout(static_cast<unsigned>(layer)).virtualSize;
    return fpRect(0.0f, 0.0f, size.x, size.y);
}

} // namespace

// Static, because the delegating constructor needs the sprite and the layer before any member
// exists.
Menu::Setup Menu::LoadSprite(MenuComponents* components, const std::string& spriteSetPath,
                             const std::string& spriteName)
{
    ASSERT_RELEASE(components != nullptr && components->m_assetHandler != nullptr,
                   "Menu " << spriteName << " needs an asset handler");
    const std::shared_ptr<SpriteManager> set = components->m_assetHandler->GetSpriteSet(spriteSetPath);
    ASSERT_RELEASE(set != nullptr, "Menu sprite set " << spriteSetPath << " not found");
    SpritePtr root = set->CreateSprite(spriteName);
    ASSERT_RELEASE(root != nullptr, "Menu sprite " << spriteName << " not found in " << spriteSetPath);
    Setup setup;
    setup.layer = set->HasLabel(spriteName, "bottom_screen") ? GetBottomScreenIndex() : 0;
    setup.sprite = SpriteRef(std::move(root));
    return setup;
}

Menu::Menu(MenuComponents* components, const std::string& spriteSetPath, const std::string& spriteName)
    : Menu(components, LoadSprite(components, spriteSetPath, spriteName))
{
}

Menu::Menu(MenuComponents* components, Setup setup)
    : MenuItem(components, nullptr, MenuItemDesc::Empty(), std::move(setup.sprite), 0, ScreenRectOf(setup.layer))
    , m_layer(setup.layer)
{
    InitMenu();
}

Menu::Menu(MenuComponents* components, int layer)
    : MenuItem(components, nullptr, MenuItemDesc::Empty(), SpriteRef(), 0, ScreenRectOf(layer)), m_layer(layer)
{
    InitMenu();
}

Menu::~Menu() = default;

void Menu::InitMenu()
{
    // Without settings the scale keeps its default of 0, which leaves no safe-area margin.
    if (SettingsHandler* settings = SettingsHandler::TryGet()) {
        m_connections.push_back(settings->GetChangedEvent(kSafeAreaScaleKey).Connect([this](const Variant& value) {
            m_safeAreaScale = value.AsFloat();
        }));
        m_safeAreaScale = settings->GetFloat(kSafeAreaScaleKey);
    }
    m_closed = false;
    // Replaces the rectangle a bounds marker may have given during construction: a menu covers its
    // screen, not its art.
    m_designRect = m_localRect = ScreenRectOf(m_layer);
    UpdateAbsolutePosition();
    m_navigator = std::make_unique<FocusNavigator>(this);
    m_navigator->FocusFirst();
    if (HasAnimation("intro")) {
        PlayAnimation("intro", false);
    }
}

bool Menu::Focus(MenuItem* item)
{
    return m_navigator->SetFocus(item);
}

bool Menu::FocusFirst()
{
    return m_navigator->FocusFirst();
}

bool Menu::HandleInput(UserInput& input)
{
    if (IsClosing()) {
        return true; // a closing menu swallows all input
    }
    const MenuPointerGuard guard(input, *this);
    // The local pointer keeps the focused item alive while it handles the input. What it declines
    // goes to the navigator and then to the children, so a focused child can be offered the same
    // input twice.
    if (const std::shared_ptr<MenuItem> focused = m_navigator->GetFocused(); focused && focused->HandleInput(input)) {
        return true;
    }
    if (m_navigator->HandleInput(input)) {
        return true;
    }
    return MenuItem::HandleInput(input);
}

void Menu::Update(const FrameTime& frameTime)
{
    UpdateScreenRect();
    m_navigator->Update();
    MenuItem::Update(frameTime);
}

void Menu::Render(RenderContext& context)
{
    if (context.screenIndex != m_layer) {
        return;
    }
    UpdateScreenRect();
    MenuItem::Render(context);
}

// The scale is the total fraction taken off, half on each side: 0.1 of 1280 by 720 at (0, 0),
// without a menu margin, gives (64, 36, 1152, 648).
void Menu::UpdateScreenRect()
{
    const ScreenLayout& layout = GetScreenLayout(static_cast<unsigned>(m_layer));
    const fpRect r = GetMenuScreenRect(layout);
    const float s = m_safeAreaScale;
    const fpVector2& visible = fpVector2(layout.visibleRect.w, layout.visibleRect.h);
    MenuItem::SetPosition(
        fpRect(r.x + s * visible.x / 2, r.y + s * visible.y / 2, r.w - s * visible.x, r.h - s * visible.y));
}

void Menu::OnAnimationFinished(const std::string& name)
{
    MenuItem::OnAnimationFinished(name);
    if (name == "intro") {
        PlayAnimation("idle", true);
    } else if (name == "outro") {
        OnClosed();
    }
}

void Menu::Close()
{
    if (m_closed || IsClosing()) {
        return;
    }
    if (HasAnimation("outro")) {
        // Replaces an unfinished intro, whose end is then not reported, so idle does not start.
        PlayAnimation("outro", false);
    } else {
        OnClosed();
    }
}

bool Menu::IsClosing()
{
    return GetAnimationName() == "outro";
}

void Menu::OnClosed()
{
    // Set before the callback, so that IsClosed is already true inside it and a nested Close
    // returns.
    m_closed = true;
    if (m_onClose) {
        m_onClose();
    }
}

} // namespace zov
