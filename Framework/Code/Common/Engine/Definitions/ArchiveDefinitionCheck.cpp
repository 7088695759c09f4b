#include "ArchiveDefinitionCheck.h"

#include <string>

namespace zov {

void ArchiveMissingDefinition(std::string_view name, std::string_view where)
{
    // The text the failed lookup would have asserted with, so the log reads the same.
    throw InputArchive::CorruptData("Missing definition '" + std::string(name) + "' in " + std::string(where));
}

} // namespace zov
