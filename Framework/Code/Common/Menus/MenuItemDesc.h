#pragma once

#include "Variant.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace zov {

// A child sprite's name, parsed: kind prefix and name before the first "__",
// then arguments, each introduced by "__". An argument "key$value" (split at
// its first "$") is also stored as a property; later keys overwrite earlier.
// "button_ok__align$se" gives the name "button_ok" and align = "se".
struct MenuItemDesc
{
    std::string name;
    std::unordered_map<std::string, Variant> properties;
    std::vector<Variant> arguments;

    // Fills out from text; true when a "__" was found. out is cleared first.
    static bool Parse(const std::string& text, MenuItemDesc& out);
    // The shared descriptor with nothing in it, for items built in code.
    static const MenuItemDesc& Empty();

    // The property's text, empty when absent.
    std::string GetString(const std::string& key) const;
    bool HasProperty(const std::string& key) const { return properties.find(key) != properties.end(); }
    void Clear();
};

// Anchor word of the property "align" ("c", "n", "ne" ... "nw") to its code;
// false (and anchor untouched) for any other word.
bool ParseAlign(const std::string& word, int32_t& anchor);
// Resize word of the property "resize": "all" 15, "none" 0, else the letters
// n, s, e, w found anywhere (each once), added to edges. True when edges changed.
bool ParseResizeEdges(const std::string& word, uint32_t& edges);

} // namespace zov
