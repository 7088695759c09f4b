/*
 * Fills in the bundle of services and sound names that widgets share; raw pointers are stored as
 * given, null included, and Menu::LoadSprite does its own check of the asset handler.
 */
#include "MenuComponents.h"

#include <utility>

namespace zov {

MenuComponents::MenuComponents(AssetHandler* assetHandler, IInputHandler* inputHandler,
                               std::weak_ptr<ISoundPlayer> soundPlayer, FontSet* fontSet, std::string acceptSound,
                               std::string cancelSound)
    : m_assetHandler(assetHandler)
    , m_inputHandler(inputHandler)
    , m_soundPlayer(std::move(soundPlayer))
    , m_fontSet(fontSet)
    , m_acceptSound(std::move(acceptSound))
    , m_cancelSound(std::move(cancelSound))
{
}

MenuComponents::~MenuComponents() = default;

} // namespace zov
