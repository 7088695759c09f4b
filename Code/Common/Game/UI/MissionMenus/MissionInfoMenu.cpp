/*
 * Mirrors the campaign's current node on one menu screen. Update compares the node with the one
 * last shown and, when they differ, lets Rebuild refill labels, icon rows and recruit frames from
 * the node's encounter or, failing that, its location. LayoutRows then runs on each update with a
 * context, because icons are placed from their panels' absolute rects and are animated there.
 * Render draws the menu first, then the icons and portraits on top. Recruit frames and portraits
 * are parallel lists sharing one index.
 */
#include "MissionInfoMenu.h"

#include "AssetHandler.h"
#include "Color4.h"
#include "CrewRoster.h"
#include "EncounterDefinition.h"
#include "EncounterDescription.h"
#include "FrameTime.h"
#include "GameContext.h"
#include "ITextureBatch.h"
#include "Label.h"
#include "LocalizationHandler.h"
#include "LocalizedFormat.h"
#include "LocationState.h"
#include "MenuComponents.h"
#include "MenuDefinition.h"
#include "MenuItemDesc.h"
#include "MissionInfoIcon.h"
#include "MissionObjectiveDefinition.h"
#include "Panel.h"
#include "Persistent.h"
#include "PersonaDefinition.h"
#include "RenderContext.h"
#include "SpaceLocationDefinition.h"
#include "SpaceWorld.h"
#include "SpriteManager.h"
#include "TextLayoutState.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace zov {

namespace {

void SetItemHidden(MenuItem* item, bool hidden)
{
    if (item != nullptr) {
        item->SetHidden(hidden);
    }
}

// Unhides the label as well, since a node with neither encounter nor location hides it and the
// next node needs it back.
void SetLabelArguments(Label* label, const std::string& first, const std::string& second)
{
    if (label != nullptr) {
        label->SetHidden(false);
        label->SetArgument(0, first);
        label->SetArgument(1, second);
    }
}

} // namespace

MissionInfoMenu::MissionInfoMenu(MenuComponents* components, SpaceWorld* spaceWorld)
    : Menu(components, kSpriteSet, kLayoutSprite)
    , m_spaceWorld(spaceWorld)
{
    // Items the layout lacks come back null. Later uses check for that, so a reduced layout just
    // shows less.
    m_headerLabel = FindChild<Label>("label_header");
    m_objectiveLabel = FindChild<Label>("label_objective");
    m_descriptionLabel = FindChild<Label>("label_desc");
    m_repPanel = FindChild("panel_rep").get();
    m_chestsPanel = FindChild("panel_chests").get();
    m_crewPanel = FindChild("panel_crew").get();
    m_rulesPanel = FindChild("panel_rules").get();
    m_barCrewPanel = FindChild("panel_bar_crew").get();
    m_rulesIndicator = FindChild("indicator_rules").get();
    m_startIndicator = FindChild("indicator_start").get();
    m_unlockIndicator = FindChild("indicator_unlock").get();
}

MissionInfoMenu::~MissionInfoMenu() = default;

std::shared_ptr<MissionInfoIcon> MissionInfoMenu::MakeIcon(const char* sprite, bool revealed) const
{
    return MissionInfoIcon::Make(GetComponents()->m_assetHandler->GetSpriteSet(kSpriteSet).get(), sprite, revealed);
}

void MissionInfoMenu::Update(const FrameTime& frameTime)
{
    Menu::Update(frameTime);
    GameContext* context = m_spaceWorld != nullptr ? m_spaceWorld->GetGameContext() : nullptr;
    if (context == nullptr) {
        return;
    }
    const int32_t current = context->GetCampaign().GetCurrentNode();
    if (current != m_shownNodeId) {
        // Stored before the rebuild, which looks the node up by this id.
        m_shownNodeId = current;
        Rebuild();
    }
    LayoutRows(frameTime);
}

