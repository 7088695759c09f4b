#pragma once

#include "DefinitionLoader.h"
#include "DefinitionTable.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

namespace zov::test {

// Loads entries into a table of type T that no group loads, so each test starts empty;
// runs PostLoad over what loaded, as the group load would. Header-only: the test links
// the definition library itself.
template <class T>
class LooseTable
{
public:
    LooseTable(const char* entryTag, const char* keyPath, const char* rootTag = "Root")
        : m_table(rootTag, entryTag, keyPath, "", 0)
    {
    }

    DefinitionTable<T>& Load(const char* xml)
    {
        EXPECT_TRUE(m_document.load_string(xml)) << xml;
        LoadDefinitionEntries(m_table, m_document.document_element(), "test.xml");
        for (size_t i = 0; i < m_table.GetCount(); ++i) {
            m_table.GetAt(i).PostLoad();
        }
        return m_table;
    }

    DefinitionTable<T>& Table() { return m_table; }

private:
    pugi::xml_document m_document;
    DefinitionTable<T> m_table;
};

} // namespace zov::test
