#pragma once

#include "StateSurface.h"
#include "System.h"

#include <cstdint>
#include <memory>

namespace zov {

class Menu;
class SystemComponents;

// State Menus: the front-end menus. Until the front end exists it shows the
// sample menu of Menus/game_menus ("main_menu"): a title and two buttons,
// "Start" going on to Ingame and "Quit" ending the program. Its first
// creation in a run starts loading definition group 2.
class Menus : public StateSurface
{
public:
    Menus(const System::MessageHandler& handler, SystemComponents& components);
    ~Menus() override;

    bool HandleInput(UserInput& input) override;
    void Update(const FrameTime& time) override;
    void Render(RenderContext& context) override;

    Menu& GetMenu() { return *m_menu; }

private:
    void Send(int32_t type, int32_t value);

    System::MessageHandler m_handler;
    std::shared_ptr<Menu> m_menu;
    // The menu's buttons ask once; the state is leaving after that.
    bool m_leaving = false;
};

} // namespace zov
