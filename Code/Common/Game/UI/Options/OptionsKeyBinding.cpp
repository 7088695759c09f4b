/*
 * Turns presses, clicks and indicator bar entries on one action's row into rebind requests, and
 * draws the action's two bindings. OnFocus activates the row; HandleInput and the button callbacks
 * then move between slots or call RunRebind with an operation number. Update places each indicator
 * on its slot and watches for a changed binding. The rows share the active slot and the
 * keep-column flag, and those from MakeRows share one bar, so a row has to be blurred before the
 * next is focused, or its OnBlur would hide the entries just shown.
 */
#include "OptionsKeyBinding.h"

#include "Button.h"
#include "FrameTime.h"
#include "Indicator.h"
#include "IndicatorBar.h"
#include "IndicatorBarEntry.h"
#include "Label.h"
#include "MenuActions.h"
#include "MenuDefinition.h"
#include "UserInput.h"

namespace zov {

namespace {

// Where the indicator of a binding sits: centred in its slot.
constexpr int32_t kSlotGlyphAlignment = 1;

// The bar's entries while a row is active: 1 the screen's reset, 2 set, 3 clear.
constexpr size_t kResetEntry = 1;
constexpr size_t kSetEntry = 2;
constexpr size_t kClearEntry = 3;

std::string BoundInputOf(const std::shared_ptr<Indicator>& indicator)
{
    return indicator ? indicator->GetBoundInput() : std::string();
}

std::string ActionOf(const std::shared_ptr<Indicator>& indicator)
{
    return indicator ? indicator->GetActionText() : std::string();
}

bool IsButtonFocused(Button* button)
{
    return button != nullptr && button->IsFocused();
}

void FocusButton(Button* button, bool focused)
{
    if (button == nullptr) {
        return;
    }
    if (focused) {
        button->OnFocus();
    } else {
        button->OnBlur();
    }
}

void ToggleButton(Button* button, bool toggled)
{
    if (button != nullptr) {
        button->m_toggled = toggled;
    }
}

} // namespace

// OnBlur leaves this alone, so the next row's OnFocus can still read which slot the last one had.
int32_t OptionsKeyBinding::s_activeSlot = 0;
// Set when up or down leaves a slot, read by the next OnFocus, and cleared by cancel, left, right
// or a pointer release.
bool OptionsKeyBinding::s_keepSlotColumn = false;

OptionsKeyBinding::OptionsKeyBinding(MenuComponents* components, const std::string& labelKey,
                                     const std::string& descriptionKey, const std::string& action,
                                     RebindCallback rebindCallback, IndicatorBar* indicatorBar)
    : OptionsMenuItem(components, kSpriteName, labelKey, descriptionKey)
    , m_indicatorBar(indicatorBar)
    , m_rebindCallback(std::move(rebindCallback))
    , m_action(action)
{
    m_mainButton = dynamic_cast<Button*>(FindInner("button_item"));
    if (m_mainButton != nullptr) {
        m_mainButton->m_clickCallback = [this] { OnMainPressed(); };
    }
    for (int32_t index = 0; index < 2; ++index) {
        auto indicator = std::make_shared<Indicator>(components, action, "", kSlotGlyphAlignment, index);
        indicator->SetScale(kIndicatorScale);
        (index == 0 ? m_slotIndicator1 : m_slotIndicator2) = std::move(indicator);
    }
    m_slotButton1 = FindChild<Button>("button_set1");
    if (m_slotButton1 != nullptr) {
        m_slotButton1->m_clickCallback = [this] { OnSlot1Pressed(); };
    }
    m_slotButton2 = FindChild<Button>("button_set2");
    if (m_slotButton2 != nullptr) {
        m_slotButton2->m_clickCallback = [this] { OnSlot2Pressed(); };
    }
    for (const char* name : {"label_action1_big", "label_action1_medium", "label_action1_small"}) {
        if (Label* label = FindChild<Label>(name)) {
            m_slotLabels1.push_back(label);
        }
    }
    for (const char* name : {"label_action2_big", "label_action2_medium", "label_action2_small"}) {
        if (Label* label = FindChild<Label>(name)) {
            m_slotLabels2.push_back(label);
        }
    }
    s_activeSlot = 0;
    s_keepSlotColumn = false;
}

OptionsKeyBinding::~OptionsKeyBinding()
{
    s_activeSlot = 0;
    s_keepSlotColumn = false;
}

// The order of the pushes is the order on screen, with each previous entry after its next one.
// With all switches off there are 14 actions: 13 in the opening list and next_character. With all
// on there are 29, as the four switches add 2, 9, 1 and 3.
std::vector<std::string> OptionsKeyBinding::GetRowActions(const MenuDefinitionValues& menus)
{
    std::vector<std::string> actions = {"move_up",   "move_down", "move_left",   "move_right",
                                        "camera_up", "camera_down", "camera_left", "camera_right",
                                        "activate",  "cancel",      "skip",        "end_turn",
                                        "next_action"};
    if (menus.m_inputShowPreviousActions) {
        actions.push_back("prev_action");
    }
    if (menus.m_inputShowQuickActions) {
        for (const char* action :
             {"select_action_1", "select_action_2", "select_action_3", "select_action_4", "select_action_5"}) {
            actions.push_back(action);
        }
    }
    actions.push_back("next_character");
    if (menus.m_inputShowPreviousActions) {
        actions.push_back("prev_character");
    }
    if (menus.m_inputShowQuickActions) {
        for (const char* action :
             {"select_character_1", "select_character_2", "select_character_3", "select_character_4"}) {
            actions.push_back(action);
        }
    }
    if (menus.m_miniMapToggleInput) {
        actions.push_back("minimap");
    }
    if (menus.m_enableZoom) {
        for (const char* action : {"camera_zoom_in", "camera_zoom_out", "camera_zoom_reset"}) {
            actions.push_back(action);
        }
    }
    return actions;
}

std::vector<std::shared_ptr<OptionsMenuItem>> OptionsKeyBinding::MakeRows(MenuComponents* components,
                                                                          const MenuDefinitionValues& menus,
                                                                          const RebindCallback& rebindCallback,
                                                                          IndicatorBar* indicatorBar)
{
    std::vector<std::shared_ptr<OptionsMenuItem>> rows;
    for (const std::string& action : GetRowActions(menus)) {
        const std::string labelKey = "menu_options_input_" + action;
        rows.push_back(std::make_shared<OptionsKeyBinding>(components, labelKey, labelKey + "_desc", action,
                                                           rebindCallback, indicatorBar));
    }
    return rows;
}

// The animation's name is the only record of this state, so playing another animation on the row
// also ends it.
bool OptionsKeyBinding::IsActive() const
{
    return GetAnimationName() == kActivatedAnimation;
}

// With toggle false the toggled flags are left to the slot handlers, which read and set them to
// tell a first press from a second.
void OptionsKeyBinding::ChooseSlot(int32_t slot, bool toggle)
{
    FocusButton(m_mainButton, false);
    FocusButton(m_slotButton1, slot == 1);
    FocusButton(m_slotButton2, slot == 2);
    if (toggle) {
        ToggleButton(m_slotButton1, slot == 1);
        ToggleButton(m_slotButton2, slot == 2);
    }
}

void OptionsKeyBinding::Activate()
{
    if (m_mainButton == nullptr || IsActive()) {
        return;
    }
    PlayAnimation(kActivatedAnimation, false);
    ShowBindingEntries();
    // A slot that already has the focus, as when the column is kept, stays chosen; otherwise the
    // row starts on slot 1.
    if (!IsButtonFocused(m_slotButton1) && !IsButtonFocused(m_slotButton2)) {
        ChooseSlot(1, true);
        s_activeSlot = 1;
    }
}

// Replaces the entries each time because their callbacks hold this row; the bar then acts on the
// row that showed them last.
void OptionsKeyBinding::ShowBindingEntries()
{
    if (m_indicatorBar == nullptr) {
        return;
    }
    m_indicatorBar->SetEntryExcluded(kResetEntry, true);
    m_indicatorBar->ReplaceEntry(kSetEntry,
                                 IndicatorBarEntry(kMenuAccept, "menu_options_set_input", [this] { OnSetInput(); }, 0));
    m_indicatorBar->ReplaceEntry(kClearEntry,
                                 IndicatorBarEntry("menu_info", "menu_options_clear_input", [this] { OnClearInput(); }, 0));
}

void OptionsKeyBinding::HideBindingEntries()
{
    if (m_indicatorBar == nullptr) {
        return;
    }
    m_indicatorBar->SetEntryExcluded(kResetEntry, false);
    m_indicatorBar->SetEntryExcluded(kSetEntry, true);
    m_indicatorBar->SetEntryExcluded(kClearEntry, true);
}

void OptionsKeyBinding::OnMainPressed()
{
    ChooseSlot(1, true);
    s_activeSlot = 1;
    // Shown here as well, because Activate returns early on a row that is already active.
    ShowBindingEntries();
    Activate();
}

// Callers check m_rebindCallback first, since calling an empty std::function throws. The chosen
// input goes before the other: for slot 2 holding Up beside W, the call passes Up, then W.
void OptionsKeyBinding::RunRebind(int32_t operation, bool secondSlot)
{
    const std::shared_ptr<Indicator>& chosen = secondSlot ? m_slotIndicator2 : m_slotIndicator1;
    const std::shared_ptr<Indicator>& other = secondSlot ? m_slotIndicator1 : m_slotIndicator2;
    m_rebindCallback(operation, ActionOf(chosen), BoundInputOf(chosen), BoundInputOf(other));
}

// The toggled flag separates the two presses: while it is off, a press only turns it on; the next
// one finds it on and asks for operation 0. When Activate or OnFocus has chosen the slot, the flag
// is on already and the first press captures.
void OptionsKeyBinding::OnSlot1Pressed()
{
    // The first press only chooses the slot.
    if (m_slotButton1 != nullptr && !m_slotButton1->m_toggled) {
        m_slotButton1->m_toggled = true;
    } else if (m_rebindCallback) {
        RunRebind(0, false);
    }
    ChooseSlot(1, false);
    ToggleButton(m_slotButton2, false);
    Activate();
    s_activeSlot = 1;
}

// Mirrors slot 1 with operation 1 and the second indicator. The active slot is written last
// because Activate may set it to 1.
void OptionsKeyBinding::OnSlot2Pressed()
{
    if (m_slotButton2 != nullptr && !m_slotButton2->m_toggled) {
        m_slotButton2->m_toggled = true;
    } else if (m_rebindCallback) {
        RunRebind(1, true);
    }
    ChooseSlot(2, false);
    ToggleButton(m_slotButton1, false);
    Activate();
    s_activeSlot = 2;
}

void OptionsKeyBinding::OnSetInput()
{
    if (IsButtonFocused(m_slotButton1)) {
        m_slotButton1->OnActivate();
    } else if (IsButtonFocused(m_slotButton2)) {
        m_slotButton2->OnActivate();
    } else {
        Activate();
    }
}

void OptionsKeyBinding::OnClearInput()
{
    if (!m_rebindCallback) {
        return;
    }
    if (IsButtonFocused(m_slotButton1)) {
        RunRebind(2, false);
    } else if (IsButtonFocused(m_slotButton2)) {
        RunRebind(3, true);
    }
    Activate();
}

bool OptionsKeyBinding::HandleInput(UserInput& input)
{
    if (IsHidden()) {
        return false;
    }
    // Read before the base handles the input: a press that activates the row there must not count
    // again as a press on an active row.
    const bool active = IsActive();
    bool used = MenuItem::HandleInput(input);
    for (const std::shared_ptr<Indicator>& indicator : {m_slotIndicator1, m_slotIndicator2}) {
        indicator->OnInputEvent(input);
    }
    const bool slot1 = IsButtonFocused(m_slotButton1);
    const bool slot2 = IsButtonFocused(m_slotButton2);
    if (!used && active) {
        if (slot2 && IsMenuRight(input)) {
            used = true;
        } else if (m_slotButton1 != nullptr && m_slotButton2 != nullptr &&
                   ((slot2 && IsMenuLeft(input)) || (slot1 && IsMenuRight(input)))) {
            // Focus and toggled flag move together, using the focus values read above because the
            // first FocusButton call already changes them. From slot 1 focused and toggled, right
            // leaves slot 1 with neither, slot 2 with both, and s_activeSlot at 2.
            const bool toggled1 = m_slotButton1->m_toggled;
            FocusButton(m_slotButton1, slot2);
            FocusButton(m_slotButton2, slot1);
            m_slotButton1->m_toggled = m_slotButton2->m_toggled;
            m_slotButton2->m_toggled = toggled1;
            s_activeSlot = IsButtonFocused(m_slotButton1) ? 1 : 2;
            used = true;
        } else if (input.WasPressed(kMenuAccept)) {
            OnSetInput();
            used = true;
        } else if (input.PeekPressed("menu_info")) {
            OnClearInput();
            used = true;
        } else if ((slot1 || slot2) && (IsMenuUp(input) || IsMenuDown(input))) {
            // Left to the page, which focuses the next row in the same column.
            s_keepSlotColumn = true;
        }
    }
    if (!used && !active && IsButtonFocused(m_mainButton) && (input.WasPressed(kMenuAccept) || IsMenuRight(input))) {
        Activate();
        used = true;
    }
    // Runs whether or not the input was used, and after the flag may have been set above, so a
    // sideways move, cancel or pointer release in the same step wins.
    if (IsMenuCancelPressed(input) || IsMenuLeft(input) || IsMenuRight(input) ||
        input.GetPointerState().WasReleased()) {
        s_keepSlotColumn = false;
    }
    return used;
}

bool OptionsKeyBinding::IsFocused()
{
    return IsButtonFocused(m_mainButton) || IsButtonFocused(m_slotButton1) || IsButtonFocused(m_slotButton2);
}

void OptionsKeyBinding::OnFocus()
{
    // Down from slot 2 of one row arrives here with s_activeSlot at 2: that slot is focused and
    // toggled before Activate, which then finds a focused slot and does not fall back to slot 1.
    if (s_keepSlotColumn) {
        OptionsMenuItem::OnFocus();
        FocusButton(m_mainButton, s_activeSlot == 0);
        if (s_activeSlot == 1) {
            FocusButton(m_slotButton1, true);
            ToggleButton(m_slotButton1, true);
        } else if (s_activeSlot == 2) {
            FocusButton(m_slotButton2, true);
            ToggleButton(m_slotButton2, true);
        }
        Activate();
        return;
    }
    // Read before the base call, so the branch depends on the state at entry. An active row has
    // its entries shown directly, as Activate would return early.
    const bool wasActive = IsActive();
    OptionsMenuItem::OnFocus();
    if (wasActive) {
        PlayAnimation(kActivatedAnimation, false);
        ShowBindingEntries();
    } else {
        Activate();
    }
}

void OptionsKeyBinding::OnBlur()
{
    const bool wasActive = IsActive();
    OptionsMenuItem::OnBlur();
    for (Button* slot : {m_slotButton1, m_slotButton2}) {
        FocusButton(slot, false);
        ToggleButton(slot, false);
    }
    if (wasActive) {
        HideBindingEntries();
    }
}

// Nothing to do: Update compares the bound inputs each step and so picks up a changed binding by
// itself.
void OptionsKeyBinding::Refresh() {}

// True for an empty list, so a row whose art has no such labels still draws its glyph.
bool OptionsKeyBinding::AllHidden(const std::vector<Label*>& labels) const
{
    for (const Label* label : labels) {
        if (!label->IsHidden()) {
            return false;
        }
    }
    return true;
}

void OptionsKeyBinding::Update(const FrameTime& frameTime)
{
    MenuItem::Update(frameTime);
    const std::pair<Button*, Indicator*> slots[] = {{m_slotButton1, m_slotIndicator1.get()},
                                                    {m_slotButton2, m_slotIndicator2.get()}};
    for (const auto& [button, indicator] : slots) {
        if (button != nullptr) {
            // Taken after the base update and centred on the button: one at x 100 and 60 wide puts
            // the glyph at x 130.
            const fpRect& rect = button->GetAbsoluteRect();
            indicator->SetPosition(fpVector2(rect.x + rect.w / 2.0f, rect.y + rect.h / 2.0f));
        }
        indicator->Update(frameTime.m_step);
    }
    // The shown inputs start empty, so an action with no bindings leaves the labels as they were.
    // A change in either slot hides the labels of both, which lets Render draw the glyphs.
    if (m_slotIndicator1->GetBoundInput() != m_shownInput1 || m_slotIndicator2->GetBoundInput() != m_shownInput2) {
        m_shownInput1 = m_slotIndicator1->GetBoundInput();
        m_shownInput2 = m_slotIndicator2->GetBoundInput();
        for (const std::vector<Label*>* labels : {&m_slotLabels1, &m_slotLabels2}) {
            for (Label* label : *labels) {
                label->SetHidden(true);
            }
        }
    }
}

void OptionsKeyBinding::Render(RenderContext& context)
{
    // A row scrolled out of its page is clipped: its glyphs, drawn in passes of their own, too.
    if (IsHidden() || IsClipped()) {
        return;
    }
    MenuItem::Render(context);
    if (AllHidden(m_slotLabels1) && !m_slotIndicator1->GetBoundInput().empty()) {
        m_slotIndicator1->RenderWithFrame(context);
    }
    if (AllHidden(m_slotLabels2) && !m_slotIndicator2->GetBoundInput().empty()) {
        m_slotIndicator2->RenderWithFrame(context);
    }
}

} // namespace zov
