#pragma once

#include "AbstractSingleton.h"

namespace zov {

// The program-wide blurred, darkened backdrop that menus draw over the
// scene. Made by the engine's start-up and deleted by its shutdown; reached
// through GetInstance by the screens that want it. Main thread only.
//
// This unit holds the object's life; the blur passes themselves (offscreen
// targets and the blur effect) come with the menus that call them.
class BlurScreen : public AbstractSingleton<BlurScreen>
{
public:
    // Declares the debug toggles "disableBlur" and "disableBlurDarkness".
    BlurScreen();
    ~BlurScreen() override;

    // True between a begin on the first screen and the matching end.
    bool IsActive() const { return m_active; }

private:
    bool m_active = false;
};

} // namespace zov
