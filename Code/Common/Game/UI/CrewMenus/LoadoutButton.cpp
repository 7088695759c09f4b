/*
 * Turns a name into a picture on a button and draws it with its markers and overlays. SetContent
 * looks the name up as a persona, then as an item, then takes it as a texture name, and leaves
 * either a character or a texture behind. Update keeps the character and the overlay sprites
 * centred on the button as it moves and runs the fade of the new marker. Render draws the button,
 * the picture, the frozen overlay, the two child markers and the new marker, in that order.
 * Creating a character needs the factory, so it has to be set before the content.
 */
#include "LoadoutButton.h"

#include "AssetHandler.h"
#include "FrameTime.h"
#include "FrontEndLayout.h"
#include "HandledRigidCharacterFactory.h"
#include "HatDefinition.h"
#include "ITextureBatch.h"
#include "MenuComponents.h"
#include "MenuDefinition.h"
#include "MenuItemDesc.h"
#include "PersonaDefinition.h"
#include "RenderContext.h"
#include "RigidCharacter.h"
#include "SpriteManager.h"
#include "TextLayoutState.h"
#include "TreasureDefinition.h"
#include "UtilityDefinition.h"
#include "WeaponDefinition.h"

#include <algorithm>
#include <cmath>

namespace zov {
namespace {

constexpr const char* kMenuSpriteSet = "Menus/game_menus";
constexpr const char* kNewMarkerSprite = "inventory_new_item";
constexpr const char* kFrozenSprite = "loadout_button_frozen";
constexpr const char* kFrozenSelectedSprite = "loadout_button_frozen_selected";

// A missing sprite set or sprite name gives an empty reference, so the button is still built, only
// without its art.
SpriteRef MakeButtonSprite(SpriteManager* sprites, int32_t kind)
{
    const char* name = LoadoutButton::GetSpriteName(kind);
    return sprites != nullptr && sprites->HasSprite(name) ? SpriteRef(sprites->CreateSprite(name)) : SpriteRef();
}

SpritePtr MakeOverlay(SpriteManager* sprites, const char* name)
{
    return sprites != nullptr && sprites->HasSprite(name) ? sprites->CreateSprite(name) : SpritePtr();
}

// The item definition of that name whose character the button shows, in lookup order.
const ItemDefinition* FindItemDefinition(const std::string& name)
{
    // The first table that knows the name wins: a name present as both a weapon and a hat resolves
    // to the weapon. Null means no table has it.
    if (const ItemDefinition* weapon = WeaponDefinition::GetTable().Find(name)) {
        return weapon;
    }
    if (const ItemDefinition* utility = UtilityDefinition::GetTable().Find(name)) {
        return utility;
    }
    if (const ItemDefinition* treasure = TreasureDefinition::GetTable().Find(name)) {
        return treasure;
    }
    return HatDefinition::GetTable().Find(name);
}

// The larger distance from origin to either edge of [low, low + size]; at least a hair,
// so a flat character does not divide by zero.
float Reach(float origin, float low, float size)
{
    // With origin 10, low 4 and size 20 the edges lie at 4 and 24, so the distances are 6 and 14
    // and the result is 14.
    return std::max({std::fabs(origin - low), std::fabs(low + size - origin), 1e-3f});
}

} // namespace

const char* LoadoutButton::GetSpriteName(int32_t kind)
{
    switch (kind) {
    case 0:
        return "loadout_button";
    case 1:
        return "loadout_button_default";
    default:
        return "loadout_button_portrait";
    }
}

LoadoutButton::LoadoutButton(MenuComponents* components, MenuItem* parent, int32_t kind, SpriteManager* sprites,
                             const fpVector2& position, HandledRigidCharacterFactory* factory)
    : Button(components, parent, MenuItemDesc::Empty(), MakeButtonSprite(sprites, kind)), m_factory(factory)
{
    // The sprite decides the width and height; only the corner is replaced by the requested
    // position.
    const fpRect& own = GetAbsoluteRect();
    SetPosition(fpRect(position.x, position.y, own.w, own.h));
    m_newSprite = MakeOverlay(sprites, kNewMarkerSprite);
    m_frozenSprite = MakeOverlay(sprites, kFrozenSprite);
    m_frozenSelectedSprite = MakeOverlay(sprites, kFrozenSelectedSprite);
    Init();
}

LoadoutButton::LoadoutButton(MenuComponents* components, MenuItem* parent, const MenuItemDesc& desc, SpriteRef sprite)
    : Button(components, parent, desc, std::move(sprite))
{
    // The shared pointer is held until the constructor ends, because the overlays below are made
    // through its raw pointer.
    const std::shared_ptr<SpriteManager> sprites = components != nullptr && components->m_assetHandler != nullptr
                                                       ? components->m_assetHandler->GetSpriteSet(kMenuSpriteSet)
                                                       : nullptr;
    m_newSprite = MakeOverlay(sprites.get(), kNewMarkerSprite);
    m_frozenSprite = MakeOverlay(sprites.get(), kFrozenSprite);
    m_frozenSelectedSprite = MakeOverlay(sprites.get(), kFrozenSelectedSprite);
    Init();
}

LoadoutButton::~LoadoutButton() = default;

void LoadoutButton::Init()
{
    // Either child may be absent from the layout, so both pointers can stay null and are tested at
    // each use. Both markers start hidden until SetContent asks for them.
    m_currentMarker = FindChild("animation_current_item").get();
    m_equippedMarker = FindChild("animation_equipped_item").get();
    for (MenuItem* marker : {m_currentMarker, m_equippedMarker}) {
        if (marker != nullptr) {
            marker->SetHidden(true);
        }
    }
}

float LoadoutButton::GetNewAlpha() const
{
    // The factor 2 is one over kNewFadeSeconds, so the two have to change together. A timer of 0.5
    // gives 1, 0.25 gives 0.5 and 0 gives 0, which lets the fade start without a jump from the
    // full alpha.
    return m_new ? 1.0f : std::clamp(2.0f * m_newTimer, 0.0f, 1.0f);
}

void LoadoutButton::SetContent(const std::string& name, bool showCurrent, bool showEquipped, bool isNew)
{
    m_new = isNew;
    // The timer is only filled for a new entry. Refreshing the cell with isNew false leaves a
    // running fade where it is instead of restarting or cutting it.
    if (isNew) {
        m_newTimer = kNewFadeSeconds;
    }
    m_showCurrent = showCurrent;
    m_showEquipped = showEquipped;
    if (m_currentMarker != nullptr) {
        m_currentMarker->SetHidden(!showCurrent);
    }
    if (m_equippedMarker != nullptr) {
        m_equippedMarker->SetHidden(!showEquipped);
    }
    if (name.empty()) {
        ClearShown();
        return;
    }
    // Personas come before items, so a name known to both shows the persona's icon.
    if (const PersonaDefinition* persona = PersonaDefinition::GetTable().Find(name)) {
        ShowTexture(persona->m_icon.c_str());
        return;
    }
    if (const ItemDefinition* item = FindItemDefinition(name)) {
        ShowCharacter(item->GetCharacter().c_str());
        // The check comes after ShowCharacter because a character can be missing for several
        // reasons: no name, no factory, or a factory that returned null.
        if (m_character == nullptr && !item->GetPortrait().empty()) {
            // An item without a character of its own shows its card picture, fitted in.
            ShowTexture(item->GetPortrait().c_str());
            // Set after ShowTexture, which clears the flag through ClearShown.
            m_fitTexture = true;
        }
        return;
    }
    ShowTexture(name);
}

void LoadoutButton::ClearShown()
{
    m_character.reset();
    m_characterName.clear();
    m_texture = Texture();
    m_textureSize = fpVector2();
    m_textureName.clear();
    m_fitTexture = false;
}

void LoadoutButton::ShowTexture(const std::string& name)
{
    // Keeps the loaded texture when the same one is asked for again. A fitted card picture does
    // not count as the same, since it is drawn at another scale.
    if (name == m_textureName && m_character == nullptr && m_characterName.empty() && !m_fitTexture) {
        return;
    }
    ClearShown();
    m_textureName = name;
    if (name.empty() || m_components == nullptr || m_components->m_assetHandler == nullptr) {
        return;
    }
    m_texture = m_components->m_assetHandler->GetTexture(const_string_range(std::string_view(m_textureName)));
    m_textureSize = fpVector2(m_texture.rect.w, m_texture.rect.h);
}

void LoadoutButton::ShowCharacter(const std::string& name)
{
    // The same character is kept with its pose. A name whose creation failed is remembered too, so
    // asking for it again does not retry while no texture is shown.
    if (name == m_characterName && m_textureName.empty()) {
        return;
    }
    ClearShown();
    m_characterName = name;
    if (name.empty() || m_factory == nullptr) {
        return;
    }
    m_character = m_factory->Create(InternString(name));
    if (m_character == nullptr) {
        return;
    }
    // The bounds are read only after this update, since they follow the pose.
    m_factory->Update(*m_character, fpVector2(), 0.0f, -1.0f);
    const fpRect bounds = m_factory->GetBounds(*m_character, RigidCharacter::kAllMask);
    const fpRect& own = GetAbsoluteRect();
    const float x = m_character->position.x;
    const float y = m_character->position.y;
    // Each half of the button is divided by the farthest reach from the character's origin, and
    // the smallest ratio wins. A 200 by 100 button with reaches 2 and 1 gives 100 / 2 = 50 and 50
    // / 1 = 50, so the scale is 50; reaches of 0.5 would give 200 and 100, and the cap of 80
    // applies.
    const float scale = std::min(
        {own.w / 2.0f / Reach(x, bounds.x, bounds.w), own.h / 2.0f / Reach(y, bounds.y, bounds.h), kMaxCharacterScale});
    m_character->scale = fpVector2(scale, scale);
    PlaceCharacter();
}

fpVector2 LoadoutButton::GetCentre() const
{
    const fpRect& own = GetAbsoluteRect();
    return fpVector2(own.x + own.w / 2.0f, own.y + own.h / 2.0f);
}

void LoadoutButton::PlaceCharacter()
{
    if (m_character == nullptr || m_factory == nullptr) {
        return;
    }
    // Twice: the bounds follow the pose, which follows the position and scale.
    m_factory->Update(*m_character, fpVector2(), 0.0f, 0.0f);
    const fpRect bounds = m_factory->GetBounds(*m_character, RigidCharacter::kAllMask);
    const fpVector2 centre = GetCentre();
    // Moves by the distance between the two centres, because the character's origin need not be
    // the middle of its bounds. With the button's centre at 100 and bounds from 60 to 100, whose
    // centre is 80, the position shifts by 20.
    m_character->position.x += centre.x - (bounds.x + bounds.w / 2.0f);
    m_character->position.y += centre.y - (bounds.y + bounds.h / 2.0f);
    m_factory->Update(*m_character, fpVector2(), 0.0f, 0.0f);
}

void LoadoutButton::PlaceSprite(Sprite* sprite, const fpVector2& point) const
{
    // The art places the marker and the overlays around their origin.
    if (sprite != nullptr) {
        sprite->position = point;
        sprite->dirty = true;
    }
}

void LoadoutButton::Update(const FrameTime& frameTime)
{
    // A hidden or clipped button stands still entirely, so the marker's fade waits until the
    // button can be seen again.
    if (IsHidden() || IsClipped()) {
        return;
    }
    Button::Update(frameTime);
    PlaceCharacter();
    const float dt = frameTime.m_step;
    // The timer stays full while the entry is new and starts to run down after ClearNew or a
    // SetContent that is no longer new. It stops at exactly 0.
    if (!m_new && m_newTimer > 0.0f) {
        m_newTimer = std::max(0.0f, m_newTimer - dt);
    }
    const fpVector2 centre = GetCentre();
    if (m_newSprite) {
        m_newSprite->color.a = GetNewAlpha();
        PlaceSprite(m_newSprite.get(), centre + m_newOffset);
    }
    PlaceSprite(m_frozenSprite.get(), centre);
    PlaceSprite(m_frozenSelectedSprite.get(), centre);
    for (const SpritePtr& sprite : {m_newSprite, m_frozenSprite, m_frozenSelectedSprite}) {
        if (sprite) {
            sprite->Update(dt);
        }
    }
}

void LoadoutButton::Render(RenderContext& context)
{
    if (IsHidden() || IsClipped() || context.quads == nullptr) {
        return;
    }
    // The markers draw over the picture, not under it with the button's children.
    const bool currentHidden = m_currentMarker != nullptr && m_currentMarker->IsHidden();
    const bool equippedHidden = m_equippedMarker != nullptr && m_equippedMarker->IsHidden();
    // Both children are hidden while the button draws itself and its children, then get their
    // former state back, so the loop near the end can draw just those that were visible.
    for (MenuItem* marker : {m_currentMarker, m_equippedMarker}) {
        if (marker != nullptr) {
            marker->SetHidden(true);
        }
    }
    Button::Render(context);
    if (m_currentMarker != nullptr) {
        m_currentMarker->SetHidden(currentHidden);
    }
    if (m_equippedMarker != nullptr) {
        m_equippedMarker->SetHidden(equippedHidden);
    }

    ITextureBatch& quads = *context.quads;
    if (m_character != nullptr) {
        m_character->color = Color4::White();
        m_character->Draw(quads);
    }
    if (m_texture.texture) {
        const fpRect& own = GetAbsoluteRect();
        // The menus' texture scale applies only below 110 units of height; a taller button draws
        // the texture at its own size unless it is a fitted card.
        float scale = own.h < kSmallButtonHeight ? GetDefaultMenuDefinition().m_uiTextureScale[0] : 1.0f;
        if (m_fitTexture && m_textureSize.x > 0.0f && m_textureSize.y > 0.0f) {
            // The 1 in the list keeps a small picture from being enlarged. A 400 by 200 picture on
            // a 200 by 100 button gives 0.85 * 200 / 400 = 0.425 both ways and is drawn 170 by 85.
            // The size test above keeps an empty texture out of the division.
            scale = std::min({1.0f, kFitShare * own.w / m_textureSize.x, kFitShare * own.h / m_textureSize.y});
        }
        const fpVector2 size = m_textureSize * scale;
        const fpVector2 corner =
            SnapToPixelGrid(fpVector2(own.x + (own.w - size.x) / 2.0f, own.y + (own.h - size.y) / 2.0f));
        const uint32_t white = Color4::White().ToPackedRGBA8();
        quads.DrawScaled(m_texture, corner, white, white, fpVector2(), 0.0f, 0.0f, fpVector2(scale, scale), 0);
    }
    // The error text alone switches the overlay on; focus only picks which of the two sprites is
    // drawn.
    if (!m_errorText.empty()) {
        const SpritePtr& frozen = IsFocused() ? m_frozenSelectedSprite : m_frozenSprite;
        if (frozen) {
            frozen->Draw(quads);
        }
    }
    for (MenuItem* marker : {m_currentMarker, m_equippedMarker}) {
        if (marker != nullptr && !marker->IsHidden()) {
            marker->Render(context);
        }
    }
    if (m_newSprite && GetNewAlpha() > 0.0f) {
        m_newSprite->Draw(quads);
    }
}

} // namespace zov
