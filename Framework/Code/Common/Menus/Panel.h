#pragma once

#include "MenuItem.h"

namespace zov {

// A plain node: built for every child sprite whose name selects no
// registered widget kind, with creation flags 1 (not focusable).
class Panel : public MenuItem
{
public:
    using MenuItem::MenuItem;
};

} // namespace zov
