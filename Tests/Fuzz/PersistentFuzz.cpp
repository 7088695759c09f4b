// Drives the whole campaign reader (header, roster, quest state, locations, inventory,
// both deck sets, generator) over arbitrary bytes. Damaged records may only end in the
// reader's CorruptData; a campaign that loads
// must save and load again to a record of the same size.

#include "ArchiveIO.h"
#include "CampaignFuzzDefinitions.h"
#include "FuzzInput.h"
#include "Persistent.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>

// Compiled in a batch with the other targets: its names stay in here.
namespace PersistentFuzzTarget {

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace zov;
    fuzz::LoadCampaignDefinitions();
    Persistent campaign;
    InputArchive in(fuzz::CopyInput(data, size), size);
    try {
        campaign.Load(in);
    } catch (const InputArchive::CorruptData&) {
        return 0;
    }
    OutputArchive out(1024);
    campaign.Save(out);
    const uint64_t savedSize = out.GetBuffer().Size();
    InputArchive again(out.GetBuffer().MakeShared().GetShared(), savedSize);
    Persistent reloaded;
    reloaded.Load(again);
    OutputArchive second(1024);
    reloaded.Save(second);
    if (again.Remaining() != 0 || second.GetBuffer().Size() != savedSize ||
        reloaded.GetLocations() != campaign.GetLocations() || reloaded.GetMoney() != campaign.GetMoney() ||
        reloaded.GetUnlockedNodes() != campaign.GetUnlockedNodes()) {
        std::abort();
    }
    return 0;
}

} // namespace PersistentFuzzTarget
