#pragma once

#include "MenuItem.h"

#include <memory>
#include <string>

namespace zov {

class Label;

// One row of the options screen, made from a named sprite of "Menus/game_menus".
// The row owns one focusable inner child (found by name by each kind) and forwards
// focus and activation to it; its own sprite shows "selected" while the inner child
// has the focus and "idle" after. The header label ("label_header", when the art has
// one) shows the row's label key; the description key is for the screen's
// description label. Values go through callbacks that the screen binds to settings.
//
// The inner child is a requirement on the row art: without it focus and activation
// have nothing to reach, and Refresh and the kinds' operations do nothing. Main thread.
class OptionsMenuItem : public MenuItem
{
public:
    static constexpr const char* kSpriteSet = "Menus/game_menus";

    OptionsMenuItem(MenuComponents* components, const std::string& spriteName, const std::string& labelKey,
                    std::string descriptionKey);
    ~OptionsMenuItem() override;

    bool IsFocused() override;
    void OnFocus() override;
    void OnBlur() override;
    void OnActivate() override;

    // Re-reads the value from the getter into the widget, without calling the setter.
    virtual void Refresh() = 0;

    const std::string& GetDescriptionKey() const { return m_descriptionKey; }
    MenuItem* GetInner() const { return m_inner.get(); }
    Label* GetHeaderLabel() const { return m_headerLabel; }

protected:
    // Finds the kind's inner child by name and keeps it; null when the art lacks it.
    MenuItem* FindInner(const char* name);

private:
    std::string m_descriptionKey;
    std::shared_ptr<MenuItem> m_inner;
    Label* m_headerLabel = nullptr;
};

} // namespace zov
