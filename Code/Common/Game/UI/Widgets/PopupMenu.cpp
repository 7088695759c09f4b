/*
 * Runs the popup queue as a small state machine over m_currentPopup and m_card. Update picks a
 * popup, builds its card, waits for an answer and the hold time, then removes the popup from the
 * queue while the card may live on for its outro. HandleInput passes input to the card, whose
 * answer marks the popup closed, and the next Update acts on that. Both pointers must be empty
 * before another popup is taken.
 */
#include "PopupMenu.h"

#include "AssetHandler.h"
#include "BasicPopup.h"
#include "BlendMode.h"
#include "Camera.h"
#include "FrameTime.h"
#include "ITextureBatch.h"
#include "LogHandler.h"
#include "MenuActions.h"
#include "MenuComponents.h"
#include "Matrix4.h"
#include "MenuMessage.h"
#include "PopupMenuMessage.h"
#include "PopupMenuMessageSub.h"
#include "PopupQueue.h"
#include "RenderContext.h"
#include "SpriteManager.h"

#include <sstream>

namespace zov {

PopupMenu::PopupMenu(MenuComponents* components) : Menu(components, 0) {}

PopupMenu::~PopupMenu() = default;

bool PopupMenu::CanMakeCards() const
{
    MenuComponents* components = GetComponents();
    if (components == nullptr || components->m_assetHandler == nullptr) {
        return false;
    }
    const std::shared_ptr<SpriteManager> set = components->m_assetHandler->GetSpriteSet(MenuMessage::kSpriteSet);
    const bool complete = set != nullptr && set->HasSprite("message_menu") && set->HasSprite("message_menu_sub");
    if (!complete) {
        // Static, so the warning is logged once per run, although this check is repeated for each
        // popup that becomes current.
        static bool reported = false;
        if (!reported) {
            reported = true;
            std::ostringstream message;
            message << "Popup art " << MenuMessage::kSpriteSet << " is missing: popups show no card";
            // Channel 0, level 3: a warning; the popups still answer.
            LogMessage(0, LogHandler::LevelType(3), message, __FILE__, __LINE__, "", "PopupMenu");
        }
    }
    return complete;
}

void PopupMenu::Update(const FrameTime& frameTime)
{
    // This must precede the selection below: a withdrawn popup is dropped here, and without a card
    // the next one can be taken in the same update.
    if (m_currentPopup && !IsPopupQueued(m_currentPopup)) {
        // Taken out of the queue by its owner: it no longer shows.
        if (m_card) {
            m_card->Close();
        }
        m_currentPopup.reset();
    }
    // A card still playing its outro blocks the next popup even though m_currentPopup is already
    // empty.
    if (!m_card && !m_currentPopup) {
        const PopupQueue& queue = GetPopupQueue();
        if (!queue.empty()) {
            m_currentPopup = queue.back();
            if (CanMakeCards()) {
                m_card = std::make_shared<PopupMenuMessage>(GetComponents(), m_currentPopup);
            }
        }
    }
    if (!m_card && !m_currentPopup) {
        Menu::Update(frameTime);
        return;
    }
    if (m_card) {
        m_card->Update(frameTime);
    }
    if (m_currentPopup) {
        // With a hold time of 1.0 and steps of 0.25, a popup answered at once is counted down over
        // four updates and removed in the fifth.
        if (m_currentPopup->closed && m_currentPopup->holdTime <= 0.0f) {
            if (m_card && m_currentPopup->removeInstantly) {
                m_card.reset();
            } else if (m_card) {
                m_card->Close();
            }
            // The removal needs the pointer, so the reset comes after it. The card holds its own
            // reference to the popup, which keeps it alive through the outro.
            RemovePopup(m_currentPopup);
            m_currentPopup.reset();
        } else if (m_currentPopup->holdTime > 0.0f) {
            // Counts from the moment the card appeared, closed or not.
            m_currentPopup->holdTime -= frameTime.m_step;
        }
    }
    // Tested after the card's own update, so a card that finishes closing there is released in the
    // same pass and the next popup can appear at the following one.
    if (m_card && m_card->IsClosed()) {
        m_card.reset();
    }
    Menu::Update(frameTime);
}

bool PopupMenu::HandleInput(UserInput& input)
{
    if (!m_card) {
        if (m_currentPopup) {
            // No art to answer with: the keys answer as a press no button took.
            if (IsMenuAcceptPressed(input) || IsMenuCancelPressed(input)) {
                m_currentPopup->Press(0);
            }
            return true;
        }
        return Menu::HandleInput(input);
    }
    // During the outro input is swallowed, neither answering again nor reaching what lies behind.
    if (m_card->IsClosed() || m_card->IsClosing()) {
        return true;
    }
    m_card->HandleInput(input);
    // The card's own result is ignored: a card that is up consumes the input whether or not it
    // used it.
    return true;
}

void PopupMenu::Render(RenderContext& context)
{
    if (m_card && context.quads != nullptr && context.screenIndex >= 0) {
        // The layer draws over whatever came before, in screen units; the
        // caller's camera is given back afterwards.
        ITextureBatch& quads = *context.quads;
        const Camera previous = quads.GetCamera();
        Camera screen;
        screen.SetScreenOrtho(Matrix4::Identity(), context.GetScreenLayout(), true, -1024.0f, 1024.0f);
        quads.SetCamera(screen);
        quads.Begin(kBlendAlpha, nullptr, Matrix4::Identity());
        m_card->Render(context);
        quads.Flush();
        quads.SetCamera(previous);
    }
    // The card above is drawn for any valid screen index, while the menu's own content is drawn
    // only when the index equals its layer.
    if (context.screenIndex == GetLayer()) {
        Menu::Render(context);
    }
}

int PopupMenu::GetFocusedButton() const
{
    // During the outro the card still exists but the popup is gone, so there is no focus to
    // report.
    if (!m_card || !m_currentPopup) {
        return -1;
    }
    return m_card->GetSub().GetFocusedAnswer();
}

} // namespace zov
