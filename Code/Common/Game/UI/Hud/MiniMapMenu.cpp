/*
 * Shows one map renderer in different places: in a small panel, in a big panel, or across the
 * whole second screen. m_bigOpen and m_secondaryScreen record which, and the menu's hidden flag
 * covers the map being off. Toggle, ShowSmall and the setting's change event move between the
 * panels, while Update alone enters and leaves the second screen. Update also runs the fade and
 * places the renderer on the current panel each frame; HandleInput and Render branch on the same
 * state.
 */
#include "MiniMapMenu.h"

#include "AssetHandler.h"
#include "Color4.h"
#include "Frame.h"
#include "FrameTime.h"
#include "GameUIComponents.h"
#include "ITextureBatch.h"
#include "MenuDefinition.h"
#include "MiniMapRenderer.h"
#include "PointerState.h"
#include "RenderContext.h"
#include "ScreenLayout.h"
#include "ScreenTable.h"
#include "SettingsHandler.h"
#include "SpriteManager.h"
#include "Sprite.h"
#include "UserInput.h"
#include "Variant.h"

#include <algorithm>
#include <string>

namespace zov {

namespace {

constexpr const char* kMiniMapMenuSpriteSet = "Menus/minimap";
constexpr const char* kMiniMapMenuSprite = "menu_minimap";
constexpr const char* kMiniMapSettingKey = "Game.Minimap";

// A point of screen 0's visible rectangle at the same place of screen 1's.
fpVector2 MiniMapMenuToSecondScreen(const fpVector2& p)
{
    const fpRect& from = GetScreenLayout(0).visibleRect;
    const fpRect& to = GetScreenLayout(1).visibleRect;
    // An empty source rectangle would divide by zero below, so the point is returned unchanged.
    if (from.w == 0.0f || from.h == 0.0f) {
        return p;
    }
    // From an 800 by 600 rectangle at (0, 0) to a 400 by 300 one at (800, 0), the point (200, 300)
    // becomes (900, 150).
    return fpVector2(to.x + (p.x - from.x) / from.w * to.w, to.y + (p.y - from.y) / from.h * to.h);
}

} // namespace

bool MiniMapMenu::IsLayoutAvailable(MenuComponents* components)
{
    // The set's existence is checked before it is requested from the asset handler.
    if (components == nullptr || components->m_assetHandler == nullptr ||
        !SpriteManager::SpriteSetExists(kMiniMapMenuSpriteSet)) {
        return false;
    }
    const std::shared_ptr<SpriteManager> set = components->m_assetHandler->GetSpriteSet(kMiniMapMenuSpriteSet);
    return set != nullptr && set->HasSprite(kMiniMapMenuSprite);
}

MiniMapMenu::MiniMapMenu(GameUIComponents* components)
    : Menu(components, kMiniMapMenuSpriteSet, kMiniMapMenuSprite)
{
    m_renderer = FindChild<MiniMapRenderer>("mapui_maparea");
    m_smallArea = FindChild("panel_small_maparea").get();
    m_bigArea = FindChild("panel_big_maparea").get();
    // Steers the Toggle below: with the setting on it goes to the small map, with it off it hides
    // the menu. Were this false, Toggle could open the big map when the setting is off.
    m_bigOpen = true;
    if (m_smallArea != nullptr && m_renderer != nullptr) {
        for (const std::shared_ptr<MenuItem>& child : GetChildren()) {
            if (child->GetName().find("small") != std::string::npos) {
                child->SetHidden(true);
            }
        }
        m_renderer->SetHidden(false);
        m_renderer->SetClipToRect(true);
        SetHidden(true);
    }
    Toggle();
    if (SettingsHandler* settings = SettingsHandler::TryGet()) {
        m_settingConnections.push_back(
            settings->GetChangedEvent(kMiniMapSettingKey).Connect(this, &MiniMapMenu::OnMinimapSettingChanged));
    }
    const MenuDefinition& menus = GetDefaultMenuDefinition();
    if (components->m_assetHandler != nullptr) {
        if (!menus.m_secondaryMinimapBackground.empty()) {
            m_secondaryBackground = components->m_assetHandler->GetTexture(
                const_string_range(std::string_view(menus.m_secondaryMinimapBackground.c_str())));
        }
        if (!menus.m_mapFrame.empty()) {
            m_mapFrame =
                std::make_unique<Frame>(*components->m_assetHandler, menus.m_mapFrame.c_str(), fpRect(), 0xffffffffu);
        }
    }
}

MiniMapMenu::~MiniMapMenu() = default;

bool MiniMapMenu::IsMinimapSettingOn()
{
    const SettingsHandler* settings = SettingsHandler::TryGet();
    // Without a settings handler the minimap counts as on.
    return settings == nullptr || settings->GetBool(kMiniMapSettingKey);
}

// Sorts the direct children by name: one containing "small", such as "panel_small_maparea",
// belongs to the small map, and the others belong to the big one.
void MiniMapMenu::ShowModeChildren(bool small)
{
    for (const std::shared_ptr<MenuItem>& child : GetChildren()) {
        const bool isSmall = child->GetName().find("small") != std::string::npos;
        child->SetHidden(isSmall != small);
    }
    if (m_renderer != nullptr) {
        // The renderer serves both modes, but its name lacks "small", so the loop can hide it in
        // small mode.
        m_renderer->SetHidden(false);
    }
}

// With the setting on, this switches between the small and the big map. With it off, it switches
// between hidden and the big map, since the second branch does not ask for the setting. Blocking
// the big map stops only that second branch.
void MiniMapMenu::Toggle()
{
    if (m_secondaryScreen) {
        return;
    }
    const bool on = IsMinimapSettingOn();
    if ((IsHidden() || m_bigOpen) && on) {
        // ShowSmall clears this when it succeeds. In a layout without a small area it returns
        // early, and the flag stays set so that Update keeps using the big area.
        m_bigOpen = true;
        ShowSmall();
        SetHidden(false);
    } else if (m_renderer != nullptr && m_bigArea != nullptr && !m_bigOpen && !m_bigBlocked) {
        OpenBigMap();
    } else if (!on) {
        m_bigOpen = false;
        SetHidden(true);
    }
}

// The caller must have checked the renderer and the big area, as Toggle does; neither is tested
// here.
void MiniMapMenu::OpenBigMap()
{
    m_renderer->SetScale(GetDefaultMenuDefinition().m_miniMapScale);
    ShowModeChildren(false);
    m_renderer->SetPosition(m_bigArea->GetAbsoluteRect());
    m_bigOpen = true;
    SetHidden(false);
    m_renderer->SetBigMode(true);
}

void MiniMapMenu::ShowSmall()
{
    // Returns with the state untouched, including m_bigOpen, when there is no small map to show or
    // the second screen holds the map.
    if (m_secondaryScreen || m_renderer == nullptr || m_smallArea == nullptr) {
        return;
    }
    // With the setting off, leaving the big map hides the menu instead of falling back to the
    // small one.
    if (!IsMinimapSettingOn()) {
        m_bigOpen = false;
        SetHidden(true);
        return;
    }
    m_renderer->SetScale(GetDefaultMenuDefinition().m_miniMapSmallScale);
    ShowModeChildren(true);
    m_renderer->SetPosition(m_smallArea->GetAbsoluteRect());
    m_renderer->SetBigMode(false);
    m_bigOpen = false;
}

void MiniMapMenu::OnMinimapSettingChanged(const Variant& value)
{
    if (m_secondaryScreen) {
        return;
    }
    if (value.AsBool()) {
        SetHidden(false);
        m_bigOpen = true;
        ShowSmall();
    } else {
        m_bigOpen = false;
        SetHidden(true);
    }
}

bool MiniMapMenu::IsSmallMapShown() const
{
    return !IsHidden() && m_smallArea != nullptr && !m_bigOpen && !m_secondaryScreen;
}

// Blocking puts the small map back through ShowSmall. Unblocking only permits the next Toggle to
// open the big map; it does not reopen one that was closed.
void MiniMapMenu::SetBigMapBlocked(bool blocked)
{
    if (blocked == m_bigBlocked) {
        return;
    }
    m_bigBlocked = blocked;
    if (blocked) {
        ShowSmall();
    }
}

bool MiniMapMenu::IsPanningMap() const
{
    return m_renderer != nullptr && m_renderer->IsPanning();
}

bool MiniMapMenu::HandleInput(UserInput& input)
{
    if (IsHidden() || m_renderer == nullptr) {
        return false;
    }
    PointerState& pointer = input.GetPointerState();
    if (m_secondaryScreen) {
        if (m_fadeRequest) {
            return false;
        }
        // The pointer is read where the second screen shows it; a tap centres the camera.
        bool used = false;
        if (pointer.IsTap() || pointer.IsDoubleTap()) {
            m_renderer->MoveCameraTo(MiniMapMenuToSecondScreen(pointer.GetPosition()));
            used = true;
        }
        // Cleared whether or not there was a tap, so later readers of this input see no buttons;
        // the return value still reports only a tap.
        pointer.ClearButtons();
        return used;
    }
    const Sprite* sprite = GetSprite();
    // A fully faded map is not hidden, so it has to be kept from taking input here.
    if (sprite != nullptr && sprite->color.a <= 0.0f) {
        return false;
    }
    if ((m_bigOpen || m_smallArea == nullptr) &&
        (input.WasPressed("cancel_or_pause") || input.WasPressed("menu_cancel"))) {
        ShowSmall();
        return true;
    }
    if (m_renderer->IsBigMode()) {
        return m_renderer->HandleInput(input);
    }
    // The tap must fall inside the map, edges included, and the pointer must be on this menu's own
    // screen.
    if (!(pointer.IsTap() || pointer.IsDoubleTap()) ||
        !m_renderer->GetAbsoluteRect().ContainsClosed(pointer.GetPosition()) || GetPointerScreenIndex() != m_layer) {
        return false;
    }
    pointer.ConsumeClicks();
    if (IsSmallMapShown()) {
        // The small map only swallows the click.
        return true;
    }
    // Reached when no small map counts as shown, as in a layout without a small area.
    m_renderer->MoveCameraTo(pointer.GetPosition());
    return true;
}

// Needs a renderer, which Update checks first. The setting is not asked, so the second screen
// shows the map even when the minimap is off.
void MiniMapMenu::EnterSecondaryScreen()
{
    m_secondaryScreen = true;
    SetHidden(false);
    m_renderer->SetPosition(GetScreenLayout(1).visibleRect);
    m_renderer->SetClipToRect(false);
    m_renderer->SetScale(GetDefaultMenuDefinition().m_miniMapSecondaryScale);
    m_renderer->SetBigMode(true);
    // Alpha is otherwise applied only when m_fade changes, so the fade and the colours below are
    // reset together; a half-finished fade would leave the map dimmed.
    m_fade = 0.0f;
    if (Sprite* sprite = GetSprite()) {
        sprite->color.a = 1.0f;
        sprite->dirty = true;
    }
    if (m_mapFrame) {
        m_mapFrame->color = 0xffffffffu;
    }
}

void MiniMapMenu::LeaveSecondaryScreen()
{
    // Cleared before ShowSmall, which does nothing while it is set.
    m_secondaryScreen = false;
    m_renderer->SetClipToRect(true);
    ShowSmall();
}

void MiniMapMenu::ApplyFadeAlpha()
{
    // m_fade is the time spent fading out: 0 is fully visible, half of kFadeSeconds gives an alpha
    // of 0.5, and kFadeSeconds gives 0.
    const float alpha = std::clamp(1.0f - m_fade / kFadeSeconds, 0.0f, 1.0f);
    if (Sprite* sprite = GetSprite()) {
        sprite->color.a = alpha;
        sprite->dirty = true;
    }
    // Render draws the frame separately from the menu's sprite, so it needs the alpha set on its
    // own.
    if (m_mapFrame) {
        m_mapFrame->color = Color4(1.0f, 1.0f, 1.0f, alpha).ToPackedRGBA8();
    }
}

void MiniMapMenu::Update(const FrameTime& frameTime)
{
    const float dt = frameTime.m_step;
    if (m_secondaryScreen && AreScreensOverlaid()) {
        LeaveSecondaryScreen();
    } else if (!m_secondaryScreen && GetDefaultMenuDefinition().m_miniMapHideWhenScreensOverlaid &&
               !AreScreensOverlaid() && m_renderer != nullptr && GetScreenCount() > 1) {
        // Only a second screen can hold the map: a one-screen table never enters the mode.
        EnterSecondaryScreen();
    }
    // Checked after the switch above, so a change of mode takes effect in the same frame. The fade
    // and the base menu's update do not run in this mode.
    if (m_secondaryScreen) {
        m_renderer->Update(frameTime);
        return;
    }
    const float before = m_fade;
    // The fade can turn round midway: if the request ends, m_fade counts down from where it stood,
    // without a jump.
    if (m_fadeRequest) {
        m_fade = std::min(m_fade + dt, kFadeSeconds);
    } else if (m_fade > 0.0f) {
        m_fade = std::max(m_fade - dt, 0.0f);
    }
    if (m_fade != before) {
        ApplyFadeAlpha();
    }
    Menu::Update(frameTime);
    // Read after Menu::Update, so the map follows a panel that the layout moves or resizes.
    // Negative sizes are raised to zero before the renderer gets them.
    const MenuItem* area = m_bigOpen ? m_bigArea : m_smallArea;
    if (m_renderer != nullptr && area != nullptr) {
        fpRect rect = area->GetAbsoluteRect();
        rect.w = std::max(rect.w, 0.0f);
        rect.h = std::max(rect.h, 0.0f);
        m_renderer->SetPosition(rect);
    }
}

void MiniMapMenu::Render(RenderContext& context)
{
    if (m_secondaryScreen) {
        // On the second screen a fade request takes the map away at once, without a gradual fade.
        if (m_fadeRequest) {
            return;
        }
        if (m_secondaryBackground.texture != nullptr && context.quads != nullptr) {
            context.quads->AddQuad(m_secondaryBackground, context.GetScreenLayout().visibleRect,
                                   m_secondaryBackground.rect, 0xffffffffu, 0.0f);
        }
        m_renderer->Render(context);
        return;
    }
    const Sprite* sprite = GetSprite();
    if (IsHidden() || (sprite != nullptr && sprite->color.a <= 0.0f)) {
        return;
    }
    // The top byte of the packed colour is its alpha, so a fully faded frame is skipped.
    if (m_bigOpen && m_bigArea != nullptr && m_mapFrame && (m_mapFrame->color >> 24) != 0 && context.quads != nullptr) {
        const fpRect& big = m_bigArea->GetAbsoluteRect();
        if (big.w > 0.0f && big.h > 0.0f) {
            const fpVector2 inflate = GetDefaultMenuDefinition().m_mapFrameInflate;
            // Grown on each side: a big area at (100, 50) of 400 by 300 with an inflate of (10, 5)
            // gives a frame at (90, 45) of 420 by 310.
            m_mapFrame->rect =
                fpRect(big.x - inflate.x, big.y - inflate.y, big.w + 2.0f * inflate.x, big.h + 2.0f * inflate.y);
            // Added before the menu draws itself, so the map comes after its frame.
            m_mapFrame->DrawQuads(*context.quads);
        }
    }
    Menu::Render(context);
}

} // namespace zov
