#pragma once

#include <cstddef>

// The process-wide screen table: one ScreenLayout per screen the frame is
// drawn to, plus the indices and flags multi-screen devices use. Main thread
// only, no locks. The table is empty until SetScreenCount.
//
// References returned here stay valid until the next SetScreenCount.

namespace zov {

struct ScreenLayout;

// Resizes the table (new entries default, existing ones kept) and makes the
// last entry the bottom screen.
void SetScreenCount(unsigned count);
unsigned GetScreenCount();

// i must be below the count (release assertion).
const ScreenLayout& GetScreenLayout(unsigned i);
ScreenLayout& GetMutableScreenLayout(unsigned i);

// count - 1 and its entry; the table must not be empty.
int GetLastScreenIndex();
const ScreenLayout& GetLastScreenLayout();

// The screen whose layout maps mouse coordinates (initially 0).
void SetPointerScreenIndex(int index);
int GetPointerScreenIndex();
const ScreenLayout& GetCurrentScreenLayout();

// The screen that "bottom_screen" menus and sprites go to.
void SetBottomScreenIndex(int index);
int GetBottomScreenIndex();
const ScreenLayout& GetBottomScreenLayout();

void SetScreensOverlaid(bool overlaid);
bool AreScreensOverlaid();

void SetSmallScreen(bool small);
bool IsSmallScreen();

} // namespace zov
