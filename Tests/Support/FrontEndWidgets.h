#pragma once

#include "CompoundButton.h"
#include "DifficultyBar.h"
#include "IndicatorBar.h"
#include "MenuItemFactory.h"
#include "ProfileScrollArea.h"
#include "SocialMediaBar.h"

namespace zov::test {

// The game's widget kinds that the front-end art names, registered as the game's
// start-up registers them. The test program links GameUI.
inline void RegisterFrontEndWidgetKinds()
{
    MenuItemFactory::Register("indicatorbar", MenuItemFactory::MakeCreator<IndicatorBar>());
    MenuItemFactory::Register("compoundbutton", MenuItemFactory::MakeCreator<CompoundButton>());
    MenuItemFactory::Register("profilescrollarea", MenuItemFactory::MakeCreator<ProfileScrollArea>());
    MenuItemFactory::Register("difficultybar", MenuItemFactory::MakeCreator<DifficultyBar>());
    MenuItemFactory::Register("socialmediabar", MenuItemFactory::MakeCreator<SocialMediaBar>());
}

} // namespace zov::test
