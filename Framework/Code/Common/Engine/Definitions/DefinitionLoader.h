#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pugi {
class xml_node;
}

namespace zov {

class DefinitionTableBase;

// Loading of the registered definition tables from the bundle.
//
// Errors: a missing or unparsable file, an entry without its key, and an entry that
// breaks the template/abstract/override rules throw AssertReleaseError and end the
// load at that entry; what was read before stays in the tables. A template that names
// nothing and a repeated name are not errors (no template; the first one wins).

// Loads every registered table of the group, in registry order, then calls PostLoad
// on every concrete definition of those tables, table by table in registry order and
// in load order within a table. Each table of the group is emptied first, so a second
// load of a group replaces what the first one read (see DefinitionTableBase::Clear).
void LoadDefinitionGroup(int group);

// The table's file set: the base file, then the variants beside it, sorted by name
// (byte order): "<stem>.*.<ext>" and "<stem>_*.<ext>" of the same folder.
void LoadDefinitionFiles(DefinitionTableBase& table, const std::string& path);

// One file. A ".dat" extension (exactly, lower case) marks a scrambled file that is
// descrambled in memory before parsing.
void LoadDefinitionFile(DefinitionTableBase& table, const std::string& path);

// pugixml's parse flags for definition files: the defaults, and an element's leading text
// kept in the element itself instead of a text child (a node less per field). Read code
// takes texts through child_value() or text(), which see both forms, never first_child().
unsigned DefinitionParseOptions();

// Builds one definition per entry element of root (the children named by the table's
// entry tag, in document order); path names the file in messages.
void LoadDefinitionEntries(DefinitionTableBase& table, const pugi::xml_node& root, const std::string& path);

// Scrambles or descrambles (the step is its own inverse) the bytes of a definition file
// whose name without folders is fileName. Uses a generator of its own, seeded from the
// name, never the program-wide one. Tools/scramble_definitions.py does the same.
void ScrambleDefinitionBytes(uint8_t* bytes, uint64_t length, std::string_view fileName);

} // namespace zov
