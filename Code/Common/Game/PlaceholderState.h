#pragma once

#include "FontLayout.h"
#include "StateSurface.h"
#include "System.h"
#include "fpRect.h"

#include <cstdint>
#include <string>

namespace zov {

class SystemComponents;

// A game state that stands in for a screen still to be built: it fills the
// view with its own colour, shows its name in the debug font, and moves on to
// the next state of the game's flow (with fades) when "menu_accept" is pressed.
class PlaceholderState : public StateSurface
{
public:
    // background is packed premultiplied RGBA8.
    PlaceholderState(const System::MessageHandler& handler, SystemComponents& components, std::string name,
                     int32_t nextState, uint32_t background);
    ~PlaceholderState() override;

    bool HandleInput(UserInput& input) override;
    void Render(RenderContext& context) override;

    const std::string& GetName() const { return m_name; }
    int32_t GetNextState() const { return m_nextState; }

private:
    System::MessageHandler m_handler;
    SystemComponents& m_components;
    std::string m_name;
    int32_t m_nextState;
    uint32_t m_background;
    // The name laid out in the box it was last drawn in.
    FontLayoutPtr m_label;
    fpRect m_labelBox;
};

} // namespace zov
