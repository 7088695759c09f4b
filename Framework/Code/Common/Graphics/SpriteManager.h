#pragma once

#include "Asset.h"
#include "Sprite.h"
#include "fpVector2.h"

#include <memory>
#include <string>
#include <string_view>

namespace zov {

class SpriteSet;
struct Texture;

// The asset of one sprite-set folder ("SpriteSet"): holds the loaded set and
// makes live sprites from its definitions. The set is published whole by
// Load and never changes afterwards; sprites keep the manager alive.
class SpriteManager : public Asset
{
public:
    SpriteManager() = default;
    ~SpriteManager() override;

    // Loads <path>/spriteset.dat with its atlas list; Failed when the set is
    // refused (see SpriteSet::Load).
    void Load(const std::string& path, AssetHandler& handler) override;
    // Takes a set built elsewhere (tests, tools); only before the manager is
    // shared.
    void Assign(std::shared_ptr<SpriteSet> set);

    bool HasSprite(std::string_view name) const;
    // A new sprite of the definition, one reference; empty when the name is
    // not in the set. Main thread.
    SpritePtr CreateSprite(std::string_view name);
    SpritePtr CreateSprite(std::string_view name, const fpVector2& position);
    // CreateSprite with scale (s, -s).
    SpritePtr CreateScaledSprite(std::string_view name, float s);

    bool FindTexture(std::string_view regionName, Texture& out) const;
    float GetFrameRate() const;
    bool HasLabel(std::string_view spriteName, std::string_view labelName) const;
    const std::shared_ptr<SpriteSet>& GetSpriteSet() const { return m_set; }

    // Whether <folder>/spriteset.dat exists in the bundle.
    static bool SpriteSetExists(std::string_view folder);

private:
    std::shared_ptr<SpriteSet> m_set;
};

} // namespace zov
