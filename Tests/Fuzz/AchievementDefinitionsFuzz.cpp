// Achievement and progress-counter definitions (Definitions/achievements.dat) over
// arbitrary bytes taken as the shipped, scrambled file: descrambled as the loader does,
// parsed, and both kinds read into scratch tables (templates, abstract and override
// entries included) with their post-load step. Data errors are AssertReleaseError;
// anything else is a bug.

#include "AchievementCounterDefinition.h"
#include "AchievementDefinition.h"
#include "DefinitionLoader.h"
#include "FuzzDefinitions.h"
#include "FuzzInput.h"
#include "Xml.h"

#include <cstddef>
#include <cstdint>

// Compiled in a batch with the other targets: its names stay in here.
namespace AchievementDefinitionsFuzzTarget {

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace zov;
    SharedByteArray bytes = fuzz::CopyInput(data, size);
    ScrambleDefinitionBytes(bytes.get(), size, "achievements.dat");
    Xml::FileInputDocument document;
    if (!fuzz::ParseDefinitionFile(document, bytes, size)) {
        return 0;
    }
    DefinitionTable<AchievementCounterDefinition> counters("AchievementDefinitions", "Counter", "Name", "", 0);
    fuzz::LoadDefinitionsLeniently(counters, document.GetRoot());
    DefinitionTable<AchievementDefinition> achievements("AchievementDefinitions", "Achievement", "Name", "", 0);
    fuzz::LoadDefinitionsLeniently(achievements, document.GetRoot());
    return 0;
}

} // namespace AchievementDefinitionsFuzzTarget
