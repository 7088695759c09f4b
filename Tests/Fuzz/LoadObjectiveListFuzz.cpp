// Drives the objective-list reader over arbitrary bytes, against a small
// objective table. Damaged lists may only end in the archive's CorruptData; a
// list that loads must save and load again to the same list.

#include "ArchiveIO.h"
#include "DefinitionLoader.h"
#include "FuzzInput.h"
#include "MissionObjectiveDefinition.h"
#include "ObjectiveList.h"

#include <pugixml.hpp>

#include <cstring>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

// Compiled in a batch with the other targets: its names stay in here.
namespace LoadObjectiveListFuzzTarget {

namespace {

using namespace zov;

void LoadObjectiveTableOnce()
{
    static const bool loaded = [] {
        pugi::xml_document document;
        document.load_string("<Objectives><Objective><Name>kill_any</Name><Type>kill_any</Type></Objective>"
                             "<Objective><Name>evacuate</Name><Type>evacuate</Type></Objective></Objectives>");
        LoadDefinitionEntries(MissionObjectiveDefinition::GetTable(), document.document_element(), "fuzz.xml");
        return true;
    }();
    (void)loaded;
}

// Positions may be NaN, which never compares equal: compare their bits.
bool SameList(const ObjectiveList& lhs, const ObjectiveList& rhs)
{
    if (lhs.size() != rhs.size()) {
        return false;
    }
    for (size_t i = 0; i < lhs.size(); ++i) {
        ObjectiveState left = lhs[i];
        ObjectiveState right = rhs[i];
        if (std::memcmp(&left.m_position, &right.m_position, sizeof(left.m_position)) != 0) {
            return false;
        }
        left.m_position = right.m_position = {};
        if (!(left == right)) {
            return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    LoadObjectiveTableOnce();
    ObjectiveList list;
    InputArchive in(fuzz::CopyInput(data, size), size);
    try {
        LoadObjectiveList(list, in);
    } catch (const InputArchive::CorruptData&) {
        return 0;
    }
    OutputArchive out(256);
    SaveObjectiveList(list, out);
    const uint64_t savedSize = out.GetBuffer().Size();
    InputArchive again(out.GetBuffer().MakeShared().GetShared(), savedSize);
    ObjectiveList reloaded;
    LoadObjectiveList(reloaded, again);
    if (!SameList(reloaded, list) || again.Remaining() != 0) {
        std::abort();
    }
    return 0;
}

} // namespace LoadObjectiveListFuzzTarget
