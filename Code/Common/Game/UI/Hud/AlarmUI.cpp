/*
 * Shows the alarm by polling: each Update compares the world's alarm record with the values kept
 * from the previous one, and a difference refreshes the timer label and rebuilds the icon row from
 * scratch. A new value of a running timer also ticks, which starts a sound, a glow and a particle
 * effect. The glow and the effect then advance with frame time whether or not the record changes.
 * Render places the icons, draws the menu only when there is something to show, and draws the
 * effect last in its own blend mode.
 */
#include "AlarmUI.h"

#include "AssetHandler.h"
#include "BlendMode.h"
#include "EncounterDefinition.h"
#include "EncounterSimulator.h"
#include "FrameTime.h"
#include "GameUIComponents.h"
#include "HudArt.h"
#include "ITextureBatch.h"
#include "Label.h"
#include "Matrix4.h"
#include "MenuItemDesc.h"
#include "ParticleEffect.h"
#include "ParticleManager.h"
#include "RenderContext.h"
#include "Sprite.h"
#include "SpriteManager.h"
#include "TurnSimulator.h"
#include "WorldState.h"
#include "mapped_const_string_ref.h"

#include <algorithm>
#include <array>
#include <string>

namespace zov {

namespace {

constexpr const char* kAlarmSprite = "ui_alarm";
constexpr const char* kAlarmEffects = "Effects/ui.pe";
constexpr const char* kAlarmTick = "alarm_tick";
// Indexed by IconKind, so the order must match it: 0 reinforcements, 1 self-destruct, 2 turret.
constexpr std::array<const char*, 3> kAlarmIconSprites = {"ui_alarm_reinforcements", "ui_alarm_selfdestruct",
                                                          "ui_alarm_turret"};

} // namespace

AlarmUI::AlarmUI(GameUIComponents* components)
    : Menu(components, kHudSpriteSet, kAlarmSprite), m_world(components->m_world)
{
    m_timerLabel = FindChild<Label>("label_alarm");
    m_iconRow = FindChild("panel_alarm_active").get();
    m_glowPanel = FindChild("panel_alarm_glow").get();
    if (m_timerLabel != nullptr && m_timerLabel->GetSprite() != nullptr) {
        m_timerLabel->GetSprite()->Rewind();
    }
    if (m_timerLabel != nullptr) {
        m_timerLabel->SetHidden(true);
    }
    if (m_glowPanel != nullptr) {
        m_glowPanel->SetHidden(true);
    }
    m_particles = std::make_unique<ParticleManager>(*components->m_assetHandler, kAlarmEffects);
}

AlarmUI::~AlarmUI()
{
    // The effect was created by the particle manager, so it is released first.
    m_tickEffect.reset();
    m_particles.reset();
}

AlarmUI::Upcoming AlarmUI::ScanUpcomingSteps(int32_t first) const
{
    Upcoming upcoming;
    const EncounterDefinition* encounter = m_world->GetEncounterRecord().m_encounter.get();
    if (encounter == nullptr || first < 0) {
        return upcoming;
    }
    const auto& steps = encounter->m_alarmSteps;
    for (size_t i = static_cast<size_t>(first); i < steps.size(); ++i) {
        switch (steps[i].m_type) {
        case EncounterDefinition::AlarmStep_Reinforcements:
            // A later reinforcement step overwrites an earlier one, so the last of the run
            // decides: values that map to display tiers 1 and then 3 give 3.
            upcoming.displayTier = encounter->GetAlarmTier(steps[i].m_value).m_displayTier;
            break;
        case EncounterDefinition::AlarmStep_SelfDestruct:
            upcoming.selfDestruct = true;
            break;
        case EncounterDefinition::AlarmStep_WakeTurrets:
            upcoming.turret = true;
            break;
        default:
            // A Timer, WaitForAlarm or Stop step: what follows comes later.
            return upcoming;
        }
    }
    return upcoming;
}

void AlarmUI::AddIcon(IconKind kind, bool active)
{
    const std::shared_ptr<SpriteManager> set = GetComponents()->m_assetHandler->GetSpriteSet(kHudSpriteSet);
    // Without the sprite set the icon is still made, with an empty sprite. It stays in m_icons and
    // so still counts in HasSomethingToShow.
    SpritePtr sprite = set != nullptr ? set->CreateSprite(kAlarmIconSprites[kind]) : SpritePtr();
    MenuItemDesc desc;
    desc.name = kAlarmIconSprites[kind];
    auto icon = std::make_shared<MenuItem>(GetComponents(), m_iconRow, desc,
                                           sprite ? SpriteRef(std::move(sprite)) : SpriteRef(), 1);
    if (active && icon->GetSprite() != nullptr) {
        icon->GetSprite()->ShowFrame("active");
    }
    // The row and m_icons share the icon, so RebuildIcons has to empty both.
    m_iconRow->AddChild(icon);
    m_icons.push_back(Icon{kind, active, std::move(icon)});
}

void AlarmUI::Tick()
{
    m_world->PlaySound(InternString(kAlarmTick), 1.0f, 1.0f);
    // Taking the larger value keeps a tick from dimming a glow that is still brighter than
    // kTickGlow.
    m_glow = std::max(m_glow, kTickGlow);
    m_flashTime = kFlashSeconds;
    ++m_ticks;
    m_tickEffect = m_particles->CreateEffect(InternString(kAlarmTick));
    if (m_tickEffect != nullptr && m_timerLabel != nullptr) {
        const fpRect& r = m_timerLabel->GetAbsoluteRect();
        // Placed once, at the label's centre when the tick happens; the effect does not follow the
        // label afterwards.
        m_tickEffect->GetCommon().position = fpVector2(r.x + r.w / 2.0f, r.y + r.h / 2.0f);
    }
}

void AlarmUI::RebuildIcons(bool raised, int32_t step, int32_t timer)
{
    if (m_iconRow == nullptr) {
        return;
    }
    // Cleared before the encounter is checked, so a world without one is left with an empty row
    // rather than old icons.
    m_iconRow->RemoveAllChildren();
    m_icons.clear();
    const EncounterDefinition* encounter = m_world->GetEncounterRecord().m_encounter.get();
    if (encounter == nullptr) {
        return;
    }
    const AlarmRecord& alarm = m_world->GetAlarmRecord();
    if (alarm.m_turretState == TurretState::Active) {
        AddIcon(kIconTurret, true);
    }
    const int32_t now = encounter->GetAlarmTier(alarm.m_threatLevel).m_displayTier;
    for (int32_t i = 0; i < now; ++i) {
        AddIcon(kIconReinforcements, true);
    }
    if (!raised || timer <= 0) {
        return;
    }
    // The current step is left out: at step 2 the scan starts at index 3.
    const Upcoming upcoming = ScanUpcomingSteps(step + 1);
    // Only the tiers above the current one are added as upcoming. With 2 now and 3 ahead, the row
    // has two active icons and one upcoming; a tier ahead that is equal or lower adds none.
    for (int32_t i = now; i < upcoming.displayTier; ++i) {
        AddIcon(kIconReinforcements, false);
    }
    if (upcoming.turret && alarm.m_turretState != TurretState::Off) {
        AddIcon(kIconTurret, false);
    }
    if (upcoming.selfDestruct) {
        AddIcon(kIconSelfDestruct, false);
    }
}

void AlarmUI::Update(const FrameTime& frameTime)
{
    const float dt = frameTime.m_step;
    const AlarmRecord& alarm = m_world->GetAlarmRecord();
    const bool raised = alarm.m_alarmRaised;
    const int32_t step = alarm.m_alarmStage;
    const int32_t timer = alarm.m_alarmCountdown;
    // The threat now counts too: turrets may wake and tiers rise before any alarm.
    const int32_t turrets = static_cast<int32_t>(alarm.m_turretState);
    if (raised != m_lastRaised || step != m_lastStep || timer != m_lastTimer || alarm.m_threatLevel != m_lastTier ||
        turrets != m_lastTurrets) {
        m_lastTier = alarm.m_threatLevel;
        m_lastTurrets = turrets;
        // This has to run before m_lastTimer is overwritten below, or no change would be seen.
        // Going from 3 to 2 ticks; going from 1 to 0 only hides the label; a change of step or
        // tier alone rebuilds the row silently.
        if (raised && timer > 0 && timer != m_lastTimer) {
            Tick();
        }
        m_lastRaised = raised;
        m_lastStep = step;
        m_lastTimer = timer;
        if (m_timerLabel != nullptr) {
            m_timerLabel->SetHidden(!(raised && timer > 0));
            if (raised && timer > 0) {
                m_timerLabel->SetLiteralText(std::to_string(timer));
            }
        }
        RebuildIcons(raised, step, timer);
    }
    // From 0.2 the glow gains 3 per second, reaches the cap of 1 after about 0.27 seconds and
    // stays there until the 0.5 seconds of flash are used up. It then loses 1 per second, so it is
    // gone about a second later.
    if (m_flashTime > 0.0f) {
        m_flashTime -= dt;
        m_glow += kGlowRise * dt;
    } else {
        m_glow -= dt;
    }
    // The clamp yields exactly zero at the bottom, which the equality test that hides the panel
    // depends on.
    m_glow = std::clamp(m_glow, 0.0f, 1.0f);
    if (m_glowPanel != nullptr) {
        m_glowPanel->SetHidden(m_glow == 0.0f);
        if (Sprite* sprite = m_glowPanel->GetSprite()) {
            sprite->color.a = m_glow;
            sprite->dirty = true;
        }
    }
    if (m_tickEffect != nullptr) {
        m_tickEffect->Update(dt);
    }
    MenuItem::Update(frameTime);
}

bool AlarmUI::HasSomethingToShow() const
{
    const bool timerShown = m_timerLabel != nullptr && !m_timerLabel->IsHidden();
    return !m_icons.empty() || timerShown || m_glow > 0.0f;
}

void AlarmUI::Render(RenderContext& context)
{
    if (context.screenIndex != GetLayer()) {
        return;
    }
    UpdateScreenRect();
    if (m_iconRow != nullptr) {
        // Positions run from the right edge inwards: in a row 100 wide, icons 20 wide land at 80,
        // then 60. The first icon in m_icons is therefore the rightmost.
        float x = m_iconRow->GetLocalRect().w;
        for (const Icon& icon : m_icons) {
            const fpRect& own = icon.item->GetLocalRect();
            x -= own.w;
            icon.item->Surface<MenuItem>::SetPosition(fpRect(x, 0.0f, own.w, own.h));
        }
    }
    // An empty strip reads as a broken panel: it waits for a threat, a timer or a tick.
    if (HasSomethingToShow()) {
        Menu::Render(context);
    }
    if (m_tickEffect != nullptr && context.quads != nullptr) {
        ITextureBatch& quads = *context.quads;
        // What is already batched must be flushed before the blend mode changes. The batch is
        // begun again with alpha blending afterwards, so whatever draws next finds it open.
        quads.Flush();
        quads.Begin(kBlendPremultiplied, nullptr, Matrix4::Identity());
        m_tickEffect->Draw(quads);
        quads.Flush();
        quads.Begin(kBlendAlpha, nullptr, Matrix4::Identity());
    }
}

} // namespace zov
