/*
 * Turns the text of definition XML into numbers, vectors, colours, names and keyword bits. The
 * functions in the Xml namespace look up one child or attribute and pass its text to a parser;
 * when it is missing they hand back the caller's current value, so a definition copied from a
 * template keeps what its entry does not mention. Presence, not content, usually decides: an empty
 * element still replaces the value. The list readers change the caller's vector in place, and a
 * throw from the integer list can leave it partly filled.
 */
#include "DefinitionReaders.h"

#include "Assert.h"
#include "ParseSafe.h"
#include "RecentNames.h"
#include "StringHelpers.h"
#include "TextParse.h"

#include <charconv>

namespace zov {

namespace {

bool Matches(std::string_view text, const char* word)
{
    return text == std::string_view(word);
}

} // namespace

bool ParseWholeInt(std::string_view piece, int32_t& value)
{
    // std::from_chars takes a leading '-' but not a '+', so the plus is cut off here. Without the
    // second test "+-5" would pass as -5.
    if (!piece.empty() && piece.front() == '+') {
        piece.remove_prefix(1);
        if (!piece.empty() && piece.front() == '-') {
            return false;
        }
    }
    if (piece.empty()) {
        return false;
    }
    const char* end = piece.data() + piece.size();
    // from_chars skips no blanks and needs no terminator, so it can read a piece cut from a longer
    // text. "12x" stops at the x and fails the end test, yet value already holds 12; "3000000000"
    // is out of range and leaves value alone. Callers may use value only after true.
    const auto result = std::from_chars(piece.data(), end, value);
    return result.ec == std::errc() && result.ptr == end;
}

int32_t ParseKeyword(std::string_view text, std::span<const Keyword> table, int32_t fallback)
{
    // The first matching row wins, so a word listed twice gives its earlier value.
    for (const Keyword& keyword : table) {
        if (Matches(text, keyword.word)) {
            return keyword.value;
        }
    }
    return fallback;
}

int32_t ParseKeywordSet(std::string_view text, std::span<const Keyword> table)
{
    int32_t bits = 0;
    const_string_range range(text.data(), text.size());
    while (!range.empty()) {
        // The loop relies on NextToken taking the token off the front of range. With rows A=1 and
        // B=4, "A | B" gives 1 | 4 = 5; an unknown word gets the fallback 0, which leaves the bits
        // as they are.
        const const_string_range token = NextToken(range, ";|", " \t");
        bits |= ParseKeyword(std::string_view(token.data(), token.size()), table, 0);
    }
    return bits;
}

bool ParseColor3(std::string_view text, Color3& colour)
{
    // Parsed aside: a failed read may have filled some channels already.
    Color3 parsed;
    if (!ParseSafe::detail::IstreamParse(const_string_range(text.data(), text.size()), parsed)) {
        return false;
    }
    colour = parsed;
    return true;
}

namespace Xml {

fpVector2 ReadAttributeVector2(const pugi::xml_node& node, const char* name, const fpVector2& fallback)
{
    const pugi::xml_attribute attribute = node.attribute(name);
    // An attribute that is present but empty still counts as present, so it is parsed and does not
    // give the fallback.
    return attribute ? ParseVector2(attribute.value()) : fallback;
}

iVector2 ReadChildIntVector2(const pugi::xml_node& node, const char* name, const iVector2& fallback)
{
    const pugi::xml_node child = Xml::Child(node, name);
    return child ? ParseIntVector2(child.child_value()) : fallback;
}

iVector2 ReadAttributeIntVector2(const pugi::xml_node& node, const char* name, const iVector2& fallback)
{
    const pugi::xml_attribute attribute = node.attribute(name);
    return attribute ? ParseIntVector2(attribute.value()) : fallback;
}

fpRect ReadChildRect(const pugi::xml_node& node, const char* name, const fpRect& fallback)
{
    const pugi::xml_node child = Xml::Child(node, name);
    return child ? ParseRect(child.child_value()) : fallback;
}

iRect ReadAttributeIntRect(const pugi::xml_node& node, const char* name, const iRect& fallback)
{
    const pugi::xml_attribute attribute = node.attribute(name);
    if (!attribute) {
        return fallback;
    }
    // The four numbers go into iRect in the order written: "1;2;3;4" becomes iRect{1, 2, 3, 4}.
    const auto values = ParseFourInts(attribute.value());
    return iRect{values[0], values[1], values[2], values[3]};
}

Color4 ReadChildColor4(const pugi::xml_node& node, const char* name, const Color4& fallback)
{
    const pugi::xml_node child = Xml::Child(node, name);
    return child ? ParseColor4(child.child_value()) : fallback;
}

Color4 ReadAttributeColor4(const pugi::xml_node& node, const char* name, const Color4& fallback)
{
    const pugi::xml_attribute attribute = node.attribute(name);
    return attribute ? ParseColor4(attribute.value()) : fallback;
}

Color3 ReadAttributeColor3(const pugi::xml_node& node, const char* name, const Color3& fallback)
{
    Color3 colour = fallback;
    const pugi::xml_attribute attribute = node.attribute(name);
    if (attribute) {
        // The result can be ignored because ParseColor3 writes colour only on success; after a
        // failure it still holds the fallback.
        ParseColor3(attribute.value(), colour);
    }
    return colour;
}

std::string ReadChildTextString(const pugi::xml_node& node, const char* name, const std::string& fallback)
{
    // One test covers two cases: the text object is empty both when the child is missing and when
    // it has no text. So an empty element keeps the fallback here, while ReadChildString turns it
    // into "".
    const pugi::xml_text text = Xml::Child(node, name).text();
    return text ? std::string(text.get()) : fallback;
}

std::string ReadChildString(const pugi::xml_node& node, const char* name, const std::string& fallback)
{
    const pugi::xml_node child = Xml::Child(node, name);
    return child ? std::string(child.child_value()) : fallback;
}

mapped_const_string_ref ReadChildName(const pugi::xml_node& node, const char* name,
                                      const mapped_const_string_ref& fallback)
{
    const pugi::xml_node child = Xml::Child(node, name);
    return child ? InternRecent(child.child_value()) : fallback;
}

mapped_const_string_ref ReadAttributeName(const pugi::xml_node& node, const char* name,
                                          const mapped_const_string_ref& fallback)
{
    const pugi::xml_attribute attribute = node.attribute(name);
    return attribute ? InternRecent(attribute.value()) : fallback;
}

mapped_const_string_ref ReadChildTextName(const pugi::xml_node& node, const char* name,
                                          const mapped_const_string_ref& fallback)
{
    const pugi::xml_text text = Xml::Child(node, name).text();
    return text ? InternRecent(text.get()) : fallback;
}

int32_t ReadChildKeyword(const pugi::xml_node& node, const char* name, std::span<const Keyword> table, int32_t current,
                         int32_t fallback)
{
    const pugi::xml_node child = Xml::Child(node, name);
    // Two defaults are at work: current for a missing child, fallback for a word the table lacks.
    // With current 2 and fallback 0, no child gives 2 and a misspelt word gives 0.
    return child ? ParseKeyword(child.child_value(), table, fallback) : current;
}

int32_t ReadAttributeKeyword(const pugi::xml_node& node, const char* name, std::span<const Keyword> table,
                             int32_t current, int32_t fallback)
{
    const pugi::xml_attribute attribute = node.attribute(name);
    return attribute ? ParseKeyword(attribute.value(), table, fallback) : current;
}

int32_t ReadChildKeywordSet(const pugi::xml_node& node, const char* name, std::span<const Keyword> table,
                            int32_t current)
{
    const pugi::xml_node child = Xml::Child(node, name);
    // The parsed bits replace current and are not merged into it, so an empty element clears an
    // inherited set to 0.
    return child ? ParseKeywordSet(child.child_value(), table) : current;
}

int32_t ReadAttributeKeywordSet(const pugi::xml_node& node, const char* name, std::span<const Keyword> table,
                                int32_t current)
{
    const pugi::xml_attribute attribute = node.attribute(name);
    return attribute ? ParseKeywordSet(attribute.value(), table) : current;
}

void ReadChildIntList(const pugi::xml_node& node, const char* name, std::vector<int32_t>& list, int32_t* single)
{
    const pugi::xml_node child = Xml::Child(node, name);
    if (!child) {
        return;
    }
    // Cleared before anything is checked, so inherited numbers are gone even if a piece throws
    // below. When single receives the value, the list stays empty.
    list.clear();
    const std::string_view text = child.child_value();
    if (text.find(';') == std::string_view::npos) {
        // The lenient read would take "7, 9, 11" as 7: a list written with the wrong
        // separator is refused rather than cut to its first value.
        ASSERT_RELEASE(text.find(',') == std::string_view::npos,
                       "Invalid integer '" << text << "' in " << node.path() << "/" << name);
        // An empty element also comes this way and yields one 0, not an empty list. A text of just
        // ";" gives an empty list, since both its pieces are dropped.
        const int32_t value = static_cast<int32_t>(ParseInt(child.child_value()));
        if (single) {
            *single = value;
        } else {
            list.push_back(value);
        }
        return;
    }
    size_t start = 0;
    // The bound includes text.size() so that a text ending in ';' finishes with one empty piece.
    // "4;;7" is cut into "4", "" and "7" and appends 4 and 7; start is then 5, past the size of 4.
    while (start <= text.size()) {
        size_t end = text.find(';', start);
        if (end == std::string_view::npos) {
            // npos has to be replaced: npos + 1 wraps to 0 and the loop would start over without
            // end.
            end = text.size();
        }
        const std::string_view piece = text.substr(start, end - start);
        if (!piece.empty()) {
            int32_t value = 0;
            ASSERT_RELEASE(ParseWholeInt(piece, value),
                           "Invalid integer '" << piece << "' in " << node.path() << "/" << name);
            list.push_back(value);
        }
        start = end + 1;
    }
}

void ReadNameList(const pugi::xml_node& node, std::vector<mapped_const_string_ref>& list, const char* containerName,
                  const char* itemName)
{
    const pugi::xml_node container = Xml::Child(node, containerName);
    if (!container) {
        return;
    }
    // By default the items are added to what the list already holds, and duplicates stay: {a} with
    // items b and a becomes {a, b, a}. With Inherit false and no items the list ends up empty.
    if (!ReadAttributeBool(container, "Inherit", true)) {
        list.clear();
    }
    // Lists are short: one allocation instead of a growth step per item.
    size_t items = 0;
    for ([[maybe_unused]] const pugi::xml_node item : container.children(itemName)) {
        ++items;
    }
    list.reserve(list.size() + items);
    for (const pugi::xml_node item : container.children(itemName)) {
        list.push_back(InternRecent(item.child_value()));
    }
}

} // namespace Xml

} // namespace zov
