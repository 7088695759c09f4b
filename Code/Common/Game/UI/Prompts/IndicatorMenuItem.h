#pragma once

#include "MenuItem.h"

#include <memory>
#include <string>

namespace zov {

class Indicator;

// An input prompt placed by a menu layout: a child sprite named "indicator_..."
// with the properties "action" (action text; "_OR_" stands for " / " and
// "_AND_" for " + ", since a sprite name holds neither spaces nor slashes),
// "text" (label key), "labelalign" (anchor word; 1 when absent) and "scale"
// (percent). The prompt is centred on the item's rectangle, takes its sprite's
// colour and hides with it. Never focusable; never takes input.
class IndicatorMenuItem : public MenuItem
{
public:
    IndicatorMenuItem(MenuComponents* components, MenuItem* parent, const MenuItemDesc& desc, SpriteRef sprite);
    ~IndicatorMenuItem() override;

    bool HandleInput(UserInput& input) override;
    void Update(const FrameTime& frameTime) override;
    void Render(RenderContext& context) override;

    Indicator* GetIndicator() const { return m_indicator.get(); }

    // The action property in the indicator's own form.
    static std::string ActionFromProperty(std::string action);
    // A "scale" property in percent as a factor; false (factor untouched) for
    // a text that is not wholly a number.
    static bool ParseScale(const std::string& text, float& factor);

private:
    std::shared_ptr<Indicator> m_indicator;
};

} // namespace zov
