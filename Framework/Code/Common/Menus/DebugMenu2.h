#pragma once

#include "Button.h"
#include "Color4.h"
#include "Label.h"
#include "Menu.h"
#include "ScrollArea.h"
#include "fpRect.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace zov {

class Font;

// Where a debug widget goes: its rectangle relative to the parent (the menu
// when parent is empty), resize edges and anchor code as for any widget, the
// outline (dark red when empty) and whether focus skips it.
struct DebugItemDesc
{
    fpRect rect;
    std::shared_ptr<MenuItem> parent;
    uint32_t resizeEdges = 0;
    int32_t anchor = AnchorCenter;
    std::optional<Color4> outline;
    bool notSelectable = false;
};

// The packed box of a debug widget: the fill (when toggled or not fully
// transparent), then the outline, into the context's primitive batch.
void DrawDebugBox(RenderContext& context, const fpRect& rect, bool focused, bool pressed, bool hover, bool toggled,
                  const Color4& outline);

// A developer menu built in code: plain boxes and the debug font over the
// last screen of the screen table. While open it takes all input (cancel
// closes it). Its owner creates it, offers it the input first each step,
// draws it only for the last screen and deletes it once it is closed.
class DebugMenu2 : public Menu
{
public:
    class DebugLabel : public Label
    {
    public:
        explicit DebugLabel(MenuComponents* components);
        void Render(RenderContext& context) override;
        Color4 m_outline{0.0f, 0.0f, 0.0f, 0.0f};
    };

    // Its toggled flag is its on/off state.
    class DebugButton : public Button
    {
    public:
        explicit DebugButton(MenuComponents* components);
        void Render(RenderContext& context) override;
        std::function<void(bool)> m_toggleCallback;
        Color4 m_outline{0.0f, 0.0f, 0.0f, 0.0f};
    };

    // A scroll area that clips its rows to its rectangle.
    class DebugList : public ScrollArea
    {
    public:
        explicit DebugList(const fpRect& rect);
        void Render(RenderContext& context) override;
        Color4 m_outline{0.0f, 0.0f, 0.0f, 0.0f};
    };

    // The components' font set must hold "debug_small" (without a font set
    // the texts are not drawn).
    explicit DebugMenu2(MenuComponents* components);
    ~DebugMenu2() override;

    std::shared_ptr<DebugLabel> AddLabel(const DebugItemDesc& desc, const std::string& text, int32_t textAnchor);
    std::shared_ptr<DebugButton> AddButton(const DebugItemDesc& desc, const std::string& text, int32_t textAnchor,
                                           std::function<void()> onClick);
    // A button whose click flips its toggled flag, then calls onToggle with it.
    std::shared_ptr<DebugButton> AddToggle(const DebugItemDesc& desc, const std::string& text, bool on,
                                           int32_t textAnchor, std::function<void(bool)> onToggle);
    std::shared_ptr<DebugList> AddList(const DebugItemDesc& desc);
    // Places the item as the descriptor says and adds it to its parent.
    void AddItem(const std::shared_ptr<MenuItem>& item, const DebugItemDesc& desc);

    bool HandleInput(UserInput& input) override;
    void Update(const FrameTime& frameTime) override;
    void Render(RenderContext& context) override;

    Font* GetFont() const { return m_font; }
    void SetDarkenBackground(bool darken) { m_darkenBackground = darken; }

    // Outline of a descriptor without one: opaque dark red.
    static Color4 DefaultOutline();

protected:
    Font* m_font = nullptr;
    bool m_darkenBackground = true;
};

} // namespace zov
