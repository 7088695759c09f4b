#pragma once

#include "AbstractSurface.h"
#include "fpRect.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace zov {

class SystemComponents;

// A light developer page without a widget tree: a table of simple items that
// it hit-tests against the pointer and draws every frame as boxes and text in
// the debug font. Covers the last screen of the screen table. Items are owned
// by the page and addressed by the id their builder returns; ids count from 1
// and items are visited in id order. Main thread only.
class DebugMenu : public AbstractSurface
{
public:
    enum ItemType : int32_t
    {
        kButton = 0,
        kToggleButton = 1,
        kLabel = 2,
        kSelector = 3,
        kValueSlider = 4,
    };

    struct MenuItem
    {
        MenuItem(ItemType itemType, const fpRect& itemRect) : type(itemType), rect(itemRect) {}
        virtual ~MenuItem() = default;
        MenuItem(const MenuItem&) = delete;
        MenuItem& operator=(const MenuItem&) = delete;

        ItemType type;
        fpRect rect; // virtual units of the page
        bool visible = true;
        bool enabled = true;
    };

    struct ButtonMenuItem : MenuItem
    {
        ButtonMenuItem(const fpRect& itemRect) : MenuItem(kButton, itemRect) {}
        std::function<void()> onClick;
        bool pressed = false;
        std::string text;
        int32_t textAnchor = 0;
    };

    struct ToggleButtonMenuItem : MenuItem
    {
        ToggleButtonMenuItem(const fpRect& itemRect) : MenuItem(kToggleButton, itemRect) {}
        std::function<void(bool)> onToggle;
        bool pressed = false;
        bool on = false;
        std::string text;
        int32_t textAnchor = 0;
    };

    struct LabelMenuItem : MenuItem
    {
        LabelMenuItem(const fpRect& itemRect) : MenuItem(kLabel, itemRect) {}
        bool outlined = false;
        std::string text;
        int32_t textAnchor = 0;
    };

    // A list of rows without scrolling: rows past the shown ones exist but are
    // not listed.
    struct SelectorMenuItem : MenuItem
    {
        using RowCallback = std::function<void(int32_t row, const std::string& entry)>;

        SelectorMenuItem(const fpRect& itemRect) : MenuItem(kSelector, itemRect) {}
        // Nothing without entries; otherwise selects the row clamped to the
        // entries and calls on select.
        void Select(int32_t row);
        // Calls on confirm with the selected row; nothing while none is selected.
        void Confirm();

        float rowHeight = 0.0f;
        double lastClickTime = 0.0;
        int32_t firstShownRow = 0;
        int32_t selectedRow = -1;
        int32_t shownRows = 0;
        std::vector<std::string> entries;
        RowCallback onSelect;
        RowCallback onConfirm;
    };

    struct ValueSliderMenuItem : MenuItem
    {
        ValueSliderMenuItem(const fpRect& itemRect) : MenuItem(kValueSlider, itemRect) {}
        std::string label;
        float minimum = 0.0f;
        float maximum = 1.0f;
        float* value = nullptr; // owned by the caller, who keeps it alive with the page
    };

    // A second click on the selected row within this many seconds confirms it.
    static constexpr double kConfirmClickSeconds = 0.2;

    // The components must outlive the page.
    explicit DebugMenu(SystemComponents& components);
    ~DebugMenu() override;

    uint32_t AddButton(const fpRect& rect, const std::string& text, std::function<void()> onClick);
    uint32_t AddToggle(const fpRect& rect, const std::string& text, bool on, std::function<void(bool)> onToggle);
    uint32_t AddLabel(const fpRect& rect, const std::string& text, int32_t textAnchor, bool outlined);
    uint32_t AddSelector(const fpRect& rect, const std::vector<std::string>& entries,
                         SelectorMenuItem::RowCallback onSelect, SelectorMenuItem::RowCallback onConfirm,
                         float rowHeight);
    // value must outlive the page.
    uint32_t AddValueSlider(const fpRect& rect, const std::string& label, float minimum, float maximum, float* value);

    // The item of that id as T, or null for an unknown id or another kind.
    template <typename T>
    T* GetItem(uint32_t id) const
    {
        const auto found = m_items.find(id);
        return found == m_items.end() ? nullptr : dynamic_cast<T*>(found->second.get());
    }

    // 0 draws no background.
    void SetBackground(uint32_t packedColor, const fpRect& rect);

    bool HandleInput(UserInput& input) override;
    void Update(const FrameTime& time) override;
    void Render(RenderContext& context) override;

protected:
    SystemComponents& GetComponents() const { return m_components; }

private:
    uint32_t Store(std::unique_ptr<MenuItem> item);
    void DrawText(RenderContext& context, const std::string& text, const fpRect& rect, int32_t anchor, uint32_t color,
                  bool wrapped) const;

    std::map<uint32_t, std::unique_ptr<MenuItem>> m_items;
    uint32_t m_nextId = 1;
    uint32_t m_backgroundColor = 0;
    fpRect m_backgroundRect;
    SystemComponents& m_components;
    double m_now = 0.0;
};

// Whether the bracketed tag list at the end of a name ("name[add, big]")
// holds the tag; false for names of at most two characters and for names
// that do not contain the tag at all.
bool HasTag(const std::string& name, const std::string& tag);

} // namespace zov
