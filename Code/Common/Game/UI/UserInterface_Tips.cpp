/*
 * Keeps the indicator entries and passes tutorial-style requests on to the prompt strip, the
 * actions bar and the info card menu. The actions bar may be absent, in which case requests to it
 * return false or do nothing. The info card menu is made on first need by InfoCards, whereas
 * IsInfoCardOpen only looks at an existing one.
 */
#include "UserInterface.h"

#include "ActionsUI.h"
#include "AssetHandler.h"
#include "GameUIComponents.h"
#include "MenuMessage.h"
#include "ScreenTable.h"
#include "SpriteManager.h"

#include <algorithm>
#include <string>

namespace zov {

// Entries are keyed by action, so a second call for the same action overwrites its entry instead
// of adding one. On the strip, changed serves as the fade and lifetime as the hold time; flags are
// only stored.
void UserInterface::SetIndicatorEntry(std::string_view action, const std::string& label, bool changed, int32_t flags,
                                      float lifetime)
{
    auto found = std::find_if(m_indicatorEntries.begin(), m_indicatorEntries.end(),
                              [&](const IndicatorEntry& entry) { return entry.action == action; });
    if (found == m_indicatorEntries.end()) {
        // insert returns the new element's position, so the assignments below fill new and
        // existing entries alike.
        found = m_indicatorEntries.insert(m_indicatorEntries.end(), IndicatorEntry{std::string(action), {}, false, 0, 0.0f});
    }
    found->label = label;
    found->changed = changed;
    found->flags = flags;
    found->lifetime = lifetime;
    // The entry shows as the strip's single prompt.
    SetSinglePrompt(action, label, fpVector2(), changed, lifetime, 0);
}

void UserInterface::SetSingleButtonPrompt(std::string_view action, const std::string& label, uint8_t mode,
                                          int32_t /*number*/)
{
    PromptLine line;
    // Label right of the glyphs.
    line.Set(label, std::string(action), 3, 1.0f);
    SetButtonPrompts({line}, mode, true);
}

bool UserInterface::SelectActionByName(std::string_view action)
{
    return m_actionsBar != nullptr && m_actionsBar->SelectByName(action);
}

bool UserInterface::HighlightActionButton(std::string_view action, std::string_view highlight)
{
    // Asked again every step while the tutorial points at the button: one effect at a time.
    return m_actionsBar != nullptr && m_actionsBar->PlayEntryEffect(action, std::string(highlight).c_str(), false);
}

void UserInterface::SetEndTurnHighlight(bool on)
{
    // Remembered even while there is no actions bar to pass it to.
    m_endTurnHighlight = on;
    if (m_actionsBar != nullptr) {
        m_actionsBar->SetEndTurnHighlighted(on);
    }
}

void UserInterface::ShowInfoCard(std::string_view card)
{
    if (InfoCardMenu* cards = InfoCards()) {
        cards->ShowCard(card);
    }
}

bool UserInterface::IsInfoCardOpen() const
{
    return m_infoCardMenu && m_infoCardMenu->IsOpen();
}

// Returns null until the asset handler, a screen, the sprite set and its layout sprite are all
// there. A failed attempt leaves the pointer null, so the next call tries again.
InfoCardMenu* UserInterface::InfoCards()
{
    if (!m_infoCardMenu && m_gameComponents && m_gameComponents->m_assetHandler != nullptr && GetScreenCount() > 0 &&
        SpriteManager::SpriteSetExists(MenuMessage::kSpriteSet)) {
        const std::shared_ptr<SpriteManager> set = m_gameComponents->m_assetHandler->GetSpriteSet(MenuMessage::kSpriteSet);
        if (set != nullptr && set->HasSprite(InfoCardMenu::kLayoutSprite)) {
            m_infoCardMenu = std::make_shared<InfoCardMenu>(m_gameComponents.get());
        }
    }
    return m_infoCardMenu.get();
}

} // namespace zov
