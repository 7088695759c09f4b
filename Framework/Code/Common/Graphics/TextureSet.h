#pragma once

#include "Texture.h"
#include "const_string_range.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace zov {

// A local namespace of texture regions (one sprite set's, one particle
// manager's...): region name -> Texture. Names are exact, case-sensitive
// text. Every entry holds a shared reference to its image, so a set keeps
// all its images alive; several entries may share one image.
//
// Made only by the texture manager and owned by whoever asked for it. No
// lock: filled on the thread that makes it, handed over, then only read, so
// concurrent readers are safe.
class TextureSet
{
public:
    struct NameHash
    {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>()(name); }
    };
    using Map = std::unordered_map<std::string, Texture, NameHash, std::equal_to<>>;

    TextureSet();
    TextureSet(const TextureSet& other);
    TextureSet& operator=(const TextureSet& other);
    ~TextureSet();

    // The entry for name becomes texture, replacing an earlier one.
    void Add(const_string_range name, const Texture& texture);
    // Adds every entry of other whose name is not present yet.
    void Merge(const TextureSet& other);
    // Copies the entry into out and returns true; false, out untouched, when
    // the name is absent.
    bool FindTexture(const_string_range name, Texture& out) const;

    std::size_t GetCount() const { return m_textures.size(); }
    // Every entry, in no particular order.
    const Map& GetTextures() const { return m_textures; }

private:
    Map m_textures;
};

} // namespace zov
