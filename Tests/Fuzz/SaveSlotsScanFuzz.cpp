// Probes the three save slots over an in-memory user folder built from the input: the
// first byte says which of the six files (three ".dat", three ".backup") exist, the
// rest is split at "|" into their contents. With the top bit set each file's checksum
// is recomputed, so the probe reaches the campaign headers. Scan must never throw,
// and each slot must read as a file it was given, as broken, or as empty.

#include "CampaignFuzzDefinitions.h"
#include "Crc32.h"
#include "FakeSaveFileStore.h"
#include "SaveSlots.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

// Compiled in a batch with the other targets: its names stay in here.
namespace SaveSlotsScanFuzzTarget {

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace zov;
    fuzz::LoadCampaignDefinitions();
    if (size == 0) {
        return 0;
    }
    const uint8_t mask = data[0];
    auto store = std::make_shared<test::FakeSaveFileStore>();
    size_t pos = 1;
    for (int file = 0; file < 6; ++file) {
        size_t end = pos;
        while (end < size && data[end] != '|') {
            ++end;
        }
        if ((mask & (1u << file)) != 0) {
            std::vector<uint8_t> bytes(data + pos, data + end);
            if ((mask & 0x80) != 0 && bytes.size() >= 5) {
                const uint32_t checksum = Crc32(bytes.data() + 5, bytes.size() - 5);
                for (int i = 0; i < 4; ++i) {
                    bytes[1 + static_cast<size_t>(i)] = static_cast<uint8_t>(checksum >> (8 * i));
                }
            }
            const std::string name = SaveSlots::GetSlotFileName(file / 2) + (file % 2 == 1 ? ".backup" : "");
            store->files[name] = std::move(bytes);
        }
        pos = end < size ? end + 1 : size;
    }

    SaveSlots slots(store);
    slots.Scan();
    for (int32_t index = 0; index < SaveSlots::kSlotCount; ++index) {
        const SaveSlotInfo slot = slots.GetSlot(index);
        if (!slot.GetPath().empty() && (!slot.IsIntact() || store->files.count(slot.GetPath()) == 0)) {
            std::abort();
        }
        if (!slot.IsIntact() && slot.GetHeader().IsNewCampaign()) {
            std::abort();
        }
    }
    return 0;
}

} // namespace SaveSlotsScanFuzzTarget
