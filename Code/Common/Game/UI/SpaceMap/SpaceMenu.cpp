/*
 * Bridges the interface's menu calls to the space map: input, step and drawing go to the SpaceGame
 * only while IsMapOpen holds. That test is made afresh on each call, so opening or closing the map
 * needs no call to this menu.
 */
#include "SpaceMenu.h"

#include "AssetHandler.h"
#include "FrameTime.h"
#include "GameContext.h"
#include "IRenderState.h"
#include "MenuComponents.h"
#include "SpaceGame.h"
#include "SpriteManager.h"

namespace zov {

// A missing asset handler, sprite set or sprite all give false; the set is known to exist before
// it is fetched.
bool SpaceMenu::IsLayoutAvailable(MenuComponents* components, const char* sprite)
{
    if (components == nullptr || components->m_assetHandler == nullptr || !SpriteManager::SpriteSetExists(kSpriteSet)) {
        return false;
    }
    const std::shared_ptr<SpriteManager> set = components->m_assetHandler->GetSpriteSet(kSpriteSet);
    return set != nullptr && set->HasSprite(sprite);
}

SpaceMenu::SpaceMenu(MenuComponents* components, GameContext* gameContext, SpaceGame* spaceGame)
    : Menu(components, kSpriteSet, kSprite), m_gameContext(gameContext), m_spaceGame(spaceGame)
{
}

SpaceMenu::~SpaceMenu() = default;

bool SpaceMenu::IsMapOpen() const
{
    return m_gameContext != nullptr && m_spaceGame != nullptr && m_gameContext->IsSpaceMapOpen();
}

bool SpaceMenu::HandleInput(UserInput& input)
{
    if (!IsMapOpen()) {
        return false;
    }
    // The map takes all input that reaches it, used or not.
    m_spaceGame->HandleInput(input);
    return true;
}

void SpaceMenu::Update(const FrameTime& frameTime)
{
    if (IsMapOpen()) {
        m_spaceGame->Update(frameTime.m_step);
    }
    // The base menu updates even while the map is closed.
    Menu::Update(frameTime);
}

void SpaceMenu::Render(RenderContext& context)
{
    if (!IsMapOpen()) {
        return;
    }
    m_spaceGame->Render(context);
    // Clipping must not carry over from the map to whatever is drawn next.
    GetRenderState().DisableScissor();
}

} // namespace zov
