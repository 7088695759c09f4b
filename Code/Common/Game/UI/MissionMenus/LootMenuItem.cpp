/*
 * Shows one loot record as an icon with particle effects and passes presses on to the menu's click
 * callback. SetEntry derives the opened state, icon, rarity and glow from the record, and runs
 * again when a box turns into its first content. Update moves the timers for highlight, press,
 * pulse and glow, and Render turns them into scale and alpha. The menu sets the seen and current
 * flags and decides when a box really opens.
 */
#include "LootMenuItem.h"

#include "AssetHandler.h"
#include "BlendMode.h"
#include "FrameTime.h"
#include "ISoundPlayer.h"
#include "ITextureBatch.h"
#include "LootList.h"
#include "Matrix4.h"
#include "MenuComponents.h"
#include "MenuItemDesc.h"
#include "PackedColor.h"
#include "ParticleCommon.h"
#include "ParticleEffect.h"
#include "ParticleManager.h"
#include "PointerState.h"
#include "RenderContext.h"
#include "TextLayoutState.h"
#include "UserInput.h"
#include "WorkQueues.h"
#include "fpRect.h"
#include "mapped_const_string_ref.h"

#include <algorithm>

namespace zov {

namespace {

float LootSmoothStep(float x)
{
    x = std::clamp(x, 0.0f, 1.0f);
    return 3.0f * x * x - 2.0f * x * x * x;
}

// 0 at both ends of 0..1 and 1 in the middle: the press bump.
float LootBump(float b)
{
    // At b = 0.25 d is -0.5 and the bump 0.75.
    const float d = b < 0.5f ? 2.0f * b - 1.0f : 2.0f * (b - 0.5f);
    return 1.0f - d * d;
}

// Only rarities 0 and 2 have a glow of their own; the others look like an item without contents.
const char* LootGlowEffectName(bool hasContents, int32_t rarity)
{
    if (!hasContents) {
        return "item_glow_resource";
    }
    switch (rarity) {
    case 0:
        return "item_glow_common";
    case 2:
        return "item_glow_rare";
    default:
        return "item_glow_resource";
    }
}

// Null for kNoContents, so such an item gets no burst.
const char* LootOpenEffectName(int32_t rarity)
{
    switch (rarity) {
    case 0:
        return "open_loot_common";
    case 1:
    case 3:
        return "open_loot_resource";
    case 2:
        return "open_loot_rare";
    default:
        return nullptr;
    }
}

// Needs context.quads to be set. The effect gets a batch of its own for its blend mode, and the
// alpha batch is begun again for the icon and whatever follows.
void DrawLootEffect(RenderContext& context, ParticleEffect& effect)
{
    ITextureBatch& quads = *context.quads;
    quads.Flush();
    quads.Begin(kBlendPremultiplied, nullptr, Matrix4::Identity());
    effect.Draw(quads);
    quads.Flush();
    quads.Begin(kBlendAlpha, nullptr, Matrix4::Identity());
}

} // namespace

int32_t GetLootEntryMaxRarity(const LootRecord& entry)
{
    // A record of rarity -1 holding one of rarity 2 gives 2; alone it gives 0.
    int32_t rarity = std::max(0, static_cast<int32_t>(entry.rarity));
    for (const LootRecord& content : entry.contents) {
        rarity = std::max(rarity, GetLootEntryMaxRarity(content));
    }
    return rarity;
}

LootMenuItem::LootMenuItem(MenuComponents* components, MenuItem* parent, SpriteRef sprite, const fpVector2& position,
                           ParticleManager* particles)
    : Button(components, parent, MenuItemDesc::Empty(), std::move(sprite)), m_particles(particles)
{
    // As built from the sprite: the bounds around its origin.
    const fpRect& built = GetAbsoluteRect();
    // These are offsets from the sprite's origin only if the item is built without a parent shift,
    // as AddItem does. A sprite 200 wide with its origin in the middle gives x = -100, and PlaceAt
    // at 400 then starts the rectangle at 300.
    m_homePosition = fpVector2(built.x, built.y);
    m_homeSize = fpVector2(built.w, built.h);
    m_pressSound = "menu_select";
    PlaceAt(position);
}

LootMenuItem::~LootMenuItem() = default;

void LootMenuItem::PlaceAt(const fpVector2& position)
{
    SetPosition(fpRect(position.x + m_homePosition.x, position.y + m_homePosition.y, m_homeSize.x, m_homeSize.y));
}

// Leaves the seen flag and the glow's alpha alone, so a box already looked at stays seen when its
// content appears.
void LootMenuItem::SetEntry(const LootRecord* entry)
{
    m_entry = entry;
    m_opened = entry == nullptr || entry->contents.empty();
    m_iconName = entry != nullptr ? entry->portrait : std::string();
    RequestIcon();

    // Only the contents count here, not the record's own rarity.
    m_rarity = kNoContents;
    if (entry != nullptr) {
        for (const LootRecord& content : entry->contents) {
            const int32_t r = GetLootEntryMaxRarity(content);
            // The first content needs its own test: kNoContents is 4, above the real rarities, so
            // the comparison alone would keep it.
            if (m_rarity == kNoContents || m_rarity < r) {
                m_rarity = r;
            }
        }
    }
    // Dropped first, so that no glow of the former record stays when there is no particle manager.
    m_glowEffect.reset();
    if (m_particles != nullptr) {
        const bool hasContents = entry != nullptr && !entry->contents.empty();
        m_glowEffect = m_particles->CreateEffect(InternString(LootGlowEffectName(hasContents, m_rarity)));
    }
}

void LootMenuItem::RequestIcon()
{
    TextureHandler* textures = m_components != nullptr ? m_components->m_assetHandler : nullptr;
    if (m_iconName.empty() || textures == nullptr) {
        // An empty name clears the icon at once. With a background load the former icon stays up
        // until the new one arrives.
        m_iconTexture = Texture();
        return;
    }
    PumpedWorkQueue* mainQueue = GetPumpedWorkQueue();
    if (mainQueue == nullptr || GetThreadedWorkQueue() == nullptr) {
        // Tools and tests without the worker load here and now.
        OnIconLoaded(textures->GetTexture(const_string_range(m_iconName)));
        return;
    }
    // Weakly: a load that finishes after the menu (and this item) is gone is dropped.
    std::weak_ptr<MenuItem> weak = weak_from_this();
    // The item must already be owned by a shared pointer, or the weak one is empty and the
    // finished icon is dropped. AddItem makes the item shared before it calls SetEntry.
    textures->LoadTextureAsync(
        const_string_range(m_iconName),
        [weak](const Texture& texture) {
            if (const std::shared_ptr<MenuItem> item = weak.lock()) {
                static_cast<LootMenuItem&>(*item).OnIconLoaded(texture);
            }
        },
        mainQueue);
}

void LootMenuItem::OnIconLoaded(const Texture& texture)
{
    // A box may be opened while its icon is still loading; m_iconName then names the content, and
    // the box's late icon must not replace it.
    if (std::string_view(texture.name) != m_iconName) {
        return;
    }
    m_iconTexture = texture;
}

void LootMenuItem::PlayOpenEffect(int32_t kind, float pulse)
{
    if (kind == kNoContents) {
        kind = m_rarity;
    }
    // Without a name or a new effect the one already playing goes on, but the pulse below starts
    // all the same.
    if (const char* name = LootOpenEffectName(kind); name != nullptr && m_particles != nullptr) {
        if (std::shared_ptr<ParticleEffect> effect = m_particles->CreateEffect(InternString(name))) {
            m_openEffect = std::move(effect);
        }
    }
    m_pulseTime = pulse;
    m_pulseDuration = pulse;
}

bool LootMenuItem::HandleInput(UserInput& input)
{
    if (IsHidden() || IsClipped()) {
        return false;
    }
    bool handled = false;
    const PointerState& pointer = input.GetPointerState();
    // A tap on the focused closed box opens it at once, without the button's press delay.
    if (!m_opened && IsFocused() && !IsDisabled() && m_clickCallback && pointer.IsTap() &&
        GetAbsoluteRect().Contains(pointer.GetPosition())) {
        m_clickCallback();
        handled = true;
    }
    // The button sees the input after a tap as well. Should it call the callback again,
    // OnItemPressed turns that away, as the open delay is already running.
    return Button::HandleInput(input) || handled;
}

void LootMenuItem::OnActivate()
{
    if (!m_opened) {
        Button::OnActivate();
        return;
    }
    // Nothing is left to open, so an opened item only sounds and bumps.
    PlayPressSound();
    m_pressTime = kPressTime;
}

void LootMenuItem::Update(const FrameTime& frameTime)
{
    Button::Update(frameTime);
    const float dt = frameTime.m_step;
    m_pressTime = std::max(0.0f, m_pressTime - dt);
    // Growing takes 0.125 s at twice the speed, shrinking 0.25 s.
    m_highlightAmount = std::clamp(m_highlightAmount + (m_isCurrent ? 2.0f * dt : -dt), 0.0f, 0.25f);
    // The glow lasts until the item is both opened and seen, then fades within a second.
    if (m_seen && m_opened) {
        m_glowAlpha = std::max(0.0f, m_glowAlpha - dt);
    }
    if (m_pulseTime > 0.0f) {
        m_pulseTime -= dt;
    }
    const fpRect& rect = GetAbsoluteRect();
    const fpVector2 centre(rect.x + rect.w / 2.0f, rect.y + rect.h / 2.0f);
    if (m_glowEffect) {
        // Set on each update, so the effects follow the row as it scrolls.
        m_glowEffect->GetCommon().position = centre;
        m_glowEffect->Update(dt);
    }
    if (m_openEffect) {
        m_openEffect->GetCommon().position = centre;
        m_openEffect->Update(dt);
        if (m_openEffect->IsFinished()) {
            m_openEffect.reset();
        }
    }
}

float LootMenuItem::ItemScale() const
{
    // Runs from 0.5 to 1: a highlight of 0.125 gives a step of 0.5 and a scale of 0.75. Halfway
    // through a press the result shrinks by a tenth.
    float s = 0.5f + 0.5f * LootSmoothStep(4.0f * m_highlightAmount);
    if (m_pressTime > 0.0f) {
        s *= 1.0f - 0.1f * LootBump(m_pressTime / kPressTime);
    }
    return s;
}

void LootMenuItem::Render(RenderContext& context)
{
    if (IsHidden() || IsClipped()) {
        return;
    }
    Button::Render(context);
    // Tested here because DrawLootEffect uses the batch without a check.
    if (context.quads == nullptr) {
        return;
    }
    const fpRect& rect = GetAbsoluteRect();
    const fpVector2 centre(rect.x + rect.w / 2.0f, rect.y + rect.h / 2.0f);
    const float s = ItemScale();
    if (m_glowEffect && m_glowAlpha > 0.0f) {
        ParticleCommon& common = m_glowEffect->GetCommon();
        common.position = centre;
        common.scale = s;
        const uint32_t alpha = static_cast<uint32_t>(std::clamp(m_glowAlpha, 0.0f, 1.0f) * 255.0f + 0.5f);
        common.color = PackColor(255, 255, 255, alpha);
        DrawLootEffect(context, *m_glowEffect);
    }
    if (m_iconTexture.texture) {
        float iconScale = s;
        if (m_pulseTime > 0.0f && m_pulseDuration > 0.0f) {
            const float f = 1.0f - m_pulseTime / m_pulseDuration;
            // Rises to 1 at the middle and falls back to 0. At f = 0.25 g is 0.75 and the icon
            // grows by 0.1125; at f = 0.75 g is 0.25 and it grows by 0.0375.
            const float d = f < 0.5f ? 2.0f * f - 1.0f : 2.0f * (f - 0.5f) - 1.0f;
            const float g = f < 0.5f ? 1.0f - d * d : d * d;
            iconScale += 0.15f * g;
        }
        const fpVector2 size(m_iconTexture.rect.w * iconScale, m_iconTexture.rect.h * iconScale);
        const fpVector2 at = SnapToPixelGrid(fpVector2(centre.x - size.x / 2.0f, centre.y - size.y / 2.0f));
        context.quads->DrawScaled(m_iconTexture, at, 0xFFFFFFFFu, 0xFFFFFFFFu, fpVector2(), 0.0f, 0.0f,
                                  fpVector2(iconScale, iconScale), 0);
    }
    if (m_openEffect) {
        m_openEffect->GetCommon().position = centre;
        // Drawn over the icon at full size, whatever the item's own scale.
        m_openEffect->GetCommon().scale = 1.0f;
        DrawLootEffect(context, *m_openEffect);
    }
}

} // namespace zov