// Dereferences the world and its context unchecked, so it may be called only after Update has
// found both. The node itself may be null, as may its encounter.
void MissionInfoMenu::Rebuild()
{
    GameContext& context = *m_spaceWorld->GetGameContext();
    Persistent& campaign = context.GetCampaign();
    const SpaceMapNode* node = context.GetSpaceMap().FindNode(m_shownNodeId);
    const EncounterDefinition* encounter =
        node != nullptr && !node->encounter.empty() ? EncounterDefinition::GetTable().Find(node->encounter) : nullptr;
    // True when the node has a reputation requirement at all, whether or not it has been met.
    const bool locked = node != nullptr && node->requiresReputation;
    // The unlock prompt shows once the total reaches the requirement: for 10 it is hidden at 9 and
    // shown at 10. A null node leaves locked false, so the node is not read.
    SetItemHidden(m_unlockIndicator,
                  !(locked && campaign.GetReputationTotal() >= node->requiredReputation));
    m_starIcons.clear();
    m_chestIcons.clear();
    m_crewIcons.clear();
    // Clearing the list alone would leave the old frames as children of the bar panel, so they are
    // detached first.
    for (const std::shared_ptr<MenuItem>& item : m_recruitItems) {
        item->RemoveFromParent();
    }
    m_recruitItems.clear();
    m_recruitPortraits.clear();

    // Without an encounter the node's name is looked up as a location. This branch returns early,
    // leaving the icon rows and recruits empty as cleared above.
    if (encounter == nullptr) {
        const SpaceLocationDefinition* location =
            node != nullptr ? SpaceLocationDefinition::GetTable().Find(node->name) : nullptr;
        if (location != nullptr) {
            SetLabelArguments(m_headerLabel, "",
                              LocalizationHandler::GetTextOrKey(locked ? location->m_lockedLocalizedNameId
                                                                       : location->m_localizedNameId) +
                                  EncounterDescription::BundleImageTag(location->m_bundle));
            if (locked) {
                // The second argument carries the required reputation; the unlocked case passes an
                // empty string so that no old requirement stays in the label.
                SetLabelArguments(
                    m_descriptionLabel, LocalizationHandler::GetTextOrKey(location->m_lockedLocalizedDescId),
                    (LocalizedFormat(InternString("encounter_desc_required_reputation")) % node->requiredReputation)
                        .Str());
            } else {
                SetLabelArguments(m_descriptionLabel, LocalizationHandler::GetTextOrKey(location->m_localizedDescId),
                                  "");
            }
        } else {
            SetItemHidden(m_headerLabel, true);
            SetItemHidden(m_descriptionLabel, true);
        }
        SetItemHidden(m_objectiveLabel, true);
        SetItemHidden(m_rulesIndicator, true);
        SetItemHidden(m_startIndicator, true);
        return;
    }

    SetLabelArguments(m_headerLabel,
                      encounter->m_isChallenge ? LocalizationHandler::GetTextOrKey("mission_info_challenge_prefix")
                                               : std::string(),
                      LocalizationHandler::GetTextOrKey(encounter->m_localizedNameId) +
                          EncounterDescription::BundleImageTag(encounter->m_bundle));
    // Only the first objective is shown. Its label is hidden when there are no objectives or the
    // name is not in the table.
    const MissionObjectiveDefinition* objective =
        encounter->m_objectives.empty() ? nullptr
                                        : MissionObjectiveDefinition::GetTable().Find(encounter->m_objectives[0].m_name);
    SetItemHidden(m_objectiveLabel, objective == nullptr);
    if (objective != nullptr && m_objectiveLabel != nullptr) {
        m_objectiveLabel->SetArgument(0, LocalizationHandler::GetTextOrKey(objective->m_description));
    }
    SetLabelArguments(m_descriptionLabel, LocalizationHandler::GetTextOrKey(encounter->m_localizedDescId), "");

    LocationState& location = campaign.GetLocationState(std::string_view(encounter->m_sharedLocationName.c_str()));
    // Type 2 fills the recruit portraits; other types fill the star, chest and crew rows.
    if (encounter->m_missionType != 2) {
        for (int32_t k = 0; k < location.m_attainableReputation; ++k) {
            // With 3 attainable and a best of 2, icons 0 and 1 start revealed and icon 2 stays
            // frozen.
            m_starIcons.push_back(MakeIcon("summary_stars", k < location.m_bestReputation));
        }
        // Only the number of bought entries matters, not which they are: with four loot entries
        // and one bought, the first chest is revealed.
        const auto taken = static_cast<int32_t>(location.m_boughtShopEntries.size());
        for (size_t k = 0; k < encounter->m_masterLoot.size(); ++k) {
            m_chestIcons.push_back(MakeIcon("summary_chest", static_cast<int32_t>(k) < taken));
        }
        for (int32_t k = 0; k < encounter->m_characterLimit; ++k) {
            // One frozen icon per allowed crew member; nothing in this class reveals them.
            m_crewIcons.push_back(MakeIcon("summary_crew", false));
        }
    } else if (m_barCrewPanel != nullptr) {
        const std::shared_ptr<SpriteManager> set = GetComponents()->m_assetHandler->GetSpriteSet(kSpriteSet);
        for (const mapped_const_string_ref& recruit : encounter->m_recruits) {
            const std::string name(recruit.c_str());
            const CrewMember* member = campaign.GetCrewRoster().Find(name);
            // Recruits already in the inventory's crew list are left out, as are names without a
            // roster entry or persona. Without the frame sprite no recruit can be shown.
            if (campaign.GetInventory().GetCrewList().ContainsName(name) || member == nullptr ||
                member->GetPersona() == nullptr || set == nullptr || !set->HasSprite(kPortraitFrame)) {
                continue;
            }
            Texture portrait = GetComponents()->m_assetHandler->GetTexture(
                const_string_range(std::string_view(member->GetPersona()->m_infoPortrait.c_str())));
            // Checked before the frame is made, so a missing portrait leaves neither an empty
            // frame nor a gap between the two lists.
            if (portrait.texture == nullptr) {
                continue;
            }
            auto frame = std::make_shared<Panel>(GetComponents(), m_barCrewPanel, MenuItemDesc::Empty(),
                                                 SpriteRef(set->CreateSprite(kPortraitFrame)), MenuItemNotFocusable);
            m_barCrewPanel->AddChild(frame);
            m_recruitItems.push_back(std::move(frame));
            m_recruitPortraits.push_back(std::move(portrait));
        }
    }
    SetItemHidden(m_rulesIndicator, true);
    // A node with a reputation requirement never offers start, so the start and unlock prompts are
    // not shown together.
    SetItemHidden(m_startIndicator, locked);
}

