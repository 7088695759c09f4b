#pragma once

#include "DefinitionLoader.h"
#include "DefinitionTableBase.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <forward_list>
#include <string>

namespace zov::test {

// Loads the entries of an XML text into a shared table, as the file at path would. The
// parsed documents live for the whole program: definitions may keep nodes of them.
// Header-only: the test links the definition library itself.
inline void LoadDefinitionText(DefinitionTableBase& table, const std::string& path, const char* xml)
{
    static std::forward_list<pugi::xml_document> documents;
    pugi::xml_document& document = documents.emplace_front();
    EXPECT_TRUE(document.load_string(xml)) << path;
    LoadDefinitionEntries(table, document.document_element(), path);
}

} // namespace zov::test
