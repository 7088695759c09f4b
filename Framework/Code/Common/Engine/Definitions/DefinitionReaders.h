#pragma once

#include "mapped_const_string_ref.h"
#include "Color3.h"
#include "Color4.h"
#include "fpRect.h"
#include "fpVector2.h"
#include "iRect.h"
#include "iVector2.h"
#include "RecentNames.h"
#include "TextParse.h"
#include "Xml.h"

#include <pugixml.hpp>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The readers that definition classes use in their Read, beyond the scalar readers of
// Xml.h. All of them read over a current value: an absent child or attribute (or a
// null node) leaves the value as it is, a present one decides alone. Nothing here fails
// on malformed numbers, flags or vectors (they read as 0 or false); only the integer
// lists and the required readers of Xml.h throw (AssertReleaseError).

namespace zov {

// One word of a keyword table and the value (or, in a keyword set, the bit) it stands for.
struct Keyword
{
    const char* word;
    int32_t value;
};

// A single keyword, compared exactly with each word of the table; anything else (also
// the empty text) gives fallback.
// True when the whole text is exactly an optionally signed decimal int32 ('+' or '-',
// digits, nothing else, in range); blanks and trailing text fail, unlike ParseInt.
bool ParseWholeInt(std::string_view text, int32_t& value);

int32_t ParseKeyword(std::string_view text, std::span<const Keyword> table, int32_t fallback = 0);
// A keyword set: the text is cut at every ';' or '|', each token trimmed of blanks and
// tabs; every token found in the table ORs its value in. Unknown tokens add nothing;
// the empty text gives 0.
int32_t ParseKeywordSet(std::string_view text, std::span<const Keyword> table);

// Three numbers, each but the first after one separator character and optional white
// space ("1;0.5;0", "1; 0.5; 0"), and then only white space. Unlike the lenient parsers
// this one can fail: too few numbers or anything else after the third leave colour
// unchanged and give false.
bool ParseColor3(std::string_view text, Color3& colour);

namespace Xml {

// Vectors, rectangles and colours: numbers separated by white space and at most one
// separator character each (";" in the data); missing trailing numbers read 0.
fpVector2 ReadAttributeVector2(const pugi::xml_node& node, const char* name, const fpVector2& fallback);
iVector2 ReadChildIntVector2(const pugi::xml_node& node, const char* name, const iVector2& fallback);
iVector2 ReadAttributeIntVector2(const pugi::xml_node& node, const char* name, const iVector2& fallback);
fpRect ReadChildRect(const pugi::xml_node& node, const char* name, const fpRect& fallback);
iRect ReadAttributeIntRect(const pugi::xml_node& node, const char* name, const iRect& fallback);
Color4 ReadChildColor4(const pugi::xml_node& node, const char* name, const Color4& fallback);
Color4 ReadAttributeColor4(const pugi::xml_node& node, const char* name, const Color4& fallback);
// ParseColor3 of the attribute; fallback when it is absent or does not parse.
Color3 ReadAttributeColor3(const pugi::xml_node& node, const char* name, const Color3& fallback);

// Texts, taken as they stand (no trimming). A child's text is the value of its first
// text or character-data child, "" when it has none.
std::string ReadChildString(const pugi::xml_node& node, const char* name, const std::string& fallback);
// Like ReadChildString, except that a child without any text also keeps the fallback.
std::string ReadChildTextString(const pugi::xml_node& node, const char* name, const std::string& fallback);
mapped_const_string_ref ReadChildName(const pugi::xml_node& node, const char* name,
                                      const mapped_const_string_ref& fallback);
mapped_const_string_ref ReadAttributeName(const pugi::xml_node& node, const char* name,
                                          const mapped_const_string_ref& fallback);
// Like ReadChildName, except that a child without any text also keeps the fallback.
mapped_const_string_ref ReadChildTextName(const pugi::xml_node& node, const char* name,
                                          const mapped_const_string_ref& fallback);

// Keywords read from a child's text or an attribute's value (see ParseKeyword and
// ParseKeywordSet); current is kept when the child or attribute is absent.
int32_t ReadChildKeyword(const pugi::xml_node& node, const char* name, std::span<const Keyword> table, int32_t current,
                         int32_t fallback = 0);
int32_t ReadAttributeKeyword(const pugi::xml_node& node, const char* name, std::span<const Keyword> table,
                             int32_t current, int32_t fallback = 0);
int32_t ReadChildKeywordSet(const pugi::xml_node& node, const char* name, std::span<const Keyword> table,
                            int32_t current);
int32_t ReadAttributeKeywordSet(const pugi::xml_node& node, const char* name, std::span<const Keyword> table,
                                int32_t current);

// A child holding one integer or a ";"-separated list. Absent: nothing changes. Present:
// the list is cleared; a text with ';' is split there (empty pieces dropped) and each
// piece, which must be exactly an optionally signed decimal int (no blanks), is appended;
// a text without ';' is read leniently (ParseInt) into *single when given, else appended.
// A malformed piece, or a text without ';' holding a ',', throws AssertReleaseError
// "Invalid integer '<piece>' in <path of node>/<name>".
void ReadChildIntList(const pugi::xml_node& node, const char* name, std::vector<int32_t>& list,
                      int32_t* single = nullptr);

// A container child with item children, e.g. <Actions Inherit="false"><Action>a</Action></Actions>.
// Absent container: nothing changes. Its Inherit attribute (default true) set to false
// empties the list first; then every item's text is interned and appended in order.
void ReadNameList(const pugi::xml_node& node, std::vector<mapped_const_string_ref>& list, const char* containerName,
                  const char* itemName);

// The same for a set (anything with insert, e.g. std::unordered_set or HashSetRH of
// names): a text already present is not added twice.
template <class Set>
void ReadNameSet(const pugi::xml_node& node, Set& set, const char* containerName, const char* itemName)
{
    const pugi::xml_node container = Child(node, containerName);
    if (!container) {
        return;
    }
    if (!ReadAttributeBool(container, "Inherit", true)) {
        set.clear();
    }
    for (const pugi::xml_node item : container.children(itemName)) {
        set.insert(InternRecent(item.child_value()));
    }
}

} // namespace Xml

} // namespace zov
