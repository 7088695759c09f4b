/*
 * Describes one node of the space map with a header, a text, an icon row and an accept prompt,
 * optionally in a bubble that follows the node. HandleInput turns the pointer into a hovered node;
 * Update times the hover, calls Compose while the bubble is gone, then fades and places it, and
 * Render draws the result. Compose rebuilds all content for the chosen node. The size changes it
 * makes are recorded in m_widthGrowth and m_textShrink, and the next compose undoes them before
 * measuring again.
 */
#include "EncounterDescription.h"

#include "BundleDefinition.h"
#include "EncounterDefinition.h"
#include "FrameMenuItem.h"
#include "FrameTime.h"
#include "GameContext.h"
#include "IndicatorBar.h"
#include "Label.h"
#include "LocalizationHandler.h"
#include "LocalizedFormat.h"
#include "LocationState.h"
#include "MenuDefinition.h"
#include "MissionInfoIcon.h"
#include "Persistent.h"
#include "PointerState.h"
#include "ScreenLayout.h"
#include "ScreenTable.h"
#include "SpaceActor.h"
#include "SpaceLocationDefinition.h"
#include "SpaceMapGraph.h"
#include "SpaceWorld.h"
#include "Sprite.h"
#include "SpriteManager.h"
#include "System.h"
#include "TextLayoutState.h"
#include "UserInput.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace zov {

// Gives the inline image tag that follows the encounter's name in the header. An empty name, an
// unknown bundle or one without an icon yields no tag, so the name stands alone.
std::string EncounterDescription::BundleImageTag(mapped_const_string_ref bundleName)
{
    if (bundleName.empty()) {
        return {};
    }
    const BundleDefinition* bundle = BundleDefinition::GetTable().Find(bundleName);
    if (bundle == nullptr || bundle->m_icon.empty()) {
        return {};
    }
    return std::string("{image ") + bundle->m_icon.c_str() + "}";
}

