/*
 * Fills one program-wide table of sound groups and cues from XML and answers lookups from it.
 * LoadFile parses a file and passes its root to Read, which takes all groups before the cues,
 * because a cue turns its group name into an index as it is read. The helpers report a fault by
 * returning false or by throwing, and both end as false for the caller. The name map holds
 * positions in the group vector, so the two have to change together.
 */
#include "SoundBank.h"

#include "FileHandler.h"
#include "HashMapRH.h"
#include "Paths.h"
#include "StringHelpers.h"
#include "TextParse.h"
#include "Xml.h"

#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <exception>
#include <stdexcept>

namespace zov {

namespace {

struct BankState
{
    std::vector<SoundGroup> groups;
    HashMapRH<mapped_const_string_ref, int32_t> groupIndex;
    std::vector<SoundCue> cues;
};

// Built at the first call, so it does not depend on the initialisation order of other static
// objects.
BankState& Bank()
{
    static BankState bank;
    return bank;
}

// The whole text as one float, or std::invalid_argument.
float ParseWholeFloat(const std::string& text)
{
    const char* begin = text.data();
    const char* end = begin + text.size();
    // std::from_chars accepts a leading minus but no plus, so the plus is skipped here.
    if (begin != end && *begin == '+') {
        ++begin;
    }
    float value = 0.0f;
    const auto [last, error] = std::from_chars(begin, end, value);
    // Requiring the parse to reach the end rejects trailing text: "0.8x" stops at the x and
    // throws.
    if (begin == end || error != std::errc() || last != end) {
        throw std::invalid_argument("Bad sound range: " + text);
    }
    return value;
}

std::pair<float, float> Ordered(std::pair<float, float> range)
{
    if (range.second < range.first) {
        std::swap(range.first, range.second);
    }
    return range;
}

// Comments and text between the tags are nodes too but do not count, so a cue holding only a
// comment is still read as a single-sample cue.
bool HasChildElement(const pugi::xml_node& node)
{
    for (const pugi::xml_node child : node.children()) {
        if (child.type() == pugi::node_element) {
            return true;
        }
    }
    return false;
}

std::string AttributeString(const pugi::xml_node& node, const char* name, const char* fallback)
{
    std::string value;
    Xml::ReadAttributeString(value, node, name, fallback);
    return value;
}

// Ordering happens here, after any multiplication, so the minimum never exceeds the maximum in a
// stored sample: a range written "1.2-0.8" is kept as 0.8 to 1.2.
SoundSample MakeSample(std::string path, std::pair<float, float> volume, std::pair<float, float> pitch)
{
    SoundSample sample;
    sample.m_path = std::move(path);
    volume = Ordered(volume);
    pitch = Ordered(pitch);
    sample.m_volumeMin = volume.first;
    sample.m_volumeMax = volume.second;
    sample.m_pitchMin = pitch.first;
    sample.m_pitchMax = pitch.second;
    return sample;
}

// False when the group's name is taken: the caller stops the file there.
bool ReadGroup(const pugi::xml_node& node)
{
    BankState& bank = Bank();
    SoundGroup group;
    group.m_name = InternString(Xml::RequireChild(node, "Name").child_value());
    const int64_t maximum = ParseInt(Xml::RequireChild(node, "MaxSimultaneousSounds").child_value());
    group.m_notInterruptible = !ParseBool(Xml::RequireChild(node, "SoundsAreInterruptible").child_value());
    // Checked before anything is stored, so a duplicate leaves the first group and its index
    // untouched.
    if (bank.groupIndex.find(group.m_name) != bank.groupIndex.end()) {
        return false;
    }
    // A negative count reserves nothing; the player caps the total.
    group.m_maxSimultaneousSounds = static_cast<int32_t>(std::clamp<int64_t>(maximum, 0, INT32_MAX));
    // The size before the push is the position the new group is about to take; swapping these two
    // lines would make the index one too high.
    bank.groupIndex[group.m_name] = static_cast<int32_t>(bank.groups.size());
    bank.groups.push_back(group);
    return true;
}

// False for an unknown group or selection method; throws for the other faults.
bool ReadCue(const pugi::xml_node& node)
{
    SoundCue cue;
    cue.m_name = InternString(Xml::RequireAttribute(node, "Name").value());
    // Only groups already in the bank are found, whether from this file or from one loaded
    // earlier.
    cue.m_group = SoundBank::FindGroup(InternString(Xml::RequireAttribute(node, "Group").value()));
    if (cue.m_group < 0) {
        return false;
    }
    const std::string method = AttributeString(node, "SampleSelectionMethod", "random");
    if (method == "random") {
        cue.m_selectionMethod = SoundCue::kSelectRandom;
    } else if (method == "shuffle") {
        cue.m_selectionMethod = SoundCue::kSelectShuffle;
    } else {
        return false;
    }
    // Both ranges stay in written order here; with child samples they act as factors, otherwise
    // they become the sample's own ranges.
    const std::pair<float, float> volume = SoundBank::ParseSoundRange(AttributeString(node, "Volume", "1.0"));
    const std::pair<float, float> pitch = SoundBank::ParseSoundRange(AttributeString(node, "Pitch", "1.0"));
    const std::string folder = AttributeString(node, "Dir", "");

    if (HasChildElement(node)) {
        for (const pugi::xml_node child : node.children()) {
            if (child.type() != pugi::node_element) {
                continue;
            }
            const std::string file = Xml::RequireAttribute(child, "File").value();
            const std::pair<float, float> v = SoundBank::ParseSoundRange(AttributeString(child, "Volume", "1.0"));
            const std::pair<float, float> p = SoundBank::ParseSoundRange(AttributeString(child, "Pitch", "1.0"));
            // First is multiplied by first and second by second: a cue volume of "0.5-0.8" with a
            // sample volume of "0.5-1.0" gives 0.25 to 0.8.
            cue.m_samples.push_back(MakeSample(JoinPath(folder, file),
                                               {v.first * volume.first, v.second * volume.second},
                                               {p.first * pitch.first, p.second * pitch.second}));
        }
    } else {
        // Without a File attribute the cue's name serves as the file name, still under the cue's
        // folder.
        const std::string file = AttributeString(node, "File", cue.m_name.c_str());
        cue.m_samples.push_back(MakeSample(JoinPath(folder, file), volume, pitch));
    }
    for (SoundSample& sample : cue.m_samples) {
        sample.m_group = cue.m_group;
    }
    // Stored last, so a fault in any sample drops the whole cue and not just that sample.
    Bank().cues.push_back(std::move(cue));
    return true;
}

} // namespace

// The catch covers a document that cannot be opened or parsed; Read handles its own exceptions.
bool SoundBank::LoadFile(const std::string& path)
{
    try {
        Xml::FileInputDocument document(path, FileHandler::Bundle);
        return Read(document.GetRoot());
    } catch (const std::exception&) {
        return false;
    }
}

bool SoundBank::Read(const pugi::xml_node& root)
{
    try {
        // An absent "Groups" or "AudioCues" element yields a null node without children in
        // pugixml, so that section is simply empty and not a fault.
        for (const pugi::xml_node group : root.child("Groups").children()) {
            if (group.type() == pugi::node_element && !ReadGroup(group)) {
                return false;
            }
        }
        for (const pugi::xml_node cue : root.child("AudioCues").children()) {
            if (cue.type() == pugi::node_element && !ReadCue(cue)) {
                return false;
            }
        }
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

const std::vector<SoundGroup>& SoundBank::GetGroups()
{
    return Bank().groups;
}

const std::vector<SoundCue>& SoundBank::GetCues()
{
    return Bank().cues;
}

int32_t SoundBank::FindGroup(mapped_const_string_ref name)
{
    int32_t index = -1;
    return Bank().groupIndex.TryGet(name, index) ? index : -1;
}

// Indices and references taken from the bank earlier are invalid after this.
void SoundBank::Clear()
{
    BankState& bank = Bank();
    bank.groups.clear();
    bank.groupIndex.clear();
    bank.cues.clear();
}

// "0.8-1.2" splits into two pieces and gives (0.8, 1.2). "-0.5" leaves the single piece "0.5", so
// the whole text is parsed instead, which keeps the sign and gives (-0.5, -0.5).
std::pair<float, float> SoundBank::ParseSoundRange(const std::string& text)
{
    std::vector<std::string> pieces;
    SplitString(text, "-", pieces);
    if (pieces.size() == 2) {
        return {ParseWholeFloat(pieces[0]), ParseWholeFloat(pieces[1])};
    }
    const float value = ParseWholeFloat(text);
    return {value, value};
}

} // namespace zov
