/*
 * Gathers pointers to the engine's services in one object and forwards font lookups to the font
 * set.
 */
#include "SystemComponents.h"

#include "FontSet.h"

namespace zov {

// The debug font is kept as a pointer into the font set, so the set must not move or remove that
// font while the bundle lives.
SystemComponents::SystemComponents(FontSet* fontSet, SaveSlots* saveSlots, IInputHandler* inputHandler,
                                   ISoundPlayer* soundPlayer, IMusicPlayer* firstMusicPlayer,
                                   IMusicPlayer* secondMusicPlayer, AssetHandler* assetHandler,
                                   MenuComponents* menuComponents)
    : m_fontSet(fontSet)
    , m_saveSlots(saveSlots)
    , m_inputHandler(inputHandler)
    , m_soundPlayer(soundPlayer)
    , m_firstMusicPlayer(firstMusicPlayer)
    , m_secondMusicPlayer(secondMusicPlayer)
    , m_assetHandler(assetHandler)
    , m_menuComponents(menuComponents)
    , m_debugFont(fontSet ? &fontSet->GetFont("debug_small") : nullptr)
{
}

SystemComponents::~SystemComponents() = default;

Font& SystemComponents::GetFont(const std::string& name) const
{
    return m_fontSet->GetFont(name);
}

Font* SystemComponents::FindFont(const std::string& name) const
{
    // A missing font set is answered here with null, as is an unknown name.
    return m_fontSet ? m_fontSet->FindFont(name) : nullptr;
}

} // namespace zov
