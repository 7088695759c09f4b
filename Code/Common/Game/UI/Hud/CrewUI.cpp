/*
 * Keeps one icon per crew name in step with the game while the state is Tactics, and does nothing
 * visible outside it. Update compares the crew list with the icons, builds those that are needed,
 * copies health, modifiers, fade and selection from each member's actor, and lays the strip out
 * after building. An icon's index is its place in CrewNames, which is also how a click finds its
 * way back to an actor. The icons are owned by the widget tree and m_icons only points at them, so
 * both have to change together.
 */
#include "CrewUI.h"

#include "Actor.h"
#include "ActorDefinition.h"
#include "AssetHandler.h"
#include "BracketIndicator.h"
#include "CrewIcon.h"
#include "CrewMember.h"
#include "FrameTime.h"
#include "GameContext.h"
#include "GameUIComponents.h"
#include "InputDeviceType.h"
#include "MenuDefinition.h"
#include "MenuItemDesc.h"
#include "ParticleManager.h"
#include "Persistent.h"
#include "PersonaDefinition.h"
#include "Sprite.h"
#include "SpriteManager.h"
#include "System.h"
#include "WorldState.h"

#include <algorithm>
#include <string>

namespace zov {

namespace {

constexpr const char* kCrewUIEffects = "Effects/ui.pe";
constexpr const char* kCrewUIBracket = "bracketindicator_default";

} // namespace

CrewUI::CrewUI(MenuComponents* components, MenuItem* parent, const MenuItemDesc& desc, SpriteRef sprite)
    : MenuItem(components, parent, desc, std::move(sprite), 0), m_game(GameUIComponents::Of(components))
{
    // Without an asset handler there is no particle manager, and the icons are handed a null one.
    if (components != nullptr && components->m_assetHandler != nullptr) {
        m_particles = std::make_shared<ParticleManager>(*components->m_assetHandler, kCrewUIEffects);
    }
    m_bracket = FindChild<BracketIndicator>(kCrewUIBracket);
    if (m_bracket != nullptr && GetDefaultMenuDefinition().m_removeBracketIndicator) {
        m_bracket->RemoveFromParent();
        // The pointer is cleared along with the removal, because Update and LayOut use the bracket
        // whenever it is not null.
        m_bracket = nullptr;
    }
}

CrewUI::~CrewUI() = default;

// True only if the game components, world and context all exist. Update relies on this when it
// then uses m_game and m_world without further tests.
bool CrewUI::IsTactics() const
{
    const WorldState* world = m_game != nullptr ? m_game->m_world : nullptr;
    return world != nullptr && world->GetContext() != nullptr && world->GetContext()->GetState() == GameState::Tactics;
}

// The pointers refer to strings inside the campaign's own lists, so the result is for immediate
// use and must not be kept across a change of crew. The order of the names is the order of the
// icons.
std::vector<const std::string*> CrewUI::CrewNames() const
{
    std::vector<const std::string*> names;
    const WorldState* world = m_game != nullptr ? m_game->m_world : nullptr;
    const GameContext* context = world != nullptr ? world->GetContext() : nullptr;
    if (context == nullptr || context->GetCampaignPointer() == nullptr) {
        return names;
    }
    // Those who came on the mission: a member left at home is not shown, least of all as
    // dead. Without a mission crew (none prepared yet) the whole crew list stands in.
    const std::vector<std::string>& mission = context->GetCampaign().GetMissionCrew();
    if (!mission.empty()) {
        for (const std::string& name : mission) {
            names.push_back(&name);
        }
        return names;
    }
    for (const ItemList::Entry& entry : context->GetCampaign().GetInventory().GetCrewList().GetEntries()) {
        names.push_back(&entry.m_name);
    }
    return names;
}

// Needs m_game and its world, which the callers have checked. Null means that no actor in the
// roster carries the name; Update shows such a member as dead and a click on it does nothing.
Actor* CrewUI::FindCrewActor(const std::string& name) const
{
    WorldState* world = m_game->m_world;
    for (const uint32_t id : world->GetRosterRecord().m_crew) {
        Actor* actor = world->FindActor(id);
        // The crew record is the persona of the actor's definition name.
        if (actor != nullptr && name == actor->GetActorDefinition().GetName().c_str()) {
            return actor;
        }
    }
    return nullptr;
}

// Of the limit only its left edge matters: LayOut compares it with the bracket's right end.
void CrewUI::SetLayout(const fpRect& limit, float scale)
{
    m_limit = limit;
    m_scale = scale;
    LayOut();
}

fpRect CrewUI::GetIconsBounds() const
{
    bool any = false;
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    for (const CrewIcon* icon : m_icons) {
        if (icon == nullptr) {
            continue;
        }
        const fpRect& r = icon->GetAbsoluteRect();
        // The first icon sets the edges and later ones widen them. Starting from zeros instead
        // would always pull the screen's origin into the bounds.
        left = any ? std::min(left, r.x) : r.x;
        top = any ? std::min(top, r.y) : r.y;
        right = any ? std::max(right, r.x + r.w) : r.x + r.w;
        bottom = any ? std::max(bottom, r.y + r.h) : r.y + r.h;
        any = true;
    }
    return any ? fpRect(left, top, right - left, bottom - top) : fpRect();
}

bool CrewUI::HandleInput(UserInput& input)
{
    if (!IsTactics()) {
        return false;
    }
    return MenuItem::HandleInput(input);
}

// Returns null when the sprite cannot be made; the slot in m_icons then stays empty and Update
// tries again on its next run.
CrewIcon* CrewUI::MakeIcon(int32_t index, const std::string& name)
{
    AssetHandler* assets = GetComponents() != nullptr ? GetComponents()->m_assetHandler : nullptr;
    const std::shared_ptr<SpriteManager> set = assets != nullptr ? assets->GetSpriteSet(kSpriteSet) : nullptr;
    SpriteRef sprite = set != nullptr ? SpriteRef(set->CreateSprite(kIconSprite)) : SpriteRef();
    if (!sprite) {
        return nullptr;
    }
    auto icon = std::make_shared<CrewIcon>(GetComponents(), nullptr, MenuItemDesc::Empty(), std::move(sprite),
                                           m_particles.get());
    // The index is captured rather than an actor, since the actor is looked up only when the click
    // comes.
    icon->SetClickCallback([this, index] { OnIconClicked(index); });
    if (const CrewMember* member = m_game->m_world->GetCrewMemberByName(name)) {
        if (member->GetPersona() != nullptr) {
            icon->SetPortrait(member->GetPersona()->m_icon.c_str());
        }
    }
    AddChild(icon);
    return icon.get();
}

void CrewUI::Update(const FrameTime& frameTime)
{
    if (!IsTactics()) {
        // The crew may be a different one when Tactics comes back, so the icons are then made from
        // scratch.
        m_needsRebuild = true;
        return;
    }
    WorldState& world = *m_game->m_world;
    const std::vector<const std::string*> crew = CrewNames();
    bool rebuilding = false;
    if (m_needsRebuild || m_icons.size() != crew.size()) {
        for (CrewIcon* icon : m_icons) {
            if (icon != nullptr) {
                icon->RemoveFromParent();
            }
        }
        // The old icons have just left the tree, so their pointers are dropped at once; the null
        // slots make the loop below build new ones.
        m_icons.assign(crew.size(), nullptr);
        rebuilding = true;
    }

    const Actor* current = world.GetCurrentActor();
    // An actor whose removal state is not 0 does not count as current, so its icon loses the
    // selected look.
    const uint32_t currentId = current != nullptr && current->GetRemovalState() == 0 ? current->m_id : 0;
    const bool playersTurn = world.GetCurrentFaction() == world.GetPlayerFaction();
    int32_t active = 0;
    for (size_t i = 0; i < crew.size(); ++i) {
        const std::string& name = *crew[i];
        Actor* actor = FindCrewActor(name);
        if (m_icons[i] == nullptr) {
            m_icons[i] = MakeIcon(static_cast<int32_t>(i), name);
            rebuilding = true;
        }
        CrewIcon* icon = m_icons[i];
        if (icon == nullptr) {
            continue;
        }
        if (actor != nullptr) {
            // Passing rebuilding as the immediate flag puts a new icon's bar straight at the
            // member's health instead of easing there from its starting value.
            icon->SetHealth(actor->m_hitPoints, actor->GetDefinition().m_hitPoints, rebuilding);
            icon->SetModifiers(*actor);
            // Outside the player's turn the icon keeps the fade it last had.
            if (playersTurn) {
                icon->SetFade(actor->m_darkening);
                // Counts the members who are not darkened at all, for the bracket's dimming below.
                if (actor->m_darkening == 0.0f) {
                    ++active;
                }
            }
            icon->SetSelected(currentId == actor->m_id);
        } else {
            // 0 of 1 gives a fraction of 0 and with it the dead look. The fade of 0.5 adds half
            // brightness, whoever's turn it is.
            icon->SetHealth(0, 1, rebuilding);
            icon->ClearModifiers();
            icon->SetFade(0.5f);
            icon->SetSelected(false);
        }
    }

    if (m_bracket != nullptr) {
        // m_bracketHidden is what the last LayOut found about the room beside the strip; on a
        // touchscreen the bracket is hidden regardless.
        m_bracket->SetHidden(m_bracketHidden || System::GetInputDeviceType() == InputDeviceTouchscreen);
        // Stepping through the row needs at least two members to step between, so one active
        // member still dims it.
        m_bracket->SetDimmed(!(playersTurn && active > 1));
    }
    if (rebuilding) {
        LayOut();
    }
    m_needsRebuild = false;
    // The icons take over the strip's colour, alpha included. CrewIcon::RenderOverlay reads its
    // own sprite's alpha, so portraits and modifiers fade with the strip too.
    if (const Sprite* own = GetSprite()) {
        for (CrewIcon* icon : m_icons) {
            Sprite* sprite = icon != nullptr ? icon->GetSprite() : nullptr;
            if (sprite != nullptr && !(sprite->color == own->color)) {
                sprite->color = own->color;
                sprite->dirty = true;
            }
        }
    }
    MenuItem::Update(frameTime);
}

void CrewUI::LayOut()
{
    const bool vertical = GetDefaultMenuDefinition().m_crewUIVertical;
    const fpRect& strip = GetLocalRect();
    float lastHeight = 0.0f;
    CrewIcon* last = nullptr;
    for (size_t i = 0; i < m_icons.size(); ++i) {
        CrewIcon* icon = m_icons[i];
        if (icon == nullptr) {
            continue;
        }
        // Comes before the size is read and the position set, because SetScale changes the size
        // and resets the position.
        icon->SetScale(m_scale);
        const float w = icon->GetLocalRect().w;
        const float h = icon->GetLocalRect().h;
        // The slot number counts empty slots too, so an icon that could not be made leaves its gap
        // and the others keep their places.
        const float n = static_cast<float>(i);
        if (vertical) {
            icon->Surface<MenuItem>::SetPosition(fpRect(0.0f, n * h, w, h));
        } else {
            // Bottom-aligned in the strip, left to right.
            icon->Surface<MenuItem>::SetPosition(fpRect(n * w, strip.h - h, w, h));
            lastHeight = h;
        }
        last = icon;
    }
    // The height the last icon loses to the scale: 80 at scale 0.5 would be 160 unscaled, so 80.
    // It is 0 for a vertical strip, and a scale of 0 leaves the old value rather than dividing by
    // it.
    if (m_scale != 0.0f) {
        m_extraHeight = lastHeight / m_scale - lastHeight;
    }
    if (m_bracket == nullptr) {
        return;
    }
    if (last == nullptr) {
        m_bracketHidden = true;
        return;
    }
    const fpRect& end = last->GetLocalRect();
    // Anchored at the middle of the last icon's right edge. This must precede the test below,
    // which reads the bracket's width.
    m_bracket->Place(fpVector2(end.x + end.w, end.y + end.h * 0.5f), m_scale);
    // Hidden where it would run into the area beside the strip.
    const float rightEnd = GetAbsoluteRect().x + end.x + end.w;
    // With the limit at 500, the icons ending at 450 and a bracket 60 wide the result is -10, so
    // it is hidden; touching the limit exactly still fits.
    m_bracketHidden = m_limit.x - (rightEnd + m_bracket->GetLocalRect().w) < 0.0f;
}

void CrewUI::OnIconClicked(int32_t index)
{
    if (!m_selectCallback || m_game == nullptr || m_game->m_world == nullptr || index < 0) {
        return;
    }
    WorldState& world = *m_game->m_world;
    // Not while the mission holds the player's hands: a queued message or a freeze.
    if (world.GetSequenceQueue().HasUnhandled() || world.GetBlockingRequests().GetCurrent() != 0) {
        return;
    }
    // Read anew, since the crew may have become shorter after the icon was made; an index past the
    // end is ignored.
    const std::vector<const std::string*> crew = CrewNames();
    if (static_cast<size_t>(index) >= crew.size()) {
        return;
    }
    if (const Actor* actor = FindCrewActor(*crew[static_cast<size_t>(index)])) {
        m_selectCallback(actor->m_id);
    }
}

void CrewUI::Render(RenderContext& context)
{
    if (!IsTactics()) {
        return;
    }
    MenuItem::Render(context);
    // Separate loops rather than one, so that no icon's overlay is covered by a neighbour's
    // sprites and no flash by a neighbour's overlay.
    for (CrewIcon* icon : m_icons) {
        if (icon != nullptr) {
            icon->RenderOverlay(context);
        }
    }
    for (CrewIcon* icon : m_icons) {
        if (icon != nullptr) {
            icon->RenderEffects(context);
        }
    }
}

} // namespace zov
