#pragma once

#include "Menu.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>

namespace zov {

class Bar;
class GameUIComponents;
class Label;
class ObjectiveRows;
class ParticleManager;
class UIEffectList;
class WorldState;

// The HUD's corner panel, laid out from "ui_status" of "UI/ui": the objective rows
// (child "objectives_ui_status"), the reputation pair and the current territory (fading
// in while asked for every step, shown whole while the space map is open) and the guard
// timer (only with "Game.ConfirmGuard"): the confirmation of the current player actor's
// guard, fading out over about 0.71 s once the guard is no longer selected. Any child
// may be missing; its part is then skipped.
//
// Made by the user interface on the main thread with its game components, which outlive
// it. Main thread only.
class StatusUI : public Menu
{
public:
    // Reputation fade, per second, in and out.
    static constexpr float kReputationFadeRate = 5.0f;
    // Guard timer fade-out, per second.
    static constexpr float kGuardFadeRate = 1.4f;

    explicit StatusUI(GameUIComponents* components);
    ~StatusUI() override;

    void Update(const FrameTime& frameTime) override;
    void Render(RenderContext& context) override;

    // The objective list's operations; nothing without a list. A completed objective's
    // row leaves after a while; clearing lets every row fade out; collapsing hides the
    // list for this update.
    void SetObjective(int32_t index, const std::string& name, const std::string& description, const std::string& icon,
                      int32_t first, int32_t second);
    void CompleteObjective(std::string_view name);
    void ClearObjectives();
    void CollapseObjectives();
    // The UI effect on the objective's row (once at a time); nothing without the row.
    void ShowObjectiveEffect(std::string_view effect, std::string_view objective);
    // Keeps the reputation part shown for this step.
    void RequestReputation() { m_reputationRequest = true; }
    // Moves the objective list down by the offset from where the art puts it.
    void SetObjectivesOffset(float offset);

    ObjectiveRows* GetObjectives() const { return m_objectives; }
    Label* GetReputationLabel() const { return m_reputationLabel; }
    Label* GetTerritoryLabel() const { return m_territoryLabel; }
    Label* GetGuardLabel() const { return m_guardLabel; }
    Bar* GetGuardBar() const { return m_guardBar; }
    float GetReputationAlpha() const { return m_reputationAlpha; }
    // How often the reputation label was written.
    int32_t GetReputationWrites() const { return m_reputationWrites; }
    size_t GetEffectCount() const;

private:
    void UpdateReputation(float dt);
    void UpdateGuardTimer(float dt);
    // The campaign's territory name key; empty (logged once per name) when unknown.
    std::string TerritoryNameKey();

    WorldState* m_world = nullptr;
    ObjectiveRows* m_objectives = nullptr;
    MenuItem* m_reputationPanel = nullptr;
    Label* m_reputationLabel = nullptr;
    Label* m_territoryLabel = nullptr;
    int32_t m_shownReputation[2] = {-1, -1};
    int32_t m_reputationWrites = 0;
    float m_reputationAlpha = 0.0f;
    bool m_reputationRequest = false;
    float m_objectivesMargin = 0.0f;
    Label* m_guardLabel = nullptr;
    Bar* m_guardBar = nullptr;
    float m_guardAlpha = 0.0f;
    std::string m_shownTerritory;
    std::set<std::string, std::less<>> m_unknownTerritories;
    std::unique_ptr<ParticleManager> m_particles;
    std::unique_ptr<UIEffectList> m_effects;
};

} // namespace zov
