#pragma once

#include "SoundCue.h"
#include "SoundGroup.h"
#include "mapped_const_string_ref.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace pugi {
class xml_node;
}

namespace zov {

// The program's sound groups and cues, read once at start-up from
// "Audio/sounds.xml" and the "Audio/sounds_*.xml" files, in that order, and
// never changed while a sound player exists.
//
// File form: under the document element, every child element of "Groups" is a
// group (child elements Name, MaxSimultaneousSounds, SoundsAreInterruptible,
// all required) and every child element of "AudioCues" a cue (attributes Name
// and Group required; SampleSelectionMethod "random" or "shuffle"; Volume and
// Pitch ranges; Dir; File). Each child element of a cue is a sample (File
// required; Volume and Pitch ranges, multiplied into the cue's); a cue without
// any is one sample, File or else its own name.
//
// Threading: loading happens on the main thread before the sound player is
// created; afterwards any thread may read.
class SoundBank
{
public:
    SoundBank() = delete;

    // Reads one bank file of the game data and appends its groups and cues.
    // False at the first fault (unreadable file, missing element or attribute,
    // unknown group, bad range or selection text, a group name already known);
    // whatever was appended before the fault stays, and a cue is appended only
    // whole. Nothing is reported.
    static bool LoadFile(const std::string& path);
    // The same over an already parsed document element.
    static bool Read(const pugi::xml_node& root);

    static const std::vector<SoundGroup>& GetGroups();
    static const std::vector<SoundCue>& GetCues();
    // The group's index; -1 when no group has the name.
    static int32_t FindGroup(mapped_const_string_ref name);

    // Forgets every group and cue. Only while no sound player exists (tests
    // and tools that load several banks in one run).
    static void Clear();

    // A range text: split at every "-" with empty pieces dropped; exactly two
    // pieces give (first, second), anything else reads the whole text as one
    // value v and gives (v, v). Each text read must be a whole number text
    // (as "0.8" or "-0.5"); otherwise std::invalid_argument is thrown. The
    // pair is returned as read, not ordered.
    static std::pair<float, float> ParseSoundRange(const std::string& text);
};

} // namespace zov
