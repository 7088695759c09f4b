/*
 * Chooses a widget's creator by the start of the sprite name. Registration fills one shared map;
 * Create looks the name up through Find, calls the creator and falls back to a Panel if no widget
 * results.
 */
#include "MenuItemFactory.h"

#include "MenuItemDesc.h"
#include "Panel.h"
#include "StandardWidgets.h"

#include <unordered_map>

namespace zov {

namespace {

// The map is built on the first call, so registering does not depend on the initialization order
// of other globals.
std::unordered_map<std::string, MenuItemFactory::Creator>& Registry()
{
    static std::unordered_map<std::string, MenuItemFactory::Creator> registry;
    return registry;
}

} // namespace

void MenuItemFactory::Register(const std::string& prefix, Creator creator)
{
    Registry()[prefix] = std::move(creator);
}

void MenuItemFactory::RegisterDefaults()
{
    // The standard widget kinds register here as they land, each library
    // through one function of its own.
    RegisterStandardWidgets();
}

void MenuItemFactory::Clear()
{
    Registry().clear();
}

bool MenuItemFactory::IsRegistered(const std::string& prefix)
{
    return Registry().count(prefix) != 0;
}

// The pointer refers into the map, so it must not be kept across Clear.
const MenuItemFactory::Creator* MenuItemFactory::Find(const std::string& name)
{
    for (const auto& [prefix, creator] : Registry()) {
        // The length test comes first and keeps the index in range. With "button" (6), "button_ok"
        // passes as 9 > 7, while "button_" fails as 7 > 7 is false.
        if (name.size() > prefix.size() + 1 && name[prefix.size()] == '_' &&
            name.compare(0, prefix.size(), prefix) == 0) {
            return &creator;
        }
    }
    return nullptr;
}

std::shared_ptr<MenuItem> MenuItemFactory::Create(MenuComponents* components, MenuItem* parent,
                                                  const MenuItemDesc& desc, const SpriteRef& sprite)
{
    std::shared_ptr<MenuItem> widget;
    // An empty std::function can be registered too; calling it would throw, so it is treated like
    // a missing creator.
    if (const Creator* creator = Find(desc.name); creator != nullptr && *creator) {
        widget = (*creator)(components, parent, desc, sprite);
    }
    if (!widget) {
        widget = std::make_shared<Panel>(components, parent, desc, sprite, MenuItemNotFocusable);
    }
    return widget;
}

} // namespace zov
