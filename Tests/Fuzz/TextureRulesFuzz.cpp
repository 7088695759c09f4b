// Reads arbitrary bytes as a texture rules file, builds the lookup tree over
// the rules it holds and checks every lookup against a plain search: the
// answer must be the longest matching rule, the first of its prefix in
// sorted order. A Rule without Pattern is the documented AssertReleaseError
// and is skipped here; anything else is a bug.

#include "Assert.h"
#include "TextureDefinition.h"
#include "TextureRuleNode.h"

#include <pugixml.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Compiled in a batch with the other targets: its names stay in here.
namespace TextureRulesFuzzTarget {

namespace {

using namespace zov;

// The plain search over sorted rules.
const TextureDefinition* Expected(const std::vector<TextureDefinition>& rules, const std::string& name)
{
    const TextureDefinition* best = nullptr;
    for (size_t i = 0; i < rules.size(); ++i) {
        const TextureDefinition& rule = rules[i];
        bool shadowed = false;
        for (size_t j = 0; j < i && !shadowed; ++j) {
            shadowed = rules[j].prefix == rule.prefix;
        }
        const bool matches = rule.exact ? name == rule.prefix : name.compare(0, rule.prefix.size(), rule.prefix) == 0;
        if (!shadowed && matches && (best == nullptr || rule.prefix.size() > best->prefix.size())) {
            best = &rule;
        }
    }
    return best;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    pugi::xml_document document;
    if (!document.load_buffer(data, size)) {
        return 0;
    }
    std::vector<TextureDefinition> rules;
    for (const pugi::xml_node node : document.document_element().children("Rule")) {
        TextureDefinition rule;
        try {
            rule.Read(node);
        } catch (const AssertReleaseError&) {
            continue;
        }
        if (rule.atlas && (rule.sampling.wrapU != 0 || rule.sampling.wrapV != 0)) {
            __builtin_trap();
        }
        rules.push_back(rule);
    }
    SortTextureDefinitions(rules);
    std::vector<const TextureDefinition*> sorted;
    for (const TextureDefinition& rule : rules) {
        sorted.push_back(&rule);
    }
    TextureRuleNode root;
    if (!sorted.empty()) {
        BuildTextureRuleTree(root, sorted, 0);
    }

    std::vector<std::string> names{"", "a", "Textures/a"};
    for (const TextureDefinition& rule : rules) {
        names.push_back(rule.prefix);
        names.push_back(rule.prefix + "x");
        names.push_back(rule.pattern + "/y");
        if (!rule.prefix.empty()) {
            names.push_back(rule.prefix.substr(0, rule.prefix.size() - 1));
        }
    }
    for (const std::string& name : names) {
        if (root.Find(name) != Expected(rules, name)) {
            __builtin_trap();
        }
    }
    return 0;
}

} // namespace TextureRulesFuzzTarget
