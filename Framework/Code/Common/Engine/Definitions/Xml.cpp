/*
 * Loads XML into documents that own the bytes their tree points into, and reads typed values from
 * the nodes. Loading runs from the file layer through Adopt, which swaps the buffers, to Parse,
 * which builds the tree and sets the root. Child readers all look names up through Child, which
 * asks the thread's innermost ScopedChildIndex when it covers that node and otherwise walks the
 * children. Attribute readers go straight to pugixml.
 */
#include "Xml.h"

#include "Assert.h"
#include "FileHandler.h"
#include "TextParse.h"

#include <cstring>

namespace zov {

namespace {

std::string DescribeParseFailure(const pugi::xml_parse_result& result)
{
    return std::string(result.description()) + " (around char " +
           std::to_string(static_cast<long long>(result.offset)) + ")";
}

} // namespace

void ParseXmlData(Xml::FileInputDocument& document, SharedByteArray bytes, uint64_t length, unsigned options)
{
    document.Adopt(std::move(bytes));
    // Cleared before the assert can throw, so the flag is false on failure too.
    document.m_loaded = false;
    const pugi::xml_parse_result result = document.Parse(length, options);
    ASSERT_RELEASE(result, "Could not parse xml data: " << DescribeParseFailure(result));
}

namespace Xml {

namespace {

// The innermost index of this thread, if any.
thread_local const ScopedChildIndex* t_childIndex = nullptr;

// Cheap rather than thorough: the length and three characters tell most field names
// apart, and a full compare settles every match.
uint32_t NameHash(const char* name)
{
    const size_t length = std::strlen(name);
    // An empty name has no last character: length - 1 would wrap around.
    if (length == 0) {
        return 0;
    }
    const auto at = [name](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(name[i])); };
    // For "Scale" the length 5 and the characters at 0, 2 and 4 are mixed.
    uint32_t hash = static_cast<uint32_t>(length) * 0x9E3779B1u;
    hash ^= at(0) * 0x85EBCA77u;
    hash ^= at(length / 2) * 0xC2B2AE3Du;
    hash ^= at(length - 1) * 0x27D4EB2Fu;
    // Slots are picked by the low bits alone, so the high bits are folded into them.
    return hash ^ (hash >> 15);
}

// strcmp(a, b) == 0 without the library call: field names are short, and most
// candidates differ in their first character.
inline bool SameName(const char* a, const char* b)
{
    // Names of different length part at the shorter one's terminator, so neither is read past its
    // end.
    while (*a == *b) {
        if (*a == '\0') {
            return true;
        }
        ++a;
        ++b;
    }
    return false;
}

} // namespace

ScopedChildIndex::ScopedChildIndex(const pugi::xml_node& entry) : m_previous(t_childIndex)
{
    // Installed before the early returns, so the destructor's restore always matches. An index
    // that gives up keeps m_entry null, which makes Child fall back to the plain walk.
    t_childIndex = this;
    // One walk over the children: their names and hashes are gathered first, so the
    // table can be sized before anything goes in.
    Slot named[kSlots / 2];
    uint32_t count = 0;
    for (pugi::xml_node child = entry.first_child(); child; child = child.next_sibling()) {
        const char* name = child.name();
        if (!*name) {
            continue; // text and other unnamed nodes are never found by name
        }
        // Room for 64 names: the 65th named child, duplicates included, ends the attempt.
        if (count == kSlots / 2) {
            return; // too many to fit: read plainly
        }
        named[count++] = {NameHash(name), child.internal_object()};
    }
    if (count < kMinChildren) {
        return; // a walk is as quick over a few children
    }
    // At most half full, and only as large as the entry needs: most entries are small.
    m_used = 8;
    // Five children give 16 slots; the limit of 64 gives 128, exactly kSlots.
    while (m_used < 2 * count) {
        m_used *= 2;
    }
    // Clears only the slots in use; the rest of the array stays uninitialized and must not be
    // read.
    std::memset(m_slots, 0, m_used * sizeof(Slot));
    for (uint32_t c = 0; c < count; ++c) {
        const Slot& child = named[c];
        // Linear probing: a taken slot sends the child to the next one, wrapping at the end. With
        // half the slots free, an empty one is always reached.
        for (uint32_t i = child.hash & (m_used - 1);; i = (i + 1) & (m_used - 1)) {
            Slot& slot = m_slots[i];
            if (!slot.node) {
                slot = child;
                break;
            }
            if (slot.hash == child.hash &&
                SameName(pugi::xml_node(slot.node).name(), pugi::xml_node(child.node).name())) {
                break; // the first child of a name is the one found
            }
        }
    }
    // Set last, so Indexes answers true only once the table is complete.
    m_entry = entry.internal_object();
}

ScopedChildIndex::~ScopedChildIndex()
{
    // Scopes must end in the reverse order of their creation, or this would bring back the wrong
    // index.
    t_childIndex = m_previous;
}

pugi::xml_node ScopedChildIndex::Find(const char* name) const
{
    // Follows the same probe path as the constructor, so the first empty slot proves the name
    // absent. Needs a built table: while m_used is 0 the mask would be all ones and the probe
    // would leave the array.
    const uint32_t hash = NameHash(name);
    for (uint32_t i = hash & (m_used - 1);; i = (i + 1) & (m_used - 1)) {
        const Slot& slot = m_slots[i];
        if (!slot.node) {
            return pugi::xml_node();
        }
        if (slot.hash == hash && SameName(pugi::xml_node(slot.node).name(), name)) {
            return pugi::xml_node(slot.node);
        }
    }
}

pugi::xml_node Child(const pugi::xml_node& node, const char* name)
{
    const ScopedChildIndex* index = t_childIndex;
    if (index && index->Indexes(node)) {
        return index->Find(name);
    }
    return node.child(name);
}

FileInputDocument::FileInputDocument() = default;

FileInputDocument::FileInputDocument(const std::string& path, int root)
{
    Load(path, root);
}

FileInputDocument::~FileInputDocument() = default;

void FileInputDocument::Adopt(SharedByteArray bytes)
{
    // The tree was parsed in place and points into the old bytes, so the root and tree go before
    // the buffer is replaced.
    m_root = pugi::xml_node();
    m_document.reset();
    m_bytes = std::move(bytes);
}

pugi::xml_parse_result FileInputDocument::Parse(uint64_t length, unsigned options)
{
    pugi::xml_parse_result result;
    if (m_bytes) {
        result = m_document.load_buffer_inplace(m_bytes.get(), static_cast<size_t>(length), options,
                                                pugi::encoding_auto);
    } else {
        // No bytes at all parse as an empty text.
        result = m_document.load_buffer("", 0, options, pugi::encoding_auto);
    }
    // On failure the root stays null, as Adopt left it; both callers adopt first.
    if (result) {
        m_root = m_document.document_element();
    }
    return result;
}

void FileInputDocument::Load(const std::string& path, int root, unsigned options)
{
    SharedByteArray bytes;
    const uint32_t count = FileHandler::ReadFile(path, bytes, static_cast<FileHandler::RootPath>(root), false);
    // Set before parsing, so a file that was read but does not parse still counts as loaded.
    m_loaded = count != 0;
    const bool fileExists = m_loaded;
    if (!fileExists) {
        // Empties the document before the assert throws, so no earlier file's tree outlives a
        // failed load.
        Adopt(nullptr);
    }
    ASSERT_RELEASE(fileExists, "Could not read file " << path);
    Adopt(std::move(bytes));
    const pugi::xml_parse_result result = Parse(count, options);
    ASSERT_RELEASE(result, "Could not parse '" << path << "': " << DescribeParseFailure(result));
}

bool FileInputDocument::TryLoad(const std::string& path, int root)
{
    SharedByteArray bytes;
    const uint32_t count = FileHandler::ReadFile(path, bytes, static_cast<FileHandler::RootPath>(root), false);
    m_loaded = count != 0;
    if (!m_loaded) {
        Adopt(nullptr);
        return false;
    }
    Adopt(std::move(bytes));
    // A parse failure returns false with IsLoaded() true, whereas a failed read leaves both false.
    return static_cast<bool>(Parse(count, pugi::parse_default));
}

pugi::xml_node RequireChild(const pugi::xml_node& node, const char* name)
{
    // Goes through Child, so a required element uses the index as well.
    const pugi::xml_node child = Child(node, name);
    ASSERT_RELEASE(child, "Missing node: " << node.path() << "/" << name);
    return child;
}

pugi::xml_attribute RequireAttribute(const pugi::xml_node& node, const char* name)
{
    const pugi::xml_attribute attribute = node.attribute(name);
    ASSERT_RELEASE(attribute, "Missing attribute: " << node.path() << "/@" << name);
    return attribute;
}

float RequireAttributeFloat(const pugi::xml_node& node, const char* name)
{
    return static_cast<float>(ParseFloat(RequireAttribute(node, name).value()));
}

pugi::xpath_node SelectRequired(const pugi::xml_node& node, const char* xpath)
{
    const pugi::xpath_node result = node.select_node(xpath);
    ASSERT_RELEASE(result, "Missing result for xpath: " << xpath << " from node " << node.path());
    return result;
}

pugi::xpath_node SelectRequired(const pugi::xml_node& node, const pugi::xpath_query& query, const char* text)
{
    // Runs the caller's compiled query, which spares parsing the XPath on each call; text serves
    // only the message.
    const pugi::xpath_node result = node.select_node(query);
    ASSERT_RELEASE(result, "Missing result for xpath: " << text << " from node " << node.path());
    return result;
}

float ReadChildFloat(const pugi::xml_node& node, const char* name, float fallback)
{
    const pugi::xml_node child = Child(node, name);
    // The fallback depends on the element's presence, not its content: an empty element gives 0.
    return child ? static_cast<float>(ParseFloat(child.child_value())) : fallback;
}

int ReadChildInt(const pugi::xml_node& node, const char* name, int fallback)
{
    const pugi::xml_node child = Child(node, name);
    return child ? static_cast<int>(ParseInt(child.child_value())) : fallback;
}

bool ReadChildBool(const pugi::xml_node& node, const char* name, bool fallback)
{
    const pugi::xml_node child = Child(node, name);
    return child ? ParseBool(child.child_value()) : fallback;
}

float ReadAttributeFloat(const pugi::xml_node& node, const char* name, float fallback)
{
    const pugi::xml_attribute attribute = node.attribute(name);
    return attribute ? static_cast<float>(ParseFloat(attribute.value())) : fallback;
}

int ReadAttributeInt(const pugi::xml_node& node, const char* name, int fallback)
{
    const pugi::xml_attribute attribute = node.attribute(name);
    return attribute ? static_cast<int>(ParseInt(attribute.value())) : fallback;
}

bool ReadAttributeBool(const pugi::xml_node& node, const char* name, bool fallback)
{
    const pugi::xml_attribute attribute = node.attribute(name);
    return attribute ? ParseBool(attribute.value()) : fallback;
}

void ReadAttributeString(std::string& out, const pugi::xml_node& node, const char* name, const char* fallback)
{
    const pugi::xml_attribute attribute = node.attribute(name);
    if (attribute) {
        out = attribute.value();
    } else {
        // A null fallback becomes an empty string, since assigning a null pointer to std::string
        // is undefined.
        out = fallback ? fallback : "";
    }
}

} // namespace Xml

} // namespace zov
