#pragma once

#include <string>

namespace zov {

class AssetHandler;
class Font;
class FontSet;
class IInputHandler;
class IMusicPlayer;
class ISoundPlayer;
class MenuComponents;
class SaveSlots;

// The bundle of engine services handed to every game state and to the game's
// set-up. It owns nothing: the engine creates the services before it and
// deletes them after it, so every pointer stays valid for the bundle's life.
// A null pointer means the service does not exist (tests build bundles with
// only the services they need).
class SystemComponents
{
public:
    // Looks the debug font "debug_small" up once with GetFont, when there is a
    // font set (a set without it fails the font set's assertion).
    SystemComponents(FontSet* fontSet, SaveSlots* saveSlots, IInputHandler* inputHandler, ISoundPlayer* soundPlayer,
                     IMusicPlayer* firstMusicPlayer, IMusicPlayer* secondMusicPlayer, AssetHandler* assetHandler,
                     MenuComponents* menuComponents);
    virtual ~SystemComponents();

    SystemComponents(const SystemComponents&) = delete;
    SystemComponents& operator=(const SystemComponents&) = delete;

    // The font set's font of that name; a name the set lacks fails the font
    // set's assertion. Needs a font set.
    Font& GetFont(const std::string& name) const;
    // The font, or null (also without a font set).
    Font* FindFont(const std::string& name) const;

    FontSet* m_fontSet;
    SaveSlots* m_saveSlots;
    IInputHandler* m_inputHandler;
    ISoundPlayer* m_soundPlayer;
    IMusicPlayer* m_firstMusicPlayer;
    IMusicPlayer* m_secondMusicPlayer;
    AssetHandler* m_assetHandler;
    MenuComponents* m_menuComponents;
    Font* m_debugFont; // "debug_small"; null without a font set
};

} // namespace zov
