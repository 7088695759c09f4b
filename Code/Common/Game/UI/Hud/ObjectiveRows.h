#pragma once

#include "ConnectionTag.h"
#include "MenuItem.h"
#include "Texture.h"
#include "fpRect.h"
#include "fpVector2.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zov {

class ObjectiveEntryItem;

// The HUD's list of running objectives: one row per objective with a counter, matched
// by the caller's id or the objective's name. Rows stack upwards from 80 units below
// the list's top, the newest lowest, and slide (0.3 s, eased) whenever the list
// changes; a removed row stays 1 s, fades over 0.25 s and goes, and the rows above it
// slide down. The whole list fades in, and out while the HUD asks it to hide.
//
// As the status panel's child "objectives_..." each row is an "objective_entry" of the
// panel's sprite set; made without components (the user interface's list before the
// panel exists) it keeps the entries and their timers only. Main thread.
class ObjectiveRows : public MenuItem
{
public:
    struct Entry
    {
        std::shared_ptr<ObjectiveEntryItem> item; // null without components
        int32_t id = 0;
        int32_t index = 0;
        int32_t current = 0;
        int32_t target = 0;
        float removeTimer = 0.0f;
        bool removing = false;
        // 1 at the start of a slide, 0 at rest.
        float moveProgress = 0.0f;
        fpVector2 from;
        fpVector2 to;
        Texture icon;
        std::string iconName;
        std::string descriptionKey;
        std::string name;
    };

    struct PlayedEffect
    {
        std::string effect;
        std::string objective;
        float timeLeft = 0.0f;
    };

    // How long a played effect marks its row, seconds.
    static constexpr float kEffectLife = 1.0f;
    // A removed row's time left: the last 0.25 s of Remove's is its fade.
    static constexpr float kRemoveSeconds = 1.25f;
    static constexpr float kRemoveAllSeconds = 0.25f;
    static constexpr float kSlideSeconds = 0.3f;
    // The rows' bottom edge below the list's top.
    static constexpr float kRowsBottom = 80.0f;
    // The whole list's fade, per second.
    static constexpr float kFadeRate = 4.0f;

    // Entries only, drawn nowhere.
    ObjectiveRows();
    // Made by the widget factory from the panel's sprite.
    ObjectiveRows(MenuComponents* components, MenuItem* parent, const MenuItemDesc& desc, SpriteRef sprite,
                  int creationFlags);
    ~ObjectiveRows() override;

    // Updates the entry with the id or, failing that, the name (nothing when its counts
    // are unchanged); else adds a row, unless there is nothing left to count (1/1, 0/0,
    // or done: current = target > 1).
    void AddOrUpdate(int32_t id, const std::string& name, const std::string& descriptionKey,
                     const std::string& iconName, int32_t current, int32_t target);
    // The named rows leave after kRemoveSeconds.
    void Remove(std::string_view name);
    // Every row leaves after kRemoveAllSeconds.
    void RemoveAll();
    // Fades the list out for this update; ask again each update it is to stay hidden.
    void RequestHide() { m_hideRequested = true; }
    // The centre of the named row's laid-out text; false when there is no such row.
    bool GetEntryCenter(std::string_view name, fpVector2& centre) const;
    // Drops every row at once, without fading.
    void Clear();
    // Takes over the rows (the panel's list from the one kept before it).
    void CopyRowsFrom(const ObjectiveRows& other);

    // Marks the named row with the effect a while; false (nothing played) without the row.
    bool PlayEffect(std::string_view effect, std::string_view objective);

    void Update(float seconds);
    void Update(const FrameTime& frameTime) override;
    void Render(RenderContext& context) override;

    const std::vector<Entry>& GetEntries() const { return m_entries; }
    const Entry* Find(std::string_view name) const;
    const std::vector<PlayedEffect>& GetEffects() const { return m_effects; }
    float GetAlpha() const { return m_alpha; }
    // A row's text: the localized key followed by its counter.
    static std::string GetEntryText(const Entry& entry);
    // The rows, one line each, for the text HUD.
    std::string GetText() const;

private:
    void Layout(Entry& entry, size_t position);
    void LayoutAll();
    static void Slide(Entry& entry, float seconds);
    // Opacity of the row's text this frame: the list's, fading at the end of a removal.
    float EntryAlpha(const Entry& entry) const;
    void RefreshTexts();

    std::vector<Entry> m_entries;
    std::vector<PlayedEffect> m_effects;
    fpRect m_layoutRect;
    bool m_hideRequested = false;
    float m_alpha = 0.0f;
    std::vector<ConnectionTagPtr> m_connections;
};

} // namespace zov
