/*
 * Turns the Rule elements of the textures XML file into a lookup tree and answers name queries
 * from it. A load clears the old state, reads the rules into a list, sorts the list and builds the
 * tree from pointers to its elements. The list must therefore be complete and sorted before the
 * build, and stay unchanged afterwards. Nothing here takes a lock, so a load must not overlap a
 * lookup.
 */
#include "TextureDefinition.h"

#include "Assert.h"
#include "FileHandler.h"
#include "TextParse.h"
#include "TextureRuleNode.h"
#include "Xml.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <string>

namespace zov {

namespace {

constexpr const char* kDefinitionsPath = "Definitions/textures.xml";

// The program's rules and the tree over them: both exist from first use to
// exit. The tree points into the list, which is not changed while it is used.
struct TextureRules
{
    // Declared before root, so it is destroyed after the tree that points into it.
    std::vector<TextureDefinition> list;
    TextureRuleNode root;
};

TextureRules& Rules()
{
    static TextureRules rules;
    return rules;
}

void ClearRules(TextureRules& rules)
{
    // The tree is emptied first, so it never holds pointers to rules that are already destroyed.
    rules.root.Clear();
    rules.list.clear();
}

void SetFlag(uint32_t& flags, uint32_t bit, bool on)
{
    flags = on ? (flags | bit) : (flags & ~bit);
}

} // namespace

void TextureDefinition::Read(const pugi::xml_node& node)
{
    pattern = Xml::RequireAttribute(node, "Pattern").value();
    if (!pattern.empty() && pattern.back() == '*') {
        prefix = pattern.substr(0, pattern.size() - 1);
        exact = false;
    } else {
        prefix = pattern;
        exact = true;
    }

    atlas = Xml::ReadAttributeBool(node, "Atlas", atlas);
    SetFlag(flags, kFlagUseVRam, Xml::ReadAttributeBool(node, "UseVRam", (flags & kFlagUseVRam) != 0));
    SetFlag(flags, kFlagMT, Xml::ReadAttributeBool(node, "MT", (flags & kFlagMT) != 0));

    if (const pugi::xml_attribute preference = node.attribute("VRamPref")) {
        // Both bits are cleared first, so text other than "A" or "B" leaves the preference at 0.
        flags &= ~kFlagVRamPrefMask;
        if (std::strcmp(preference.value(), "A") == 0) {
            flags |= 1u << kFlagVRamPrefShift;
        } else if (std::strcmp(preference.value(), "B") == 0) {
            flags |= 2u << kFlagVRamPrefShift;
        }
    }

    if (const pugi::xml_attribute scale = node.attribute("AtlasScale")) {
        const fpVector2 ratio = ParseVector2(scale.value());
        // An x of 1 and a y of 2 give a scale of 0.5.
        atlasScale = ratio.x / ratio.y;
    }

    if (const pugi::xml_attribute filter = node.attribute("TexFilter")) {
        if (std::strcmp(filter.value(), "linear") == 0) {
            sampling.filter = 1;
        } else if (std::strcmp(filter.value(), "nearest") == 0) {
            sampling.filter = 0;
        }
    }

    if (atlas) {
        // Regions share their image with their neighbours: never repeat.
        sampling.wrapU = 0;
        sampling.wrapV = 0;
        // Returning here skips the wrap attributes, so they cannot undo the clamping of an atlas
        // rule.
        return;
    }
    if (const pugi::xml_attribute wrap = node.attribute("Wrap")) {
        sampling.wrapU = ParseWrapMode(wrap.value());
        sampling.wrapV = sampling.wrapU;
    }
    // Read after Wrap so that a single axis can override it: Wrap "repeat" with WrapV "clamp" ends
    // as 1 for U and 0 for V.
    if (const pugi::xml_attribute wrap = node.attribute("WrapU")) {
        sampling.wrapU = ParseWrapMode(wrap.value());
    }
    if (const pugi::xml_attribute wrap = node.attribute("WrapV")) {
        sampling.wrapV = ParseWrapMode(wrap.value());
    }
}

int32_t ParseWrapMode(const char* text)
{
    return std::strcmp(text, "repeat") == 0 ? 1 : 0;
}

void SortTextureDefinitions(std::vector<TextureDefinition>& rules)
{
    std::stable_sort(rules.begin(), rules.end(), [](const TextureDefinition& a, const TextureDefinition& b) {
        return a.prefix.size() < b.prefix.size();
    });
}

void LoadTextureDefinitions()
{
    TextureRules& rules = Rules();
    ClearRules(rules);
    try {
        Xml::FileInputDocument document(kDefinitionsPath, FileHandler::Bundle);
        const pugi::xml_node root = document.GetRoot();
        for (const pugi::xml_node rule : root.children("Rule")) {
            // The rule joins the list before it is read; if Read throws, the handler below removes
            // the partly filled entry with the rest.
            rules.list.emplace_back();
            rules.list.back().Read(rule);
        }
        for (const pugi::xml_node platformOverride : root.children("Override")) {
            Xml::RequireAttribute(platformOverride, "Platform");
        }
    } catch (const std::exception& error) {
        ClearRules(rules);
        const std::string message =
            std::string("Could not load TextureDefinitions from file Definition/textures.xml, reason: ") + error.what();
        ThrowAssertReleaseError(__FILE__, __LINE__, "LoadTextureDefinitions", message.c_str());
    }
    if (rules.list.empty()) {
        return;
    }

    SortTextureDefinitions(rules.list);
    std::vector<const TextureDefinition*> sorted;
    sorted.reserve(rules.list.size());
    for (const TextureDefinition& rule : rules.list) {
        // Addresses are taken only now, because growing the list moves its elements and sorting
        // changes which rule sits at an address.
        sorted.push_back(&rule);
    }
    BuildTextureRuleTree(rules.root, sorted, 0);
}

const TextureDefinition* FindTextureDefinition(const_string_range name)
{
    return Rules().root.Find(name);
}

} // namespace zov
