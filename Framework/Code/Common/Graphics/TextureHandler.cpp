/*
 * Resolves texture names to whole images or atlas regions and caches both under one mutex.
 * Construction loads the rules and the atlas maps, which later calls only read. A request strips
 * the ".png" ending, tries the region cache, and on a miss lets the matching rule decide between
 * loading a single image and loading the atlas that lists the name. The image cache owns its
 * images while the region cache refers to them weakly, so dropping an image makes its regions
 * expire. Folder sets, name sets and background jobs go through that request; atlas lists call the
 * loaders directly.
 */
#include "TextureHandler.h"

#include "Assert.h"
#include "AtlasReader.h"
#include "FileHandler.h"
#include "IWorkQueue.h"
#include "Paths.h"
#include "PhysicalTexture.h"
#include "TextureDefinition.h"
#include "TextureLoading.h"
#include "TextureSet.h"
#include "WorkQueues.h"

#include <algorithm>
#include <utility>

namespace zov {

namespace {

constexpr const char* kAtlasFolder = "Atlases/";
constexpr const char* kAtlasMapFile = "atlases.map";
constexpr const char* kAtlasMapSiblings = "atlases_*.map";
constexpr size_t kInitialFolderBuckets = 256;
// Engine-wide load scales; fixed at 1 on this platform.
constexpr float kTextureScale = 1.0f;
constexpr float kAtlasScaleFactor = 1.0f;

std::string_view View(const_string_range text)
{
    return {text.data(), text.size()};
}

// The region name a set-building operation gives a path.
std::string RegionName(const std::string& path, const_string_range folder, uint32_t flags)
{
    std::string name;
    // The full path wins when both path flags are set; with neither, only the file name is kept.
    if ((flags & kTextureSetFullPath) != 0) {
        name = path;
    } else if ((flags & kTextureSetRelativePath) != 0) {
        // For folder "A/B" the first 4 characters of "A/B/c.png" go, leaving "c.png". The minimum
        // keeps substr from throwing when the path is shorter than that.
        name = path.substr(std::min<size_t>(path.size(), folder.size() + 1));
    } else {
        name = std::string(View(GetFileName(path)));
    }
    if ((flags & kTextureSetKeepExtension) == 0) {
        StripExtension(name);
    }
    return name;
}

} // namespace

const_string_range StripTextureExtension(const_string_range name)
{
    static constexpr char kExtension[] = ".png";
    constexpr uint64_t length = sizeof(kExtension) - 1;
    // Without this check the unsigned subtraction below would wrap around for a short name.
    if (name.size() < length) {
        return name;
    }
    for (uint64_t i = 0; i < length; ++i) {
        const char c = name[name.size() - length + i];
        const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        if (lower != kExtension[i]) {
            return name;
        }
    }
    return name.substr(0, name.size() - length);
}

TextureHandler::TextureHandler()
{
    LoadTextureDefinitions();
    LoadAtlasMaps();
}

// Members go in reverse order: the caches and maps, which view into the map
// texts, before the texts.
TextureHandler::~TextureHandler() = default;

void TextureHandler::LoadAtlasMaps()
{
    const std::string mainMap = std::string(kAtlasFolder) + kAtlasMapFile;
    // The main map comes first, so a sibling map read after it can replace the atlas of a name
    // that both list.
    std::vector<std::string> files{mainMap};
    FileHandler::FindFiles(kAtlasFolder, kAtlasMapSiblings, files, true, FileHandler::Bundle);
    m_namesInFolder.reserve(kInitialFolderBuckets);
    for (const std::string& file : files) {
        ReadAtlasMap(file);
    }
}

void TextureHandler::ReadAtlasMap(const std::string& path)
{
    SharedByteArray bytes;
    const uint32_t size = FileHandler::ReadFile(path, bytes, FileHandler::Bundle, true);
    const const_string_range text(reinterpret_cast<const char*>(bytes.get()), size);
    // The buffer is kept because the parsed entries, and the map keys made from them, view its
    // text and would dangle without it.
    m_atlasMapFiles.push_back(std::move(bytes));

    std::vector<AtlasMapEntry> entries;
    ParseAtlasMap(text, entries);
    m_atlasOfName.reserve(m_atlasOfName.size() + entries.size());
    for (const AtlasMapEntry& entry : entries) {
        // A name listed again keeps its first key text and takes the later atlas.
        const auto found = m_atlasOfName.find(entry.name);
        if (found != m_atlasOfName.end()) {
            found->second = entry.atlas;
        } else {
            m_atlasOfName.insert({entry.name, entry.atlas});
        }

        // Listed under every folder above it: "A/B/c" under "A/B" and "A".
        const_string_range rest = entry.name;
        for (uint64_t slash = rest.rfind('/'); slash != const_string_range::npos; slash = rest.rfind('/')) {
            rest = rest.substr(0, slash);
            m_namesInFolder[View(rest)].push_back(entry.name);
            // A leading slash leaves an empty rest, which is filed under the empty folder name and
            // ends the walk.
            if (slash == 0) {
                break;
            }
        }
    }
}

Texture TextureHandler::FindTexture(const_string_range name)
{
    return FindCachedTexture(StripTextureExtension(name));
}

// Takes the mutex itself, so it must not be called with the lock held. The name in the result
// views the cache key, not the caller's text.
Texture TextureHandler::FindCachedTexture(const_string_range strippedName)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_regions.find(View(strippedName));
    if (found == m_regions.end()) {
        return Texture();
    }
    // An expired region still yields its rectangle and name but a null image, so callers have to
    // test the image to tell a hit from a miss.
    return Texture(found->second.texture.lock(), found->second.rect,
                   const_string_range(found->first.data(), found->first.size()));
}

