#pragma once

#include "ByteBuffer.h"
#include "HashMapRH.h"
#include "HashFunctionsRH.h"
#include "Texture.h"
#include "const_string_range.h"
#include "fpRect.h"
#include "mapped_const_string_ref.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zov {

class IWorkQueue;
class PhysicalTexture;
class TextureSet;
struct TextureDefinition;

// How the set-building operations name their regions. Without FullPath or
// RelativePath a region is named by its file name; FullPath wins over
// RelativePath. The extension is removed unless KeepExtension is set.
enum TextureSetNameFlags : uint32_t
{
    kTextureSetFullPath = 1,
    kTextureSetKeepExtension = 2,
    kTextureSetRelativePath = 4,
};

// The name without a trailing ".png" in any letter case; a view into name.
const_string_range StripTextureExtension(const_string_range name);

// One entry of the region cache: the weak pointer does not keep the image
// alive; an entry whose image is gone is stale until the next CollectUnused.
struct TextureRegion
{
    std::weak_ptr<PhysicalTexture> texture;
    fpRect rect;
};

// The texture manager: turns a texture name (a path of the bundle without
// ".png") into a Texture. The rules of Definitions/textures.xml decide for
// each name whether it is a PNG file of its own or a region of an atlas
// image; the atlas maps (Atlases/atlases.map and Atlases/atlases_*.map) say
// which atlas holds which name. Loads on demand, caches what it loaded and
// drops what nobody else holds any more.
//
// Invariants: the rules, the atlas maps and their texts are complete when the
// constructor returns and never change afterwards, so they are read without
// a lock. The two caches (images by interned name, regions by name) are
// guarded by one mutex that is held only for map operations: never while
// reading files, decoding or running callbacks. Region keys are views of
// text that outlives the entry: interned names or the atlas map texts.
//
// Threading: construction and destruction on the main thread while no other
// thread uses the handler; every other operation may run on any thread.
// Errors: a missing atlas map, atlas description or atlas list is the file
// layer's AssertReleaseError "File missing in bundle: <path>"; a faulty
// textures.xml fails the constructor (see LoadTextureDefinitions).
class TextureHandler
{
public:
    // Called with the Texture a background load got (empty when none).
    using LoadCallback = std::function<void(const Texture&)>;

    // Loads the texture rules and the atlas maps.
    TextureHandler();
    // Images still held by Textures elsewhere live on.
    ~TextureHandler();
    TextureHandler(const TextureHandler&) = delete;
    TextureHandler& operator=(const TextureHandler&) = delete;

    // The registered Texture of the name: an image under its own name or an
    // atlas region already loaded. Empty (null texture) when the name was
    // never registered or its image is gone. Never loads anything.
    Texture FindTexture(const_string_range name);

    // The Texture of the name, loading the image (or the whole atlas that
    // holds it) when needed. Empty when no rule matches the name, when its
    // rule is an atlas rule and no atlas map lists it, or when its atlas does
    // not describe it.
    Texture GetTexture(const_string_range name);

    // Returns at once: the worker queue gets the texture, then the callback
    // (when not empty) runs from completionQueue with it. With the main-thread
    // queue as completion queue the callback sees an uploaded texture. The
    // handler must outlive the queued jobs; completionQueue may be null only
    // when the callback is empty.
    void LoadTextureAsync(const_string_range name, LoadCallback callback, IWorkQueue* completionQueue);

    // Every PNG file below the folder (path without trailing '/', sub-folders
    // included), then every atlas-held name the maps list below it, named as
    // flags (TextureSetNameFlags) say. A later entry of the same region name
    // replaces an earlier one, so an atlas region beats a file of its name.
    std::unique_ptr<TextureSet> CreateTextureSetFromFolder(const_string_range folder, uint32_t flags);

    // The given names (kTextureSetFullPath and kTextureSetKeepExtension only).
    std::unique_ptr<TextureSet> CreateTextureSet(const std::vector<std::string>& names, uint32_t flags);

    // The images or atlases an atlas.lst names. A list whose first line is
    // "atlases:" names atlas images next to it (when two hold one region
    // name the first atlas's region stays); any other list names images next
    // to it, each region named by its joined path. Regions loaded into a set
    // are not entered in the region cache; the images themselves are.
    std::unique_ptr<TextureSet> LoadAtlasList(const_string_range path);

    // When only the handle and the cache hold its image, empties the handle
    // and drops the image (destroyed outside the lock); otherwise changes
    // nothing. The stale region entry stays until CollectUnused.
    void ReleaseTexture(Texture& handle);

    // Drops every cached image that only the cache holds, then every region
    // entry whose image is gone.
    void CollectUnused();

private:
    // Views of text compared byte for byte.
    struct RangeHash
    {
        uint64_t operator()(const_string_range key) const { return StringHashRH(key.data(), key.size()); }
    };
    struct RangeEqual
    {
        bool operator()(const_string_range a, const_string_range b) const
        {
            return std::string_view(a) == std::string_view(b);
        }
    };
    using RangeMap = HashMapRH<const_string_range, const_string_range, RangeHash, RangeEqual>;

    void LoadAtlasMaps();
    void ReadAtlasMap(const std::string& path);
    // Decodes outside the lock; a texture another thread registered first wins.
    Texture LoadTexture(const std::string& name, const TextureDefinition& rule);
    // Reads <atlasPath>.txt and loads <atlasPath>.png with the given rule.
    // With a set its regions go into the set, else into the region cache.
    // Returns the atlas image (empty when it failed to load): the region cache
    // holds it only weakly, so a caller that looks a region up afterwards must
    // hold it until then, or a concurrent CollectUnused may drop it.
    Texture LoadAtlas(const std::string& atlasPath, const TextureDefinition& rule, TextureSet* set);
    Texture FindCachedTexture(const_string_range strippedName);
    void LoadTextureJob(const std::string& name, const LoadCallback& callback, IWorkQueue* completionQueue);

    // Declared first so it is destroyed last: the maps and caches below view
    // into it. The whole text of every atlas map file.
    std::vector<SharedByteArray> m_atlasMapFiles;
    // Texture name -> atlas name.
    RangeMap m_atlasOfName;
    // Folder -> every atlas-held name below it, at any depth.
    std::unordered_map<std::string_view, std::vector<const_string_range>> m_namesInFolder;

    // Guarded by m_mutex.
    std::unordered_map<mapped_const_string_ref, std::shared_ptr<PhysicalTexture>> m_textures;
    std::unordered_map<std::string_view, TextureRegion> m_regions;
    std::mutex m_mutex;
};

} // namespace zov
