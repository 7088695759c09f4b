/*
 * Keeps textures by name in one hash map, where Add lets the newest entry win and Merge the
 * oldest, so the order of calls decides which texture a repeated name gets.
 */
#include "TextureSet.h"

namespace zov {

TextureSet::TextureSet() = default;
TextureSet::TextureSet(const TextureSet& other) = default;
TextureSet& TextureSet::operator=(const TextureSet& other) = default;
TextureSet::~TextureSet() = default;

void TextureSet::Add(const_string_range name, const Texture& texture)
{
    // The transparent hash lets the view be looked up directly; a string is built just for a new
    // name.
    const std::string_view key(name);
    const auto found = m_textures.find(key);
    if (found != m_textures.end()) {
        found->second = texture;
    } else {
        m_textures.emplace(std::string(key), texture);
    }
}

void TextureSet::Merge(const TextureSet& other)
{
    for (const auto& [name, texture] : other.m_textures) {
        m_textures.try_emplace(name, texture);
    }
}

bool TextureSet::FindTexture(const_string_range name, Texture& out) const
{
    const auto found = m_textures.find(std::string_view(name));
    if (found == m_textures.end()) {
        return false;
    }
    out = found->second;
    return true;
}

} // namespace zov
