/*
 * Splits a child sprite's name into a leading name, arguments and properties, and converts two
 * kinds of property word into numbers. Parse fills a descriptor, GetString reads a property back
 * as text, and such text can be given to ParseAlign or ParseResizeEdges. Those two write through
 * their reference parameter and use the return value to report the outcome.
 */
#include "MenuItemDesc.h"

#include <array>

namespace zov {

bool MenuItemDesc::Parse(const std::string& text, MenuItemDesc& out)
{
    out.Clear();
    static constexpr std::string_view kSeparator = "__";
    size_t end = text.find(kSeparator);
    // Without a separator end is npos and substr takes the whole text, so name is filled even when
    // false is returned.
    out.name = text.substr(0, end);
    if (end == std::string::npos) {
        return false;
    }
    // For "a__b$1__c" the first round starts at 3, finds the next separator at 6 and takes "b$1";
    // the second starts at 8, finds none and takes "c". A trailing "__" adds an empty argument.
    while (end != std::string::npos) {
        const size_t start = end + kSeparator.size();
        end = text.find(kSeparator, start);
        std::string argument = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        const size_t dollar = argument.find('$');
        if (dollar != std::string::npos) {
            // Must run before the move below, after which the content of argument is unspecified.
            out.properties[argument.substr(0, dollar)] = Variant(argument.substr(dollar + 1));
        }
        out.arguments.emplace_back(std::move(argument));
    }
    return true;
}

const MenuItemDesc& MenuItemDesc::Empty()
{
    static const MenuItemDesc empty;
    return empty;
}

std::string MenuItemDesc::GetString(const std::string& key) const
{
    const auto it = properties.find(key);
    return it == properties.end() ? std::string() : it->second.ToString();
}

void MenuItemDesc::Clear()
{
    name.clear();
    properties.clear();
    arguments.clear();
}

bool ParseAlign(const std::string& word, int32_t& anchor)
{
    static constexpr std::array<std::string_view, 9> kWords = {"c", "n", "ne", "e", "se", "s", "sw", "w", "nw"};
    for (size_t i = 0; i < kWords.size(); ++i) {
        if (word == kWords[i]) {
            // The index in kWords is the anchor code ("se" gives 4), so reordering the words
            // changes the codes.
            anchor = static_cast<int32_t>(i);
            return true;
        }
    }
    return false;
}

bool ParseResizeEdges(const std::string& word, uint32_t& edges)
{
    const uint32_t before = edges;
    if (word == "all") {
        edges = 15;
    } else if (word == "none") {
        edges = 0;
    } else {
        for (const char c : word) {
            switch (c) {
            case 'n':
                edges |= 2;
                break;
            case 's':
                edges |= 8;
                break;
            case 'e':
                edges |= 4;
                break;
            case 'w':
                edges |= 1;
                break;
            default:
                break;
            }
        }
    }
    // The values are compared, so "n" returns false when bit 2 was already set. Starting from 0,
    // "se" gives 8 + 4 = 12 and returns true.
    return edges != before;
}

} // namespace zov
