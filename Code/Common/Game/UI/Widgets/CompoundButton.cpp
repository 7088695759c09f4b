/*
 * Passes the button's text key on to the inner label, in the constructor for a text from the
 * description and in Update for one set later.
 */
#include "CompoundButton.h"

namespace zov {

CompoundButton::CompoundButton(MenuComponents* components, MenuItem* parent, const MenuItemDesc& desc,
                               SpriteRef sprite)
    : Button(components, parent, desc, std::move(sprite))
{
    m_innerLabel = FindChild<Label>("label_inner");
    if (m_innerLabel != nullptr && !GetTextKey().empty()) {
        m_innerLabel->SetText(GetTextKey().c_str());
    }
}

CompoundButton::~CompoundButton() = default;

void CompoundButton::Update(const FrameTime& frameTime)
{
    if (m_innerLabel != nullptr && !GetTextKey().empty() && GetTextKey() != m_innerLabel->GetTextKey()) {
        m_innerLabel->SetText(GetTextKey().c_str());
        // Cleared only after the inner label has taken the key, and before Button::Update runs.
        SetText("");
    }
    Button::Update(frameTime);
}

} // namespace zov
