#pragma once

#include "FuzzInput.h"
#include "PhysicalTexture.h"
#include "SpriteManager.h"
#include "SpriteSet.h"
#include "TextureSet.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace zov::fuzz {

// A few image names the seeds use, all one 16 x 8 region of an empty texture.
inline std::unique_ptr<TextureSet> FixedSpriteImages()
{
    static auto image = std::make_shared<PhysicalTexture>();
    auto set = std::make_unique<TextureSet>();
    static const char* const kNames[] = {"a", "b", "button", "bar"};
    for (const char* name : kNames) {
        const const_string_range text(name, std::char_traits<char>::length(name));
        set->Add(text, Texture(image, fpRect{0, 0, 16, 8}, text));
    }
    return set;
}

// Reads the bytes as a spriteset.dat beside those images and hands a sprite of
// every definition whose tree holds at most maxDescendants sprites, with a seed
// of its own, to exercise. Large trees are legal but only slow the search down.
template <typename Exercise>
void ForEachFuzzSprite(const uint8_t* data, size_t size, int32_t maxDescendants, Exercise&& exercise)
{
    const SharedByteArray bytes = CopyInput(data, size);
    auto set = SpriteSet::Parse(bytes.get(), size, "fuzz/spriteset.dat", FixedSpriteImages());
    if (!set) {
        return;
    }
    auto manager = std::make_shared<SpriteManager>();
    manager->Assign(set);
    uint32_t seed = static_cast<uint32_t>(size);
    for (const SpriteDefinition& definition : set->GetDefinitions()) {
        if (definition.descendantCount > maxDescendants) {
            continue;
        }
        if (SpritePtr sprite = manager->CreateSprite(definition.name)) {
            exercise(sprite, seed++);
        }
    }
}

} // namespace zov::fuzz
