#pragma once

#include "ShuffleBag.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace zov {

struct SoundCue;

// A sound player's lookup from cue name to the cue and its shuffle bag. When
// two cues share a name, the first one in the list wins. The cues are not
// owned and must outlive the index (they belong to the sound bank, which never
// changes while a player exists). Main thread.
class CueIndex
{
public:
    struct Entry
    {
        const SoundCue* m_cue;
        ShuffleBag m_bag;
    };

    explicit CueIndex(const std::vector<SoundCue>& cues);

    // Null when no cue has the name. Valid while the index lives.
    Entry* Find(const std::string& name);

private:
    std::unordered_map<std::string, Entry> m_entries;
};

} // namespace zov
