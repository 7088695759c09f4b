// The sound-bank reader over arbitrary XML text held in memory, twice in a row
// (the second read meets the first one's groups), then a pick of every cue.
// Text that does not parse or read is an expected result; anything the
// sanitizers see is a bug.
#include "FuzzInput.h"
#include "CueIndex.h"
#include "SoundBank.h"
#include "SoundCue.h"
#include "Xml.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>

// Compiled in a batch with the other targets: its names stay in here.
namespace SoundBankFuzzTarget {

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    zov::SoundBank::Clear();
    zov::SharedByteArray bytes = zov::fuzz::CopyInput(data, size);
    bytes[size] = 0;
    zov::Xml::FileInputDocument document;
    try {
        zov::ParseXmlData(document, bytes, size);
    } catch (const std::runtime_error&) {
        return 0;
    }
    zov::SoundBank::Read(document.GetRoot());
    zov::SoundBank::Read(document.GetRoot());
    zov::CueIndex index(zov::SoundBank::GetCues());
    for (const zov::SoundCue& cue : zov::SoundBank::GetCues()) {
        zov::CueIndex::Entry* entry = index.Find(cue.m_name.c_str());
        if (entry == nullptr || entry->m_cue->m_samples.empty()) {
            __builtin_trap(); // every cue has a sample and is indexed
        }
        const zov::SoundSample& sample = entry->m_cue->PickSample(entry->m_bag);
        if (sample.m_volumeMin > sample.m_volumeMax || sample.m_pitchMin > sample.m_pitchMax) {
            __builtin_trap(); // ranges are kept in order
        }
        sample.RandomVolume();
        sample.RandomPitch();
    }
    for (const zov::SoundGroup& group : zov::SoundBank::GetGroups()) {
        if (group.m_maxSimultaneousSounds < 0) {
            __builtin_trap(); // negative counts are clamped
        }
    }
    return 0;
}

} // namespace SoundBankFuzzTarget
