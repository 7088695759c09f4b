#pragma once

#include "ByteBuffer.h"

#include <pugixml.hpp>

#include <cstdint>
#include <string>

// XML documents read through the file layer, and the small value readers that every
// data loader uses on their nodes.
//
// Errors: every data fault found here (a file that cannot be read or parsed, a
// required element or attribute that is absent) throws AssertReleaseError, the one
// data-error type, which derives from std::runtime_error. Loaders catch either.

namespace zov {

namespace Xml {
class FileInputDocument;
}

// Parses the first length bytes of bytes in place into document, which takes a share
// of the bytes (they are modified by the parse). Throws AssertReleaseError
// "Could not parse xml data: <description> (around char <offset>)" on failure.
// Afterwards IsLoaded() is false, whatever the outcome. options are pugixml's parse flags.
void ParseXmlData(Xml::FileInputDocument& document, SharedByteArray bytes, uint64_t length,
                  unsigned options = pugi::parse_default);

namespace Xml {

// One parsed XML file. The tree lives in the document's own bytes, so every node,
// name and text taken from it stays valid until the document is destroyed or loads
// again. Not copyable; one thread at a time.
class FileInputDocument
{
public:
    // Empty: no bytes, null root, not loaded.
    FileInputDocument();
    // Load(path, root); its error leaves the constructor.
    FileInputDocument(const std::string& path, int root);
    ~FileInputDocument();

    FileInputDocument(const FileInputDocument&) = delete;
    FileInputDocument& operator=(const FileInputDocument&) = delete;

    // Reads the whole file from the file layer's root and parses it. Throws
    // AssertReleaseError "Could not read file <path>" for a missing, unreadable or
    // empty file, and "Could not parse '<path>': <description> (around char <offset>)"
    // for text that does not parse. options are pugixml's parse flags.
    void Load(const std::string& path, int root, unsigned options = pugi::parse_default);
    // The same without throwing: false for either failure.
    bool TryLoad(const std::string& path, int root);

    // The document element; null until a parse succeeds, and again after a failed one.
    pugi::xml_node GetRoot() const { return m_root; }
    // True when the last file load read the file's bytes, even if they did not parse:
    // callers tell a missing file from a damaged one with it after catching the error.
    bool IsLoaded() const { return m_loaded; }
    const pugi::xml_document& GetDocument() const { return m_document; }

private:
    friend void zov::ParseXmlData(FileInputDocument& document, SharedByteArray bytes, uint64_t length,
                                  unsigned options);

    // Drops the tree and takes the new bytes; the old bytes are released after the tree.
    void Adopt(SharedByteArray bytes);
    pugi::xml_parse_result Parse(uint64_t length, unsigned options);

    // Declared before the tree, so the tree is destroyed first.
    SharedByteArray m_bytes;
    pugi::xml_document m_document;
    pugi::xml_node m_root;
    bool m_loaded = false;
};

// The first child named `name`, exactly as node.child(name). Inside a ScopedChildIndex
// for `node` the answer comes from the index instead of a walk over the children:
// definition entries have a hundred optional fields and each read looks one up.
pugi::xml_node Child(const pugi::xml_node& node, const char* name);

// While alive, Child (and every child reader here) finds the children of `entry` by name
// through a small hash index built once. Scopes nest (the innermost serves); `entry`
// must not gain or lose children while its scope lives. An entry with few children, or
// too many to index, is read plainly.
class ScopedChildIndex
{
public:
    explicit ScopedChildIndex(const pugi::xml_node& entry);
    ~ScopedChildIndex();

    ScopedChildIndex(const ScopedChildIndex&) = delete;
    ScopedChildIndex& operator=(const ScopedChildIndex&) = delete;

    // The child of that name, or null; valid only for the indexed entry.
    pugi::xml_node Find(const char* name) const;
    bool Indexes(const pugi::xml_node& node) const { return m_entry && m_entry == node.internal_object(); }

private:
    static constexpr uint32_t kSlots = 128; // a power of two
    static constexpr uint32_t kMinChildren = 3;
    struct Slot
    {
        uint32_t hash;
        pugi::xml_node_struct* node;
    };

    pugi::xml_node_struct* m_entry = nullptr;
    const ScopedChildIndex* m_previous;
    uint32_t m_used = 0; // slots in use: a power of two, twice the children or more
    Slot m_slots[kSlots];
};

// The first child element of node called name. Throws AssertReleaseError
// "Missing node: <path of node>/<name>" when there is none (the path is the element
// names from the document down, each preceded by "/").
pugi::xml_node RequireChild(const pugi::xml_node& node, const char* name);
// The attribute of node called name. Throws AssertReleaseError
// "Missing attribute: <path of node>/@<name>" when there is none.
pugi::xml_attribute RequireAttribute(const pugi::xml_node& node, const char* name);
// ParseFloat of the required attribute's value; the same error when it is absent.
float RequireAttributeFloat(const pugi::xml_node& node, const char* name);
// The first result of an XPath relative to node. Throws AssertReleaseError
// "Missing result for xpath: <xpath> from node <path of node>" when there is none.
pugi::xpath_node SelectRequired(const pugi::xml_node& node, const char* xpath);
// The same with a query compiled once by the caller; text is the query's source, for the message.
pugi::xpath_node SelectRequired(const pugi::xml_node& node, const pugi::xpath_query& query, const char* text);

// Value readers. A child reader reads the text of node's first child element called
// name, an attribute reader the value of node's attribute called name. When that
// child or attribute is absent, or node is null, the fallback comes back unchanged;
// when it is present its text decides alone (an empty text reads 0 or false).
// Numbers: leading white space skipped, the numeric prefix read, the rest ignored.
// Flags: true when the first non-blank character is '1', 'T' or 't'.
float ReadChildFloat(const pugi::xml_node& node, const char* name, float fallback);
int ReadChildInt(const pugi::xml_node& node, const char* name, int fallback);
bool ReadChildBool(const pugi::xml_node& node, const char* name, bool fallback);
float ReadAttributeFloat(const pugi::xml_node& node, const char* name, float fallback);
int ReadAttributeInt(const pugi::xml_node& node, const char* name, int fallback);
bool ReadAttributeBool(const pugi::xml_node& node, const char* name, bool fallback);
// out = the attribute's text when present, else a copy of fallback. Never fails.
void ReadAttributeString(std::string& out, const pugi::xml_node& node, const char* name, const char* fallback);

} // namespace Xml

} // namespace zov
