#pragma once

#include "Menu.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zov {

class ExperienceRow;
class IndicatorBar;
class ParticleManager;
class UIEffectList;
class WorldState;

// The crew part of the experience menu ("menu_experience_sub"): one ExperienceRow per
// member of the mission crew with a roster entry, and the count-up that moves each
// member's share into its bar, row after row. The experience is already granted when
// the menu opens: a row starts from the stored value it reads at construction and ends
// on the stored value after the award. A member missing from the mission's crew actors
// did not come back: its share is counted off without moving its bar.
//
// A row whose next threshold is not above the one it stands on (flat or falling
// thresholds, or none left past the last level) has nothing to fill: it is done, and
// no level-up is offered for it. The world state must outlive the menu. Main thread.
class ExperienceMenuSub : public Menu
{
public:
    static constexpr const char* kSpriteSet = "Menus/game_menus";
    static constexpr const char* kLayoutSprite = "menu_experience_sub";
    static constexpr float kRowPause = 0.3f;
    static constexpr float kFadeSeconds = 0.3f;
    static constexpr float kTickSeconds = 0.1f;

    struct Record
    {
        std::shared_ptr<ExperienceRow> row;
        std::string name;
        bool present = false;
        int32_t level = 0;
        float shown = 0.0f;
        float toCount = 0.0f;
        bool canGain = false;
        std::shared_ptr<UIEffectList> effects;
    };

    ExperienceMenuSub(MenuComponents* components, WorldState* world, const std::string& experienceName,
                      int32_t share);
    ~ExperienceMenuSub() override;

    void Update(const FrameTime& frameTime) override;
    void Render(RenderContext& context) override;

    // One step of the count-up; false once every row is done.
    bool CountUp(float dt);
    // Counts amount into the current row; true when the row is done.
    bool CountExperience(float amount);
    // Skipping: the current row's whole remainder at once.
    void CountCurrentRowAtOnce();
    // The first present row with a due level-up: it shows a full bar, plays its
    // animation, effect and sound; its index, or -1 when none is due.
    int32_t CheckLevelUp(float dt);
    // After the level-up's ability menu: the row stands on the next level.
    void AdvanceLevel(size_t index);
    // Recomputes whether the row can still gain: not once it has reached its cap and
    // counted all it had to count.
    void RefreshCanGain(size_t index);
    // The threshold where the row's next level starts; 0 past the list.
    int32_t NextThreshold(const Record& record) const;
    int32_t StartThreshold(const Record& record) const;

    void ShowArea();
    void FinishFadeIn();
    // Offers "continue" once the count-up is over.
    void ShowContinue();

    const std::vector<Record>& GetRecords() const { return m_records; }
    size_t GetCurrentRow() const { return m_current; }
    float GetBaseRate() const { return m_baseRate; }
    bool IsAreaShown() const;
    IndicatorBar* GetIndicatorBar() const { return m_indicatorBar; }

private:
    void BuildRows(int32_t share);
    bool IsRowDone(const Record& record) const;
    // A level-up from the row's level to the next is possible: a next threshold exists
    // and lies above the current one.
    bool HasNextLevel(const Record& record) const;
    int32_t StoredValue(const std::string& name) const;
    void ShowRow(const Record& record) const;
    void LayoutRows();
    void UpdateFade(float dt);
    void PlaySound(const char* name) const;

    WorldState* m_world;
    std::unique_ptr<ParticleManager> m_particles;
    MenuItem* m_area = nullptr;
    std::vector<Record> m_records;
    std::string m_experienceName;
    float m_baseRate = 0.0f;
    float m_rate = 0.0f;
    float m_tickTimer = 0.0f;
    size_t m_current = 0;
    float m_pauseTimer = 0.0f;
    float m_fadeTimer = 0.0f;
    bool m_fadeDone = false;
    bool m_finished = false;
    bool m_topCenter = true;
    IndicatorBar* m_indicatorBar = nullptr;
};

} // namespace zov
