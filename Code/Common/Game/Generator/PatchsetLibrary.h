#pragma once

#include "Patchset.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zov {

class RoomTemplate;

// The level generator's cache in front of the patchset reader: loaded patchsets by name
// ("<group>/<file without .le>"), and for one patchset group at a time every valid patch
// filed under the room template it fills.
//
// Process-wide and unlocked: one level generation at a time, from one thread. The
// caches live until Clear (the in-game state clears them when it is torn down). Patch
// pointers handed out stay valid until the group or the patchset is dropped.
class PatchsetLibrary
{
public:
    using PatchList = std::vector<const Patchset::Patch*>;

    // The cached patchset, loaded from "Patchsets/<name>.le" on first use. A file the
    // reader cannot read throws the reader's AssertReleaseError.
    static std::shared_ptr<const Patchset> GetPatchset(const std::string& name);

    // Files every valid patch of the group's "*.le" files under its template. Only one
    // group is cached: asking for another drops both caches first. A group with no
    // valid patch is listed again on every request.
    static void LoadGroup(const std::string& group);

    // LoadGroup, then the group's patches for the template in the order they were
    // found; null when none is valid for it.
    static const PatchList* FindPatchesForTemplate(const std::string& group, mapped_const_string_ref templateName);

    // Null when the patchset has no patch of that name.
    static const Patchset::Patch* FindPatch(const std::string& patchsetName, std::string_view patchName);

    // The rooms table's entry; null when absent.
    static const RoomTemplate* FindRoomTemplate(mapped_const_string_ref name);

    // Whether the patch can fill the template: a main layer (the last with portal ids 0
    // and depth 0) of 3 * Size + 1 tiles on both axes, one layer per template portal
    // and none for anything else, and every tile layer inside the main layer.
    static bool IsValidPatch(const Patchset::Patch& patch, const RoomTemplate& roomTemplate);

    // The main layer as defined above; null when the patch has none.
    static const Patchset::Layer* FindMainLayer(const Patchset::Patch& patch);

    // Whether the patchset cache holds the name (for tests and tools).
    static bool IsPatchsetCached(const std::string& name);

    // Holds patch layers a loaded world read as shared, as the patchset cache holds the
    // layers of a generated one, so a loaded world saves them the same way. Dropped by Clear.
    static void KeepLoadedLayers(std::vector<std::shared_ptr<const Patchset::Layer>> layers);
    static size_t LoadedLayerCount();

    static void Clear();
};

} // namespace zov
