#pragma once

#include "Menu.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace zov {

class GameUIComponents;
class Label;
class ParticleEffect;
class ParticleManager;
class WorldState;

// The alarm panel, laid out from "ui_alarm" of "UI/ui": a row of icons, right-aligned
// in "panel_alarm_active", for the threat in the level now (awake turrets, the current
// reinforcement tier) and, while the raised alarm's timer runs, the threat its next
// steps add up to the next Timer, WaitForAlarm or Stop step; the rounds left in
// "label_alarm"; and a tick (sound, glow, effect) on every change of a running timer.
// The row is rebuilt when the alarm's raised flag, step or timer, the threat tier or the
// turrets' state changes (so awake turrets show before any alarm).
//
// Reads the world's alarm record and encounter; changes nothing in the game. The
// components outlive it. Main thread only.
class AlarmUI : public Menu
{
public:
    enum IconKind : int32_t
    {
        kIconReinforcements = 0,
        kIconSelfDestruct = 1,
        kIconTurret = 2,
    };

    struct Upcoming
    {
        int32_t displayTier = 0;
        bool turret = false;
        bool selfDestruct = false;
    };

    // The glow on a tick: at least this, rising kGlowRise per second for kFlashSeconds.
    static constexpr float kTickGlow = 0.2f;
    static constexpr float kFlashSeconds = 0.5f;
    static constexpr float kGlowRise = 3.0f;

    explicit AlarmUI(GameUIComponents* components);
    ~AlarmUI() override;

    void Update(const FrameTime& frameTime) override;
    void Render(RenderContext& context) override;

    // What the alarm steps from index first on add, up to the next Timer, WaitForAlarm
    // or Stop step.
    Upcoming ScanUpcomingSteps(int32_t first) const;

    // The icons in row order: kind and whether it is active (not upcoming).
    struct Icon
    {
        IconKind kind;
        bool active;
        std::shared_ptr<MenuItem> item;
    };
    const std::vector<Icon>& GetIcons() const { return m_icons; }
    Label* GetTimerLabel() const { return m_timerLabel; }
    MenuItem* GetIconRow() const { return m_iconRow; }
    float GetGlow() const { return m_glow; }
    // Ticks so far.
    int32_t GetTickCount() const { return m_ticks; }
    // Icons, the running timer or a tick's glow: without them the panel is not drawn.
    bool HasSomethingToShow() const;

private:
    void Tick();
    void RebuildIcons(bool raised, int32_t step, int32_t timer);
    void AddIcon(IconKind kind, bool active);

    WorldState* m_world = nullptr;
    std::vector<Icon> m_icons;
    int32_t m_lastTimer = -1;
    int32_t m_lastStep = -1;
    bool m_lastRaised = false;
    // The tier and turret state seen last; -1 builds the row at the first update.
    int32_t m_lastTier = -1;
    int32_t m_lastTurrets = -1;
    float m_glow = 0.0f;
    float m_flashTime = 0.0f;
    int32_t m_ticks = 0;
    Label* m_timerLabel = nullptr;
    MenuItem* m_iconRow = nullptr;
    MenuItem* m_glowPanel = nullptr;
    std::unique_ptr<ParticleManager> m_particles;
    std::shared_ptr<ParticleEffect> m_tickEffect;
};

} // namespace zov
