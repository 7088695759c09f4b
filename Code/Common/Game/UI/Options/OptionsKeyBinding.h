#pragma once

#include "OptionsMenuItem.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zov {

class Button;
class Indicator;
class IndicatorBar;
class Label;
struct MenuDefinitionValues;

// A row of the options screen's input page: an action's label and its first
// and second binding of the device kind in use, each in a slot button that
// shows the binding's glyphs. Choosing a slot takes one press; pressing the
// chosen slot again (or the bar's set entry) asks the screen to capture a new
// input for it, the bar's clear entry asks it to clear the slot. The row only
// reports; the screen edits the bindings.
//
// The row is "activated" (its slot buttons take the focus, the bar shows the
// set and clear entries instead of the reset) from the moment it is focused
// until it loses the focus. Moving up or down from a slot keeps the slot's
// column in the next row: that choice lives in two program-wide values, reset
// whenever a row is made or destroyed. Main thread only; the bar, when given,
// must outlive the row.
class OptionsKeyBinding : public OptionsMenuItem
{
public:
    // Operation, action, the chosen slot's input name and the other slot's.
    // Operations: 0 rebind slot 1, 1 rebind slot 2, 2 clear slot 1, 3 clear slot 2.
    using RebindCallback =
        std::function<void(int32_t, const std::string&, const std::string&, const std::string&)>;

    static constexpr const char* kSpriteName = "options_key_binding";
    static constexpr const char* kActivatedAnimation = "activated";
    static constexpr float kIndicatorScale = 0.8f;

    OptionsKeyBinding(MenuComponents* components, const std::string& labelKey, const std::string& descriptionKey,
                      const std::string& action, RebindCallback rebindCallback, IndicatorBar* indicatorBar);
    ~OptionsKeyBinding() override;

    // The rows of the input page for the menu switches, in display order:
    // label "menu_options_input_" + action, description that + "_desc".
    static std::vector<std::shared_ptr<OptionsMenuItem>> MakeRows(MenuComponents* components,
                                                                  const MenuDefinitionValues& menus,
                                                                  const RebindCallback& rebindCallback,
                                                                  IndicatorBar* indicatorBar);
    // The actions those rows stand for.
    static std::vector<std::string> GetRowActions(const MenuDefinitionValues& menus);

    bool HandleInput(UserInput& input) override;
    void Update(const FrameTime& frameTime) override;
    void Render(RenderContext& context) override;
    bool IsFocused() override;
    void OnFocus() override;
    void OnBlur() override;
    void Refresh() override;

    void Activate();
    void ShowBindingEntries();
    void HideBindingEntries();
    void OnMainPressed();
    void OnSlot1Pressed();
    void OnSlot2Pressed();
    void OnSetInput();
    void OnClearInput();

    bool IsActive() const;
    Button* GetMainButton() const { return m_mainButton; }
    Button* GetSlotButton1() const { return m_slotButton1; }
    Button* GetSlotButton2() const { return m_slotButton2; }
    const std::shared_ptr<Indicator>& GetSlotIndicator1() const { return m_slotIndicator1; }
    const std::shared_ptr<Indicator>& GetSlotIndicator2() const { return m_slotIndicator2; }
    const std::string& GetAction() const { return m_action; }

    // Which button of the active row holds the focus: 0 the main button, 1 or 2 a slot.
    static int32_t GetActiveSlot() { return s_activeSlot; }
    static bool GetKeepSlotColumn() { return s_keepSlotColumn; }

private:
    // Focus and toggled look to one slot (1 or 2), off the other and the main button.
    void ChooseSlot(int32_t slot, bool toggle);
    void RunRebind(int32_t operation, bool secondSlot);
    bool AllHidden(const std::vector<Label*>& labels) const;

    static int32_t s_activeSlot;
    static bool s_keepSlotColumn;

    Button* m_mainButton = nullptr;
    Button* m_slotButton1 = nullptr;
    Button* m_slotButton2 = nullptr;
    std::shared_ptr<Indicator> m_slotIndicator1;
    std::shared_ptr<Indicator> m_slotIndicator2;
    std::vector<Label*> m_slotLabels1;
    std::vector<Label*> m_slotLabels2;
    IndicatorBar* m_indicatorBar;
    RebindCallback m_rebindCallback;
    std::string m_action;
    std::string m_shownInput1;
    std::string m_shownInput2;
};

} // namespace zov
