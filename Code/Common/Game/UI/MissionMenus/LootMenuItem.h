#pragma once

#include "Button.h"
#include "Texture.h"
#include "fpVector2.h"

#include <cstdint>
#include <memory>
#include <string>

namespace zov {

class ParticleEffect;
class ParticleManager;
struct LootRecord;

// The highest rarity in the record's subtree (itself and all it holds), negatives as 0.
int32_t GetLootEntryMaxRarity(const LootRecord& entry);

// One place of the loot menu's row ("lootmenuitem"): a closed box or a found thing,
// its icon over a glow whose effect tells the rarity inside. The item grows while it
// is the focused one, bumps when pressed and pulses when it opens.
//
// The record is not owned: the menu's shared list outlives its items. The icon loads
// in the background; its completion holds the item weakly, so a load finishing after
// the menu is gone reaches nothing. The particle manager belongs to the menu and must
// outlive the item. Main thread.
class LootMenuItem : public Button
{
public:
    static constexpr const char* kSpriteName = "lootmenuitem";
    // A rarity above every real one: the record holds nothing.
    static constexpr int32_t kNoContents = 4;
    static constexpr float kPressTime = 0.08f;

    // Placed with its centre (the sprite's origin) at position, in the parent's units.
    LootMenuItem(MenuComponents* components, MenuItem* parent, SpriteRef sprite, const fpVector2& position,
                 ParticleManager* particles);
    ~LootMenuItem() override;

    bool HandleInput(UserInput& input) override;
    void Update(const FrameTime& frameTime) override;
    void Render(RenderContext& context) override;
    void OnActivate() override;

    // Shows the record: closed when it holds anything, its icon asked for, its glow
    // chosen by the rarest thing inside.
    void SetEntry(const LootRecord* entry);
    // kind: a rarity, or kNoContents for the item's own; pulse: seconds of the icon's pulse.
    void PlayOpenEffect(int32_t kind, float pulse);
    // A finished icon load; one for another name than the last asked for is dropped.
    void OnIconLoaded(const Texture& texture);
    // Moves the item so that its centre is at position (absolute units).
    void PlaceAt(const fpVector2& position);

    const LootRecord* GetEntry() const { return m_entry; }
    bool IsOpened() const { return m_opened; }
    void SetOpened(bool opened) { m_opened = opened; }
    bool IsSeen() const { return m_seen; }
    void SetSeen(bool seen) { m_seen = seen; }
    int32_t GetRarity() const { return m_rarity; }
    const std::string& GetIconName() const { return m_iconName; }
    const Texture& GetIconTexture() const { return m_iconTexture; }
    float GetGlowAlpha() const { return m_glowAlpha; }
    float GetHighlightAmount() const { return m_highlightAmount; }
    float GetPressTime() const { return m_pressTime; }
    const std::shared_ptr<ParticleEffect>& GetGlowEffect() const { return m_glowEffect; }
    const std::shared_ptr<ParticleEffect>& GetOpenEffect() const { return m_openEffect; }

    // Set by the menu every update: this is the focused item.
    bool m_isCurrent = false;

private:
    void RequestIcon();
    // The item's draw scale from its highlight and press bump.
    float ItemScale() const;

    bool m_seen = false;
    fpVector2 m_homePosition;
    fpVector2 m_homeSize;
    bool m_opened = true;
    const LootRecord* m_entry = nullptr;
    ParticleManager* m_particles;
    float m_pressTime = 0.0f;
    std::shared_ptr<ParticleEffect> m_glowEffect;
    std::shared_ptr<ParticleEffect> m_openEffect;
    Texture m_iconTexture;
    std::string m_iconName;
    int32_t m_rarity = kNoContents;
    float m_glowAlpha = 1.0f;
    float m_highlightAmount = 0.0f;
    float m_pulseTime = 0.0f;
    float m_pulseDuration = 0.0f;
};

} // namespace zov
