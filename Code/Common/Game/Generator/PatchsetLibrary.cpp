/*
 * Loads patchset files on demand and sorts the usable patches of one group by the room template
 * they fill. A template lookup first makes sure the group is loaded, which reads each of its files
 * through the name cache and checks each patch against its template. The template lists hold plain
 * pointers into patchsets owned by the name cache, so the two must be dropped together. All state
 * sits in one function-local static shared by the methods.
 */
#include "PatchsetLibrary.h"

#include "FileHandler.h"
#include "Paths.h"
#include "RoomTemplate.h"

#include <unordered_map>
#include <unordered_set>
#include <iterator>

namespace zov {

namespace {

struct PatchsetLibraryCaches
{
    // Owns the patches that the lists in templates point to.
    std::unordered_map<std::string, std::shared_ptr<const Patchset>> patchsets;
    std::string group;
    std::unordered_map<mapped_const_string_ref, PatchsetLibrary::PatchList> templates;
    std::vector<std::shared_ptr<const Patchset::Layer>> loadedLayers;
};

// Built on the first call, so it is ready even for a caller running during static initialisation.
PatchsetLibraryCaches& PatchsetLibraryState()
{
    static PatchsetLibraryCaches caches;
    return caches;
}

// Cuts at the last dot only: "a/b/hall.v2.le" gives "hall.v2". A name without a slash or dot
// passes through unchanged.
std::string PatchsetLibraryStem(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = file.rfind('.');
    if (dot != std::string::npos) {
        file.resize(dot);
    }
    return file;
}

// Edges may touch: with a main layer at offset 0 and size 10, a layer at 7 of size 3 fits and one
// of size 4 does not. The 64-bit sums keep large offsets from overflowing.
bool PatchsetLibraryInside(const Patchset::Layer& layer, const Patchset::Layer& main)
{
    return layer.tileOffset.x >= main.tileOffset.x && layer.tileOffset.y >= main.tileOffset.y &&
           int64_t(layer.tileOffset.x) + layer.mapSize.x <= int64_t(main.tileOffset.x) + main.mapSize.x &&
           int64_t(layer.tileOffset.y) + layer.mapSize.y <= int64_t(main.tileOffset.y) + main.mapSize.y;
}

} // namespace

std::shared_ptr<const Patchset> PatchsetLibrary::GetPatchset(const std::string& name)
{
    auto& patchsets = PatchsetLibraryState().patchsets;
    const auto found = patchsets.find(name);
    if (found != patchsets.end()) {
        return found->second;
    }
    // Constructed before it is entered, so a file that fails to load leaves no entry and the next
    // request tries again.
    auto patchset = std::make_shared<const Patchset>("Patchsets/" + name + ".le");
    patchsets.emplace(name, patchset);
    return patchset;
}

void PatchsetLibrary::LoadGroup(const std::string& group)
{
    PatchsetLibraryCaches& caches = PatchsetLibraryState();
    if (caches.group == group && !caches.templates.empty()) {
        return;
    }
    // A caller that needs a patchset beyond a change of group must hold its own shared_ptr. The
    // group name is set afterwards because Clear empties it.
    Clear();
    caches.group = group;

    std::vector<std::string> files;
    FileHandler::FindFiles(JoinPath(std::string("Patchsets"), group), "*.le", files, true);
    for (const std::string& file : files) {
        const std::shared_ptr<const Patchset> patchset = GetPatchset(JoinPath(group, PatchsetLibraryStem(file)));
        for (const auto& entry : patchset->GetPatches()) {
            const Patchset::Patch& patch = entry.second;
            const RoomTemplate* roomTemplate = FindRoomTemplate(patch.room);
            // A patch that names an unknown room or does not fit its template is skipped without a
            // message.
            if (roomTemplate != nullptr && IsValidPatch(patch, *roomTemplate)) {
                // The address outlives the local patchset pointer because the name cache holds the
                // same object.
                caches.templates[patch.room].push_back(&patch);
            }
        }
    }
}

const PatchsetLibrary::PatchList* PatchsetLibrary::FindPatchesForTemplate(const std::string& group,
                                                                          mapped_const_string_ref templateName)
{
    LoadGroup(group);
    const auto& templates = PatchsetLibraryState().templates;
    const auto found = templates.find(templateName);
    // Points into the cache, so it goes stale at the next Clear or change of group.
    return found == templates.end() ? nullptr : &found->second;
}

const Patchset::Patch* PatchsetLibrary::FindPatch(const std::string& patchsetName, std::string_view patchName)
{
    return GetPatchset(patchsetName)->FindPatch(patchName);
}

const RoomTemplate* PatchsetLibrary::FindRoomTemplate(mapped_const_string_ref name)
{
    if (name.empty()) {
        return nullptr;
    }
    return RoomTemplate::GetTable().Find(name);
}

const Patchset::Layer* PatchsetLibrary::FindMainLayer(const Patchset::Patch& patch)
{
    const Patchset::Layer* main = nullptr;
    for (const auto& layer : patch.layers) {
        // The loop runs on after a match, so a later matching layer replaces an earlier one.
        if (layer->portalIds == 0 && layer->depth == 0.0f) {
            main = layer.get();
        }
    }
    return main;
}

bool PatchsetLibrary::IsValidPatch(const Patchset::Patch& patch, const RoomTemplate& roomTemplate)
{
    const Patchset::Layer* main = FindMainLayer(patch);
    if (main == nullptr) {
        return false;
    }
    std::unordered_set<uint64_t> portalIds;
    for (const auto& layer : patch.layers) {
        if (layer->portalIds == 0) {
            continue;
        }
        int32_t matches = 0;
        for (const RoomPortal& portal : roomTemplate.m_portals) {
            matches += portal.m_ids == layer->portalIds ? 1 : 0;
        }
        // Each portal layer must match exactly one template portal, and no two layers may share an
        // id. With the size check below this gives a one-to-one pairing: for portals 1 and 2,
        // layers 1 and 2 pass, 1 and 1 fail here, and 1 alone fails below.
        if (matches != 1 || !portalIds.insert(layer->portalIds).second) {
            return false;
        }
    }
    if (portalIds.size() != roomTemplate.m_portals.size()) {
        return false;
    }
    // A template size of 4 needs 13 tiles; the arithmetic is 64-bit so that a large size cannot
    // overflow.
    if (int64_t(main->mapSize.x) != 3 * int64_t(roomTemplate.m_size.x) + 1 ||
        int64_t(main->mapSize.y) != 3 * int64_t(roomTemplate.m_size.y) + 1) {
        return false;
    }
    for (const auto& layer : patch.layers) {
        // Layers without tiles may reach beyond the main layer.
        if (layer->tiles && !PatchsetLibraryInside(*layer, *main)) {
            return false;
        }
    }
    return true;
}

bool PatchsetLibrary::IsPatchsetCached(const std::string& name)
{
    return PatchsetLibraryState().patchsets.count(name) != 0;
}

void PatchsetLibrary::Clear()
{
    PatchsetLibraryCaches& caches = PatchsetLibraryState();
    caches.patchsets.clear();
    caches.templates.clear();
    caches.group.clear();
    caches.loadedLayers.clear();
}

// Adds to the layers already kept, without looking for duplicates, so LoadedLayerCount counts a
// layer passed twice as two.
void PatchsetLibrary::KeepLoadedLayers(std::vector<std::shared_ptr<const Patchset::Layer>> layers)
{
    auto& kept = PatchsetLibraryState().loadedLayers;
    kept.insert(kept.end(), std::make_move_iterator(layers.begin()), std::make_move_iterator(layers.end()));
}

size_t PatchsetLibrary::LoadedLayerCount()
{
    return PatchsetLibraryState().loadedLayers.size();
}

} // namespace zov
