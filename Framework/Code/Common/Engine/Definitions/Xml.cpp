#include "Xml.h"

#include "Assert.h"
#include "FileHandler.h"
#include "TextParse.h"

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
    const pugi::xml_node child = node.child(name);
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
    const pugi::xml_node child = node.child(name);
    return child ? static_cast<float>(ParseFloat(child.child_value())) : fallback;
}

int ReadChildInt(const pugi::xml_node& node, const char* name, int fallback)
{
    const pugi::xml_node child = node.child(name);
    return child ? static_cast<int>(ParseInt(child.child_value())) : fallback;
}

bool ReadChildBool(const pugi::xml_node& node, const char* name, bool fallback)
{
    const pugi::xml_node child = node.child(name);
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
