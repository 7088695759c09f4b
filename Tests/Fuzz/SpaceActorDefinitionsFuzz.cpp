// Space-actor definitions (Definitions/space_actors.xml) over arbitrary bytes: the
// entries are read into a scratch table (templates, abstract and override entries
// included), then a ship of each is made, saved and read back into another, which must
// come back the same. Data errors are AssertReleaseError; anything else is a bug.

#include "ArchiveIO.h"
#include "FuzzDefinitions.h"
#include "FuzzInput.h"
#include "InputArchive.h"
#include "OutputArchive.h"
#include "SpaceActor.h"
#include "SpaceActorDefinition.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

// Compiled in a batch with the other targets: its names stay in here.
namespace SpaceActorDefinitionsFuzzTarget {

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace zov;
    DefinitionTable<SpaceActorDefinition> table("SpaceActorDefinitions", "SpaceActor", "Name", "", 0);
    if (!fuzz::LoadDefinitionInput(table, data, size)) {
        return 0;
    }
    for (size_t i = 0; i < table.GetCount(); ++i) {
        const std::shared_ptr<SpaceActorDefinition> definition = table.FindShared(table.GetAt(i).GetName());
        SpaceActor ship(definition, static_cast<int32_t>(i) + 1, fpVector2(definition->m_maxSpeed, 0.0f));
        ship.m_facing = fpVector2(definition->m_acceleration, definition->m_deceleration);
        ship.m_angle = definition->m_rotationMax;
        OutputArchive out(64);
        ship.Save(out);
        SpaceActor again(definition, 0, fpVector2());
        InputArchive in(fuzz::CopyInput(out.GetBuffer().Data(), out.GetBuffer().Size()), out.GetBuffer().Size());
        again.Load(in);
        // Bitwise, so a NaN read from the definition compares as itself.
        const float saved[] = {ship.m_facing.x, ship.m_facing.y, ship.m_angle};
        const float read[] = {again.m_facing.x, again.m_facing.y, again.m_angle};
        if (again.GetId() != ship.GetId() || std::memcmp(saved, read, sizeof(saved)) != 0) {
            std::abort();
        }
    }
    return 0;
}

} // namespace SpaceActorDefinitionsFuzzTarget
