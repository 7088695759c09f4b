// Mutated AI tuning and status-modifier files loaded over the shipped ones, as a mod's
// override entries would be: every input gets fresh scratch tables holding the sample
// ai.xml and modifiers.xml, then the input's AI and Modifier entries are read over them
// (templates, abstract and override entries included) and PostLoad runs. Data errors are
// AssertReleaseError, documented and caught; anything else is a bug.

#include "AIDefinition.h"
#include "Assert.h"
#include "DefinitionLoader.h"
#include "DefinitionTable.h"
#include "FuzzDefinitions.h"
#include "FuzzInput.h"
#include "ModifierDefinition.h"
#include "Xml.h"

#include <pugixml.hpp>

#include <cstddef>
#include <cstdint>
#include <string>

// Compiled in a batch with the other targets: its names stay in here.
namespace AIModifierDefinitionsFuzzTarget {

namespace {

using namespace zov;

// The shipped file, parsed once; an empty document when it cannot be read.
const pugi::xml_document& ShippedDefinitions(const char* fileName)
{
    static pugi::xml_document ai;
    static pugi::xml_document modifiers;
    static const bool loaded = [] {
        const std::string folder = std::string(ZOV_SOURCE_DIR) + "/Resources/Bundle/Definitions/";
        ai.load_file((folder + "ai.xml").c_str());
        modifiers.load_file((folder + "modifiers.xml").c_str());
        return true;
    }();
    (void)loaded;
    return std::string(fileName) == "ai.xml" ? ai : modifiers;
}

template <class T>
void LoadOverShipped(DefinitionTable<T>& table, const char* fileName, const pugi::xml_node& input)
{
    try {
        LoadDefinitionEntries(table, ShippedDefinitions(fileName).document_element(), fileName);
    } catch (const AssertReleaseError&) {
    }
    fuzz::LoadDefinitionsLeniently(table, input);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Xml::FileInputDocument document;
    if (!fuzz::ParseDefinitionFile(document, fuzz::CopyInput(data, size), size)) {
        return 0;
    }
    const pugi::xml_node root = document.GetRoot();

    DefinitionTable<AIDefinition> ais("AIDefinitions", "AI", "Name", "", 0);
    LoadOverShipped(ais, "ai.xml", root);
    DefinitionTable<ModifierDefinition> modifiers("ModifierDefinitions", "Modifier", "Name", "", 0);
    LoadOverShipped(modifiers, "modifiers.xml", root);
    return 0;
}

} // namespace AIModifierDefinitionsFuzzTarget
