/*
 * Fills the definition tables from XML files, one load group at a time. LoadDefinitionGroup
 * empties the group's tables, has LoadDefinitionFiles read each table's base file and its
 * variants, and then runs the PostLoad steps. LoadDefinitionFile parses one file, unscrambling it
 * first if it is a .dat, and LoadDefinitionEntries turns its entries into new definitions, changed
 * copies of templates, or changes to existing definitions. Order matters, since templates and
 * overrides refer to entries that were read before them.
 */
#include "DefinitionLoader.h"

#include "Assert.h"
#include "Crc32.h"
#include "DefinitionBase.h"
#include "DefinitionTableBase.h"
#include "FileHandler.h"
#include "Paths.h"
#include "ScrambleStream.h"
#include "Xml.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <memory>
#include <vector>

namespace zov {

namespace {

// The scrambling constants; Tools/scramble_definitions.py holds the same values.
constexpr uint32_t kScrambleSeedXor = 0x7A3C5E91u;
constexpr uint32_t kScrambleSecondWord = 0x1F2E3D4Cu;

// How an entry's key is found. Plain child names and attributes, the usual key paths,
// are looked up directly; anything else is evaluated as XPath.
class KeySelector
{
public:
    // Sorts the key path into one of three kinds once per file, so that Select does no parsing per
    // entry. "@Name" becomes the attribute Name and "Name" the child Name, while "Info/Name" holds
    // a slash, is not plain and is compiled as an XPath query.
    explicit KeySelector(const std::string& keyPath) : m_keyPath(keyPath)
    {
        const bool isAttribute = !keyPath.empty() && keyPath[0] == '@';
        const std::string_view name = isAttribute ? std::string_view(keyPath).substr(1) : std::string_view(keyPath);
        const bool plain = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
            return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
        });
        if (plain) {
            m_kind = isAttribute ? Kind::Attribute : Kind::Child;
            m_name = std::string(name);
        } else {
            m_kind = Kind::XPath;
            m_query = std::make_unique<pugi::xpath_query>(keyPath.c_str());
        }
    }

    // The key text of an entry; throws like Xml::SelectRequired when there is none.
    const char* Select(const pugi::xml_node& entry) const
    {
        // A hit returns from inside its case. A missing child or attribute breaks out to the end,
        // where the key path is run as XPath just to raise the same error as the XPath kind.
        switch (m_kind) {
        case Kind::Child: {
            const pugi::xml_node child = Xml::Child(entry, m_name.c_str());
            if (child) {
                return child.child_value();
            }
            break;
        }
        case Kind::Attribute: {
            const pugi::xml_attribute attribute = entry.attribute(m_name.c_str());
            if (attribute) {
                return attribute.value();
            }
            break;
        }
        case Kind::XPath: {
            const pugi::xpath_node selected = Xml::SelectRequired(entry, *m_query, m_keyPath.c_str());
            return selected.attribute() ? selected.attribute().value() : selected.node().child_value();
        }
        }
        Xml::SelectRequired(entry, m_keyPath.c_str()); // throws the missing-result error
        return "";
    }

private:
    enum class Kind
    {
        Child,
        Attribute,
        XPath,
    };

    std::string m_keyPath;
    Kind m_kind = Kind::XPath;
    std::string m_name;
    std::unique_ptr<pugi::xpath_query> m_query;
};

} // namespace

void ScrambleDefinitionBytes(uint8_t* bytes, uint64_t length, std::string_view fileName)
{
    // The file name's checksum goes into the seed, so the same bytes give a different result under
    // another name. LoadDefinitionFile passes the name without its folder, so moving a file
    // between folders changes nothing.
    XorScrambleStream(bytes, length, Crc32(fileName.data(), fileName.size()) ^ kScrambleSeedXor, kScrambleSecondWord);
}

unsigned DefinitionParseOptions()
{
    // Embedding keeps an element's text in the element itself instead of in a separate child node,
    // which saves nodes; child_value() and text() still find it.
    return pugi::parse_default | pugi::parse_embed_pcdata;
}

