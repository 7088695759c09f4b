#pragma once

#include "Button.h"

namespace zov {

// A button whose caption is drawn by its child label "label_inner", so the art
// decides where and in which font the text sits. Callers set the caption with
// SetText on the button itself; the next update hands the key to the inner
// label and clears the button's own, so the text is not drawn twice. Without
// a "label_inner" child the button shows the text with its own label.
class CompoundButton : public Button
{
public:
    CompoundButton(MenuComponents* components, MenuItem* parent, const MenuItemDesc& desc, SpriteRef sprite);
    ~CompoundButton() override;

    void Update(const FrameTime& frameTime) override;

    // The child "label_inner", owned by this button's children; null when the art has none.
    Label* GetInnerLabel() const { return m_innerLabel; }

private:
    Label* m_innerLabel = nullptr;
};

} // namespace zov
