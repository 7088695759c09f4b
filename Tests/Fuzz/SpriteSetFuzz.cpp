// Reads arbitrary bytes as a spriteset.dat beside a fixed set of images, makes
// a sprite of every definition, plays it with uneven steps and asks every
// marker query. Refused sets are expected; anything the sanitizers see is a
// bug.

#include "FuzzInput.h"
#include "NullTextureBatch.h"
#include "PhysicalTexture.h"
#include "Random.h"
#include "SpriteManager.h"
#include "SpriteSet.h"
#include "TextureSet.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>

namespace {

std::unique_ptr<zov::TextureSet> FixedImages()
{
    static auto image = std::make_shared<zov::PhysicalTexture>();
    auto set = std::make_unique<zov::TextureSet>();
    static const char* const kNames[] = {"a", "b", "button", "bar"};
    for (const char* name : kNames) {
        set->Add(zov::const_string_range(name, std::char_traits<char>::length(name)),
                 zov::Texture(image, zov::fpRect{0, 0, 16, 8},
                              zov::const_string_range(name, std::char_traits<char>::length(name))));
    }
    return set;
}

void Exercise(zov::Sprite& sprite, uint32_t seed)
{
    static const float kSteps[] = {0.0f, 0.016f, 0.1f, 0.45f, 3.0f, -0.2f};
    zov::NullTextureBatch batch(2047);
    sprite.Rewind();
    sprite.SetTween(seed & 1, true);
    sprite.playOnce = (seed & 2) != 0;
    for (int i = 0; i < 6; ++i) {
        sprite.speed = (seed >> i) & 4 ? -1.0f : 1.0f;
        sprite.Update(kSteps[(seed + i) % 6]);
        sprite.Draw(batch);
    }
    sprite.UpdateAll(0.01f);
    sprite.AdvanceTimeline(0.05f);
    sprite.GetLocalBounds();
    sprite.GetWorldBounds();
    zov::Sprite::MarkerPoints points;
    zov::fpRect rect;
    zov::Color4 color;
    for (const auto& marker : sprite.GetMarkers()) {
        sprite.GetMarkerPoints(marker->name, points, true, true);
        sprite.GetMarkerRect(marker->name, rect);
        sprite.GetMarkerColor(marker->name, color, true, true);
    }
    for (uint8_t type = 0; type < 5; ++type) {
        std::multimap<std::string, zov::Sprite::MarkerPoints> all;
        sprite.CollectMarkers(type, all, true, true);
    }
    std::multimap<std::string, zov::Sprite::MarkerLine> lines;
    sprite.CollectMarkerLines(lines);
    sprite.GetType3MarkerPoints(points, true, false);
    sprite.FindMarkerPointsInNamedChild("bounds", "bounds", points);
    std::vector<zov::Sprite*> all;
    sprite.CollectDescendants(all);
    sprite.ShowFrame("loop");
    sprite.RandomizeFrame();
    sprite.Update(0.1f);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The engine makes the generator at start-up; RandomizeFrame draws from it.
    zov::CreateGlobalRandom(1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const zov::SharedByteArray bytes = zov::fuzz::CopyInput(data, size);
    auto set = zov::SpriteSet::Parse(bytes.get(), size, "fuzz/spriteset.dat", FixedImages());
    if (!set) {
        return 0;
    }
    auto manager = std::make_shared<zov::SpriteManager>();
    manager->Assign(set);
    uint32_t seed = static_cast<uint32_t>(size);
    for (const zov::SpriteDefinition& definition : set->GetDefinitions()) {
        // Trees of tens of thousands of sprites are legal but only slow the
        // search down; the set's own limit is tested by the unit tests.
        if (definition.descendantCount > 4096) {
            continue;
        }
        zov::SpritePtr sprite = manager->CreateSprite(definition.name);
        if (sprite) {
            Exercise(*sprite, seed++);
        }
    }
    return 0;
}