void LoadDefinitionEntries(DefinitionTableBase& table, const pugi::xml_node& root, const std::string& path)
{
    const std::string& entryTag = table.GetEntryTag();
    const KeySelector key(table.GetKeyPath());
    // Room for every child element: an upper bound found without touching the
    // names, which lie all over the file's bytes.
    uint64_t children = 0;
    for (pugi::xml_node child = root.first_child(); child; child = child.next_sibling()) {
        ++children;
    }
    table.Reserve(children);
    for (const pugi::xml_node entry : root.children(entryTag.c_str())) {
        // Serves the loader's own look-ups as well as the definition's Read.
        const Xml::ScopedChildIndex index(entry);
        const mapped_const_string_ref name = InternString(key.Select(entry));
        // An entry without a Template child yields an empty string here, not null, so testing the
        // first character below is enough.
        const char* templateName = Xml::Child(entry, "Template").child_value();
        const bool isAbstract = Xml::ReadAttributeBool(entry, "Abstract", false);
        const bool isOverride = Xml::ReadAttributeBool(entry, "Override", false);

        // Every rule message ends by naming the entry and its file.
        const auto where = [&] { return entryTag + " definition '" + name.c_str() + "' in file '" + path + "'"; };
        ASSERT_RELEASE(!(isOverride && isAbstract), "Override definitions cannot be abstract. Definition " << where());
        const DefinitionBase* templateDefinition = nullptr;
        if (*templateName) {
            ASSERT_RELEASE(!isOverride, "Override definitions should not specify templates. Definition " << where());
            // Entries join the table one by one as they are read, so a template has to stand
            // earlier in this file or in a file loaded before it.
            templateDefinition = table.FindForTemplate(templateName);
        }
        if (isOverride) {
            // The change is made in place and reaches only this definition: entries already
            // created from it as a template hold their own copies and keep the old values.
            DefinitionBase* existing = table.FindBase(name.c_str());
            ASSERT_RELEASE(existing, "Override definitions must specify an existing definition to modify. Definition "
                                         << where());
            // The entry's fields replace and extend the earlier ones; nothing else changes.
            existing->Read(entry);
            continue;
        }

        std::shared_ptr<DefinitionBase> definition = table.Create(templateDefinition);
        // Both setters must follow Create, because a template is copied whole, with its name and
        // abstract flag. Otherwise a concrete entry made from an abstract template would stay
        // abstract.
        definition->SetAbstract(isAbstract);
        definition->SetName(name);
        definition->Read(entry);
        // Adding comes last, so an entry whose Read throws never gets into the table.
        table.Add(std::move(definition));
    }
}

void LoadDefinitionFile(DefinitionTableBase& table, const std::string& path)
{
    Xml::FileInputDocument document;
    if (std::string_view(GetExtension(path)) == "dat") {
        SharedByteArray bytes;
        const uint32_t size = FileHandler::ReadFile(path, bytes, FileHandler::Bundle, true);
        if (bytes) {
            ScrambleDefinitionBytes(bytes.get(), size, std::string_view(GetFileName(path)));
        }
        // The size was taken before the buffer is moved away, and bytes must not be used after
        // this call.
        ParseXmlData(document, std::move(bytes), size, DefinitionParseOptions());
    } else {
        document.Load(path, FileHandler::Bundle, DefinitionParseOptions());
    }
    LoadDefinitionEntries(table, document.GetRoot(), path);
}

void LoadDefinitionFiles(DefinitionTableBase& table, const std::string& path)
{
    const std::string folder(std::string_view(GetDirectory(path)));
    const std::string stem(std::string_view(GetFileNameWithoutExtension(path)));
    const std::string extension(std::string_view(GetExtension(path)));

    std::vector<std::string> variants;
    // For "assetsets.xml" the two patterns are "assetsets.*.xml" and "assetsets_*.xml". The
    // character after the stem differs, so no file is listed twice.
    FileHandler::FindFiles(folder, stem + ".*." + extension, variants, true, FileHandler::Bundle);
    FileHandler::FindFiles(folder, stem + "_*." + extension, variants, true, FileHandler::Bundle);
    // Sorting makes the load order independent of how the files are listed, which decides which of
    // two overrides of the same field wins. In one folder "assetsets.b.xml" comes before
    // "assetsets_a.xml", as a dot sorts before an underscore.
    std::sort(variants.begin(), variants.end());

    // The base file goes first so that variants can override its entries or use them as templates.
    LoadDefinitionFile(table, path);
    for (const std::string& variant : variants) {
        LoadDefinitionFile(table, variant);
    }
}

void LoadDefinitionGroup(int group)
{
    // A copy: nothing a load or a post-load step does may disturb the walk.
    std::vector<DefinitionTableRecord> records;
    for (const DefinitionTableRecord& record : GetDefinitionTableRegistry()) {
        if (record.loadGroup == group) {
            records.push_back(record);
        }
    }
    // Clearing, reading and PostLoad are separate passes over the whole group. Emptying the tables
    // first lets a group be loaded again from scratch; tables of other groups keep their contents.
    for (const DefinitionTableRecord& record : records) {
        record.table->Clear();
    }
    for (const DefinitionTableRecord& record : records) {
        LoadDefinitionFiles(*record.table, record.file);
    }
    // PostLoad may look up definitions in other tables of the group, so it has to wait until the
    // last of them has been read, variants and overrides included.
    for (const DefinitionTableRecord& record : records) {
        const std::vector<std::shared_ptr<DefinitionBase>>& definitions = record.table->GetDefinitions();
        for (size_t i = 0; i < definitions.size(); ++i) {
            definitions[i]->PostLoad();
        }
    }
}

} // namespace zov
