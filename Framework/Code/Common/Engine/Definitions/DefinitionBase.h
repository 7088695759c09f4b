#pragma once

#include "mapped_const_string_ref.h"

namespace pugi {
class xml_node;
}

namespace zov {

// Base of every definition: one named record of game data, read from an entry element
// of a definition file into a global DefinitionTable.
//
// Contract of a derived class:
// - its default constructor sets every field to the default of the XML format;
// - it is copyable as a whole: the table starts an entry from its template by copy;
// - Read reads over the current values: every field takes its current value as the
//   default for an absent element or attribute, and list fields grow. This one rule
//   makes plain entries, templated entries and override entries work;
// - PostLoad runs once after every table of the load group has been read, and may
//   look up definitions of that group and of earlier groups.
// After PostLoad a definition is read-only and may be read from any thread.
class DefinitionBase
{
public:
    DefinitionBase() = default;
    DefinitionBase(const DefinitionBase&) = default;
    DefinitionBase& operator=(const DefinitionBase&) = default;
    virtual ~DefinitionBase();

    // Reads the entry element into the fields. Data errors throw (AssertReleaseError)
    // and end the loading of the file.
    virtual void Read(const pugi::xml_node& node) = 0;
    virtual void PostLoad();

    // The interned name, the key of the table; empty until the loader sets it.
    const mapped_const_string_ref& GetName() const { return m_name; }
    // Abstract definitions serve only as templates and are never found by name.
    bool IsAbstract() const { return m_abstract; }

    // Set by the loader before Read runs (so Read may use the name).
    void SetName(const mapped_const_string_ref& name) { m_name = name; }
    void SetAbstract(bool isAbstract) { m_abstract = isAbstract; }

private:
    mapped_const_string_ref m_name;
    bool m_abstract = false;
};

// The usual way to derive a definition class T. Each class T also declares
//     static DefinitionTable<T>& GetTable();
// and defines it in its source file with a function-local table, so the table comes
// into being, and registers for loading, when the registration code first asks for it
// (never through a static initialiser in a library, which the linker may drop).
template <class T>
class DefinitionBase_AutoDecl : public DefinitionBase
{
};

} // namespace zov
