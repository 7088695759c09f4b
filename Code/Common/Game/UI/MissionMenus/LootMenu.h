#pragma once

#include "LootList.h"
#include "Menu.h"

#include <cstdint>
#include <memory>
#include <string_view>

namespace zov {

class GameUIComponents;
class IndicatorBar;
class InfoScreen;
class LootMenuItem;
class LootScrollArea;
class MenuComponents;
class ParticleManager;
class StatusBar;
class WorldState;

// The haul of a mission, opened one piece at a time ("loot_bottom" of
// "Menus/game_menus"): a sideways row of boxes and found things, the focused one
// described by an info screen. Opening a box plays a sound and an effect as rare as
// the best thing inside, shakes the row and may flash the screen; the box then shows
// its first content, the others are put right after it, and the first content's money
// is added to the campaign (kept within 0..999999). The menu closes only once every
// item has been opened and looked at; until then a close shows why not.
//
// The list is shared with the caller and outlives the items, which point into it;
// records are never added to it here. The world state (from the components) must
// outlive the menu. Main thread.
class LootMenu : public Menu
{
public:
    static constexpr const char* kSpriteSet = "Menus/game_menus";
    static constexpr const char* kLayoutSprite = "loot_bottom";
    static constexpr const char* kRowName = "lootscrollarea_loot";
    static constexpr const char* kEffectsFile = "Effects/ui.pe";
    // Room between the centres of neighbouring items.
    static constexpr float kItemPitch = 400.0f;

    LootMenu(GameUIComponents* components, std::shared_ptr<LootList> list);
    ~LootMenu() override;

    // Whether the components' bundle has the menu's layout (else the card stands in).
    static bool HasArt(MenuComponents* components);

    bool HandleInput(UserInput& input) override;
    void Update(const FrameTime& frameTime) override;
    void Render(RenderContext& context) override;
    // Closes once all is done; before that only shows why it may not.
    void Close() override;

    // Makes an item for the record and puts it at index of the row.
    void AddItem(const LootRecord& entry, int32_t index);
    void StartOpen(LootMenuItem& item);
    void OpenItem(LootMenuItem& item);
    // Opens everything at once, what opening reveals too.
    void SkipAll();
    void UpdateContinueState();
    void UpdateBlockedText();
    LootMenuItem* GetFocusedItem();
    void OnItemPressed(LootMenuItem& item);
    // The accept prompt: opens the focused closed box, else moves on to the next item
    // still to open or look at; with everything done it closes.
    void OnAccept();

    // The row's items in order; null past the end.
    LootMenuItem* GetItem(size_t index) const;
    size_t GetItemCount() const;
    bool IsAllDone() const { return m_allDone; }
    bool IsCloseRequested() const { return m_closeRequested; }
    float GetOpenDelay() const { return m_openDelay; }
    float GetShakeTime() const { return m_shakeTime; }
    float GetFlashTime() const { return m_flashTime; }
    float GetFadeTime() const { return m_fadeTime; }
    uint32_t GetFlashColour() const { return m_flashColour; }
    LootScrollArea* GetRow() const { return m_scrollArea; }
    StatusBar* GetStatusBar() const { return m_statusBar; }
    IndicatorBar* GetIndicatorBar() const { return m_indicatorBar; }
    InfoScreen& GetInfoScreen() const { return *m_infoScreen; }

private:
    // The index of the item in the row; -1 when it is not there.
    int32_t IndexOf(const LootMenuItem& item) const;
    // The first item after from (wrapping round; from the start without one) that is
    // still closed or unseen; null when none is.
    LootMenuItem* FindNextPending(const LootMenuItem* from) const;
    // Entry 1 of the indicator bar names what accept does now: "loot_open" on a closed
    // box, "loot_next" on an opened one while others wait.
    void UpdateAcceptEntry(const LootMenuItem* focused);
    void UpdateOpenDelay(float dt);
    void RenderFlash(RenderContext& context) const;
    void PlaySound(const char* name) const;

    GameUIComponents* m_components;
    WorldState* m_worldState;
    bool m_closeRequested = false;
    bool m_allDone = false;
    float m_openDelay = 0.0f;
    float m_openDelayTotal = 0.0f;
    float m_shakeTime = 0.0f;
    float m_shakeDuration = 0.0f;
    float m_flashTime = 0.0f;
    float m_fadeTime = 0.0f;
    float m_fadeDuration = 0.0f;
    uint32_t m_flashColour = 0;
    std::unique_ptr<InfoScreen> m_infoScreen;
    std::shared_ptr<LootList> m_lootList;
    std::unique_ptr<ParticleManager> m_particleManager;
    LootScrollArea* m_scrollArea = nullptr;
    StatusBar* m_statusBar = nullptr;
    IndicatorBar* m_indicatorBar = nullptr;
    LootMenuItem* m_lastShownItem = nullptr;
    // The item whose opening is under way.
    LootMenuItem* m_openingItem = nullptr;
    // The label key entry 1 shows while collecting.
    std::string_view m_acceptLabel = "loot_open";
};

} // namespace zov
