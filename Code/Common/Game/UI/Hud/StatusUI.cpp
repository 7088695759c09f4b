/*
 * Feeds the corner panel's three parts once per step and draws them with their effects on top.
 * Each step runs the UI effects, then the reputation and territory fade, then the guard timer, and
 * ends with the base update. Callers steer it between steps: objective calls go straight to the
 * row list, while a reputation request is a flag that the next step uses up, so it has to be
 * repeated to keep the part visible. Children are looked up once, in the constructor, and kept as
 * raw pointers that are tested before use.
 */
#include "StatusUI.h"

#include "ActionDefinition.h"
#include "Actor.h"
#include "ActorActionSimulator.h"
#include "AssetHandler.h"
#include "Bar.h"
#include "FrameTime.h"
#include "GameContext.h"
#include "GameUIComponents.h"
#include "HudArt.h"
#include "Label.h"
#include "LogHandler.h"
#include "ObjectiveRows.h"
#include "ParticleManager.h"
#include "Persistent.h"
#include "RenderContext.h"
#include "SettingsHandler.h"
#include "Sprite.h"
#include "TerritoryDefinition.h"
#include "UIEffectList.h"
#include "WorldState.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <sstream>

namespace zov {

namespace {

constexpr const char* kStatusSprite = "ui_status";
constexpr const char* kStatusEffects = "Effects/ui.pe";
constexpr const char* kStatusConfirmGuardSetting = "Game.ConfirmGuard";
constexpr int kStatusLogChannel = 0;
constexpr int kStatusLogWarning = 3;

// Sprite alpha of an item, hidden at 0; nothing for a missing item.
void StatusFade(MenuItem* item, float alpha)
{
    // FindChild can come back empty, so callers pass its result on unchecked and this test covers
    // them all.
    if (item == nullptr) {
        return;
    }
    item->SetHidden(alpha <= 0.0f);
    // The sprite is marked dirty only when its alpha really differs, so calling this every step
    // with a settled value costs no rebuild.
    if (Sprite* sprite = item->GetSprite(); sprite != nullptr && sprite->color.a != alpha) {
        sprite->color.a = alpha;
        sprite->dirty = true;
    }
}

bool StatusConfirmGuardOn()
{
    // The setting is read anew on each call, so switching it takes effect without rebuilding the
    // panel; with no settings handler it counts as off.
    const SettingsHandler* settings = SettingsHandler::TryGet();
    return settings != nullptr && settings->GetBool(kStatusConfirmGuardSetting);
}

} // namespace

StatusUI::StatusUI(GameUIComponents* components)
    : Menu(components, kHudSpriteSet, kStatusSprite), m_world(components->m_world)
{
    // The factory makes the list; a plain panel of that name is not one.
    m_objectives = dynamic_cast<ObjectiveRows*>(FindChild("objectives_ui_status").get());
    if (m_objectives != nullptr) {
        // The art's own height is remembered here, before any offset moves the list, and
        // SetObjectivesOffset measures from it.
        m_objectivesMargin = m_objectives->GetLocalRect().y;
    }
    m_reputationPanel = FindChild("panel_reputation").get();
    m_reputationLabel = FindChild<Label>("label_reputation");
    m_territoryLabel = FindChild<Label>("label_territory");
    m_guardLabel = FindChild<Label>("label_guard_timer");
    m_guardBar = FindChild<Bar>("bar_guard_timer");
    // Shown but clear until the first guard confirmation.
    for (MenuItem* item : {static_cast<MenuItem*>(m_guardLabel), static_cast<MenuItem*>(m_guardBar)}) {
        StatusFade(item, 0.0f);
        if (item != nullptr) {
            item->SetHidden(false);
        }
    }
    // These three start hidden as well as clear; UpdateReputation shows them again as soon as
    // their alpha rises above 0.
    StatusFade(m_reputationPanel, 0.0f);
    StatusFade(m_reputationLabel, 0.0f);
    StatusFade(m_territoryLabel, 0.0f);
    // The effect list takes the particle manager's raw pointer, so the manager has to exist first
    // and outlive the list.
    m_particles = std::make_unique<ParticleManager>(*components->m_assetHandler, kStatusEffects);
    m_effects = std::make_unique<UIEffectList>(m_particles.get());
}

StatusUI::~StatusUI()
{
    // Reverse order of construction: the list that holds the pointer goes before the manager it
    // points to.
    m_effects.reset();
    m_particles.reset();
}

void StatusUI::SetObjective(int32_t index, const std::string& name, const std::string& description,
                            const std::string& icon, int32_t first, int32_t second)
{
    if (m_objectives != nullptr) {
        m_objectives->AddOrUpdate(index, name, description, icon, first, second);
    }
}

void StatusUI::CompleteObjective(std::string_view name)
{
    if (m_objectives != nullptr) {
        m_objectives->Remove(name);
    }
}

void StatusUI::ClearObjectives()
{
    if (m_objectives != nullptr) {
        m_objectives->RemoveAll();
    }
}

void StatusUI::CollapseObjectives()
{
    if (m_objectives != nullptr) {
        m_objectives->RequestHide();
    }
}

void StatusUI::ShowObjectiveEffect(std::string_view effect, std::string_view objective)
{
    fpVector2 centre;
    // The row's centre is needed before anything starts, so without a list or such a row neither
    // the mark nor the effect is made.
    if (m_objectives == nullptr || !m_objectives->GetEntryCenter(objective, centre)) {
        return;
    }
    m_objectives->PlayEffect(effect, objective);
    // A string_view need not end in a null character, hence the temporary string for a call that
    // takes a C string.
    m_effects->Add(std::string(effect).c_str(), false);
    // The position is the row's centre at the time of this call; a later slide of the row does not
    // update it here.
    m_effects->SetPosition(centre);
}

void StatusUI::SetObjectivesOffset(float offset)
{
    if (m_objectives == nullptr) {
        return;
    }
    const fpRect& local = m_objectives->GetLocalRect();
    // The offset counts from the remembered margin and not from the current place, so repeated
    // calls do not add up: with a margin of 100, an offset of 30 gives 130 however often it is
    // set, and 0 returns to 100. The qualified call names the base's SetPosition, so no override
    // in the list's class is taken.
    m_objectives->Surface<MenuItem>::SetPosition(fpRect(local.x, m_objectivesMargin + offset, local.w, local.h));
}

size_t StatusUI::GetEffectCount() const
{
    return m_effects->GetCount();
}

std::string StatusUI::TerritoryNameKey()
{
    const GameContext* context = m_world != nullptr ? m_world->GetContext() : nullptr;
    if (context == nullptr) {
        return std::string();
    }
    // The save names the territory: an unknown name (an old or edited save) shows none.
    const std::string& name = context->GetCampaign().GetCurrentTerritory();
    const TerritoryDefinition* territory = TerritoryDefinition::GetTable().Find(name);
    if (territory == nullptr) {
        // insert reports whether the name was new, which keeps a lookup made every step from
        // logging the same name each time. An empty name is not logged at all.
        if (!name.empty() && m_unknownTerritories.insert(name).second) {
            std::ostringstream message;
            message << "Unknown territory " << name;
            LogMessage(kStatusLogChannel, LogHandler::LevelType(kStatusLogWarning), message, __FILE__, __LINE__, "",
                       "StatusUI");
        }
        return std::string();
    }
    return territory->m_localizedNameId.c_str();
}

void StatusUI::UpdateReputation(float dt)
{
    // At 5 per second and a step of 0.05 s the alpha moves by 0.25, so a full fade takes four
    // steps; the clamp catches longer steps that would overshoot.
    const float step = kReputationFadeRate * dt;
    m_reputationAlpha = std::clamp(m_reputationAlpha + (m_reputationRequest ? step : -step), 0.0f, 1.0f);
    // Cleared as soon as it is used, so the fade turns downwards on the next step unless the
    // request is made again.
    m_reputationRequest = false;
    const GameContext* context = m_world != nullptr ? m_world->GetContext() : nullptr;
    // The open space map overrides only what is shown. The stored alpha keeps fading underneath,
    // so closing the map drops back to that value.
    const float alpha = context != nullptr && context->IsSpaceMapOpen() ? 1.0f : m_reputationAlpha;
    StatusFade(m_reputationPanel, alpha);
    StatusFade(m_reputationLabel, alpha);
    // Text is rewritten only when one of the two numbers changes, for example from "12 / 30" to
    // "13 / 30". The shown pair starts at -1, -1, so an ordinary first pair counts as a change.
    if (m_reputationLabel != nullptr && context != nullptr &&
        (context->m_reputationPair[0] != m_shownReputation[0] || context->m_reputationPair[1] != m_shownReputation[1])) {
        m_shownReputation[0] = context->m_reputationPair[0];
        m_shownReputation[1] = context->m_reputationPair[1];
        m_reputationLabel->SetLiteralText(std::to_string(m_shownReputation[0]) + " / " +
                                          std::to_string(m_shownReputation[1]));
        ++m_reputationWrites;
    }
    StatusFade(m_territoryLabel, alpha);
    if (m_territoryLabel != nullptr) {
        const std::string key = TerritoryNameKey();
        if (key != m_shownTerritory) {
            m_shownTerritory = key;
            m_territoryLabel->SetText(key.c_str());
        }
        // This has to follow the fade, which would otherwise unhide a label that has no territory
        // to name.
        if (key.empty()) {
            m_territoryLabel->SetHidden(true);
        }
    }
}

void StatusUI::UpdateGuardTimer(float dt)
{
    if (m_guardLabel == nullptr || m_guardBar == nullptr || !StatusConfirmGuardOn() || m_world == nullptr) {
        return;
    }
    const Actor* actor = m_world->GetCurrentActor();
    // An actor in the course of removal or another faction's turn does not fill the timer, but a
    // fade already begun still runs on below.
    const bool playerActor = actor != nullptr && actor->GetRemovalState() == 0 &&
                             m_world->GetCurrentFaction() == m_world->GetPlayerFaction();
    if (playerActor) {
        if (const std::optional<float> progress =
                ActorActionSimulator::GetGuardConfirmProgress(actor->m_currentAction.get())) {
            // While the current action reports progress the timer is at full opacity and restarts
            // any fade, so the code below is skipped.
            m_guardBar->SetValue(*progress);
            m_guardAlpha = 1.0f;
            StatusFade(m_guardLabel, 1.0f);
            StatusFade(m_guardBar, 1.0f);
            return;
        }
    }
    if (m_guardAlpha <= 0.0f) {
        return;
    }
    // From 1.0 a step of 0.1 s leaves 0.86. Reaching 0 hides both items, and the test above then
    // ends each later step early.
    m_guardAlpha = std::max(0.0f, m_guardAlpha - kGuardFadeRate * dt);
    StatusFade(m_guardLabel, m_guardAlpha);
    StatusFade(m_guardBar, m_guardAlpha);
    // During the fade the guard is no longer the current action, so it is looked up among the
    // actor's own to keep the bar at its real progress.
    if (m_guardAlpha > 0.0f && playerActor) {
        const ActionHandle guard = ActorActionSimulator::FindGuardAction(*actor);
        if (const std::optional<float> progress = ActorActionSimulator::GetGuardConfirmProgress(guard.get())) {
            m_guardBar->SetValue(*progress);
        }
    }
}

void StatusUI::Update(const FrameTime& frameTime)
{
    const float dt = frameTime.m_step;
    // Effects are added only for rows of the list, so without a list there is nothing to advance.
    if (m_objectives != nullptr) {
        m_effects->Update(dt);
    }
    UpdateReputation(dt);
    UpdateGuardTimer(dt);
    // The base update comes last so that it runs with the alphas and texts set for this step.
    Menu::Update(frameTime);
}

void StatusUI::Render(RenderContext& context)
{
    // Render is called with different screens; only the panel's own layer draws, or the panel
    // would appear on each of them.
    if (context.screenIndex != GetLayer()) {
        return;
    }
    Menu::Render(context);
    m_effects->Render(context);
}

} // namespace zov
