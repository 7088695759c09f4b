#pragma once

#include <memory>
#include <string>

namespace zov {

class AssetHandler;
class FontSet;
class IInputHandler;
class ISoundPlayer;

// The engine services handed to every widget. Owns nothing: the services
// outlive it, except the sound player, which the audio shutdown (or a fatal
// error) releases while widgets may still be pressed; it is watched, so a
// press after that plays nothing. The engine's own instance has empty sound
// names; the game's derive from it with "menu_ok" and "menu_cancel".
class MenuComponents
{
public:
    MenuComponents(AssetHandler* assetHandler, IInputHandler* inputHandler, std::weak_ptr<ISoundPlayer> soundPlayer,
                   FontSet* fontSet, std::string acceptSound, std::string cancelSound);
    virtual ~MenuComponents();

    MenuComponents(const MenuComponents&) = delete;
    MenuComponents& operator=(const MenuComponents&) = delete;

    AssetHandler* m_assetHandler;
    IInputHandler* m_inputHandler;
    std::weak_ptr<ISoundPlayer> m_soundPlayer;
    FontSet* m_fontSet;
    std::string m_acceptSound; // played by buttons when pressed
    std::string m_cancelSound;
};

} // namespace zov
