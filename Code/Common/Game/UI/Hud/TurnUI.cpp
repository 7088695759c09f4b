/*
 * Turns the name of the faction on turn into a timed banner. SetTurn stores the name, restarts the
 * clock and restores full opacity; Update then chooses the animation and advances the clock, and
 * Render derives the fade from that clock. Two names are kept: m_faction becomes empty as soon as
 * the banner should leave, while m_shownFaction holds the last real one, so the outro still finds
 * its icon. Icons are looked up once, in the constructor.
 */
#include "TurnUI.h"

#include "Action.h"
#include "ActionDefinition.h"
#include "Actor.h"
#include "AssetHandler.h"
#include "FactionDefinition.h"
#include "FrameTime.h"
#include "GameUIComponents.h"
#include "HudArt.h"
#include "ITextureBatch.h"
#include "Label.h"
#include "MenuActions.h"
#include "MenuDefinition.h"
#include "RenderContext.h"
#include "ScreenLayout.h"
#include "ScreenTable.h"
#include "Sprite.h"
#include "SpriteManager.h"
#include "WorldState.h"

#include <algorithm>

namespace zov {

namespace {

// While the player's actor performs, the banner's clock runs this much faster on top.
constexpr float kTurnUIActingSpeedUp = 10.0f;

fpRect TurnUIScreenRect()
{
    const fpVector2& size = GetScreenLayout(0).virtualSize;
    return fpRect(0.0f, 0.0f, size.x, size.y);
}

// Writes the sprite's alpha directly and leaves the other channels alone; a missing item or one
// without a sprite is skipped.
void TurnUISetAlpha(MenuItem* item, float alpha)
{
    if (item != nullptr && item->GetSprite() != nullptr) {
        item->GetSprite()->color.a = alpha;
    }
}

} // namespace

TurnUI::TurnUI(MenuComponents* components, MenuItem* parent, const MenuItemDesc& desc, SpriteRef sprite)
    : MenuItem(components, parent, desc, std::move(sprite), 0, TurnUIScreenRect())
{
    if (GameUIComponents* game = GameUIComponents::Of(components)) {
        m_world = game->m_world;
    }
    m_turnLabel = FindChild<Label>("label_turn");
    m_iconPanel = FindChild("panel_turn_icon").get();
    AssetHandler* assets = components != nullptr ? components->m_assetHandler : nullptr;
    const std::shared_ptr<SpriteManager> art =
        assets != nullptr ? assets->GetSpriteSet(kHudSpriteSet) : std::shared_ptr<SpriteManager>();
    const DefinitionTable<FactionDefinition>& factions = FactionDefinition::GetTable();
    for (size_t i = 0; i < factions.GetCount(); ++i) {
        const FactionDefinition& faction = factions.GetAt(i);
        FactionIcon icon;
        if (assets != nullptr && !faction.m_icon.empty()) {
            const std::string_view name(faction.m_icon.c_str());
            icon.texture = assets->FindTexture(const_string_range(name));
            // The sample art keeps the icons in the banner's own atlas, loaded with it.
            if (!icon.texture.texture && art != nullptr) {
                art->FindTexture(name, icon.texture);
            }
        }
        icon.fade = faction.m_iconFade;
        // Stored even when no texture was found, because the fade flag also governs the label.
        m_factionIcons[faction.GetName().c_str()] = std::move(icon);
    }
}

TurnUI::~TurnUI() = default;

void TurnUI::SetTurn(std::string_view faction)
{
    // Assigned before the early return: the empty name is what makes Update play the outro, while
    // the label text, clock and shown faction stay as they were.
    m_faction.assign(faction);
    if (faction.empty()) {
        return;
    }
    m_shownFaction = m_faction;
    m_time = 0.0f;
    TurnUISetAlpha(m_iconPanel, 1.0f);
    if (m_turnLabel != nullptr) {
        m_turnLabel->SetHidden(false);
        TurnUISetAlpha(m_turnLabel, 1.0f);
        const FactionDefinition* definition = FactionDefinition::GetTable().Find(faction);
        // A faction without a definition shows its raw name.
        m_turnLabel->SetText(definition != nullptr ? definition->m_localizedNameId.c_str() : m_faction.c_str());
    }
}

// True only on the player faction's turn, with a current actor that is not being removed and is
// performing something other than a base action.
bool TurnUI::ActingFast() const
{
    if (m_world == nullptr || m_world->GetCurrentFaction() != m_world->GetPlayerFaction()) {
        return false;
    }
    const Actor* actor = m_world->GetCurrentActor();
    return actor != nullptr && actor->GetRemovalState() == 0 && actor->m_actionState == Actor::kActionPerforming &&
           actor->m_currentAction && !actor->m_currentAction->GetDefinition().m_isBaseAction;
}

void TurnUI::Update(const FrameTime& frameTime)
{
    MenuItem::Update(frameTime);
    // This also delays a change of turn: a name set during the outro waits for its end and then
    // starts the intro.
    if (IsAnimationPlaying() && GetAnimationName() != "idle") {
        return; // the hold starts once the intro is over
    }
    m_time += frameTime.m_step;
    if (ActingFast()) {
        // Added on top of the normal step: 0.02 s counts as 0.02 + 0.2 = 0.22 s.
        m_time += kTurnUIActingSpeedUp * frameTime.m_step;
    }
    if (m_faction.empty()) {
        // Testing the name keeps a finished outro from starting over.
        if (GetAnimationName() != "outro") {
            PlayAnimation("outro", false);
        }
    } else if (GetAnimationName() != "idle") {
        PlayAnimation("intro", false);
    }
}

void TurnUI::OnAnimationFinished(const std::string& name)
{
    MenuItem::OnAnimationFinished(name);
    if (name == "intro") {
        PlayAnimation("idle", true);
    }
}

bool TurnUI::HasSomethingToShow() const
{
    if (m_faction.empty()) {
        return IsAnimationPlaying() && GetAnimationName() == "outro";
    }
    const auto found = m_factionIcons.find(m_shownFaction);
    const bool fades = found != m_factionIcons.end() && found->second.fade;
    // The limit is 4 s, the moment at which the alpha in Render reaches 0. A faction missing from
    // the icon map counts as one that does not fade.
    return !fades || m_time < kHoldSeconds + 1.0f;
}

void TurnUI::Render(RenderContext& context)
{
    const bool shows = HasSomethingToShow();
    if (shows) {
        MenuItem::Render(context);
    }
    const auto found = m_factionIcons.find(m_shownFaction);
    if (found == m_factionIcons.end()) {
        return;
    }
    const FactionIcon& icon = found->second;
    if (icon.fade) {
        // At 3.25 s this gives 1 - 0.25 = 0.75; the clamp holds it at 1 during the first 3 s and
        // at 0 after 4 s.
        const float a = std::clamp(1.0f - (m_time - kHoldSeconds), 0.0f, 1.0f);
        TurnUISetAlpha(m_iconPanel, a);
        if (m_turnLabel != nullptr) {
            TurnUISetAlpha(m_turnLabel, a);
            m_turnLabel->SetHidden(a == 0.0f);
        }
    }
    // Tested after the fade, so label and panel still receive their final alpha of 0 once the
    // banner has stopped showing.
    if (!shows || !icon.texture.texture || m_iconPanel == nullptr || context.quads == nullptr) {
        return;
    }
    Color4 color = m_iconPanel->GetColor();
    if (const Sprite* sprite = m_iconPanel->GetSprite()) {
        color.a = sprite->color.a; // the fade set above, before the next update carries it down
    }
    if (color.a <= 0.0f) {
        return;
    }
    const float scale = GetDefaultMenuDefinition().m_uiTextureScale[1];
    const fpRect& panel = m_iconPanel->GetAbsoluteRect();
    const float w = icon.texture.rect.w * scale;
    const float h = icon.texture.rect.h * scale;
    // Centres the scaled icon in the panel: a panel at x 100, 80 wide, with an icon 20 wide after
    // scaling, gives 100 + 60 / 2 = 130.
    const fpVector2 position(panel.x + (panel.w - w) / 2.0f, panel.y + (panel.h - h) / 2.0f);
    const uint32_t packed = color.ToPackedRGBA8();
    context.quads->DrawScaled(icon.texture, position, packed, packed, fpVector2(), 0.0f, 0.0f, fpVector2(scale, scale),
                              0);
}

} // namespace zov
