#pragma once

namespace zov {

class MenuComponents;

// Plays the components' cancel sound at volume 1 and pitch 1; nothing without a sound player.
void PlayMenuCancelSound(MenuComponents* components);

} // namespace zov
