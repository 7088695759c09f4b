#pragma once

#include <functional>
#include <memory>
#include <string>

namespace zov {

class MenuComponents;
class MenuItem;
struct MenuItemDesc;
struct SpriteRef;

// The registry from a child-sprite name prefix ("button", "label") to the
// creator of that widget kind. Filled by explicit Register calls at start-up
// (the engine's kinds by RegisterDefaults, then the game's), read while menus
// are built. Main thread only.
class MenuItemFactory
{
public:
    using Creator = std::function<std::shared_ptr<MenuItem>(MenuComponents*, MenuItem* parent, const MenuItemDesc&,
                                                            const SpriteRef&)>;

    // Stores or replaces the creator of the prefix.
    static void Register(const std::string& prefix, Creator creator);
    // The engine's widget kinds; once, before the game's registrations.
    static void RegisterDefaults();
    // Empties the registry (shutdown and tests).
    static void Clear();
    static bool IsRegistered(const std::string& prefix);

    // The creator whose prefix the name starts with, followed by "_" and at
    // least one more character; null when none.
    static const Creator* Find(const std::string& name);
    // Builds the widget the name selects, or a Panel (creation flags 1) when no
    // prefix matches or the creator returns nothing. Never null.
    static std::shared_ptr<MenuItem> Create(MenuComponents* components, MenuItem* parent, const MenuItemDesc& desc,
                                            const SpriteRef& sprite);

    // A creator making T with make_shared from the four arguments, for kinds
    // whose constructor has the standard signature.
    template <class T>
    static Creator MakeCreator()
    {
        return [](MenuComponents* components, MenuItem* parent, const MenuItemDesc& desc, const SpriteRef& sprite) {
            return std::static_pointer_cast<MenuItem>(std::make_shared<T>(components, parent, desc, sprite));
        };
    }
    // The same, passing creation flags as fifth argument.
    template <class T>
    static Creator MakeCreator(int creationFlags)
    {
        return [creationFlags](MenuComponents* components, MenuItem* parent, const MenuItemDesc& desc,
                               const SpriteRef& sprite) {
            return std::static_pointer_cast<MenuItem>(
                std::make_shared<T>(components, parent, desc, sprite, creationFlags));
        };
    }
};

} // namespace zov
