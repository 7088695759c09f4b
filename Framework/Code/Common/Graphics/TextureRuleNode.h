#pragma once

#include "const_string_range.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zov {

struct TextureDefinition;

// One node of the prefix tree over the texture rules. All children of a node
// are keyed by segments of one length (keyLength), so a lookup costs one hash
// probe per level and no pattern matching. The rule pointers are not owned:
// the rule list must stay unchanged while the tree is used.
class TextureRuleNode
{
public:
    TextureRuleNode();
    ~TextureRuleNode();
    TextureRuleNode(const TextureRuleNode&) = delete;
    TextureRuleNode& operator=(const TextureRuleNode&) = delete;

    // The rule of the longest matching prefix below this node for the rest
    // of a name: deepest first, falling back on the way up; an exact rule
    // matches only when nothing of the name is left. Null when none matches.
    const TextureDefinition* Find(const_string_range rest) const;

    // Back to an empty node without rule.
    void Clear();

    // Builds node from rules sorted by SortTextureDefinitions, all of whose
    // prefixes are at least depth long and agree with the path to node. The
    // first rule whose prefix ends here becomes the node's rule; further rules
    // of that same prefix can never be found and are left out.
    friend void BuildTextureRuleTree(TextureRuleNode& node, const std::vector<const TextureDefinition*>& rules,
                                     uint64_t depth);

private:
    struct SegmentHash
    {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
    };

    std::unordered_map<std::string, std::unique_ptr<TextureRuleNode>, SegmentHash, std::equal_to<>> m_children;
    uint64_t m_keyLength = 0;
    const TextureDefinition* m_rule = nullptr;
    bool m_exact = false;
};

void BuildTextureRuleTree(TextureRuleNode& node, const std::vector<const TextureDefinition*>& rules, uint64_t depth);

} // namespace zov
