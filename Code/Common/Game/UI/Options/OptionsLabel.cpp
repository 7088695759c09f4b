/*
 * Sets up a row that shows the given text as it stands and cannot be selected; all the work
 * happens in the constructor.
 */
#include "OptionsLabel.h"

#include "FontSet.h"
#include "Label.h"
#include "MenuComponents.h"

namespace zov {

OptionsLabel::OptionsLabel(MenuComponents* components, const std::string& labelKey, std::string descriptionKey,
                           const std::string& text, const std::string& fontName)
    : OptionsMenuItem(components, kSprite, labelKey, std::move(descriptionKey))
{
    SetNotSelectable(true);
    m_text = dynamic_cast<Label*>(FindInner("label_text"));
    // Without the inner label the row stays unselectable, and the font and text are left unused.
    if (m_text == nullptr) {
        return;
    }
    if (!fontName.empty() && components != nullptr && components->m_fontSet != nullptr) {
        if (Font* font = components->m_fontSet->FindFont(fontName)) {
            m_text->SetFont(font);
        }
    }
    m_text->SetLiteralText(text);
}

OptionsLabel::~OptionsLabel() = default;

} // namespace zov
