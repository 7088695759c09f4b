/*
 * Shows a note at startup: a sprite that plays once, with localised text laid out in one of its
 * markers, until it finishes or an input skips it. The constructor prepares sprite and text. After
 * that HandleInput only raises a flag, and Update acts on it by sending the change to the next
 * state. Drawing goes through a free function that needs no screen object.
 */
#include "StartupScreen.h"

#include "AssetHandler.h"
#include "BlendMode.h"
#include "Color4.h"
#include "FrameTime.h"
#include "IPrimitiveBatch.h"
#include "ITextureBatch.h"
#include "LocalizationHandler.h"
#include "Matrix4.h"
#include "MenuActions.h"
#include "RenderContext.h"
#include "ScreenLayout.h"
#include "ScreenTable.h"
#include "SpriteManager.h"
#include "SystemComponents.h"
#include "UserInput.h"

namespace zov {

namespace {

constexpr const char* kTextArea = "text_area";
// The line under a note that says how to go on: any key does, not only a wait.
constexpr const char* kContinueHintKey = "menu_info_continue";

} // namespace

// Hands back an empty pointer if the set cannot make the sprite. Otherwise the sprite is centred
// on the first screen and reset to play once from its start, so that finished can end the screen.
SpritePtr StartStartupSprite(SpriteManager& set, const std::string& name)
{
    SpritePtr sprite = set.CreateSprite(name);
    if (!sprite) {
        return sprite;
    }
    // Without a screen there is no layout to ask for, and the empty rectangle stands in.
    const fpRect screen = GetScreenCount() > 0 ? GetScreenLayout(0).visibleRect : fpRect();
    sprite->position = fpVector2(screen.x + screen.w * 0.5f, screen.y + screen.h * 0.5f);
    sprite->Rewind();
    sprite->playing = true;
    sprite->playOnce = true;
    sprite->finished = false;
    sprite->dirty = true;
    return sprite;
}

// A missing folder gives null instead of a load attempt; the note then has no sprite, and its
// first Update moves on.
std::shared_ptr<SpriteManager> FetchStartupSet(SystemComponents& components, const std::string& folder)
{
    if (components.m_assetHandler == nullptr || !SpriteManager::SpriteSetExists(folder)) {
        return nullptr;
    }
    return components.m_assetHandler->GetSpriteSet(folder);
}

InfoStartupScreen::InfoStartupScreen(const System::MessageHandler& handler, SystemComponents& components,
                                     const std::string& folder, const std::string& spriteName,
                                     const std::string& textKey, int32_t nextState)
    : m_sendMessage(handler)
    , m_components(components)
    , m_nextState(nextState)
{
    // Without fonts the note still plays, just without text.
    if (components.m_fontSet != nullptr) {
        m_font = &components.GetFont("body_large");
    }
    m_spriteSet = FetchStartupSet(components, folder);
    if (m_spriteSet) {
        m_sprite = StartStartupSprite(*m_spriteSet, spriteName);
    }
    if (!m_sprite) {
        return;
    }
    // Markers are placed by the first update.
    m_sprite->Update(0.0f);
    fpRect area;
    if (m_font != nullptr && m_sprite->GetMarkerRect(kTextArea, area)) {
        const std::string text = LocalizationHandler::GetTextOrKey(textKey.c_str()) + "\n\n" +
                                 LocalizationHandler::GetTextOrKey(kContinueHintKey);
        m_textLayout = FontLayout::CreateWrapped(components.m_assetHandler, m_font, text, area, Anchor::Centre, 0,
                                                 nullptr, nullptr);
    }
}

InfoStartupScreen::~InfoStartupScreen() = default;

// The state does not change here: the flag waits for the next Update.
bool InfoStartupScreen::HandleInput(UserInput& input)
{
    if (!AnyInputPressed(input)) {
        return false;
    }
    m_skip = true;
    return true;
}

void InfoStartupScreen::Update(const FrameTime& time)
{
    if (m_sprite) {
        m_sprite->Update(time.m_step);
    }
    // A screen without its sprite has nothing to show.
    if ((m_skip || !m_sprite || m_sprite->finished) && m_sendMessage) {
        m_sendMessage(System::SystemMessage{System::kMessageChangeState, m_nextState});
    }
}

// Read again at each render, so the text follows the marker's colour as the sprite plays; white is
// the starting value.
uint32_t InfoStartupScreen::GetTextColor() const
{
    Color4 color = Color4::White();
    if (m_sprite) {
        m_sprite->GetMarkerColor(kTextArea, color, true, true);
    }
    return color.ToPackedRGBA8();
}

void InfoStartupScreen::Render(RenderContext& context)
{
    RenderStartupScreen(context, Color4::Black().ToPackedRGBA8(), m_sprite.get(), m_textLayout.get(), GetTextColor());
}

// Fills the screen, then draws the sprite with the text over it on the main screen. Other screens
// get plain black.
void RenderStartupScreen(RenderContext& context, uint32_t fill, const Sprite* sprite, const FontLayout* text,
                         uint32_t textColor)
{
    const bool mainScreen = context.screenIndex == 0;
    // Where screens lie over each other, a second fill would cover the main picture.
    if (!mainScreen && AreScreensOverlaid()) {
        return;
    }
    const fpRect& visible = context.GetScreenLayout().visibleRect;
    IPrimitiveBatch& primitives = *context.primitives;
    primitives.Begin(kBlendOpaque, nullptr, Matrix4::Identity());
    primitives.AddFilledRect(visible, mainScreen ? fill : Color4::Black().ToPackedRGBA8());
    primitives.Flush();
    if (!mainScreen || sprite == nullptr) {
        return;
    }
    ITextureBatch& quads = *context.quads;
    quads.Begin(kBlendAlpha, nullptr, Matrix4::Identity());
    sprite->Draw(quads);
    if (text != nullptr) {
        text->Draw(quads, textColor);
    }
    quads.Flush();
}

} // namespace zov
