/*
 * Builds a list of difficulty slots and keeps a description panel in step with the focused one.
 * The constructor fills the scroll area and m_difficultyNames in parallel, so a slot number
 * indexes both. Update compares the focused slot with m_shownIndex and refreshes the panel when
 * they differ; Select passes the name at that index to m_onSelect. The panel m_sub is held by the
 * menu itself, which forwards input, updates and rendering to it by hand.
 */
#include "DifficultyMenu.h"

#include "DifficultyDefinition.h"
#include "DifficultyMenuSub.h"
#include "FocusNavigator.h"
#include "FrontEndLayout.h"
#include "IndicatorBar.h"
#include "Label.h"
#include "MenuActions.h"
#include "MenuDefinition.h"
#include "MenuSounds.h"
#include "ProfileScrollArea.h"
#include "ProfileSlot.h"

namespace zov {
namespace {

constexpr const char* kSpriteSet = "Menus/main_menus";
// Room above the first slot for the list's frame.
constexpr float kListTopMargin = 37.0f;

} // namespace

DifficultyMenu::DifficultyMenu(MenuComponents* components, bool showCancel, const std::string& currentName,
                               int /*unused*/)
    : Menu(components, kSpriteSet, "menu_difficulty")
    , m_sub(std::make_shared<DifficultyMenuSub>(components))
    , m_showCancel(showCancel)
{
    if (m_sub->HasAnimation("intro")) {
        m_sub->PlayAnimation("intro", false);
    }
    m_scrollArea = FindChild<ProfileScrollArea>("profilescrollarea_difficulties");
    int focus = 0;
    const auto& table = DifficultyDefinition::GetTable();
    for (size_t i = 0; i < table.GetCount(); ++i) {
        const DifficultyDefinition& definition = table.GetAt(i);
        if (definition.m_hidden) {
            continue;
        }
        // Slots are numbered in the order they show: hidden entries leave no gap.
        const int slot = static_cast<int>(m_difficultyNames.size());
        AddSlot(definition, slot, [this, slot] { OnSlotPressed(slot); });
        m_difficultyNames.emplace_back(definition.GetName().c_str());
        if (currentName == definition.GetName().c_str()) {
            // m_shownIndex stays -1 here, so the first Update shows the focused slot again. That
            // also fills the panel when no name matched and slot 0 has the focus.
            m_sub->ShowDifficulty(definition);
            focus = slot;
        }
    }
    if (m_scrollArea != nullptr) {
        m_scrollArea->GetNavigator().RefreshFocus();
        m_scrollArea->FocusSlot(focus);
        Focus(m_scrollArea);
    }
    if (IndicatorBar* bar = FindChild<IndicatorBar>("indicatorbar_bot")) {
        std::vector<IndicatorBarEntry> entries;
        if (m_showCancel) {
            IndicatorBarEntry cancel = IndicatorBar::MakeCancelEntry([this] { Back(); });
            // Back plays the sound.
            cancel.pressSound = std::string();
            entries.push_back(std::move(cancel));
        }
        entries.emplace_back("menu_accept", "menu_difficulty_select", [this] { Select(); }, 0);
        bar->SetEntries(std::move(entries));
    }
}

DifficultyMenu::~DifficultyMenu() = default;

void DifficultyMenu::AddSlot(const DifficultyDefinition& definition, int slotIndex, std::function<void()> onClick)
{
    if (m_scrollArea == nullptr) {
        return;
    }
    auto item = std::make_shared<ProfileSlot>(GetComponents(), m_scrollArea, kSpriteSet, "difficulty_slot");
    const fpRect& own = item->GetAbsoluteRect();
    const fpRect& area = m_scrollArea->GetAbsoluteRect();
    const float x = area.w / 2.0f - own.w / 2.0f;
    // Slots stack downwards by their own height: at height 100, slot 0 is offset by 50 + 37 = 87
    // and slot 2 by 287. The x offset is half the difference in width, which centres the slot.
    const float y = own.h / 2.0f + static_cast<float>(slotIndex) * own.h + kListTopMargin;
    item->SetPosition(fpRect(area.x + x, area.y + y, own.w, own.h));
    if (GetDefaultMenuDefinition().m_lateScrollButtonsActive) {
        item->m_delayedPress = true;
    }
    if (Label* header = item->FindChild<Label>("label_header")) {
        header->SetText(definition.m_localizedNameId.c_str());
    }
    if (!definition.m_icon.empty()) {
        item->SetIcon(definition.m_icon.c_str());
    }
    item->m_clickCallback = std::move(onClick);
    m_scrollArea->AddChild(item);
}

int DifficultyMenu::GetSelected() const
{
    return m_scrollArea != nullptr ? m_scrollArea->GetFocusedIndex() : -1;
}

void DifficultyMenu::OnSlotPressed(int slotIndex)
{
    // A press selects only on the slot that already has the focus; on another slot it is ignored
    // here.
    if (slotIndex == GetSelected()) {
        Select();
    }
}

void DifficultyMenu::Select()
{
    // The focused slot's own difficulty: slots skip the hidden entries of the table.
    const int selected = GetSelected();
    // Covers the -1 of a missing scroll area as well as an index past the names.
    if (m_onSelect && selected >= 0 && static_cast<size_t>(selected) < m_difficultyNames.size()) {
        m_onSelect(m_difficultyNames[static_cast<size_t>(selected)]);
    }
}

// Reached from both the cancel key and the prompt bar. The sound plays even when m_onBack is
// unset.
void DifficultyMenu::Back()
{
    PlayMenuCancelSound(GetComponents());
    if (m_onBack) {
        m_onBack();
    }
}

bool DifficultyMenu::HandleInput(UserInput& input)
{
    if (IsClosing()) {
        return true;
    }
    // Cancel is tested before the panel and the base class see the input, so one press cannot also
    // act there. Without m_showCancel the key is passed on like any other input.
    if (m_showCancel && IsMenuCancelPressed(input)) {
        Back();
        return true;
    }
    // The panel's result is ignored, so it cannot keep input from the menu.
    m_sub->HandleInput(input);
    return Menu::HandleInput(input);
}

void DifficultyMenu::Update(const FrameTime& frameTime)
{
    const int selected = GetSelected();
    if (selected != m_shownIndex && selected >= 0 && static_cast<size_t>(selected) < m_difficultyNames.size()) {
        // Recorded before the lookup, so a name the table lacks is not searched for again on each
        // update.
        m_shownIndex = selected;
        if (const DifficultyDefinition* definition =
                DifficultyDefinition::GetTable().Find(m_difficultyNames[static_cast<size_t>(selected)])) {
            m_sub->ShowDifficulty(*definition);
        }
    }
    // The description shares the menu's rectangle.
    m_sub->SetPosition(GetAbsoluteRect());
    m_sub->Update(frameTime);
    Menu::Update(frameTime);
}

void DifficultyMenu::Render(RenderContext& context)
{
    // The panel is rendered first, so the menu's own items come after it where the two overlap.
    m_sub->Render(context);
    Menu::Render(context);
}

} // namespace zov
