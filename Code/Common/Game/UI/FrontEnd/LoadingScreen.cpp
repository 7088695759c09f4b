/*
 * Shows a black screen at once and adds a sprite when its set arrives. Start resets the state
 * through SetText, then fetches the set directly or through the main thread's queue, and both ways
 * end in OnLoaded. Update turns one fade time into the alpha that sprite and text share, and
 * Render draws the black first and those two over it.
 */
#include "LoadingScreen.h"

#include "Asset.h"
#include "AssetHandler.h"
#include "BlendMode.h"
#include "Color4.h"
#include "FrameTime.h"
#include "IPrimitiveBatch.h"
#include "ITextureBatch.h"
#include "Matrix4.h"
#include "PumpedWorkQueue.h"
#include "RenderContext.h"
#include "ScreenLayout.h"
#include "ScreenTable.h"
#include "SpriteManager.h"
#include "SystemComponents.h"
#include "WorkQueues.h"

#include <algorithm>

namespace zov {

namespace {

constexpr const char* kLoadingFont = "ingame_small";
// The text line sits this far below the middle of the screen, in a box this high.
constexpr float kTextOffset = 150.0f;
constexpr float kTextHeight = 200.0f;

} // namespace

LoadingScreen::LoadingScreen(SystemComponents& components) : m_components(components) {}

LoadingScreen::~LoadingScreen() = default;

void LoadingScreen::Start()
{
    // Comes before the checks below, so the screen is already shown when they return early.
    SetText(std::string());
    AssetHandler* assets = m_components.m_assetHandler;
    if (assets == nullptr || !SpriteManager::SpriteSetExists(kSpriteSet)) {
        return; // no art: the plain black screen
    }
    PumpedWorkQueue* mainQueue = GetPumpedWorkQueue();
    // Without a queue to run a completion on, the set is fetched in this call and OnLoaded has run
    // before Start returns.
    if (mainQueue == nullptr) {
        OnLoaded(assets->GetSpriteSet(kSpriteSet));
        return;
    }
    // The completion keeps the screen alive until it has run on the main thread.
    std::shared_ptr<LoadingScreen> self = shared_from_this();
    assets->GetAsync(AssetKey{&typeid(SpriteManager), InternString(kSpriteSet)},
                     [self](const std::shared_ptr<Asset>& asset) {
                         // A null asset, one of another type and a set that is not loaded all
                         // reach OnLoaded as null.
                         std::shared_ptr<SpriteManager> set = std::dynamic_pointer_cast<SpriteManager>(asset);
                         self->OnLoaded(set && set->IsLoaded() ? set : nullptr);
                     },
                     *mainQueue);
}

void LoadingScreen::OnLoaded(const std::shared_ptr<SpriteManager>& set)
{
    if (!set) {
        return;
    }
    // The set's persistence is its own loader's to set; while this screen
    // holds its sprite the flush of a state switch keeps it.
    m_loaderSprite = set->CreateSprite("loader");
    if (m_loaderSprite && GetScreenCount() > 0) {
        const fpRect& screen = GetScreenLayout(0).visibleRect;
        // The centre of the visible area: a 1280 by 720 rect at the origin gives (640, 360).
        m_loaderSprite->position = fpVector2(screen.x + screen.w / 2.0f, screen.y + screen.h / 2.0f);
        m_loaderSprite->dirty = true;
    }
    // A screen its owner is closing already stays closing: owners hide once.
    if (!m_closing) {
        // Setting the same text again puts the fade time back to 0, so a sprite that arrives late
        // fades in together with the text instead of popping up at full alpha.
        SetText(m_text);
    }
}

void LoadingScreen::SetText(const std::string& text)
{
    m_text = text;
    m_shown = true;
    m_closing = false;
    m_fadeTime = 0.0f;
    if (m_loaderSprite) {
        m_loaderSprite->Rewind();
    }
    // Dropped before the early return, so an empty text, a missing font or no screen leaves no
    // line rather than the previous one.
    m_textLayout.reset();
    Font* font = m_components.FindFont(kLoadingFont);
    if (text.empty() || font == nullptr || GetScreenCount() == 0) {
        return;
    }
    const fpRect& screen = GetScreenLayout(0).visibleRect;
    // On a visible area 720 high from y 0 the box runs from 360 + 150 = 510 down to 710.
    const fpRect box(screen.x, screen.y + screen.h / 2.0f + kTextOffset, screen.w, kTextHeight);
    m_textLayout = FontLayout::CreateLine(m_components.m_assetHandler, font, text, box, Anchor::North);
    // Keeps the new line transparent until the next Update derives its colour from the fade time.
    m_textColour = 0;
}

void LoadingScreen::Close(bool immediate)
{
    if (m_closing) {
        return;
    }
    m_closing = true;
    // The time shown so far is discarded: after 2 seconds the fade time drops from 2.0 to 0.15,
    // where the alpha is still 1, and falls from there.
    m_fadeTime = immediate ? 0.0f : kFadeDuration;
}

float LoadingScreen::GetAlpha() const
{
    return std::clamp(m_fadeTime / kFadeDuration, 0.0f, 1.0f);
}

void LoadingScreen::Update(float dt)
{
    if (!m_shown) {
        return;
    }
    // It may run past either end: GetAlpha clamps it, and IsVisible takes 0 or less as faded out
    // once closing.
    m_fadeTime += m_closing ? -dt : dt;
    const float alpha = GetAlpha();
    if (m_loaderSprite) {
        if (m_loaderSprite->color.a != alpha) {
            m_loaderSprite->color.a = alpha;
            m_loaderSprite->dirty = true;
        }
        m_loaderSprite->Update(dt);
    }
    // Premultiplied white.
    const float a = static_cast<float>(static_cast<int>(alpha * 255.0f)) / 255.0f;
    // The alpha is cut to whole 255ths and put in all four channels: 0.5 gives 127.5, so 127 /
    // 255.
    m_textColour = Color4(a, a, a, a).ToPackedRGBA8();
}

void LoadingScreen::Update(const FrameTime& time)
{
    Update(time.m_step);
}

void LoadingScreen::Render(RenderContext& context)
{
    if (!IsVisible()) {
        return;
    }
    // Overlaid screens get the black from screen 0 alone, since a second fill would cover what was
    // already drawn there.
    if (context.screenIndex == 0 || !AreScreensOverlaid()) {
        IPrimitiveBatch& primitives = *context.primitives;
        primitives.Begin(kBlendOpaque, nullptr, Matrix4::Identity());
        primitives.AddFilledRect(context.GetScreenLayout().visibleRect, Color4(0.0f, 0.0f, 0.0f, 1.0f).ToPackedRGBA8());
        primitives.Flush();
    }
    // Sprite and text were placed by the layout of screen 0, so the other screens stay black.
    if (context.screenIndex != 0 || (!m_loaderSprite && !m_textLayout) || context.quads == nullptr) {
        return;
    }
    ITextureBatch& quads = *context.quads;
    quads.Begin(kBlendAlpha, nullptr, Matrix4::Identity());
    if (m_loaderSprite) {
        m_loaderSprite->Draw(quads);
    }
    if (m_textLayout) {
        m_textLayout->Draw(quads, m_textColour);
    }
    quads.Flush();
}

} // namespace zov
