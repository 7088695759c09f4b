#pragma once

#include "mapped_const_string_ref.h"

#include <string>
#include <vector>

namespace zov::test {

// Interned names as plain strings, so expectations can compare against literals.
inline std::string Text(const mapped_const_string_ref& name)
{
    return name.c_str();
}

inline std::vector<std::string> Texts(const std::vector<mapped_const_string_ref>& names)
{
    std::vector<std::string> texts;
    for (const mapped_const_string_ref& name : names) {
        texts.emplace_back(name.c_str());
    }
    return texts;
}

// A definition file's body inside its root element.
inline std::string Entries(const std::string& body)
{
    return "<Root>" + body + "</Root>";
}

} // namespace zov::test
