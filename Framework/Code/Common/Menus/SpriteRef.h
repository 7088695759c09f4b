#pragma once

#include "Sprite.h"

namespace zov {

// The sprite a widget shows, plus an optional owning reference to the tree it
// belongs to. A menu holds its root sprite with the owning reference; widgets
// made for child sprites hold only the raw pointer, which stays valid while
// the menu's root lives (the root owns its whole tree).
struct SpriteRef
{
    SpriteRef() = default;
    // A child sprite, not owned.
    explicit SpriteRef(Sprite* child) : sprite(child) {}
    // A root sprite, owned.
    explicit SpriteRef(SpritePtr root) : sprite(root.get()), owner(std::move(root)) {}

    Sprite* Get() const { return sprite; }
    Sprite* operator->() const { return sprite; }
    Sprite& operator*() const { return *sprite; }
    explicit operator bool() const { return sprite != nullptr; }

    Sprite* sprite = nullptr;
    SpritePtr owner;
};

} // namespace zov
