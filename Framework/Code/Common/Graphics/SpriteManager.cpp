/*
 * Loads a sprite set, reports the outcome through the asset state, and builds live sprites from
 * the set's definitions. Load or Assign fills m_set; the lookups then read that pointer and answer
 * with empty, false or zero while it is null. A created sprite is given a shared pointer to this
 * manager, so the manager must already be owned by a shared_ptr when CreateSprite finds a
 * definition.
 */
#include "SpriteManager.h"

#include "FileHandler.h"
#include "Paths.h"
#include "SpriteSet.h"
#include "TextureSet.h"

namespace zov {

SpriteManager::~SpriteManager() = default;

void SpriteManager::Load(const std::string& path, AssetHandler& handler)
{
    SetState(kLoading);
    std::shared_ptr<SpriteSet> set = SpriteSet::Load(path, handler);
    if (!set) {
        SetState(kFailed);
        return;
    }
    // The set is stored before the state changes; in the other order kLoaded could be seen while
    // m_set is still null.
    m_set = std::move(set);
    SetState(kLoaded);
}

void SpriteManager::Assign(std::shared_ptr<SpriteSet> set)
{
    m_set = std::move(set);
    SetState(m_set ? kLoaded : kFailed);
}

bool SpriteManager::HasSprite(std::string_view name) const
{
    return m_set && m_set->FindDefinition(name) != nullptr;
}

SpritePtr SpriteManager::CreateSprite(std::string_view name)
{
    return CreateSprite(name, fpVector2{});
}

SpritePtr SpriteManager::CreateSprite(std::string_view name, const fpVector2& position)
{
    const SpriteDefinition* definition = m_set ? m_set->FindDefinition(name) : nullptr;
    if (definition == nullptr) {
        return {};
    }
    SpritePtr sprite(new Sprite());
    sprite->Init(*definition, std::static_pointer_cast<SpriteManager>(shared_from_this()));
    // dirty is raised only when the position really differs from what Init left.
    if (sprite->position != position) {
        sprite->position = position;
        sprite->dirty = true;
    }
    return sprite;
}

SpritePtr SpriteManager::CreateScaledSprite(std::string_view name, float s)
{
    SpritePtr sprite = CreateSprite(name);
    // The y scale is the negative of x: s = 2 gives (2, -2), which mirrors the sprite vertically.
    if (sprite && sprite->scale != fpVector2{s, -s}) {
        sprite->scale = fpVector2{s, -s};
        sprite->dirty = true;
    }
    return sprite;
}

bool SpriteManager::FindTexture(std::string_view regionName, Texture& out) const
{
    return m_set && m_set->GetTextures() != nullptr &&
           m_set->GetTextures()->FindTexture(const_string_range(regionName), out);
}

float SpriteManager::GetFrameRate() const
{
    return m_set ? m_set->GetFrameRate() : 0.0f;
}

bool SpriteManager::HasLabel(std::string_view spriteName, std::string_view labelName) const
{
    const SpriteDefinition* definition = m_set ? m_set->FindDefinition(spriteName) : nullptr;
    return definition != nullptr && definition->labelRanges.count(std::string(labelName)) != 0;
}

bool SpriteManager::SpriteSetExists(std::string_view folder)
{
    return FileHandler::FileExists(JoinPath(std::string(folder), std::string("spriteset.dat")), FileHandler::Bundle);
}

} // namespace zov