Texture TextureHandler::GetTexture(const_string_range name)
{
    const const_string_range stripped = StripTextureExtension(name);
    Texture cached = FindCachedTexture(stripped);
    if (cached.texture != nullptr) {
        return cached;
    }

    const TextureDefinition* rule = FindTextureDefinition(stripped);
    // A name that no rule matches is not loaded at all, even if an image of that name exists.
    if (rule == nullptr) {
        return Texture();
    }
    if (!rule->atlas) {
        return LoadTexture(std::string(View(stripped)), *rule);
    }

    // The maps are fixed after construction: no lock.
    const auto atlas = m_atlasOfName.find(stripped);
    if (atlas == m_atlasOfName.end()) {
        return Texture();
    }
    // Held until the lookup below, which would otherwise race a CollectUnused.
    const Texture atlasImage = LoadAtlas(kAtlasFolder + std::string(View(atlas->second)), *rule, nullptr);
    // LoadAtlas was given no set, so it stored the regions in the cache. If the atlas failed to
    // load or does not contain this name, the result has no image.
    return FindCachedTexture(stripped);
}

Texture TextureHandler::LoadTexture(const std::string& name, const TextureDefinition& rule)
{
    // Loading runs without the lock, so other threads can use the cache meanwhile; the price is
    // that two of them may load the same image at once.
    std::shared_ptr<PhysicalTexture> image =
        LoadPhysicalTexture(name, WithDefaultTextureSampling(rule.sampling), rule.flags, kTextureScale);
    if (image == nullptr) {
        return Texture();
    }
    // The region cache stores only a view of its key, so the key is made from interned text
    // instead of the caller's string.
    const mapped_const_string_ref key = InternString(image->GetName());
    const fpRect rect(0.0f, 0.0f, image->GetSize().x, image->GetSize().y);
    // Another thread may have finished the same image first: then its image
    // is used and ours is let go after the lock.
    std::shared_ptr<PhysicalTexture> dropped;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto [entry, added] = m_textures.try_emplace(key, image);
        if (added) {
            m_regions[std::string_view(key.c_str())] = TextureRegion{image, rect};
        } else {
            dropped = std::exchange(image, entry->second);
        }
    }
    // The size is read again because image may now be the one that another thread cached.
    return Texture(image, fpRect(0.0f, 0.0f, image->GetSize().x, image->GetSize().y),
                   const_string_range(key.c_str(), key.length()));
}