void MissionInfoMenu::LayoutRows(const FrameTime& frameTime)
{
    const auto layoutRow = [&](MenuItem* panel, const std::vector<std::shared_ptr<MissionInfoIcon>>& icons) {
        if (panel == nullptr) {
            return;
        }
        const fpRect& rect = panel->GetAbsoluteRect();
        for (size_t i = 0; i < icons.size(); ++i) {
            // Icons sit half a spacing in from the panel's left edge: at a spacing of 90 their
            // offsets are 45, 135 and 225. Vertically they take the panel's middle.
            icons[i]->SetPosition(
                fpVector2(rect.x + (static_cast<float>(i) + 0.5f) * kIconSpacing, rect.y + rect.h / 2));
            icons[i]->Update(frameTime);
        }
    };
    layoutRow(m_repPanel, m_starIcons);
    layoutRow(m_chestsPanel, m_chestIcons);
    layoutRow(m_crewPanel, m_crewIcons);
    layoutRow(m_rulesPanel, m_rulesIcons);
    if (m_barCrewPanel == nullptr || m_recruitItems.empty()) {
        return;
    }
    const size_t n = m_recruitItems.size();
    // Two frames to a row, rounded up, so 3 recruits need 2 rows. The row count centres the whole
    // block vertically.
    const float rows = std::ceil(static_cast<float>(n) / 2.0f);
    const fpRect& panel = m_barCrewPanel->GetLocalRect();
    for (size_t i = 0; i < n; ++i) {
        MenuItem& frame = *m_recruitItems[i];
        const float w = frame.GetLocalRect().w;
        const float h = frame.GetLocalRect().h;
        // A lone frame in the last row of an odd count is centred.
        const bool lone = n % 2 == 1 && i == n - 1;
        // Columns are -0.5 and 0.5 frame widths from the centre. In a 300 by 400 panel, three
        // frames of 100 by 120 land at x 50 and 150 with y 80, and the lone third at x 100 with y
        // 200.
        const float column = lone ? 0.0f : static_cast<float>(i % 2) - 0.5f;
        const float x = column * w + panel.w / 2 - w / 2;
        // The integer division i / 2 gives the row and must happen before the cast to float;
        // otherwise the second frame of a pair would sit half a row lower.
        const float y = (static_cast<float>(i / 2) - (rows - 1.0f) / 2.0f) * h + panel.h / 2 - h / 2;
        frame.Surface<MenuItem>::SetPosition(fpRect(x, y, w, h));
    }
}

void MissionInfoMenu::Render(RenderContext& context)
{
    if (context.screenIndex != GetLayer()) {
        return;
    }
    Menu::Render(context);
    // The list holds pointers to the vectors, so no icon list is copied per frame.
    for (const auto& icons : {&m_starIcons, &m_chestIcons, &m_crewIcons, &m_rulesIcons}) {
        for (const std::shared_ptr<MissionInfoIcon>& icon : *icons) {
            icon->Render(context);
        }
    }
    // The icons check for a missing batch themselves, but the portraits below use it directly.
    if (context.quads == nullptr) {
        return;
    }
    const float scale = GetDefaultMenuDefinition().m_uiTextureScale[0];
    for (size_t i = 0; i < m_recruitItems.size() && i < m_recruitPortraits.size(); ++i) {
        const Texture& portrait = m_recruitPortraits[i];
        const fpRect& frame = m_recruitItems[i]->GetAbsoluteRect();
        const fpVector2 centre = SnapToPixelGrid(fpVector2(frame.x + frame.w / 2, frame.y + frame.h / 2));
        // The pivot is the middle of the portrait, so whatever the texture scale, it stays centred
        // on its frame.
        const fpVector2 pivot(portrait.rect.w / 2, portrait.rect.h / 2);
        context.quads->DrawScaled(portrait, centre, 0xFFFFFFFFu, 0xFFFFFFFFu, pivot, 0.0f, 0.0f,
                                  fpVector2(scale, scale), 0);
    }
}

} // namespace zov
