/*
 * Plays a stepped slide show: a card is one sprite whose current frame is the slide, so no
 * separate slide counter is kept. ShowCard builds the panel, and ChangeSlide then brings the
 * parts, counter, arrows and button strip in line with the frame. Input reaches ChangeSlide and
 * Next either directly from HandleInput or through the two callbacks given to the strip. Going
 * forward from the last slide starts the closing, and Update drops the panel once m_closed is set.
 */
#include "InfoCardMenu.h"

#include "AssetHandler.h"
#include "FrameTime.h"
#include "ISoundPlayer.h"
#include "InfoCardMenuSub.h"
#include "Label.h"
#include "MenuActions.h"
#include "MenuComponents.h"
#include "MenuItemDesc.h"
#include "MenuMessage.h"
#include "Panel.h"
#include "RenderContext.h"
#include "Sprite.h"
#include "SpriteManager.h"
#include "UserInput.h"

#include <algorithm>
#include <string>

namespace zov {

InfoCardMenu::InfoCardMenu(MenuComponents* components)
    : Menu(components, MenuMessage::kSpriteSet, kLayoutSprite)
    , m_sub(std::make_shared<InfoCardMenuSub>(components))
{
    m_cardPos = FindChild("card_pos").get();
    m_sub->m_onNext = [this] { Next(); };
    m_sub->m_onPrevious = [this] { ChangeSlide(-1); };
}

InfoCardMenu::~InfoCardMenu() = default;

void InfoCardMenu::PlaySound(const char* name) const
{
    MenuComponents* components = GetComponents();
    // The lock keeps the player alive for the length of the call; if it is already gone, the sound
    // is skipped.
    if (const std::shared_ptr<ISoundPlayer> player = components != nullptr ? components->m_soundPlayer.lock() : nullptr) {
        player->Play(name, 0, nullptr, 1.0f, 1.0f);
    }
}

void InfoCardMenu::ShowCard(std::string_view name)
{
    if (m_cardPos == nullptr) {
        return;
    }
    const std::shared_ptr<SpriteManager> set = GetComponents()->m_assetHandler->GetSpriteSet(MenuMessage::kSpriteSet);
    // Tested before HideCard, so an unknown name leaves the card already shown in place.
    if (set == nullptr || !set->HasSprite(name)) {
        return;
    }
    HideCard();
    // The card's origin is its centre: it sits on the middle of the layout's place.
    UpdateScreenRect();
    const fpRect& place = m_cardPos->GetAbsoluteRect();
    SpritePtr sprite = set->CreateSprite(name, fpVector2(place.x + place.w / 2, place.y + place.h / 2));
    m_cardPanel = std::make_shared<Panel>(GetComponents(), this, MenuItemDesc::Empty(), SpriteRef(std::move(sprite)),
                                          MenuItemNotFocusable);
    m_slideNumberLabel = m_cardPanel->FindChild<Label>("label_slidenumber");
    m_previousArrow = m_cardPanel->FindChild("slidearrow_previous").get();
    m_nextArrow = m_cardPanel->FindChild("slidearrow_next").get();
    AddChild(m_cardPanel);
    // A delta of 0 passes both end checks and lays out the current slide without the page sound.
    // The label and arrow pointers must be set by now.
    ChangeSlide(0);
    PlaySound(kOpenSound);
    // The menu is reused, so the flag may still be set from the last card; left set, the next
    // Update would drop this one.
    m_closed = false;
    PlayAnimation("intro", false);
    m_cardOpen = true;
}

void InfoCardMenu::HideCard()
{
    if (m_cardPanel) {
        RemoveChild(m_cardPanel);
        m_cardPanel.reset();
    }
    // These point into the panel's own tree and must not outlive it.
    m_slideNumberLabel = nullptr;
    m_previousArrow = nullptr;
    m_nextArrow = nullptr;
    m_cardOpen = false;
}

int InfoCardMenu::GetSlide() const
{
    return m_cardPanel ? static_cast<int>(m_cardPanel->GetSprite()->frame) : -1;
}

int InfoCardMenu::GetLastSlide() const
{
    return m_cardPanel ? static_cast<int>(m_cardPanel->GetSprite()->endFrame) : -1;
}

void InfoCardMenu::ChangeSlide(int delta)
{
    if (!m_cardPanel) {
        return;
    }
    const int last = GetLastSlide();
    int slide = GetSlide();
    // With last at 3, a step of 1 from slide 3 ends here without a sound, while a step of 5 from
    // slide 2 goes on and is clamped to 3.
    if ((delta > 0 && slide >= last) || (delta < 0 && slide <= 0)) {
        return;
    }
    slide = std::min(last, std::max(0, slide + delta));
    Sprite& card = *m_cardPanel->GetSprite();
    card.frame = static_cast<uint32_t>(slide);
    // Keeps the sprite's clock in step with the frame: slide 2 at 0.5 per frame gives 1.0.
    card.time = static_cast<float>(slide) * card.frameTime;
    card.dirty = true;
    // The parts' own animations start again on every slide.
    card.ForEachDescendant([](Sprite& part) {
        part.frame = 0;
        part.time = 0.0f;
        part.dirty = true;
    });
    const auto onSlide = static_cast<uint32_t>(slide);
    for (const std::shared_ptr<MenuItem>& part : m_cardPanel->GetChildren()) {
        const Sprite* sprite = part->GetSprite();
        // The frame range includes both ends: a part with range 1 to 2 is hidden on slide 0 and
        // shown on 1 and 2. A part without a sprite is hidden on each slide.
        part->SetHidden(sprite == nullptr || onSlide < sprite->firstFrame || onSlide > sprite->lastFrame);
    }
    if (m_slideNumberLabel != nullptr) {
        // Counted from one for the player: slide 0 with last at 4 reads "1/5".
        m_slideNumberLabel->SetLiteralText(std::to_string(slide + 1) + "/" + std::to_string(last + 1));
    }
    if (m_previousArrow != nullptr) {
        // Runs after the loop above, so for an arrow that is a direct child this overrides its
        // frame range. A card of one slide hides both arrows.
        m_previousArrow->SetHidden(slide == 0);
    }
    if (m_nextArrow != nullptr) {
        m_nextArrow->SetHidden(slide >= last);
    }
    if (delta != 0) {
        PlaySound(kNextSound);
    }
    UpdateButtons();
}

void InfoCardMenu::Next()
{
    if (m_cardPanel && GetSlide() < GetLastSlide()) {
        ChangeSlide(1);
        return;
    }
    PlaySound(kCloseSound);
    // The panel stays up while the menu closes; Update removes it.
    Close();
}

void InfoCardMenu::UpdateButtons()
{
    // Without a card both indices are -1, which gives "done" and a disabled previous button.
    const int slide = GetSlide();
    m_sub->SetNextLabel(slide < GetLastSlide() ? "next" : "done");
    m_sub->SetPreviousDisabled(slide <= 0);
}

bool InfoCardMenu::HandleInput(UserInput& input)
{
    // The closing animation takes everything, as any menu's does.
    if (IsClosing()) {
        return Menu::HandleInput(input);
    }
    if (m_cardOpen) {
        // A direction that turned the page is used up, so the button strip does not also
        // move its focus (accept would then land on the other button).
        uint32_t used = 0;
        if (IsMenuRight(input)) {
            input.GetTriggers(kMenuRight, used);
            // On the last slide this turns nothing, yet the direction is still used up.
            ChangeSlide(1);
        } else if (IsMenuCancelPressed(input) && GetSlide() > 0) {
            input.GetTriggers(kMenuCancel, used);
            ChangeSlide(-1);
        } else if (IsMenuLeft(input)) {
            input.GetTriggers(kMenuLeft, used);
            ChangeSlide(-1);
        }
    }
    // The strip goes first, so an accept that it handled does not also turn a page here.
    if (!m_sub->HandleInput(input) && IsMenuAcceptPressed(input)) {
        Next();
    }
    return Menu::HandleInput(input);
}

void InfoCardMenu::Update(const FrameTime& frameTime)
{
    m_sub->Update(frameTime);
    Menu::Update(frameTime);
    // Read after Menu::Update, so a flag set during that call takes effect in the same frame.
    if (m_closed) {
        HideCard();
    }
}

void InfoCardMenu::Render(RenderContext& context)
{
    if (context.screenIndex == GetLayer()) {
        UpdateScreenRect();
        if (m_cardPos != nullptr && m_cardPanel) {
            // The layout's place carries the fade of the intro and outro onto the card.
            Sprite& card = *m_cardPanel->GetSprite();
            const Color4& colour = m_cardPos->GetColor();
            // Compared first so that the sprite is marked dirty only when the fade has moved.
            if (!(card.color == colour)) {
                card.color = colour;
                card.dirty = true;
            }
            // A step of zero applies the changes without advancing the slide.
            card.Update(0.0f);
        }
        Menu::Render(context);
    }
    m_sub->Render(context);
}

} // namespace zov