// With a set, the regions go only into that set and the shared cache gains just the atlas image.
// With null, the regions go into the shared cache. The lock must not be held on entry, since
// LoadTexture takes it.
Texture TextureHandler::LoadAtlas(const std::string& atlasPath, const TextureDefinition& rule, TextureSet* set)
{
    std::vector<std::string> lines;
    FileHandler::ReadLines(atlasPath + ".txt", lines, FileHandler::Bundle, true);
    const float scale = kAtlasScaleFactor * rule.atlasScale;
    const Texture atlas = LoadTexture(atlasPath, rule);
    if (atlas.texture == nullptr) {
        return atlas;
    }

    for (const std::string& line : lines) {
        const_string_range name;
        fpRect pixels;
        if (line.empty() || !ParseAtlasRegion(line, name, pixels)) {
            continue;
        }
        // With a scale of 0.5, a region at 64, 32 sized 16 by 16 becomes 32, 16 sized 8 by 8.
        const fpRect rect(pixels.x * scale, pixels.y * scale, pixels.w * scale, pixels.h * scale);
        if (set != nullptr) {
            set->Add(name, Texture(atlas.texture, rect, atlas.name));
            continue;
        }
        // Region keys must outlive the entry: the name's text in the maps.
        // A region that no map lists is left out, so that it cannot replace
        // the atlas image's own entry; GetTexture could never reach it.
        const auto listed = m_atlasOfName.find(name);
        if (listed == m_atlasOfName.end()) {
            continue;
        }
        // Locked once per region, so another thread may find some regions of an atlas before the
        // rest. If it misses one, it runs the atlas load itself and LoadTexture gives it the image
        // already cached.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_regions[View(listed->first)] = TextureRegion{atlas.texture, rect};
    }
    return atlas;
}

std::unique_ptr<TextureSet> TextureHandler::LoadAtlasList(const_string_range path)
{
    const const_string_range folder = GetDirectory(path);
    std::vector<std::string> lines;
    FileHandler::ReadLines(View(path), lines, FileHandler::Bundle, true);

    auto set = std::make_unique<TextureSet>();
    // Lets listed images load without a matching rule, where GetTexture would return an empty
    // result.
    const TextureDefinition fallback;
    // This first line selects the format: the lines after it name atlases, whose regions are added
    // one by one. Without it, every non-empty line, the first included, names a single image.
    if (!lines.empty() && lines.front() == "atlases:") {
        for (size_t i = 1; i < lines.size(); ++i) {
            if (lines[i].empty()) {
                continue;
            }
            // The extension comes off because LoadAtlas appends ".txt" for the region list and
            // uses the bare path for the image.
            const std::string atlasPath = JoinPath(folder, RemoveExtension(lines[i]));
            const TextureDefinition* rule = FindTextureDefinition(atlasPath);
            TextureSet scratch;
            LoadAtlas(atlasPath, rule != nullptr ? *rule : fallback, &scratch);
            set->Merge(scratch);
        }
        return set;
    }
    for (const std::string& line : lines) {
        if (line.empty()) {
            continue;
        }
        const std::string imagePath = JoinPath(folder, line);
        const TextureDefinition* rule = FindTextureDefinition(imagePath);
        set->Add(imagePath, LoadTexture(imagePath, rule != nullptr ? *rule : fallback));
    }
    return set;
}

