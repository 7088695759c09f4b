#include "TextureRuleNode.h"

#include "TextureDefinition.h"

namespace zov {

TextureRuleNode::TextureRuleNode() = default;
TextureRuleNode::~TextureRuleNode() = default;

const TextureDefinition* TextureRuleNode::Find(const_string_range rest) const
{
    if (m_keyLength >= 1 && m_keyLength <= rest.size()) {
        const auto child = m_children.find(std::string_view(rest.data(), m_keyLength));
        if (child != m_children.end()) {
            const_string_range after(rest.data() + m_keyLength, rest.size() - m_keyLength);
            if (const TextureDefinition* found = child->second->Find(after)) {
                return found;
            }
        }
    }
    if (!rest.empty() && m_exact) {
        return nullptr;
    }
    return m_rule;
}

void TextureRuleNode::Clear()
{
    m_children.clear();
    m_keyLength = 0;
    m_rule = nullptr;
    m_exact = false;
}

void BuildTextureRuleTree(TextureRuleNode& node, const std::vector<const TextureDefinition*>& rules, uint64_t depth)
{
    size_t first = 0;
    if (!rules.empty() && rules.front()->prefix.size() == depth) {
        node.m_rule = rules.front();
        node.m_exact = rules.front()->exact;
        // Later rules of the same prefix are shadowed. Skipping them here also
        // keeps every key segment at least one character long: a zero-length
        // segment would hide the longer rules behind it from every lookup.
        while (first < rules.size() && rules[first]->prefix.size() == depth) {
            ++first;
        }
    }
    if (first == rules.size()) {
        return;
    }

    node.m_keyLength = rules[first]->prefix.size() - depth;
    // Groups in order of first appearance; each keeps the sorted order.
    std::vector<std::pair<std::string_view, std::vector<const TextureDefinition*>>> groups;
    std::unordered_map<std::string_view, size_t> groupOf;
    for (size_t i = first; i < rules.size(); ++i) {
        const std::string_view segment = std::string_view(rules[i]->prefix).substr(depth, node.m_keyLength);
        const auto [slot, added] = groupOf.try_emplace(segment, groups.size());
        if (added) {
            groups.emplace_back(segment, std::vector<const TextureDefinition*>());
        }
        groups[slot->second].second.push_back(rules[i]);
    }
    for (const auto& [segment, group] : groups) {
        auto child = std::make_unique<TextureRuleNode>();
        BuildTextureRuleTree(*child, group, depth + node.m_keyLength);
        node.m_children.emplace(std::string(segment), std::move(child));
    }
}

} // namespace zov
