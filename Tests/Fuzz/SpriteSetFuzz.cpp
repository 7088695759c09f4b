// Reads arbitrary bytes as a spriteset.dat beside a fixed set of images, makes
// a sprite of every definition, plays it with uneven steps and asks every
// marker query. Refused sets are expected; anything the sanitizers see is a
// bug.

#include "FuzzSpriteSets.h"
#include "NullTextureBatch.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>

// Compiled in a batch with the other targets: its names stay in here.
namespace SpriteSetFuzzTarget {

namespace {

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

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The set's own sprite limit is tested by the unit tests.
    zov::fuzz::ForEachFuzzSprite(data, size, 4096,
                                 [](const zov::SpritePtr& sprite, uint32_t seed) { Exercise(*sprite, seed); });
    return 0;
}

} // namespace SpriteSetFuzzTarget
