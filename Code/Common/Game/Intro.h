#pragma once

#include "ConnectionTag.h"
#include "DefinitionTable.h"
#include "StateSurface.h"
#include "System.h"

#include <memory>

namespace zov {

class CutsceneDefinition;
class CutscenePlayer;
class SystemComponents;

// State Intro: plays the cutscene that the one-shot setting "Cutscene.Name" names, then
// changes to the state "Cutscene.SystemState" names (both taken, so back at their
// defaults "Intro" and the menus afterwards). A name that names no cutscene leaves at
// once, during construction, and the state shows nothing until the switch.
class Intro : public StateSurface
{
public:
    Intro(const System::MessageHandler& handler, SystemComponents& components);
    // The name is looked up in that table instead of the program's (tools, fuzzing).
    Intro(const System::MessageHandler& handler, SystemComponents& components,
          const DefinitionTable<CutsceneDefinition>& cutscenes);
    ~Intro() override;

    // The player's; false without one.
    bool HandleInput(UserInput& input) override;
    void Update(const FrameTime& time) override;
    void Render(RenderContext& context) override;
    void PreRender(RenderContext& context) override;

    // Null when no cutscene plays.
    CutscenePlayer* GetPlayer() const { return m_player.get(); }

private:
    void LeaveForTarget();

    EventConnections m_connections;
    std::unique_ptr<CutscenePlayer> m_player;
    System::MessageHandler m_handler;
};

} // namespace zov
