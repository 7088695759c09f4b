/*
 * Asks a yes or no question over an info screen and reports the answer through an event. The
 * buttons, the cancel entry and the cancel input all lead to Confirm or Cancel, which answer
 * through Reply first and then close the menu. The info screen is served before the menu in input,
 * update and drawing.
 */
#include "BuyMenu.h"

#include "CompoundButton.h"
#include "CrewRoster.h"
#include "GameContext.h"
#include "GameUIComponents.h"
#include "IndicatorBar.h"
#include "InfoScreen.h"
#include "Label.h"
#include "MenuActions.h"
#include "MenuSounds.h"
#include "Persistent.h"
#include "StatusBar.h"
#include "RenderContext.h"
#include "UserInput.h"
#include "WorldState.h"

namespace zov {

namespace {

// Whether name is a persona of the campaign's crew roster: then the menu offers its abilities.
bool BuyMenuIsCrew(const WorldState* world, const char* name)
{
    // A missing world, context or name counts as not being crew, which hides the details entry.
    const GameContext* context = world != nullptr ? world->GetContext() : nullptr;
    return context != nullptr && name != nullptr && context->GetCampaign().GetCrewRoster().Find(name) != nullptr;
}

} // namespace

BuyMenu::BuyMenu(GameUIComponents* components, WorldState* worldState, const char* itemName,
                 const char* genericHeaderKey, const char* headerText, const char* descriptionText,
                 const char* blockReason)
    : Menu(components, kSpriteSet, kLayoutSprite)
    , m_worldState(worldState)
    , m_infoScreen(std::make_unique<InfoScreen>(components, worldState != nullptr ? worldState->GetContext() : nullptr))
{
    // A null reason is treated like an empty one: "yes" stays enabled and the status bar gets no
    // text.
    const std::string reason = blockReason != nullptr ? blockReason : "";
    m_infoScreen->SetItem(itemName != nullptr ? itemName : "", "", false);
    if (Label* generic = FindChild<Label>("label_generic_header")) {
        generic->SetText(genericHeaderKey != nullptr ? genericHeaderKey : "");
    }
    if (Label* header = FindChild<Label>("label_header")) {
        header->SetLiteralText(headerText != nullptr ? headerText : "");
    }
    if (Label* description = FindChild<Label>("label_description")) {
        description->SetLiteralText(descriptionText != nullptr ? descriptionText : "");
    }
    m_yes = FindChild<CompoundButton>("compoundbutton_yes");
    if (m_yes != nullptr) {
        m_yes->m_clickCallback = [this] { Confirm(); };
        m_yes->SetDisabled(!reason.empty());
        m_yes->m_pressSound = kBuySound;
        Focus(m_yes);
    }
    m_no = FindChild<CompoundButton>("compoundbutton_no");
    if (m_no != nullptr) {
        m_no->m_clickCallback = [this] { Cancel(); };
        // Cancel plays its own sound.
        m_no->m_pressSound.clear();
    }
    m_indicatorBar = FindChild<IndicatorBar>("indicatorbar_bot");
    if (m_indicatorBar != nullptr) {
        IndicatorBarEntry cancel = IndicatorBar::MakeCancelEntry([this] { Cancel(); });
        // Cancel plays the sound itself; a press sound on the entry as well would be heard twice.
        cancel.pressSound = std::string();
        m_indicatorBar->SetEntries(cancel, IndicatorBarEntry("menu_info", "inventory_abilities",
                                                             [this] { ShowDetails(); }, 0));
        // Entry 1 is the details entry, the second one passed to SetEntries above. It is left out
        // for anything that is not a crew member.
        m_indicatorBar->SetEntryExcluded(1, !BuyMenuIsCrew(worldState, itemName));
    }
    m_statusBar = FindChild<StatusBar>("statusbar_top");
    if (m_statusBar != nullptr && !reason.empty()) {
        m_statusBar->SetInfoText(reason);
    }
}

BuyMenu::~BuyMenu() = default;

void BuyMenu::Reply(int value)
{
    // The flag is set before the event fires, so a listener that calls Confirm or Cancel again
    // cannot cause a second answer.
    if (m_answered) {
        return;
    }
    m_answered = true;
    Answer.Emit(value);
}

void BuyMenu::Confirm()
{
    Reply(1);
    Close();
}

void BuyMenu::Cancel()
{
    // Listeners run while the menu is still open, since Close follows the answer.
    Reply(0);
    PlayMenuCancelSound(GetComponents());
    Close();
}

void BuyMenu::ShowDetails()
{
    m_infoScreen->OpenDetail();
}

bool BuyMenu::HandleInput(UserInput& input)
{
    // While closing, input is reported as handled without acting on it, so a late press reaches
    // neither the card nor the buttons.
    if (IsClosing()) {
        return true;
    }
    // The card, and the details it opens, come first.
    if (m_infoScreen->HandleInput(input)) {
        return true;
    }
    if (input.WasPressed(kMenuCancel)) {
        Cancel();
        return true;
    }
    return Menu::HandleInput(input);
}

void BuyMenu::Update(const FrameTime& frameTime)
{
    m_infoScreen->Update(frameTime);
    Menu::Update(frameTime);
}

void BuyMenu::Render(RenderContext& context)
{
    // The info screen is rendered on every call and decides for itself what to draw on a given
    // screen index; the menu draws on its own layer alone.
    m_infoScreen->Render(context);
    // The details take the whole screen while open.
    if (context.screenIndex == GetLayer() && !m_infoScreen->IsDetailOpen()) {
        Menu::Render(context);
    }
}

} // namespace zov
