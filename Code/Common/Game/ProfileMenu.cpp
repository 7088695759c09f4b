/*
 * Shows the save slots as a column of items in a scroll area and lets the player choose one to
 * play or to erase. The constructor reads the slot records once into the labels and m_usedSlots;
 * afterwards the used bits decide what can be erased and whether choosing a slot loads a save. An
 * item's position among the scroll area's children serves as its slot index, so items are added in
 * slot order. Erasing passes through a popup whose answer only notes the index, and the next
 * Update carries it out.
 */
#include "ProfileMenu.h"

#include "DifficultyDefinition.h"
#include "FocusNavigator.h"
#include "FrontEndLayout.h"
#include "IndicatorBar.h"
#include "Label.h"
#include "LocalizationHandler.h"
#include "MenuSounds.h"
#include "PopupQueue.h"
#include "ProfileScrollArea.h"
#include "ProfileSlot.h"
#include "SaveSlots.h"
#include "ScreenTable.h"
#include "SettingsHandler.h"
#include "SystemComponents.h"

namespace zov {
namespace {

constexpr const char* kSpriteSet = "Menus/main_menus";

SaveSlotInfo SlotRecord(SystemComponents* components, int index)
{
    // Without a slot store the caller gets a default record, so the menu can still be built.
    return components != nullptr && components->m_saveSlots != nullptr ? components->m_saveSlots->GetSlot(index)
                                                                         : SaveSlotInfo();
}

// A slot holds a campaign once one was started in it, and also when its file could not be read.
bool IsUsed(const SaveSlotInfo& slot)
{
    // Counting an unreadable slot as used keeps its erase entry available.
    return !slot.GetHeader().IsNewCampaign() || !slot.IsIntact();
}

} // namespace

ProfileMenu::ProfileMenu(MenuComponents* components, SystemComponents* systemComponents)
    : Menu(components, kSpriteSet, "menu_profile"), m_systemComponents(systemComponents)
{
    m_indicatorBar = FindChild<IndicatorBar>("indicatorbar_bot");
    m_scrollArea = FindChild<ProfileScrollArea>("profilescrollarea_profiles");
    for (int index = 0; index < kSlotCount; ++index) {
        const SaveSlotInfo slot = SlotRecord(m_systemComponents, index);
        // Must come before AddSlot, because FillSlot takes the used state from this bit and not
        // from the record.
        m_usedSlots.set(static_cast<size_t>(index), IsUsed(slot));
        AddSlot(slot, index, kSlotCount, [this, index] { SelectSlot(index); });
    }
    if (m_scrollArea != nullptr) {
        m_scrollArea->m_pointerScrollingOff = true;
        m_scrollArea->GetNavigator().RefreshFocus();
        const int current = m_systemComponents != nullptr && m_systemComponents->m_saveSlots != nullptr
                                ? m_systemComponents->m_saveSlots->GetCurrentIndex()
                                : 0;
        // Runs after the loop, since the items to focus exist only then.
        m_scrollArea->FocusSlot(current);
        Focus(m_scrollArea);
    }
    if (m_indicatorBar != nullptr) {
        IndicatorBarEntry cancel = IndicatorBar::MakeCancelEntry([this] { Back(); });
        // Back plays the sound.
        cancel.pressSound = std::string();
        // The order matters: Update addresses these entries by number, 0 for cancel and 1 for
        // erase.
        m_indicatorBar->SetEntries(cancel, IndicatorBarEntry("menu_sell", "menu_profile_erase",
                                                             [this] { ConfirmErase(); }, 0),
                                   IndicatorBarEntry("menu_accept", "menu_profile_select", [this] { SelectFocused(); }, 0));
    }
}

ProfileMenu::~ProfileMenu() = default;

void ProfileMenu::AddSlot(const SaveSlotInfo& slot, int index, int count, std::function<void()> onClick)
{
    if (m_scrollArea == nullptr) {
        return;
    }
    auto item = std::make_shared<ProfileSlot>(GetComponents(), m_scrollArea, kSpriteSet, "profile_slot");
    const fpRect& own = item->GetAbsoluteRect();
    const fpRect& area = m_scrollArea->GetAbsoluteRect();
    float height = area.h;
    // The bar's height is taken off so that the column is centred in the space that remains.
    if (m_indicatorBar != nullptr) {
        height -= m_indicatorBar->GetAbsoluteRect().h;
    }
    const float x = (area.w - own.w) / 2.0f;
    // Stacks the items without gaps and splits the spare height evenly above and below. With a
    // height of 400, items 100 high and a count of 3, the margin is 50 and the items start at 50,
    // 150 and 250. Items too tall for the space give a negative margin and stick out equally at
    // both ends.
    const float y = static_cast<float>(index) * own.h + (height - static_cast<float>(count) * own.h) / 2.0f;
    item->SetPosition(fpRect(area.x + x, area.y + y, own.w, own.h));
    FillSlot(*item, index, slot);
    item->m_clickCallback = std::move(onClick);
    m_scrollArea->AddChild(item);
}

void ProfileMenu::FillSlot(MenuItem& item, int index, const SaveSlotInfo& slot)
{
    // Callers must have brought the bit up to date first: the constructor sets it and EraseSlot
    // clears it.
    const bool used = m_usedSlots.test(static_cast<size_t>(index));
    // A finished voyage waits for its restart: the slot starts afresh, but its survivors
    // are kept, so it must not read as empty.
    const bool finished = !used && slot.IsIntact() && slot.GetHeader().IsNewGamePlus();
    if (Label* header = item.FindChild<Label>("label_header")) {
        if (finished) {
            // Slots count from 0 but are shown from 1, so index 0 reads as number 1.
            header->SetLiteralText(LocalizationHandler::GetTextOrKey("menu_profile_header") + " " +
                                   std::to_string(index + 1));
        } else if (!used) {
            header->SetText("menu_profile_slot_empty_header");
        } else {
            std::string text = LocalizationHandler::GetTextOrKey("menu_profile_header") + " " + std::to_string(index + 1);
            if (!slot.IsIntact()) {
                text += " - " + LocalizationHandler::GetTextOrKey("menu_profile_header_corrupt");
            }
            header->SetLiteralText(text);
        }
    }
    if (Label* time = item.FindChild<Label>("label_time")) {
        if (finished) {
            time->SetText("menu_profile_slot_finished_details");
        } else if (!used) {
            time->SetText("menu_profile_slot_empty_details");
        } else if (slot.IsIntact()) {
            time->SetLiteralText(FormatDuration(slot.GetHeader().GetPlayTime()));
        } else {
            time->SetLiteralText(LocalizationHandler::GetTextOrKey("menu_profile_corrupt_desc"));
        }
    }
    if (Label* difficulty = item.FindChild<Label>("label_difficulty")) {
        const DifficultyDefinition* definition =
            used && slot.IsIntact() ? DifficultyDefinition::GetTable().Find(slot.GetHeader().GetDifficultyName())
                                    : nullptr;
        if (definition != nullptr) {
            difficulty->SetText(definition->m_localizedNameId.c_str());
        } else {
            // Also covers a difficulty name missing from the table. The text is cleared explicitly
            // because, after an erase, the same label still holds the old difficulty.
            difficulty->SetLiteralText(std::string());
        }
    }
}

void ProfileMenu::SelectSlot(int index)
{
    // A click counts only on the item that has the focus. The range test also stops a focused
    // index of -1, which would otherwise match itself when it comes from SelectFocused.
    if (m_scrollArea == nullptr || index != m_scrollArea->GetFocusedIndex() || index < 0 || index >= kSlotCount) {
        return;
    }
    if (m_systemComponents != nullptr && m_systemComponents->m_saveSlots != nullptr) {
        m_systemComponents->m_saveSlots->SetCurrentProfile(index);
    }
    if (SettingsHandler* settings = SettingsHandler::TryGet()) {
        // False for an empty slot and for a finished voyage, true for a damaged one. It is stored,
        // like the current profile, before m_onSelect runs, so the callback finds both in place.
        settings->SetValue("Game.LoadSaveGame", m_usedSlots.test(static_cast<size_t>(index)));
    }
    if (m_onSelect) {
        m_onSelect();
    }
}

void ProfileMenu::SelectFocused()
{
    if (m_scrollArea != nullptr) {
        SelectSlot(m_scrollArea->GetFocusedIndex());
    }
}

void ProfileMenu::Back()
{
    PlayMenuCancelSound(GetComponents());
    if (m_onBack) {
        m_onBack();
    }
}

void ProfileMenu::ConfirmErase()
{
    // No slot index is passed along: OnEraseAnswer reads the focused one when the popup closes.
    std::shared_ptr<BasicPopup> popup =
        ShowYesNoPopup(LocalizationHandler::GetTextOrKey("popup_confirm_erase_profile_title"),
                       LocalizationHandler::GetTextOrKey("popup_confirm_erase_profile_text"), 0, 2.0f);
    m_popupConnections.push_back(popup->closedEvent.Connect([this](int button) { OnEraseAnswer(button); }));
}

void ProfileMenu::OnEraseAnswer(int button)
{
    // Only button 1 confirms; any other answer leaves m_pendingErase as it was. The index is
    // merely stored, so the deletion happens in Update and not inside the popup's closed event.
    if (button == 1 && m_scrollArea != nullptr) {
        m_pendingErase = m_scrollArea->GetFocusedIndex();
    }
}

void ProfileMenu::EraseSlot(int index)
{
    if (index < 0 || index >= kSlotCount) {
        return;
    }
    if (m_systemComponents != nullptr && m_systemComponents->m_saveSlots != nullptr) {
        m_systemComponents->m_saveSlots->DeleteSlot(index);
    }
    // Cleared before FillSlot, which would otherwise label the slot as still used.
    m_usedSlots.reset(static_cast<size_t>(index));
    if (m_scrollArea != nullptr && static_cast<size_t>(index) < m_scrollArea->GetChildren().size()) {
        FillSlot(*m_scrollArea->GetChildren()[static_cast<size_t>(index)], index, SaveSlotInfo());
        Focus(m_scrollArea);
    }
}

void ProfileMenu::PositionScrollArea()
{
    if (m_scrollArea == nullptr) {
        return;
    }
    const fpRect& menu = GetAbsoluteRect();
    fpRect rect = m_scrollArea->GetAbsoluteRect();
    // Centres the area on the menu column and leaves its height and vertical position alone. With
    // the menu at 0, a column centre of 300 and a width of 200, the left edge is at 200.
    rect.x = menu.x + GetMenuColumnCentreX(menu) - rect.w / 2.0f;
    m_scrollArea->SetPosition(rect);
}

bool ProfileMenu::HandleInput(UserInput& input)
{
    return HandleFrontEndMenuInput(*this, input, [this] { Back(); });
}

void ProfileMenu::Update(const FrameTime& frameTime)
{
    // The size test ensures that entries 0 and 1 exist before they are addressed. Erase is
    // excluded while the focus is on an unused slot or on none, and cancel is hidden unless the
    // pointer is on this menu's layer.
    if (m_indicatorBar != nullptr && m_indicatorBar->GetEntries().size() == 3) {
        const int focused = m_scrollArea != nullptr ? m_scrollArea->GetFocusedIndex() : -1;
        const bool erasable = focused >= 0 && focused < kSlotCount && m_usedSlots.test(static_cast<size_t>(focused));
        m_indicatorBar->SetEntryExcluded(1, !erasable);
        m_indicatorBar->SetEntryHidden(0, GetLayer() != GetPointerScreenIndex());
    }
    if (m_pendingErase != -1) {
        const int index = m_pendingErase;
        // Reset before the call so that one confirmation erases once; -1 means nothing is pending.
        m_pendingErase = -1;
        EraseSlot(index);
    }
    // Placed before the base update, so that works with the area's current position.
    PositionScrollArea();
    Menu::Update(frameTime);
}

void ProfileMenu::Render(RenderContext& context)
{
    // Repeated here so that drawing uses the menu's present rectangle even if it has changed since
    // Update.
    PositionScrollArea();
    Menu::Render(context);
}

} // namespace zov
