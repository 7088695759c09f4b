#pragma once

#include "Menu.h"
#include "Texture.h"

#include <cstdint>
#include <memory>
#include <string>

namespace zov {

class AbilityButton;
class AbilityMenuScrollArea;
class AbilityMenuTop;
class CrewMember;
class GameContext;
class IndicatorBar;
class ParticleManager;

// The abilities a crew member has reached ("menu_ability" of "Menus/game_menus"): one
// AbilityButton per reached level entry of the persona's level categories, in a list
// that keeps the focus in its middle, with the focused ability described above it.
//
// Browse mode (experience -1) lists what the stored experience reaches and only lets
// the player look. Level-up mode (ShowLevelUp) walks the focus down to the new entry,
// which shows the placeholder perk "new" until UnlockAbility presents the real one;
// from then on only "continue" (accept, skip or cancel) leaves. The menu writes
// nothing to the campaign: levels follow from the stored experience.
//
// The context must outlive the menu. A crew name without a persona gives an empty
// list (logged once). Main thread.
class AbilityMenu : public Menu
{
public:
    static constexpr const char* kSpriteSet = "Menus/game_menus";
    static constexpr const char* kLayoutSprite = "menu_ability";
    static constexpr const char* kListName = "abilitymenuscrollarea_ability_list";
    static constexpr const char* kUnlockSound = "unlock_ability";
    static constexpr const char* kUnlockEffect = "new_ability";
    static constexpr const char* kPlaceholderPerk = "new";
    // Seconds before the focus starts walking, and of the unlock flash.
    static constexpr float kFirstStepDelay = 0.25f;
    static constexpr float kFlashTime = 0.3f;

    // experience: the value the levels are counted from; -1 for each category's stored value.
    AbilityMenu(MenuComponents* components, GameContext* context, const std::string& crewName, int32_t experience);
    ~AbilityMenu() override;

    bool HandleInput(UserInput& input) override;
    void Update(const FrameTime& frameTime) override;
    void Render(RenderContext& context) override;
    void Close() override;

    // Enters level-up mode for the levelIndex-th button of category; nothing when there
    // is no such button.
    void ShowLevelUp(const std::string& category, int32_t levelIndex);
    // Presents the new ability once the focus has reached it.
    void UnlockAbility();

    AbilityMenuScrollArea* GetList() const { return m_list; }
    AbilityMenuTop& GetTop() const { return *m_top; }
    IndicatorBar* GetIndicatorBar() const { return m_indicatorBar; }
    // The list's buttons in order.
    AbilityButton* GetButton(size_t index) const;
    size_t GetButtonCount() const;
    // The button whose ability the top panel shows; null before the first update.
    AbilityButton* GetShownButton() const { return m_shownButton; }
    bool IsLevelUp() const { return m_levelUp; }
    bool HasFocusArrived() const { return m_focusArrived; }
    int32_t GetNewIndex() const { return m_newIndex; }
    const std::string& GetNewPerk() const { return m_newPerk; }
    float GetFlashTimer() const { return m_flashTimer; }
    // The flash's grey level 0..255 at what is left of its time.
    static uint32_t FlashIntensity(float timeLeft);

private:
    void BuildButtons(const CrewMember* crew);
    void UpdateFocusWalk(float dt);
    void UpdateShownAbility();
    void UpdateIndicatorEntries();
    const CrewMember* FindCrew() const;
    void PlaySound(const char* name) const;

    GameContext* m_context;
    std::string m_crewName;
    int32_t m_experience;
    std::shared_ptr<AbilityMenuTop> m_top;
    std::unique_ptr<ParticleManager> m_particles;
    AbilityMenuScrollArea* m_list = nullptr;
    IndicatorBar* m_indicatorBar = nullptr;
    Texture m_bottomBackground;
    AbilityButton* m_shownButton = nullptr;
    // Set once the card says that no ability is reached yet (an empty list).
    bool m_noAbilitiesShown = false;
    bool m_levelUp = false;
    int32_t m_newIndex = -1;
    float m_focusStepTimer = 0.0f;
    bool m_focusArrived = false;
    std::string m_newPerk;
    float m_flashTimer = 0.0f;
    bool m_continuePending = false;
};

} // namespace zov
