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

void ParseXmlData(Xml::FileInputDocument& document, SharedByteArray bytes, uint64_t length)
{
    document.Adopt(std::move(bytes));
    document.m_loaded = false;
    const pugi::xml_parse_result result = document.Parse(length);
    ASSERT_RELEASE(result, "Could not parse xml data: " << DescribeParseFailure(result));
}

namespace Xml {

namespace {

// The innermost index of this thread, if any.
thread_local ScopedChildIndex* t_childIndex = nullptr;

// How far below its entry an element is still looked for: deeper ones read plainly.
constexpr int kDeepestIndexed = 6;

uint64_t BloomBit(uint32_t hash)
{
    return uint64_t{1} << (hash >> 26);
}

} // namespace

namespace detail {

pugi::xml_node ChildHashed(const pugi::xml_node& node, const char* name, uint32_t hash)
{
    ScopedChildIndex* index = t_childIndex;
    return index ? index->Find(node, name, hash) : node.child(name);
}

} // namespace detail

ScopedChildIndex::ScopedChildIndex(const pugi::xml_node& entry) : m_previous(t_childIndex)
{
    t_childIndex = this;
    for (uint32_t i = 0; i < kInnerTables; ++i) {
        m_inner[i].slots = m_innerSlots[i];
    }
    m_entry.slots = m_entrySlots;
    Build(m_entry, entry.internal_object(), kEntrySlots);
}

ScopedChildIndex::~ScopedChildIndex()
{
    t_childIndex = m_previous;
}

void ScopedChildIndex::Build(Table& table, pugi::xml_node_struct* element, uint32_t capacity)
{
    table.element = element;
    table.bloom = 0;
    table.used = 0;
    if (table.slots == nullptr) {
        return;
    }
    const pugi::xml_node parent(element);
    uint32_t count = 0;
    for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling()) {
        ++count;
    }
    if (count < kMinChildren || count > capacity / 2) {
        return; // a walk is as quick over one child; too many do not fit
    }
    // At most half full, and only as large as the element needs: most are small.
    uint32_t used = 4;
    while (used < 2 * count) {
        used *= 2;
    }
    std::memset(table.slots, 0, used * sizeof(Slot));
    for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling()) {
        const char* name = child.name();
        if (!*name) {
            continue; // text and other unnamed nodes are never found by name
        }
        const uint32_t hash = detail::FieldNameHash(name);
        const auto length = static_cast<uint32_t>(std::strlen(name));
        for (uint32_t i = hash & (used - 1);; i = (i + 1) & (used - 1)) {
            Slot& slot = table.slots[i];
            if (!slot.node) {
                slot = {hash, length, name, child.internal_object()};
                break;
            }
            if (slot.hash == hash && slot.length == length && std::memcmp(slot.name, name, length) == 0) {
                break; // the first child of a name is the one found
            }
        }
        table.bloom |= BloomBit(hash);
    }
    table.used = used;
}

pugi::xml_node ScopedChildIndex::Lookup(const Table& table, const char* name, uint32_t hash)
{
    if (table.used == 0) {
        return pugi::xml_node(table.element).child(name);
    }
    if ((table.bloom & BloomBit(hash)) == 0) {
        return pugi::xml_node();
    }
    for (uint32_t i = hash & (table.used - 1);; i = (i + 1) & (table.used - 1)) {
        const Slot& slot = table.slots[i];
        if (!slot.node) {
            return pugi::xml_node();
        }
        if (slot.hash == hash && std::strcmp(slot.name, name) == 0) {
            return pugi::xml_node(slot.node);
        }
    }
}

bool ScopedChildIndex::Contains(const pugi::xml_node& node) const
{
    pugi::xml_node parent = node.parent();
    for (int depth = 0; parent && depth < kDeepestIndexed; ++depth, parent = parent.parent()) {
        if (parent.internal_object() == m_entry.element) {
            return true;
        }
    }
    return false;
}

pugi::xml_node ScopedChildIndex::Find(const pugi::xml_node& node, const char* name, uint32_t hash)
{
    pugi::xml_node_struct* element = node.internal_object();
    if (element == nullptr) {
        return pugi::xml_node();
    }
    if (element == m_entry.element) {
        return Lookup(m_entry, name, hash);
    }
    for (const Table& table : m_inner) {
        if (table.element == element) {
            return Lookup(table, name, hash);
        }
    }
    // Only elements inside the entry are indexed: the scope's rule keeps them alive
    // and unchanged, so an index can never outlive the node it was built for.
    if (!Contains(node)) {
        return node.child(name);
    }
    Table& table = m_inner[m_nextInner];
    m_nextInner = (m_nextInner + 1) % kInnerTables;
    Build(table, element, kInnerSlots);
    return Lookup(table, name, hash);
}

FileInputDocument::FileInputDocument() = default;

FileInputDocument::FileInputDocument(const std::string& path, int root)
{
    Load(path, root);
}

FileInputDocument::~FileInputDocument() = default;

void FileInputDocument::Adopt(SharedByteArray bytes)
{
    m_root = pugi::xml_node();
    m_document.reset();
    m_bytes = std::move(bytes);
}

pugi::xml_parse_result FileInputDocument::Parse(uint64_t length)
{
    pugi::xml_parse_result result;
    if (m_bytes) {
        result = m_document.load_buffer_inplace(m_bytes.get(), static_cast<size_t>(length), pugi::parse_default,
                                                pugi::encoding_auto);
    } else {
        // No bytes at all parse as an empty text.
        result = m_document.load_buffer("", 0, pugi::parse_default, pugi::encoding_auto);
    }
    if (result) {
        m_root = m_document.document_element();
    }
    return result;
}

void FileInputDocument::Load(const std::string& path, int root)
{
    SharedByteArray bytes;
    const uint32_t count = FileHandler::ReadFile(path, bytes, static_cast<FileHandler::RootPath>(root), false);
    m_loaded = count != 0;
    const bool fileExists = m_loaded;
    if (!fileExists) {
        Adopt(nullptr);
    }
    ASSERT_RELEASE(fileExists, "Could not read file " << path);
    Adopt(std::move(bytes));
    const pugi::xml_parse_result result = Parse(count);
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
    return static_cast<bool>(Parse(count));
}

pugi::xml_node RequireChild(const pugi::xml_node& node, const char* name)
{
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
    const pugi::xpath_node result = node.select_node(query);
    ASSERT_RELEASE(result, "Missing result for xpath: " << text << " from node " << node.path());
    return result;
}

float ReadChildFloat(const pugi::xml_node& node, const char* name, float fallback)
{
    const pugi::xml_node child = Child(node, name);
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
        out = fallback ? fallback : "";
    }
}

} // namespace Xml

} // namespace zov