std::unique_ptr<TextureSet> TextureHandler::CreateTextureSetFromFolder(const_string_range folder, uint32_t flags)
{
    std::vector<std::string> entries;
    FileHandler::FindFiles(View(folder), "*.png", entries, false, FileHandler::Bundle);
    // The maps file names under folders without a trailing slash, so "A/B" finds its atlas regions
    // and "A/B/" does not. Names from deeper folders are included, as each is listed under all its
    // parents.
    const auto listed = m_namesInFolder.find(View(folder));
    if (listed != m_namesInFolder.end()) {
        for (const const_string_range name : listed->second) {
            entries.emplace_back(View(name));
        }
    }

    auto set = std::make_unique<TextureSet>();
    for (const std::string& entry : entries) {
        set->Add(RegionName(entry, folder, flags), GetTexture(entry));
    }
    return set;
}

std::unique_ptr<TextureSet> TextureHandler::CreateTextureSet(const std::vector<std::string>& names, uint32_t flags)
{
    // The relative-path flag is masked out because there is no folder here: an empty folder has
    // size 0, and RegionName would cut 0 + 1 characters, the first letter of each name.
    flags &= kTextureSetFullPath | kTextureSetKeepExtension;
    auto set = std::make_unique<TextureSet>();
    for (const std::string& name : names) {
        set->Add(RegionName(name, const_string_range(), flags), GetTexture(name));
    }
    return set;
}

void TextureHandler::LoadTextureAsync(const_string_range name, LoadCallback callback, IWorkQueue* completionQueue)
{
    ThreadedWorkQueue* worker = GetThreadedWorkQueue();
    if (!ASSERT_PROGRAMMER(worker != nullptr, "LoadTextureAsync without a worker queue: " << name) ||
        !ASSERT_PROGRAMMER(!callback || completionQueue != nullptr,
                           "LoadTextureAsync without a completion queue: " << name)) {
        return;
    }
    // The name is copied because the job may run after the caller's text is gone. The handler and
    // the completion queue are captured as plain pointers, so both must outlive the job.
    worker->Push([this, copy = std::string(View(name)), callback = std::move(callback), completionQueue] {
        LoadTextureJob(copy, callback, completionQueue);
    });
}

void TextureHandler::LoadTextureJob(const std::string& name, const LoadCallback& callback, IWorkQueue* completionQueue)
{
    const Texture texture = GetTexture(name);
    // Without a callback the job only fills the cache, and the completion queue, which may then be
    // null, is not touched.
    if (callback) {
        // The captured texture holds a reference, so CollectUnused cannot drop the image before
        // the callback has run.
        completionQueue->Push([callback, texture] { callback(texture); });
    }
}

void TextureHandler::ReleaseTexture(Texture& handle)
{
    // A count of 2 means the cache and this handle. With a second handle it is 3, and the call
    // returns leaving the handle as it was.
    if (handle.texture == nullptr || handle.texture.use_count() != 2) {
        return;
    }
    const mapped_const_string_ref key = InternString(handle.texture->GetName());
    std::shared_ptr<PhysicalTexture> taken;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto entry = m_textures.find(key);
        // The pointers are compared because the cache may hold a different image under the same
        // name.
        const bool cachedHere = entry != m_textures.end() && entry->second == handle.texture;
        // The handle lets go before the count is read again, so a count of 1 now means that only
        // the cache is left. A handle given out since the first check keeps the image cached.
        handle = Texture();
        if (cachedHere && entry->second.use_count() == 1) {
            taken = std::move(entry->second);
            // The image's regions stay in the cache as expired entries, which lookups treat as
            // misses, until CollectUnused removes them or a reload overwrites them.
            m_textures.erase(entry);
        }
    }
    // taken goes here, outside the lock.
}

void TextureHandler::CollectUnused()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A count of 1 is the cache's own reference; the weak ones in the regions do not count.
    // Holding the lock keeps FindCachedTexture from handing out a new reference during the sweep.
    std::erase_if(m_textures, [](const auto& entry) { return entry.second.use_count() == 1; });
    // This has to come second, since regions expire only once their images have been erased above.
    std::erase_if(m_regions, [](const auto& entry) { return entry.second.texture.expired(); });
}

} // namespace zov
