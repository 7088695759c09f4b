#pragma once

#include "ConnectionTag.h"
#include "fpVector2.h"
#include "mapped_const_string_ref.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zov {

class EncounterDefinition;
class GameContext;
class IndicatorBar;
class Label;
class MenuItem;
class MissionInfoIcon;
class SpaceWorld;
class SpriteManager;
class UserInput;
struct FrameTime;
struct RenderContext;
struct SpaceMapNode;

// What waits at a node of the space map: the title and text of its encounter or
// location, a row of icons (stars earned there, crew slots, master-loot chests taken)
// and the label of the accept prompt. It owns no layout: its owner hands over the
// widgets it found in its sprite, and whatever is missing is not filled.
//
// On the space map (AttachBubble) it also drives a speech bubble next to the hovered
// node or the node the ship reached: a 0.2 s fade, the bubble's intro, idle and outro,
// and one of four corners around the node so that the bubble stays on the screen.
//
// The widgets belong to the owner's menu and must outlive this object; so must the
// context and the space world. Main thread only.
class EncounterDescription
{
public:
    // Corner codes: bit 0 set, the bubble lies left of the node; bit 1, above it.
    static constexpr uint8_t kBelowRight = 0;
    static constexpr uint8_t kBelowLeft = 1;
    static constexpr uint8_t kAboveRight = 2;
    static constexpr uint8_t kAboveLeft = 3;

    // The bubble sits this far (virtual units) from the node on both axes.
    static constexpr float kBubbleOffset = 100.0f;
    // World units around the pointer within which a node counts as hovered.
    static constexpr float kHoverRadius = 100.0f;
    static constexpr float kShowDelay = 0.5f;
    static constexpr float kFadeTime = 0.2f;
    // Below this much fade the bubble counts as gone.
    static constexpr float kGoneFade = 0.1f;
    // World units: the ship has reached the node.
    static constexpr float kReachDistance = 75.0f;
    // Right-adjusted icon rows end this far inside their panel.
    static constexpr float kRightMargin = 40.0f;

    // Icon spacings before the spacing scale: between stars, after the stars, between
    // crew slots, before the chests, between chests.
    static constexpr float kStarSpacing = 54.0f;
    static constexpr float kAfterStars = 73.0f;
    static constexpr float kCrewSpacing = 45.0f;
    static constexpr float kBeforeChests = 83.0f;
    static constexpr float kChestSpacing = 66.0f;

    static constexpr const char* kStarSprite = "mission_stars";
    static constexpr const char* kCrewSprite = "summary_crew";
    static constexpr const char* kChestSprite = "summary_chest";

    struct Icon
    {
        std::shared_ptr<MissionInfoIcon> icon;
        // Distance of the icon's anchor from the right end of the row.
        float offset = 0.0f;
    };

    // The sprite set makes the icon sprites; any widget may be null. With onAccept the
    // bar's entry 1 becomes the node's accept prompt.
    EncounterDescription(GameContext* context, std::shared_ptr<SpriteManager> spriteSet, Label* headerLabel,
                         Label* descriptionLabel, MenuItem* iconsPanel, IndicatorBar* indicatorBar,
                         std::function<void()> onAccept);
    ~EncounterDescription();

    EncounterDescription(const EncounterDescription&) = delete;
    EncounterDescription& operator=(const EncounterDescription&) = delete;

    // The space map's dynamic layout only: the bubble (the owner's container) and the
    // world whose camera places it.
    void AttachBubble(MenuItem* bubblePanel, SpaceWorld* spaceWorld);
    // The bubble, the world, the icon panel and the bar are all set: the owner then
    // leaves drawing the bubble and the bar to Render.
    bool HasBubble() const;

    // Rewrites the texts, icons and prompt for the given encounter, or (null) for the
    // encounter of the chosen node; returns the corner the shown thing asks for.
    uint8_t Compose(const EncounterDefinition* given);
    // Hover tracking; consumes nothing.
    void HandleInput(UserInput& input);
    void Update(const FrameTime& frameTime);
    void Render(RenderContext& context);

    // "{image <icon>}" to follow a title whose bundle has an icon; empty otherwise.
    static std::string BundleImageTag(mapped_const_string_ref bundleName);

    const std::vector<Icon>& GetIcons() const { return m_icons; }
    const EncounterDefinition* GetEncounter() const { return m_encounter; }
    int32_t GetShownNodeId() const { return m_shownNodeId; }
    int32_t GetHoverNodeId() const { return m_hoverNodeId; }
    float GetHoverTimer() const { return m_hoverTimer; }
    float GetFade() const { return m_fade; }
    uint8_t GetCorner() const { return m_corner; }
    float GetTextShrink() const { return m_textShrink; }
    float GetWidthGrowth() const { return m_widthGrowth; }

private:
    const SpaceMapNode* FindShownNode() const;
    void BuildIcons(const EncounterDefinition& encounter);
    void AddIcon(const char* sprite, float offset, bool revealed);
    void ComposeHeader(const SpaceMapNode* node);
    void ComposeDescription(const SpaceMapNode* node);
    void ComposeAcceptPrompt(const SpaceMapNode* node);
    // Gives back the height the last compose took from the bubble, and takes it anew.
    void RestoreBubbleSize();
    void ShrinkBubbleToText();
    // Widens the bubble when its icon row is wider than the designed panel.
    void FitBubbleToIcons();
    // The bubble's part of an update on the map: show or hide, fade, place; false when the
    // bubble is hidden.
    bool UpdateBubble(const FrameTime& frameTime, const SpaceMapNode& node);
    void PlaceBubble(const FrameTime& frameTime, const SpaceMapNode& node);
    void LayoutIcons(const FrameTime& frameTime, float alpha);
    void OnLanguageChanged();

    std::vector<Icon> m_icons;
    GameContext* m_context;
    SpaceWorld* m_spaceWorld = nullptr;
    std::shared_ptr<SpriteManager> m_spriteSet;
    Label* m_headerLabel;
    Label* m_descriptionLabel;
    IndicatorBar* m_indicatorBar;
    MenuItem* m_iconsPanel;
    MenuItem* m_bubblePanel = nullptr;
    MenuItem* m_frameBorder = nullptr;
    MenuItem* m_lowerDivider = nullptr;
    float m_textShrink = 0.0f;
    // Width the last compose added to the bubble for its icon row.
    float m_widthGrowth = 0.0f;
    float m_barHeightTop = 0.0f;
    float m_barHeightBottom = 0.0f;
    int32_t m_shownNodeId = -1;
    int32_t m_shipNodeId = -1;
    int32_t m_hoverNodeId = -1;
    bool m_pointerMoved = false;
    bool m_recomputeCorner = false;
    bool m_wasPanning = false;
    fpVector2 m_lastPointer{0.0f, 0.0f};
    float m_hoverTimer = 0.0f;
    float m_fade = 0.0f;
    uint8_t m_preferredCorner = kBelowRight;
    uint8_t m_corner = kBelowRight;
    std::function<void()> m_onAccept;
    const EncounterDefinition* m_encounter = nullptr;
    std::vector<ConnectionTagPtr> m_connections;
};

} // namespace zov