namespace {

// Moves an item by dy within its parent, keeping its size.
void ShiftItemDown(MenuItem* item, float dy)
{
    if (item == nullptr || dy == 0.0f) {
        return;
    }
    const fpRect local = item->GetLocalRect();
    // The qualified call goes straight to the Surface version, past any override in the item's own
    // class.
    item->Surface<MenuItem>::SetPosition(fpRect(local.x, local.y + dy, local.w, local.h));
}

// The left edge stays put; a negative dw narrows the item, which is how a growth is taken back.
void GrowItemWidth(MenuItem* item, float dw)
{
    if (item == nullptr || dw == 0.0f) {
        return;
    }
    const fpRect local = item->GetLocalRect();
    item->Surface<MenuItem>::SetPosition(fpRect(local.x, local.y, local.w + dw, local.h));
}

// The top edge stays put, so only the bottom edge moves.
void GrowItemHeight(MenuItem* item, float dh)
{
    if (item == nullptr || dh == 0.0f) {
        return;
    }
    const fpRect local = item->GetLocalRect();
    item->Surface<MenuItem>::SetPosition(fpRect(local.x, local.y, local.w, local.h + dh));
}

float NodeDistance(const fpVector2& a, const fpVector2& b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

} // namespace

EncounterDescription::EncounterDescription(GameContext* context, std::shared_ptr<SpriteManager> spriteSet,
                                           Label* headerLabel, Label* descriptionLabel, MenuItem* iconsPanel,
                                           IndicatorBar* indicatorBar, std::function<void()> onAccept)
    : m_context(context)
    , m_spriteSet(std::move(spriteSet))
    , m_headerLabel(headerLabel)
    , m_descriptionLabel(descriptionLabel)
    , m_indicatorBar(indicatorBar)
    , m_iconsPanel(iconsPanel)
    , m_onAccept(std::move(onAccept))
{
    // The labels receive finished literal text, so a language change has to compose them again.
    if (LocalizationHandler* localization = LocalizationHandler::TryGet()) {
        m_connections.push_back(
            localization->LanguageChanged.Connect(this, &EncounterDescription::OnLanguageChanged));
    }
}

EncounterDescription::~EncounterDescription() = default;

void EncounterDescription::OnLanguageChanged()
{
    // Handing back the current encounter keeps one that was given explicitly instead of falling
    // back to the node's own.
    Compose(m_encounter);
}

void EncounterDescription::AttachBubble(MenuItem* bubblePanel, SpaceWorld* spaceWorld)
{
    m_bubblePanel = bubblePanel;
    m_spaceWorld = spaceWorld;
    if (m_bubblePanel != nullptr) {
        m_frameBorder = m_bubblePanel->FindChild("frame_border").get();
        m_lowerDivider = m_bubblePanel->FindChild("panel_lower_divider").get();
    }
    if (m_indicatorBar != nullptr) {
        // Sampled once, so the bar needs its final size by now. PlaceBubble keeps this height free
        // at the top and bottom when it chooses a corner.
        m_barHeightTop = m_barHeightBottom = m_indicatorBar->GetAbsoluteRect().h;
    }
}

// HandleInput and Render rely on this single test before they use the world and the bar.
bool EncounterDescription::HasBubble() const
{
    return m_bubblePanel != nullptr && m_spaceWorld != nullptr && m_iconsPanel != nullptr &&
           m_indicatorBar != nullptr;
}

// Searches by id on each call; without a context, or when nothing is found, callers get null and
// treat it as no node.
const SpaceMapNode* EncounterDescription::FindShownNode() const
{
    return m_context != nullptr ? m_context->GetSpaceMap().FindNode(m_shownNodeId) : nullptr;
}

// The order matters: the old size is undone before the new icons are measured, the bubble widens
// before the description measures its text, and the shrink comes last because it needs that
// measurement. Returns the preferred corner, which PlaceBubble may still change.
uint8_t EncounterDescription::Compose(const EncounterDefinition* given)
{
    // Which node: the hovered one once it has been under the pointer long enough, else the
    // ship's.
    if (m_hoverTimer > kShowDelay && m_hoverNodeId != -1) {
        m_shownNodeId = m_hoverNodeId;
        m_recomputeCorner = true;
    } else {
        m_shownNodeId = m_shipNodeId = m_context != nullptr ? m_context->GetCampaign().GetCurrentNode() : -1;
        // With an automatic camera the ship's node keeps its preferred corner until a pan ends;
        // with a manual one the corner is checked against the screen edges at the next placement.
        m_recomputeCorner = m_spaceWorld != nullptr && m_spaceWorld->IsManualCamera();
    }
    // Which encounter: the node's own unless one was given.
    const SpaceMapNode* node = FindShownNode();
    if (given == nullptr && node != nullptr && !node->encounter.empty()) {
        given = EncounterDefinition::GetTable().Find(node->encounter);
    }
    m_encounter = given;
    // The last compose's icons and height go.
    m_icons.clear();
    RestoreBubbleSize();
    // Icons for the mission types that show them.
    if (m_encounter != nullptr && m_iconsPanel != nullptr &&
        (m_encounter->m_missionType == 0 || m_encounter->m_missionType == 1)) {
        BuildIcons(*m_encounter);
    }
    FitBubbleToIcons();
    // The texts.
    ComposeHeader(node);
    ComposeDescription(node);
    ComposeAcceptPrompt(node);
    // The bubble fits its text and takes the preferred corner.
    ShrinkBubbleToText();
    // Taken only now because ComposeHeader reads the preference from the encounter or location.
    m_corner = m_preferredCorner;
    return m_corner;
}

// The offset is a distance leftwards from the right end of the row; LayoutIcons turns it into a
// screen position.
void EncounterDescription::AddIcon(const char* sprite, float offset, bool revealed)
{
    m_icons.push_back({MissionInfoIcon::Make(m_spriteSet.get(), sprite, revealed), offset});
}

// Builds the row from right to left: stars, then crew, then chests, with one running offset shared
// by the three groups.
void EncounterDescription::BuildIcons(const EncounterDefinition& encounter)
{
    const MenuDefinition& menus = GetDefaultMenuDefinition();
    const float s = m_bubblePanel != nullptr ? menus.m_missionIconSpacingScaleBubble : menus.m_missionIconSpacingScale;
    LocationState& location =
        m_context->GetCampaign().GetLocationState(std::string_view(encounter.m_sharedLocationName.c_str()));
    // The offset grows while k falls, so earned stars and taken chests sit leftmost.
    float x = 0.0f;
    const int32_t stars = location.m_attainableReputation;
    // With 3 attainable stars and a best of 2, star 3 comes first at offset 0, unrevealed; stars 2
    // and 1 follow further left, both revealed.
    for (int32_t k = stars; k >= 1; --k) {
        AddIcon(kStarSprite, x, k <= location.m_bestReputation);
        // Spacing is added only between stars, so after the loop x still stands on the last one
        // and kAfterStars alone sets the distance to the next group.
        if (k > 1) {
            x += kStarSpacing * s;
        }
    }
    if (stars > 0) {
        x += kAfterStars * s;
    }
    // One icon per allowed character, in the unrevealed state. Without stars the first sits at
    // offset 0.
    for (int32_t k = 0; k < encounter.m_characterLimit; ++k) {
        if (k > 0) {
            x += kCrewSpacing * s;
        }
        AddIcon(kCrewSprite, x, false);
    }
    const auto chests = static_cast<int32_t>(encounter.m_masterLoot.size());
    if (chests > 0) {
        x += kBeforeChests * s;
        // Only the number of bought entries counts, not which ones: with 2 chests and 1 bought,
        // chest 2 is unrevealed and chest 1, further left, is revealed.
        const auto taken = static_cast<int32_t>(location.m_boughtShopEntries.size());
        for (int32_t k = chests; k >= 1; --k) {
            AddIcon(kChestSprite, x, k <= taken);
            if (k > 1) {
                x += kChestSpacing * s;
            }
        }
    }
}

// The encounter takes precedence over the node's location. With neither, the label is cleared, and
// Update hides a bubble whose header has no text height.
void EncounterDescription::ComposeHeader(const SpaceMapNode* node)
{
    if (m_headerLabel == nullptr) {
        return;
    }
    std::string text;
    if (m_encounter != nullptr) {
        text =
            LocalizationHandler::GetTextOrKey(m_encounter->m_localizedNameId) + BundleImageTag(m_encounter->m_bundle);
        // Only the two low bits are used: bit 0 puts the bubble left of the node, bit 1 above it.
        // A value of 6 becomes 2, above and to the right.
        m_preferredCorner = static_cast<uint8_t>(m_encounter->m_spaceMapUIOffset & 3);
    } else if (node != nullptr) {
        if (const SpaceLocationDefinition* location = SpaceLocationDefinition::GetTable().Find(node->name)) {
            // A node that requires reputation shows the location's locked name, matching the
            // locked text in ComposeDescription.
            text = LocalizationHandler::GetTextOrKey(node->requiresReputation ? location->m_lockedLocalizedNameId
                                                                              : location->m_localizedNameId);
            m_preferredCorner = static_cast<uint8_t>(location->m_spaceMapUIOffset & 3);
        }
    }
    m_headerLabel->SetLiteralText(text);
}

// Follows the same precedence as the header, then measures how much of the label's height the text
// leaves unused.
void EncounterDescription::ComposeDescription(const SpaceMapNode* node)
{
    if (m_descriptionLabel == nullptr) {
        return;
    }
    std::string text;
    if (m_encounter != nullptr) {
        if (m_encounter->m_isChallenge) {
            text = LocalizationHandler::GetTextOrKey("encounter_desc_challenge") + "\n\n";
        }
        text += LocalizationHandler::GetTextOrKey(m_encounter->m_localizedDescId);
    } else if (node != nullptr) {
        if (const SpaceLocationDefinition* location = SpaceLocationDefinition::GetTable().Find(node->name)) {
            if (node->requiresReputation) {
                text = LocalizationHandler::GetTextOrKey(location->m_lockedLocalizedDescId) + "\n\n" +
                       (LocalizedFormat(InternString("encounter_desc_required_reputation")) % node->requiredReputation)
                           .Str();
            } else {
                text = LocalizationHandler::GetTextOrKey(location->m_localizedDescId);
            }
        } else {
            // A node whose name has no location definition gets a general text.
            text = LocalizationHandler::GetTextOrKey("encounter_desc_empty");
        }
    }
    m_descriptionLabel->SetLiteralText(text);
    if (m_bubblePanel != nullptr) {
        // Measured after the text is set. A label 200 high with 120 of text gives 80 to remove;
        // text taller than the label gives 0, so the bubble does not grow in height.
        const float shrink = m_descriptionLabel->GetLocalRect().h - m_descriptionLabel->GetTextRect().h;
        m_textShrink = std::max(0.0f, shrink);
    }
}

// Works on entry 1 of the bar. While another node than the ship's is shown, the entry stays as it
// was; a bar with fewer than two entries is left alone too.
void EncounterDescription::ComposeAcceptPrompt(const SpaceMapNode* node)
{
    if (!m_onAccept || m_indicatorBar == nullptr || m_shownNodeId != m_shipNodeId ||
        m_indicatorBar->GetEntries().size() < 2) {
        return;
    }
    const char* key = "";
    if (m_encounter != nullptr) {
        // Mission type 1 is accepted as a mission; every other type uses the shop wording.
        key = m_encounter->m_missionType == 1 ? "menu_mission_description_accept_mission"
                                              : "menu_mission_description_accept_shop";
    } else if (node != nullptr) {
        // Reaching the exact amount is enough: a total of 10 unlocks a node that requires 10. A
        // node still short of it goes on to the exit test.
        const bool unlockable = node->requiresReputation &&
                                m_context->GetCampaign().GetReputationTotal() >= node->requiredReputation;
        if (unlockable) {
            key = "menu_mission_description_accept_unlock";
        } else if (m_context->GetSpaceMap().FindExit(node->id) != nullptr) {
            key = "menu_mission_description_accept_exit";
        }
    }
    const bool empty = *key == '\0';
    // The entry comes back as soon as a later compose finds something to accept.
    m_indicatorBar->SetEntryHidden(1, empty);
    if (!empty) {
        m_indicatorBar->ReplaceEntry(1, IndicatorBarEntry("menu_accept", key, m_onAccept, 0));
    }
}

// Undoes FitBubbleToIcons and ShrinkBubbleToText with the recorded amounts. The icon panel's
// hidden state must still be the one the last shrink left, since it tells which items were moved.
void EncounterDescription::RestoreBubbleSize()
{
    for (MenuItem* item : {m_bubblePanel, m_frameBorder, m_iconsPanel, m_lowerDivider}) {
        GrowItemWidth(item, -m_widthGrowth);
    }
    m_widthGrowth = 0.0f;
    if (m_frameBorder != nullptr) {
        GrowItemHeight(m_frameBorder, m_textShrink);
        // The default corner for nodes that name none; ComposeHeader runs later and may replace
        // it.
        m_preferredCorner = kBelowRight;
    }
    const bool iconsHidden = m_iconsPanel != nullptr && m_iconsPanel->IsHidden();
    const float iconsHeight = iconsHidden ? m_iconsPanel->GetLocalRect().h : 0.0f;
    // For a hidden icon panel the shrink added the panel's height after moving the divider, so it
    // is taken off here. With 80 of spare text height and a panel 40 high, 120 was recorded but
    // the divider had moved by only 80.
    ShiftItemDown(m_lowerDivider, m_textShrink - iconsHeight);
    // A hidden panel was not moved by the shrink, so it must not be moved back.
    if (m_iconsPanel != nullptr && !iconsHidden) {
        ShiftItemDown(m_iconsPanel, m_textShrink);
    }
    m_textShrink = 0.0f;
}

// Widens the bubble when the icon row needs more room than the icon panel has; a row that fits
// leaves the recorded growth at 0.
void EncounterDescription::FitBubbleToIcons()
{
    if (m_bubblePanel == nullptr || m_iconsPanel == nullptr || m_frameBorder == nullptr || m_icons.empty()) {
        return;
    }
    float row = 0.0f;
    float widest = 0.0f;
    for (const Icon& icon : m_icons) {
        row = std::max(row, icon.offset);
        if (const Sprite* sprite = icon.icon->GetSprite()) {
            widest = std::max(widest, sprite->GetLocalBounds().w);
        }
    }
    // A row of many stars is wider than the designed bubble: the bubble grows to hold it,
    // with the panel's own margin on both sides.
    const float margin = m_iconsPanel->GetLocalRect().x;
    // The largest offset marks the last icon, so one icon width is added to cover it. With offset
    // 190, icon width 24, margin 10 and a panel 200 wide: 190 + 24 + 20 - 200 = 34.
    const float growth = row + widest + 2.0f * margin - m_iconsPanel->GetLocalRect().w;
    if (growth <= 0.0f) {
        return;
    }
    m_widthGrowth = growth;
    // All four widen by the same amount, so the frame and divider keep matching the panel.
    for (MenuItem* item : {m_bubblePanel, m_frameBorder, m_iconsPanel, m_lowerDivider}) {
        GrowItemWidth(item, growth);
    }
}

// Moves the lower parts up by the unused text height and shortens the frame to fit. With 80 unused
// and a hidden icon panel 40 high, the divider rises by 80 and the frame loses 120.
void EncounterDescription::ShrinkBubbleToText()
{
    ShiftItemDown(m_lowerDivider, -m_textShrink);
    if (m_bubblePanel != nullptr && m_iconsPanel != nullptr) {
        m_iconsPanel->SetHidden(m_icons.empty());
        if (m_iconsPanel->IsHidden()) {
            // Must follow the divider's move, which uses the text part alone; RestoreBubbleSize
            // depends on this order.
            m_textShrink += m_iconsPanel->GetLocalRect().h;
        } else {
            ShiftItemDown(m_iconsPanel, -m_textShrink);
        }
    }
    GrowItemHeight(m_frameBorder, -m_textShrink);
}

// Only decides which node is hovered; the delay and the display belong to Update. While the world
// still has focus points, or when mouse control is off, the last hover is left untouched.
void EncounterDescription::HandleInput(UserInput& input)
{
    if (!HasBubble() || !GetDefaultMenuDefinition().m_spaceMapMouseControl || !m_spaceWorld->GetFocusPoints().empty()) {
        return;
    }
    const fpVector2& pointer = input.GetPointerState().GetPosition();
    if (System::IsUsingMouseAndKeyboard() && !input.GetPointerState().IsHover()) {
        // The pointer left the window where it was last seen, perhaps still over a node:
        // no node is hovered until it comes back and moves.
        m_pointerMoved = false;
        m_hoverNodeId = -1;
    } else if (System::IsUsingMouseAndKeyboard()) {
        // A stored position of (0, 0) stands for none seen yet, so the first reading does not
        // count as a movement.
        const bool hadPointer = m_lastPointer.x != 0.0f || m_lastPointer.y != 0.0f;
        m_pointerMoved = hadPointer && (pointer.x != m_lastPointer.x || pointer.y != m_lastPointer.y);
        m_lastPointer = pointer;
    } else {
        // Other input devices have no hover, but the position is still stored, so switching back
        // to the mouse does not register as a movement by itself.
        m_pointerMoved = false;
        m_lastPointer = pointer;
        m_hoverNodeId = -1;
    }
    const SpaceActor* ship = m_spaceWorld->GetPlayerShip();
    // While the ship travels under the automatic camera the map moves beneath the pointer, so no
    // node counts as hovered.
    if (ship != nullptr && ship->m_moving && !m_spaceWorld->IsManualCamera()) {
        m_hoverNodeId = -1;
        return;
    }
    if (m_spaceWorld->GetCameraInput() == SpaceWorld::kCameraInputKeys) {
        m_hoverNodeId = -1;
    } else if (m_pointerMoved) {
        // Picks only after a movement: a resting pointer keeps its node even when the map scrolls.
        // A movement over empty space clears the hover.
        const SpaceMapNode* picked = m_spaceWorld->PickNode(m_spaceWorld->ScreenToWorld(pointer), kHoverRadius);
        m_hoverNodeId = picked != nullptr ? picked->id : -1;
        m_pointerMoved = false;
    }
}

// Composing comes before the fade, so new content is in place when the bubble starts to show. The
// icons come last because they need the bubble's new position and alpha.
void EncounterDescription::Update(const FrameTime& frameTime)
{
    const float dt = frameTime.m_step;
    // The bar: no accepting while the map is busy, no leaving while a tour runs.
    if (m_spaceWorld != nullptr && m_indicatorBar != nullptr && m_indicatorBar->GetEntries().size() >= 2) {
        m_indicatorBar->SetEntryDisabled(1, m_spaceWorld->IsBusy());
        m_indicatorBar->SetEntryDisabled(0, !m_spaceWorld->GetFocusPoints().empty());
    }
    // The hover timer runs up under the pointer and back down without it.
    if (m_hoverNodeId != -1) {
        // The timer has no upper limit and falls at the rate it rose: after 2 s over a node it
        // takes 2 s without one to reach 0.
        m_hoverTimer += dt;
    } else {
        m_hoverTimer = std::max(m_hoverTimer - dt, 0.0f);
    }
    // Recompose only while the bubble is gone; an ended hover leaves the shown node.
    if (m_bubblePanel == nullptr || m_spaceWorld == nullptr || m_fade == 0.0f) {
        const int32_t current = m_context != nullptr ? m_context->GetCampaign().GetCurrentNode() : -1;
        // Uses the same delay as Compose, so Compose is sure to pick the hovered node when this is
        // true.
        const bool hoverReady = m_hoverNodeId != -1 && m_shownNodeId != m_hoverNodeId && m_hoverTimer > kShowDelay;
        if (current != m_shipNodeId || hoverReady) {
            Compose(nullptr);
        }
    }
    // Without a bubble only the icons are laid out; without a shown node it hides.
    if (m_bubblePanel == nullptr || m_spaceWorld == nullptr) {
        LayoutIcons(frameTime, 1.0f);
        return;
    }
    const SpaceMapNode* node = FindShownNode();
    if (node == nullptr || m_headerLabel == nullptr || m_headerLabel->GetTextRect().h < 0.1f) {
        m_bubblePanel->SetHidden(true);
        // A fade of 0 also lets the next update compose again.
        m_fade = 0.0f;
        return;
    }
    if (!UpdateBubble(frameTime, *node)) {
        return;
    }
    Sprite* sprite = m_bubblePanel->GetSprite();
    // The icons share the bubble's alpha; a bubble without a sprite cannot fade, so they are drawn
    // at full strength.
    LayoutIcons(frameTime, sprite != nullptr ? m_fade / kFadeTime : 1.0f);
}

// Moves m_fade towards kFadeTime or 0, then sets animation, visibility and place to match. Returns
// false once the bubble is hidden, so the caller skips the icons.
bool EncounterDescription::UpdateBubble(const FrameTime& frameTime, const SpaceMapNode& node)
{
    const float dt = frameTime.m_step;
    // Show or hide.
    const int32_t current = m_context->GetCampaign().GetCurrentNode();
    const SpaceActor* ship = m_spaceWorld->GetPlayerShip();
    const bool hovered = m_shownNodeId != -1 && m_shownNodeId == m_hoverNodeId && m_hoverTimer > kShowDelay;
    // Excludes the hovered case through the timer: after a hover, the timer must drop below the
    // delay before the ship's node can show again. The ship must also be close to the node, not
    // merely assigned to it.
    const bool arrived = m_hoverTimer < kShowDelay && m_shownNodeId == current && ship != nullptr &&
                         NodeDistance(ship->m_position, node.position) < kReachDistance;
    MenuItem& bubble = *m_bubblePanel;
    if (!m_spaceWorld->IsCameraBusy() && (hovered || arrived)) {
        // The intro starts from a fully faded bubble, or when the outro has finished before the
        // fade reached 0.
        if (m_fade == 0.0f && bubble.HasAnimation("intro")) {
            bubble.PlayAnimation("intro", false);
        } else if (m_fade > 0.0f && bubble.GetAnimationName() == "outro" && !bubble.IsAnimationPlaying()) {
            bubble.PlayAnimation("intro", false);
        }
        // Comparing floats for equality works here because std::min stores kFadeTime itself at the
        // end of the fade.
        if (m_fade == kFadeTime && bubble.HasAnimation("idle") && !bubble.IsAnimationPlaying() &&
            bubble.GetAnimationName() != "idle") {
            bubble.PlayAnimation("idle", false);
        }
        m_fade = std::min(m_fade + dt, kFadeTime);
    } else if (m_spaceWorld->GetCameraInput() == SpaceWorld::kCameraInputKeys) {
        // Moving the camera with the keys removes the bubble at once, without outro or fade.
        m_fade = 0.0f;
    } else {
        // True only on the first step of fading out, before the line below lowers the value, so
        // the outro starts once. A bubble that was only partly shown fades without it.
        if (m_fade == kFadeTime && bubble.HasAnimation("outro")) {
            bubble.PlayAnimation("outro", false);
        }
        m_fade = std::max(m_fade - dt, 0.0f);
    }
    // Visibility.
    Sprite* sprite = bubble.GetSprite();
    // With a sprite, any fade above 0 counts as visible; without one, kGoneFade is the limit.
    if (m_fade > 0.0f && sprite != nullptr) {
        bubble.SetHidden(false);
        const float alpha = m_fade / kFadeTime;
        // The sprite is marked dirty only when its alpha really changes.
        if (sprite->color.a != alpha) {
            sprite->color.a = alpha;
            sprite->dirty = true;
        }
    } else if (sprite == nullptr && m_fade > kGoneFade) {
        bubble.SetHidden(false);
    } else if (m_fade < kGoneFade) {
        bubble.SetHidden(true);
        return false;
    }
    // Placement beside the node.
    PlaceBubble(frameTime, node);
    return true;
}

// Puts the bubble at one of four corners around the node. The corner is chosen rarely and then
// kept, while the position is computed from the node on each call.
void EncounterDescription::PlaceBubble(const FrameTime& frameTime, const SpaceMapNode& node)
{
    MenuItem& bubble = *m_bubblePanel;
    const fpVector2 p = m_spaceWorld->WorldToScreen(node.position);
    const fpRect& rect = bubble.GetAbsoluteRect();
    const bool panning = m_spaceWorld->GetCameraInput() != SpaceWorld::kCameraInputNone;
    const MenuDefinition& menus = GetDefaultMenuDefinition();
    // Without a frame there is no fitted size to test against the edges, so the bubble simply sits
    // below and to the right.
    if (m_frameBorder == nullptr) {
        bubble.SetPosition(fpRect(p.x + kBubbleOffset, p.y + kBubbleOffset, rect.w, rect.h));
        bubble.Update(frameTime);
        return;
    }
    const ScreenLayout& layout = GetScreenLayout(0);
    const float pixelW = static_cast<float>(layout.viewport.w);
    const float pixelH = static_cast<float>(layout.viewport.h);
    const float W = layout.virtualSize.x;
    const float H = layout.virtualSize.y;
    // A window of no height (minimised) has no aspect: the bubble stays where it was.
    if (pixelH <= 0.0f || H <= 0.0f || W <= 0.0f) {
        return;
    }
    // Measured on the frame, because ShrinkBubbleToText shortens the frame and not the panel.
    const float w = m_frameBorder->GetAbsoluteRect().w;
    const float h = m_frameBorder->GetAbsoluteRect().h;
    // The part of the virtual width that the window's aspect shows. A 1600 by 1200 window with a
    // virtual size of 1920 by 1080 gives 1.333 / 1.778 * 1920 = 1440, so left is 240 and right is
    // 1680.
    const float visible = (pixelW / pixelH) / (W / H) * W;
    const float left = (W - visible) / 2;
    const float right = left + visible;

    const bool panEnded = !panning && m_wasPanning;
    // Chosen again only after a compose that asked for it or at the end of a pan; otherwise the
    // bubble would jump from side to side while the map scrolls.
    if (!menus.m_spaceMapBriefingLockedPosition && (m_recomputeCorner || panEnded)) {
        bool toLeft = (m_preferredCorner & 1) != 0;
        // Flips only when the current side does not fit: with right at 1680, a node at 1500, a
        // width of 300 and an offset of 20, the edge would be at 1820, so the bubble goes left.
        if (!toLeft && p.x + w + kBubbleOffset > right) {
            toLeft = true;
        } else if (toLeft && p.x - w - kBubbleOffset < left) {
            toLeft = false;
        }
        bool above = (m_preferredCorner & 2) != 0;
        // The vertical test also keeps the bar's height free, at the bottom here and at the top
        // below.
        if (!above && p.y + h + kBubbleOffset > H - m_barHeightBottom) {
            above = true;
        } else if (above && p.y - h - kBubbleOffset < m_barHeightTop) {
            above = false;
        }
        m_corner = static_cast<uint8_t>((toLeft ? 1 : 0) | (above ? 2 : 0));
    }
    // On the left or above, the frame's own size is subtracted too, so its near edge keeps the
    // same gap to the node.
    float x = (m_corner & 1) != 0 ? p.x - (w + kBubbleOffset) : p.x + kBubbleOffset;
    float y = (m_corner & 2) != 0 ? p.y - (h + kBubbleOffset) : p.y + kBubbleOffset;
    // The corner of the frame that points at the node: 1 top left ... 9 bottom right.
    if (auto* frame = dynamic_cast<FrameMenuItem*>(m_frameBorder)) {
        frame->SetCustomCorners(m_corner == kBelowRight, m_corner == kBelowLeft, m_corner == kAboveRight,
                                m_corner == kAboveLeft);
    }
    m_wasPanning = panning;
    m_recomputeCorner = false;
    if (!m_spaceWorld->IsManualCamera() && !menus.m_spaceMapBriefingLockedPosition && m_shownNodeId == m_shipNodeId) {
        y = std::clamp(y, 0.0f, std::max(0.0f, H - h));
    }
    // A kept corner follows the node as the camera moves: whatever the corner, the bubble
    // stays on the visible screen.
    x = std::clamp(x, left, std::max(left, right - w));
    y = std::clamp(y, 0.0f, std::max(0.0f, H - h));
    // Moves the panel at its own size, not the frame's. The update follows before LayoutIcons
    // reads the icon panel's absolute rectangle.
    bubble.SetPosition(fpRect(x, y, rect.w, rect.h));
    bubble.Update(frameTime);
}

// Turns the stored offsets into screen positions on the panel's vertical centre line. Runs on each
// update, since the panel may have moved with the bubble.
void EncounterDescription::LayoutIcons(const FrameTime& frameTime, float alpha)
{
    if (alpha <= 0.0f || m_iconsPanel == nullptr) {
        return;
    }
    const fpRect& panel = m_iconsPanel->GetAbsoluteRect();
    const float right = panel.x + panel.w;
    const float centre = panel.y + panel.h / 2;
    float largest = 0.0f;
    for (const Icon& icon : m_icons) {
        largest = std::max(largest, icon.offset);
    }
    const bool rightAdjust = GetDefaultMenuDefinition().m_rightAdjustMissionIcons;
    for (const Icon& icon : m_icons) {
        // Without right adjustment the row is centred: a panel from 100 to 300 with offsets 0 and
        // 60 leaves 140 / 2 = 70 on each side, so the icons go to 230 and 170.
        const float x = rightAdjust ? right - icon.offset - kRightMargin
                                    : right - (icon.offset + (panel.w - largest) / 2);
        icon.icon->SetPosition(SnapToPixelGrid(fpVector2(x, centre)));
        icon.icon->SetAlpha(alpha);
        icon.icon->Update(frameTime);
    }
}

// A hidden bubble takes the icons with it but leaves the bar, so its prompts stay on screen.
// Otherwise the icons are drawn after the bubble to lie on top of it. Without a bubble panel only
// the icons are drawn.
void EncounterDescription::Render(RenderContext& context)
{
    const bool hasBubble = HasBubble();
    if (m_bubblePanel != nullptr) {
        if (m_bubblePanel->IsHidden()) {
            if (hasBubble) {
                m_indicatorBar->Render(context);
            }
            return;
        }
        if (hasBubble) {
            m_bubblePanel->Render(context);
        }
    }
    for (const Icon& icon : m_icons) {
        icon.icon->Render(context);
    }
    if (hasBubble) {
        m_indicatorBar->Render(context);
    }
}

} // namespace zov
