// Drives the definition loading over arbitrary bytes taken as a definition file: the
// scramble step must give the bytes back when applied twice; then parse, and build the
// engine's own definition kinds from whatever entries the document holds (templates,
// abstract and override entries included). Data errors are AssertReleaseError,
// documented and caught here; anything else is a bug.

#include "FuzzDefinitions.h"
#include "FuzzInput.h"
#include "Assert.h"
#include "DefinitionLoader.h"
#include "FontSetDefinition.h"
#include "FrameworkConstants.h"
#include "LanguageDefinition.h"
#include "PropertyMap.h"
#include "RumbleDefinition.h"
#include "TextItemDefinition.h"
#include "TextSettingsDefinition.h"
#include "Xml.h"

#include <pugixml.hpp>

#include <cstddef>
#include <cstdint>
#include <cstring>

// Compiled in a batch with the other targets: its names stay in here.
namespace DefinitionFileFuzzTarget {

namespace {

using namespace zov;

template <class T>
void LoadInto(const pugi::xml_node& root, const char* entryTag, const char* keyPath)
{
    DefinitionTable<T> table("Root", entryTag, keyPath, "", 0);
    try {
        LoadDefinitionEntries(table, root, "fuzz.dat");
    } catch (const AssertReleaseError&) {
    }
    for (size_t i = 0; i < table.GetCount(); ++i) {
        table.GetAt(i).PostLoad();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SharedByteArray bytes = fuzz::CopyInput(data, size);
    ScrambleDefinitionBytes(bytes.get(), size, "fuzz.dat");
    ScrambleDefinitionBytes(bytes.get(), size, "fuzz.dat");
    if (size != 0 && std::memcmp(bytes.get(), data, size) != 0) {
        __builtin_trap();
    }

    Xml::FileInputDocument document;
    if (!fuzz::ParseDefinitionFile(document, bytes, size)) {
        return 0;
    }
    const pugi::xml_node root = document.GetRoot();
    LoadInto<FontSetDefinition>(root, "FontSetDefinition", "@Name");
    LoadInto<FrameworkConstants>(root, "Settings", "Name");
    LoadInto<LanguageDefinition>(root, "Language", "File");
    LoadInto<RumbleDefinition>(root, "Rumble", "@Name");
    LoadInto<TextItemDefinition>(root, "TextItem", "Name");
    LoadInto<TextSettingsDefinition>(root, "TextSettings", "Name");

    PropertyMap properties;
    for (const pugi::xml_node entry : root.children()) {
        ReadPropertyMap(properties, entry, "Property");
    }
    return 0;
}

} // namespace DefinitionFileFuzzTarget
