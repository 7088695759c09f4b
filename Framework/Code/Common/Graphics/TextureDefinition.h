#pragma once

#include "TextureSampling.h"
#include "const_string_range.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pugi {
class xml_node;
}

namespace zov {

// One rule of Definitions/textures.xml: which texture names it governs and
// how they are loaded. A default-constructed rule (linear, clamped, no
// atlas, scale 1) stands in for names that no rule matches inside atlas lists.
struct TextureDefinition
{
    static constexpr uint32_t kFlagUseVRam = 1u << 3;
    static constexpr uint32_t kFlagVRamPrefShift = 5;
    static constexpr uint32_t kFlagVRamPrefMask = 3u << kFlagVRamPrefShift;
    static constexpr uint32_t kFlagMT = 1u << 8;

    // The Pattern attribute as written.
    std::string pattern;
    // pattern without its trailing '*'.
    std::string prefix;
    TextureSampling sampling;
    // UseVRam, VRamPref (1 "A", 2 "B") and MT bits; passed on to the loader,
    // which does not act on them.
    uint32_t flags = 0;
    // Matches only the whole name (no trailing '*', or an empty pattern).
    bool exact = false;
    // Textures under this rule are regions of atlas images; they always clamp.
    bool atlas = false;
    // Factor applied to atlas region coordinates.
    float atlasScale = 1.0f;

    // Fills the record from a Rule element. Throws AssertReleaseError
    // "Missing attribute: ..." when Pattern is absent.
    void Read(const pugi::xml_node& node);
};

// 1 for "repeat"; 0 for "clamp" and any other text.
int32_t ParseWrapMode(const char* text);

// Sorts rules by prefix length, shortest first; rules of equal length keep
// their file order, so of two rules with one prefix the earlier one wins.
void SortTextureDefinitions(std::vector<TextureDefinition>& rules);

// Reads Definitions/textures.xml into the program's rule list and builds the
// lookup tree over it. Called by the texture manager's constructor on the
// main thread, before any thread looks a rule up; each call starts afresh.
// Any error (missing file, bad XML, a Rule without Pattern, an Override
// without Platform) leaves no rules and throws AssertReleaseError "Could not
// load TextureDefinitions from file Definition/textures.xml, reason: "
// followed by the error's text.
void LoadTextureDefinitions();

// The longest rule matching the name, or null. Names compare
// case-sensitively. Read-only: any thread, once loading has finished.
const TextureDefinition* FindTextureDefinition(const_string_range name);

} // namespace zov
