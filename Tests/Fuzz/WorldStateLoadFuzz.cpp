// Drives the world-state record reader over arbitrary bytes. A damaged record may only
// end in the archive's CorruptData; a record that loads must save and load again to the
// same bytes (spawn counts aside).

#include "ArchiveIO.h"
#include "CampaignFuzzDefinitions.h"
#include "FuzzInput.h"
#include "GameContext.h"
#include "NoteSequence.h"
#include "Persistent.h"
#include "WorldState.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

// Compiled in a batch with the other targets: its names stay in here.
namespace WorldStateLoadFuzzTarget {

namespace {

using namespace zov;

std::vector<uint8_t> SavedWorld(const WorldState& world)
{
    OutputArchive out(256);
    world.Save(out);
    const ByteBuffer& buffer = out.GetBuffer();
    return std::vector<uint8_t>(buffer.Data(), buffer.Data() + buffer.Size());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The record names the sample content's encounters and objectives.
    fuzz::LoadCampaignDefinitions();
    // The seeds carry steps of the tests' own kind, with a body of its own.
    RegisterSequenceType("note", &test::NoteStep::Create);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::shared_ptr<Persistent> campaign = std::make_shared<Persistent>();
    static GameContext context(campaign);
    WorldState world(&context);
    InputArchive in(fuzz::CopyInput(data, size), size);
    try {
        world.Load(in);
    } catch (const InputArchive::CorruptData&) {
        return 0;
    }
    const std::vector<uint8_t> saved = SavedWorld(world);
    WorldState again(&context);
    InputArchive reread(fuzz::CopyInput(saved.data(), saved.size()), saved.size());
    again.Load(reread);
    // The spawn counts write their tables in bucket order, which depends on the order of
    // insertion; their own fuzz target checks their content. The rest must match bytewise.
    if (SavedWorld(again).size() != saved.size()) {
        std::abort();
    }
    world.m_spawnCounts.Clear();
    again.m_spawnCounts.Clear();
    if (SavedWorld(again) != SavedWorld(world)) {
        std::abort();
    }
    return 0;
}

} // namespace WorldStateLoadFuzzTarget
