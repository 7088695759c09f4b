/*
 * Keys a hash map by cue name and sizes each shuffle bag by the cue's sample count; try_emplace
 * leaves an earlier entry untouched.
 */
#include "CueIndex.h"

#include "SoundCue.h"

namespace zov {

CueIndex::CueIndex(const std::vector<SoundCue>& cues)
{
    for (const SoundCue& cue : cues) {
        m_entries.try_emplace(cue.m_name.c_str(), Entry{&cue, ShuffleBag(static_cast<int32_t>(cue.m_samples.size()))});
    }
}

CueIndex::Entry* CueIndex::Find(const std::string& name)
{
    const auto found = m_entries.find(name);
    return found == m_entries.end() ? nullptr : &found->second;
}

} // namespace zov
