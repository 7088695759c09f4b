#include "GameWidgets.h"

#include "AbilityMenuScrollArea.h"
#include "ActionsUI.h"
#include "BracketIndicator.h"
#include "ComplexLabel.h"
#include "CompoundButton.h"
#include "CrewUI.h"
#include "DifficultyBar.h"
#include "IndicatorBar.h"
#include "IndicatorMenuItem.h"
#include "InventoryScrollArea.h"
#include "LoadoutButton.h"
#include "LootScrollArea.h"
#include "MenuItemFactory.h"
#include "ObjectiveRows.h"
#include "PageIndicators.h"
#include "MiniMapRenderer.h"
#include "ProfileScrollArea.h"
#include "SocialMediaBar.h"
#include "StatusBar.h"

namespace zov {

void RegisterGameWidgets()
{
    MenuItemFactory::Register("indicator", MenuItemFactory::MakeCreator<IndicatorMenuItem>());
    MenuItemFactory::Register("indicatorbar", MenuItemFactory::MakeCreator<IndicatorBar>());
    MenuItemFactory::Register("compoundbutton", MenuItemFactory::MakeCreator<CompoundButton>());
    MenuItemFactory::Register("profilescrollarea", MenuItemFactory::MakeCreator<ProfileScrollArea>());
    MenuItemFactory::Register("difficultybar", MenuItemFactory::MakeCreator<DifficultyBar>());
    MenuItemFactory::Register("socialmediabar", MenuItemFactory::MakeCreator<SocialMediaBar>());
    MenuItemFactory::Register("actionsui", MenuItemFactory::MakeCreator<ActionsUI>());
    MenuItemFactory::Register("bracketindicator", MenuItemFactory::MakeCreator<BracketIndicator>());
    MenuItemFactory::Register("complexlabel", MenuItemFactory::MakeCreator<ComplexLabel>(1));
    MenuItemFactory::Register("crewui", MenuItemFactory::MakeCreator<CrewUI>());
    // The status panel's objective rows.
    MenuItemFactory::Register("objectives", MenuItemFactory::MakeCreator<ObjectiveRows>(1));
    MenuItemFactory::Register("mapui", MenuItemFactory::MakeCreator<MiniMapRenderer>());
    // The money and information strip of the in-game item menus.
    MenuItemFactory::Register("statusbar", MenuItemFactory::MakeCreator<StatusBar>());
    // The ability menu's list, which keeps the focused ability in its middle.
    MenuItemFactory::Register("abilitymenuscrollarea", MenuItemFactory::MakeCreator<AbilityMenuScrollArea>());
    // The loadout rows' slots and the inventory's grid.
    MenuItemFactory::Register("loadoutbutton", MenuItemFactory::MakeCreator<LoadoutButton>());
    MenuItemFactory::Register("inventoryscrollarea", MenuItemFactory::MakeCreator<InventoryScrollArea>());
    // The dots under a paged list.
    MenuItemFactory::Register("pageindicators", MenuItemFactory::MakeCreator<PageIndicators>());
    // The loot menu's sideways row of boxes and finds.
    MenuItemFactory::Register("lootscrollarea", MenuItemFactory::MakeCreator<LootScrollArea>());
}

} // namespace zov
