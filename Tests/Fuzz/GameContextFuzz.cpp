// Drives the game-context record reader over arbitrary bytes. Damaged records may only
// end in the archive's CorruptData and leave the context as it was; a record that loads
// must save and load again to the same values.

#include "ArchiveIO.h"
#include "DefinitionLoader.h"
#include "FuzzInput.h"
#include "GameContext.h"
#include "Persistent.h"
#include "QuestDefinition.h"

#include <pugixml.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

// Compiled in a batch with the other targets: its names stay in here.
namespace GameContextFuzzTarget {

namespace {

using namespace zov;

bool SameContextRecord(const GameContext& a, const GameContext& b)
{
    const bool sameTrigger = (a.m_encounterTrigger == nullptr) == (b.m_encounterTrigger == nullptr) &&
                             (a.m_encounterTrigger == nullptr || *a.m_encounterTrigger == *b.m_encounterTrigger);
    // Bitwise, so a stored NaN compares equal to itself.
    return sameTrigger && a.GetState() == b.GetState() &&
           a.m_musicRequest.m_previousTrack == b.m_musicRequest.m_previousTrack &&
           a.m_musicRequest.m_currentTrack == b.m_musicRequest.m_currentTrack &&
           std::memcmp(&a.m_musicRequest.m_fadeDuration, &b.m_musicRequest.m_fadeDuration, 4) == 0 &&
           std::memcmp(&a.m_musicRequest.m_fadeElapsed, &b.m_musicRequest.m_fadeElapsed, 4) == 0 &&
           a.m_musicRequest.m_playbackMode == b.m_musicRequest.m_playbackMode &&
           a.m_musicRequest.m_fadePaused == b.m_musicRequest.m_fadePaused &&
           std::memcmp(&a.m_musicVolumeFactor, &b.m_musicVolumeFactor, 4) == 0 &&
           std::memcmp(&a.m_gameClock, &b.m_gameClock, 8) == 0;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // A campaign needs at least one quest.
    static pugi::xml_document quests;
    quests.load_string("<QuestDefinitions><Quest><Name>quest_fuzz</Name></Quest></QuestDefinitions>");
    LoadDefinitionEntries(QuestDefinition::GetTable(), quests.document_element(), "quests.xml");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::shared_ptr<Persistent> campaign = std::make_shared<Persistent>();
    GameContext context(campaign);
    context.m_musicOverride = "kept";
    InputArchive in(fuzz::CopyInput(data, size), size);
    try {
        context.Load(in);
    } catch (const InputArchive::CorruptData&) {
        if (context.m_musicOverride != "kept" || context.GetState() != GameState::Start ||
            context.m_encounterTrigger != nullptr) {
            std::abort(); // a failed load keeps what was there
        }
        return 0;
    }
    OutputArchive out(64);
    context.Save(out);
    const uint64_t savedSize = out.GetBuffer().Size();
    InputArchive again(out.GetBuffer().MakeShared().GetShared(), savedSize);
    GameContext reloaded(campaign);
    reloaded.Load(again);
    if (!SameContextRecord(context, reloaded) || again.Remaining() != 0) {
        std::abort();
    }
    return 0;
}

} // namespace GameContextFuzzTarget
