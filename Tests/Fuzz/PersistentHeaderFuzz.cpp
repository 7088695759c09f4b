// Drives the campaign header reader (what the save-slot list reads of each slot) over
// arbitrary bytes. Damaged records may only end in the archive's CorruptData; a header
// that loads must save and load again to a record of the same size.

#include "ArchiveIO.h"
#include "CampaignFuzzDefinitions.h"
#include "FuzzInput.h"
#include "PersistentHeader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// Compiled in a batch with the other targets: its names stay in here.
namespace PersistentHeaderFuzzTarget {

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace zov;
    fuzz::LoadCampaignDefinitions();
    PersistentHeader header;
    InputArchive in(fuzz::CopyInput(data, size), size);
    try {
        header.Load(in);
    } catch (const InputArchive::CorruptData&) {
        return 0;
    }
    OutputArchive out(256);
    header.Save(out);
    const uint64_t savedSize = out.GetBuffer().Size();
    InputArchive again(out.GetBuffer().MakeShared().GetShared(), savedSize);
    PersistentHeader reloaded;
    reloaded.Load(again);
    OutputArchive second(256);
    reloaded.Save(second);
    if (again.Remaining() != 0 || second.GetBuffer().Size() != savedSize ||
        reloaded.GetDifficultyName() != header.GetDifficultyName() ||
        reloaded.GetBundleNames() != header.GetBundleNames() ||
        reloaded.GetContentPackNames() != header.GetContentPackNames()) {
        std::abort();
    }
    return 0;
}

} // namespace PersistentHeaderFuzzTarget
