#pragma once

#include "OptionsMenuItem.h"

#include <string>

namespace zov {

class Label;

// A row of fixed text ("options_label", inner "label_text"), such as the build's
// version; focus navigation skips it.
class OptionsLabel : public OptionsMenuItem
{
public:
    static constexpr const char* kSprite = "options_label";

    // fontName, when not empty, names a font of the components' font set; a name the
    // set does not have keeps the art's font.
    OptionsLabel(MenuComponents* components, const std::string& labelKey, std::string descriptionKey,
                 const std::string& text, const std::string& fontName);
    ~OptionsLabel() override;

    void Refresh() override {}

    Label* GetTextLabel() const { return m_text; }

private:
    Label* m_text = nullptr;
};

} // namespace zov
