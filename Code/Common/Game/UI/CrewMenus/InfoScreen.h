#pragma once

#include "MenuItem.h"
#include "Texture.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>

namespace zov {

class GameContext;
class InfoPanel;
class InfoPanelCrew;
class InfoPanelMisc;
class InfoPanelUtility;
class InfoPanelWeapon;
class ItemDefinition;
class ProjectileDefinition;
class UtilityDefinition;
class WeaponDefinition;

// The detail view beside the lists of the buy, inventory, loadout and loot menus.
// Given a crew member's or an item definition's name it fills one of its four cards
// (crew, weapon, utility, anything else) with that thing's texts and shows it; the
// other cards keep their last contents, hidden. A second name (the weapon carried
// now) colours the shown weapon's damage and critical bonus against it.
//
// Hosts may call SetItem every update with the focused entry: unchanged names return
// after two comparisons, without lookups or allocations. The four cards are made once
// and never replaced; exactly one is shown. Built in code, covering the first screen;
// needs a running game (the context's campaign). Main thread only.
class InfoScreen : public MenuItem
{
public:
    // The context is not owned and must outlive the screen.
    InfoScreen(MenuComponents* components, GameContext* context);
    ~InfoScreen() override;

    bool HandleInput(UserInput& input) override;
    void Update(const FrameTime& frameTime) override;
    void Render(RenderContext& context) override;

    // Shows the crew member or item of that name (the empty card when nothing
    // matches); compareName is the weapon to print weapon values against.
    void SetItem(std::string_view name, std::string_view compareName, bool force);
    // The secondary image of the shown card: the persona's icon, none for an unknown name.
    void SetPersonaIcon(std::string_view personaName);
    void OpenDetail();
    bool IsDetailOpen() const;

    void ShowPlaceholderCharacter();
    void ShowPlaceholderUtility();
    void ShowPlaceholderHat();
    void ShowPlaceholderEmptySlot();

    const std::string& GetItemName() const { return m_itemName; }
    const std::string& GetCompareName() const { return m_compareName; }
    InfoPanel* GetCurrentPanel() const { return m_currentPanel.get(); }
    InfoPanelCrew& GetCrewPanel() const { return *m_crewPanel; }
    InfoPanelWeapon& GetWeaponPanel() const { return *m_weaponPanel; }
    InfoPanelUtility& GetUtilityPanel() const { return *m_utilityPanel; }
    InfoPanelMisc& GetMiscPanel() const { return *m_miscPanel; }

private:
    void ShowPanel(const std::shared_ptr<InfoPanel>& panel);
    void ShowEmptyCard();
    void ShowPlaceholder(const std::shared_ptr<InfoPanel>& panel, const char* nameKey, const char* descriptionKey,
                         const char* texture);
    // The branches of SetItem; false when the name is not of that kind.
    bool ShowCrewMember(const std::string& name);
    bool ShowWeapon(const std::string& name);
    bool ShowUtility(const std::string& name);
    bool ShowOtherItem(const std::string& name);
    // Logs a campaign name without a definition once per screen.
    void ReportMissingDefinition(const char* kind, const std::string& name);

    GameContext* m_context = nullptr;
    Texture m_background;
    std::shared_ptr<InfoPanel> m_currentPanel;
    std::string m_itemName;
    std::string m_compareName;
    std::shared_ptr<InfoPanelCrew> m_crewPanel;
    std::shared_ptr<InfoPanelWeapon> m_weaponPanel;
    std::shared_ptr<InfoPanelUtility> m_utilityPanel;
    std::shared_ptr<InfoPanelMisc> m_miscPanel;
    std::set<std::string, std::less<>> m_reportedNames;
};

// The colour tags of compared values: equal within 0.001, lower, higher.
const std::string& ColorSame();
const std::string& ColorWorse();
const std::string& ColorBetter();

// The item's localized name with its rarity tag and its bundle's image tag; empty
// without a name key.
std::string GetItemDisplayName(const ItemDefinition& item);
// What a sale pays: Cost times the sell share of its rarity, truncated; 0 when that
// is not a number, and kept within the int range.
int32_t GetItemSellValue(const ItemDefinition& item);
// "10", or "10-15" with an extra amount.
std::string FormatDamageRange(const WeaponDefinition& weapon);
// "-" without a critical bonus, else its signed value ("+5", "-3").
std::string FormatCritBonus(const WeaponDefinition& weapon);
// 0 when the two averages (critical amounts) differ by less than 0.001, 1 when the
// first is lower, 2 when higher.
int32_t CompareWeaponDamage(const WeaponDefinition& first, const WeaponDefinition& second);
int32_t CompareWeaponCrit(const WeaponDefinition& first, const WeaponDefinition& second);

// The property lines of a weapon with its projectile, and of a utility, joined by
// " - "; lines whose number would not be finite are left out.
std::string ComposeWeaponProperties(const WeaponDefinition& weapon, const ProjectileDefinition& projectile);
std::string ComposeUtilityProperties(const UtilityDefinition& utility);

} // namespace zov
