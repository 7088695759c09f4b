/*
 * Builds a developer menu from real menu widgets whose Render overrides add plain boxes. The Add
 * functions create a widget, give it font, text and outline, and pass it to AddItem, which places
 * it and hangs it under its parent. Render opens a primitive pass and a quad pass that the widgets
 * share, and flushes them at the end; a list flushes and reopens them around its rows so that
 * clipping touches nothing else. HandleInput lets the widgets react and then keeps the input from
 * whatever comes after.
 */
#include "DebugMenu2.h"

#include "BlendMode.h"
#include "FontSet.h"
#include "IPrimitiveBatch.h"
#include "IRenderState.h"
#include "ITextureBatch.h"
#include "Matrix4.h"
#include "MenuActions.h"
#include "MenuComponents.h"
#include "MenuItemDesc.h"
#include "RenderContext.h"
#include "ScreenLayout.h"
#include "ScreenTable.h"
#include "SpriteRef.h"
#include "UserInput.h"

namespace zov {

namespace {

// Black at half alpha behind an open debug menu.
constexpr uint32_t kDebugMenuShade = 128u << 24;

void BeginDebugPasses(RenderContext& context)
{
    // Either batch may be absent; the other one is still used. Each call needs a later
    // FlushDebugPasses.
    if (context.primitives != nullptr) {
        context.primitives->Begin(kBlendAlpha, nullptr, Matrix4::Identity());
    }
    if (context.quads != nullptr) {
        context.quads->Begin(kBlendAlpha, nullptr, Matrix4::Identity());
    }
}

// Primitives first: boxes lie under the texts.
void FlushDebugPasses(RenderContext& context)
{
    if (context.primitives != nullptr) {
        context.primitives->Flush();
    }
    if (context.quads != nullptr) {
        context.quads->Flush();
    }
}

} // namespace

void DrawDebugBox(RenderContext& context, const fpRect& rect, bool focused, bool pressed, bool hover, bool toggled,
                  const Color4& outline)
{
    if (context.primitives == nullptr) {
        return;
    }
    // The later tests override the earlier ones, so for the fill toggled beats pressed, pressed
    // beats hover and hover beats focus. The outline changes under hover alone. A focused box
    // under hover is filled with (0.6, 0.15, 0, 0.6), as 0.6 times 0.25 is 0.15.
    const float r = focused ? 1.0f : 0.8f;
    const float g = focused ? 0.25f : 0.0f;
    Color4 fill = focused ? Color4(0.7f, 0.175f, 0.0f, 0.7f) : Color4(0.0f, 0.0f, 0.0f, 0.0f);
    Color4 line = outline;
    if (hover) {
        line = Color4(r, g, 0.0f, 1.0f);
        fill = Color4(0.6f * r, 0.6f * g, 0.0f, 0.6f);
    }
    if (pressed) {
        fill = Color4(0.5f * r, 0.5f * g, 0.0f, 0.5f);
    }
    if (toggled) {
        fill = Color4(r, g, 0.0f, 1.0f);
    }
    // A box with no state set has a fill of alpha 0 and gets just its outline.
    if (toggled || fill.a != 0.0f) {
        context.primitives->AddFilledRect(rect, fill.ToPackedRGBA8());
    }
    context.primitives->AddRectOutline(rect, line.ToPackedRGBA8());
}

DebugMenu2::DebugLabel::DebugLabel(MenuComponents* components)
    : Label(components, nullptr, MenuItemDesc::Empty(), SpriteRef(), 0)
{
}

void DebugMenu2::DebugLabel::Render(RenderContext& context)
{
    // The box is drawn here and not by Label, so the hidden and clipped states must be tested
    // before it.
    if (IsHidden() || IsClipped()) {
        return;
    }
    DrawDebugBox(context, GetAbsoluteRect(), false, false, false, false, m_outline);
    Label::Render(context);
}

DebugMenu2::DebugButton::DebugButton(MenuComponents* components)
    : Button(components, nullptr, MenuItemDesc::Empty(), SpriteRef())
{
}

void DebugMenu2::DebugButton::Render(RenderContext& context)
{
    if (IsHidden() || IsClipped()) {
        return;
    }
    DrawDebugBox(context, GetAbsoluteRect(), IsFocused(), IsPressed(), IsHover(), m_toggled, m_outline);
    Button::Render(context);
}

DebugMenu2::DebugList::DebugList(const fpRect& rect) : ScrollArea(rect) {}

void DebugMenu2::DebugList::Render(RenderContext& context)
{
    if (IsHidden() || IsClipped()) {
        return;
    }
    // Comes before the children are drawn, so that they appear at the current scroll position.
    ApplyScrollOffset();
    // Boxes and texts queued by earlier widgets must go out before the scissor is set, or they
    // would be cut to this list's rectangle.
    FlushDebugPasses(context);
    GetRenderState().EnableScissor(GetAbsoluteRect(), context.GetScreenLayout());
    BeginDebugPasses(context);
    MenuItem::Render(context);
    // The rows are still queued at this point; flushing them after the scissor is off would leave
    // them unclipped.
    FlushDebugPasses(context);
    GetRenderState().DisableScissor();
    // Reopens the passes for the outline and for widgets drawn after this list. DebugMenu2::Render
    // flushes what they add.
    BeginDebugPasses(context);
    DrawDebugBox(context, GetAbsoluteRect(), false, false, false, false, m_outline);
}

DebugMenu2::DebugMenu2(MenuComponents* components) : Menu(components, GetLastScreenIndex())
{
    if (components != nullptr && components->m_fontSet != nullptr) {
        // Points at a font held by the font set and does not own it. It stays null without
        // components or a font set.
        m_font = &components->m_fontSet->GetFont("debug_small");
    }
}

DebugMenu2::~DebugMenu2() = default;

Color4 DebugMenu2::DefaultOutline()
{
    return Color4(0.8f, 0.0f, 0.0f, 1.0f);
}

std::shared_ptr<DebugMenu2::DebugLabel> DebugMenu2::AddLabel(const DebugItemDesc& desc, const std::string& text,
                                                             int32_t textAnchor)
{
    auto label = std::make_shared<DebugLabel>(m_components);
    label->SetFont(m_font);
    label->SetLiteralText(text);
    label->SetTextAlign(textAnchor);
    // An outline given in the descriptor wins, even a fully transparent one; the default is used
    // just when the descriptor has none.
    label->m_outline = desc.outline.value_or(DefaultOutline());
    AddItem(label, desc);
    return label;
}

std::shared_ptr<DebugMenu2::DebugButton> DebugMenu2::AddButton(const DebugItemDesc& desc, const std::string& text,
                                                               int32_t textAnchor, std::function<void()> onClick)
{
    auto button = std::make_shared<DebugButton>(m_components);
    button->SetFont(m_font);
    button->SetLiteralText(text);
    button->SetTextAlign(textAnchor);
    button->m_outline = desc.outline.value_or(DefaultOutline());
    button->m_clickCallback = std::move(onClick);
    AddItem(button, desc);
    return button;
}

std::shared_ptr<DebugMenu2::DebugButton> DebugMenu2::AddToggle(const DebugItemDesc& desc, const std::string& text,
                                                               bool on, int32_t textAnchor,
                                                               std::function<void(bool)> onToggle)
{
    // Created without a click callback, because the one set below needs the finished button to
    // refer to.
    auto button = AddButton(desc, text, textAnchor, nullptr);
    button->m_toggled = on;
    button->m_toggleCallback = std::move(onToggle);
    // The button owns its callback: a weak reference avoids a cycle.
    std::weak_ptr<DebugButton> weak = button;
    button->m_clickCallback = [weak] {
        // The locked pointer keeps the button alive until the toggle callback has returned, even
        // if that callback drops the other references to it.
        if (const std::shared_ptr<DebugButton> self = weak.lock()) {
            self->m_toggled = !self->m_toggled;
            if (self->m_toggleCallback) {
                self->m_toggleCallback(self->m_toggled);
            }
        }
    };
    return button;
}

std::shared_ptr<DebugMenu2::DebugList> DebugMenu2::AddList(const DebugItemDesc& desc)
{
    auto list = std::make_shared<DebugList>(desc.rect);
    list->m_outline = desc.outline.value_or(DefaultOutline());
    AddItem(list, desc);
    return list;
}

void DebugMenu2::AddItem(const std::shared_ptr<MenuItem>& item, const DebugItemDesc& desc)
{
    // The descriptor's rectangle is relative to the parent, as a design
    // rectangle is; MenuItem::SetPosition would take it as absolute.
    static_cast<Surface<MenuItem>&>(*item).SetPosition(desc.rect);
    // Edges and anchor are set only when they differ from the item's own, and each change is
    // followed by a new absolute position.
    if (item->GetResizeEdges() != desc.resizeEdges) {
        item->SetResizeEdges(desc.resizeEdges);
        item->UpdateAbsolutePosition();
    }
    if (item->GetAnchor() != desc.anchor) {
        item->SetAnchor(desc.anchor);
        item->UpdateAbsolutePosition();
    }
    item->SetNotSelectable(desc.notSelectable);
    // Without a parent in the descriptor the item becomes a direct child of the menu.
    MenuItem* parent = desc.parent ? desc.parent.get() : this;
    parent->AddChild(item);
}

bool DebugMenu2::HandleInput(UserInput& input)
{
    // Tested before the widgets see the input, so none of them can take the cancel press and keep
    // the menu open.
    if (IsMenuCancelPressed(input)) {
        Close();
        input.ClearTriggers();
        return true;
    }
    // The result is ignored, because the menu reports the input as taken whether or not a widget
    // used it.
    Menu::HandleInput(input);
    // Nothing behind an open debug menu gets this step's input.
    input.ClearTriggers();
    return true;
}

void DebugMenu2::Update(const FrameTime& frameTime)
{
    Menu::Update(frameTime);
}

void DebugMenu2::Render(RenderContext& context)
{
    // Returns before any pass is opened, so drawing for other screens leaves the batches as they
    // were.
    if (context.screenIndex != m_layer) {
        return;
    }
    UpdateScreenRect();
    BeginDebugPasses(context);
    // Added before the widgets, so the shade lies beneath their boxes.
    if (m_darkenBackground && context.primitives != nullptr) {
        context.primitives->AddFilledRect(context.GetScreenLayout().visibleRect, kDebugMenuShade);
    }
    Menu::Render(context);
    FlushDebugPasses(context);
}

} // namespace zov
