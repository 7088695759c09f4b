#include "DefinitionLoader.h"
#include "TestEnvironment.h"
#include "Xml.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace zov {
namespace {

// The shipped definition files' text, descrambled where the file is scrambled.
std::string DefinitionFileText(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (path.extension() == ".dat") {
        ScrambleDefinitionBytes(reinterpret_cast<uint8_t*>(text.data()), text.size(), path.filename().string());
    }
    return text;
}

// The elements of an entry in the order Read meets them: the entry, then depth first.
void CollectElements(const pugi::xml_node& element, int depth, std::vector<pugi::xml_node>& out)
{
    out.push_back(element);
    if (depth == 0) {
        return;
    }
    for (const pugi::xml_node child : element.children()) {
        if (child.type() == pugi::node_element) {
            CollectElements(child, depth - 1, out);
        }
    }
}

// Whatever a definition's Read asks for inside its entry, the indexed answer is the
// answer of a plain walk: over every entry of every shipped definition file, each
// element inside it is asked for every element name of its entry and a few absent or
// near-miss ones, and the entry between them, in document order and then backwards.
TEST(ChildIndexContent, EveryLookupInTheShippedDefinitionsAnswersAsAPlainWalk)
{
    const std::filesystem::path folder = test::SourceDir() / "Resources" / "Bundle" / "Definitions";
    size_t files = 0;
    std::vector<std::string> mismatches;
    for (const auto& item : std::filesystem::directory_iterator(folder)) {
        const std::filesystem::path& path = item.path();
        if (path.extension() != ".xml" && path.extension() != ".dat") {
            continue;
        }
        std::string text = DefinitionFileText(path);
        pugi::xml_document document;
        ASSERT_TRUE(document.load_buffer_inplace(text.data(), text.size(), DefinitionParseOptions())) << path;
        ++files;

        for (const pugi::xml_node entry : document.document_element().children()) {
            if (entry.type() != pugi::node_element) {
                continue;
            }
            std::vector<pugi::xml_node> elements;
            CollectElements(entry, 8, elements);
            std::set<std::string> names = {"", "Absent", "Nam", "Names", "name"};
            for (const pugi::xml_node& element : elements) {
                names.insert(element.name());
            }
            const Xml::ScopedChildIndex index(entry);
            for (int pass = 0; pass < 2; ++pass) {
                for (const pugi::xml_node& element : elements) {
                    for (const std::string& name : names) {
                        for (const pugi::xml_node& asked : {element, entry}) {
                            if (Xml::Child(asked, name.c_str()) != asked.child(name.c_str()) &&
                                mismatches.size() < 20) {
                                mismatches.push_back(path.filename().string() + ": " + asked.path() + " / '" + name +
                                                     "'");
                            }
                        }
                    }
                }
                std::reverse(elements.begin(), elements.end());
            }
        }
    }
    EXPECT_GT(files, 40u);
    EXPECT_TRUE(mismatches.empty()) << ::testing::PrintToString(mismatches);
}

} // namespace
} // namespace zov
