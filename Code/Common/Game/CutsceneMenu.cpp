/*
 * Builds a column with one button for each unlocked cutscene and turns a press into a callback
 * that carries the cutscene's name. How many buttons there are is settled in the constructor, from
 * the stored progress setting and, while that is low, the save slot headers. A button remembers
 * only its table index, which is checked again and turned into a name when pressed. The cancel
 * entry of the indicator bar and the menu input share one back path.
 */
#include "CutsceneMenu.h"

#include "CompoundButton.h"
#include "CutsceneDefinition.h"
#include "FrontEndLayout.h"
#include "IndicatorBar.h"
#include "MainMenu.h"
#include "MenuDefinition.h"
#include "MenuSounds.h"
#include "SaveSlots.h"
#include "ScreenTable.h"
#include "SettingsHandler.h"
#include "SystemComponents.h"

#include <algorithm>
#include <limits>

namespace zov {
namespace {

constexpr const char* kCutscenesPlayedKey = "Game.CutscenesPlayed";
// From this many played the slots cannot unlock more.
constexpr int32_t kSlotsUnlockBelow = 3;
// A finished campaign unlocks up to this index.
constexpr int32_t kNewGamePlusUnlock = 4;

} // namespace

CutsceneMenu::CutsceneMenu(MenuComponents* components, SystemComponents* systemComponents)
    : DynamicMenu(components, "Menus/main_menus", "menu_extras")
{
    m_indicatorBar = FindChild<IndicatorBar>("indicatorbar_bot");
    const int32_t unlocked = CountUnlocked(systemComponents);
    const auto& cutscenes = CutsceneDefinition::GetTable();
    // The value is an index, not a count, so the loop includes it: 0 gives one button, 2 gives
    // three. A negative value gives none, and the table's size bounds one that is too large.
    for (int32_t i = 0; unlocked >= 0 && i <= unlocked && static_cast<size_t>(i) < cutscenes.GetCount(); ++i) {
        const CutsceneDefinition& cutscene = cutscenes.GetAt(static_cast<size_t>(i));
        std::shared_ptr<CompoundButton> button =
            AddButton(cutscene.m_localizedNameId.c_str(), [this, i] { OnCutscenePressed(i); });
        if (button) {
            m_buttons.push_back(button);
        }
        // Added even when no button was made, so a position in this list stays equal to the table
        // index while the button list may be shorter.
        m_cutsceneNames.push_back(cutscene.GetName().c_str());
    }
    if (m_indicatorBar != nullptr) {
        IndicatorBarEntry cancel = IndicatorBar::MakeCancelEntry([this] { Back(); });
        // Back plays the sound.
        cancel.pressSound = std::string();
        m_indicatorBar->SetEntry(cancel);
    }
    CutsceneMenu::LayoutButtons();
}

CutsceneMenu::~CutsceneMenu() = default;

int32_t CutsceneMenu::CountUnlocked(SystemComponents* systemComponents)
{
    const SettingsHandler* settings = SettingsHandler::TryGet();
    int32_t unlocked = settings != nullptr ? settings->GetInt(kCutscenesPlayedKey) : 0;
    SaveSlots* slots = systemComponents != nullptr ? systemComponents->m_saveSlots : nullptr;
    if (unlocked >= kSlotsUnlockBelow || slots == nullptr) {
        return unlocked;
    }
    for (int32_t index = 0; index < SaveSlots::kSlotCount; ++index) {
        const SaveSlotInfo slot = slots->GetSlot(index);
        const PersistentHeader& header = slot.GetHeader();
        if (header.IsNewGamePlus()) {
            unlocked = kNewGamePlusUnlock;
        } else if (!header.IsNewCampaign()) {
            // Saturating: the index comes from a save.
            const int32_t territory = header.GetFurthestTerritory();
            // A furthest territory of 1 gives index 2, so three buttons. The maximum keeps a
            // higher value from the setting or an earlier slot.
            unlocked = std::max(unlocked, territory < std::numeric_limits<int32_t>::max() ? territory + 1 : territory);
        }
    }
    return unlocked;
}

void CutsceneMenu::OnCutscenePressed(int index)
{
    const auto& cutscenes = CutsceneDefinition::GetTable();
    if (index < 0 || static_cast<size_t>(index) >= cutscenes.GetCount() || !m_onSelect) {
        return;
    }
    m_onSelect(cutscenes.GetAt(static_cast<size_t>(index)).GetName().c_str());
}

void CutsceneMenu::Back()
{
    PlayMenuCancelSound(GetComponents());
    if (m_onBack) {
        m_onBack();
    }
}

bool CutsceneMenu::HandleInput(UserInput& input)
{
    return HandleFrontEndMenuInput(*this, input, [this] { Back(); });
}

void CutsceneMenu::LayoutButtons()
{
    LayoutFrontEndMenuColumn(m_buttons, GetAbsoluteRect(), m_indicatorBar, static_cast<float>(m_buttonSpacing));
}

} // namespace zov
