/*
 * Takes the asset, input, sound and font services from the engine's record, sets the game's own
 * menu sounds and adds three mission pointers.
 */
#include "GameUIComponents.h"

#include "MenuSounds.h"

namespace zov {

GameUIComponents::GameUIComponents(const MenuComponents& engine, WorldState* world, Simulator* simulator,
                                   UserInterface* userInterface)
    : MenuComponents(engine.m_assetHandler, engine.m_inputHandler, engine.m_soundPlayer, engine.m_fontSet,
                     kMenuAcceptSound, kMenuCancelSound)
    , m_world(world)
    , m_simulator(simulator)
    , m_userInterface(userInterface)
{
}

GameUIComponents::~GameUIComponents() = default;

// The cast also gives null for a null argument, so callers need only test the result.
GameUIComponents* GameUIComponents::Of(MenuComponents* components)
{
    return dynamic_cast<GameUIComponents*>(components);
}

} // namespace zov
