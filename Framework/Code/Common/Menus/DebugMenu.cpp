/*
 * Runs a developer page whose items sit in one map, without child widgets. The builders fill an
 * item and pass it to Store, which gives it the id that callers use to reach it later. Update
 * records the time, HandleInput tests the pointer against the items in id order and runs their
 * callbacks, and Render draws boxes and text from the state this leaves in the items. The row
 * layout of a selector is worked out in both HandleInput and Render, and the two must agree.
 * HasTag stands apart: it reads a tag list out of a name and uses no page.
 */
#include "DebugMenu.h"

#include "Anchor.h"
#include "AssetHandler.h"
#include "BlendMode.h"
#include "FontLayout.h"
#include "FrameTime.h"
#include "IPrimitiveBatch.h"
#include "ITextureBatch.h"
#include "Matrix4.h"
#include "RenderContext.h"
#include "ScreenLayout.h"
#include "ScreenTable.h"
#include "Segment.h"
#include "SystemComponents.h"
#include "TextForms.h"
#include "UserInput.h"

#include <algorithm>

namespace zov {

namespace {

constexpr uint32_t PackDebugMenuColor(uint32_t r, uint32_t g, uint32_t b, uint32_t a)
{
    // Red goes in the lowest byte and alpha in the highest, so (255, 0, 0, 255) packs to
    // 0xFF0000FF. Inputs must stay within 0 to 255, as a larger one would run into the next
    // channel.
    return r | g << 8 | b << 16 | a << 24;
}

constexpr uint32_t kDebugMenuRed = PackDebugMenuColor(255, 0, 0, 255);
constexpr uint32_t kDebugMenuGrey = PackDebugMenuColor(64, 64, 64, 255);
constexpr uint32_t kDebugMenuHalfBlack = PackDebugMenuColor(0, 0, 0, 127);
// Already scaled by its alpha for the premultiplied pass in Render: full red at half alpha is 127
// with alpha 127.
constexpr uint32_t kDebugMenuPressedRed = PackDebugMenuColor(127, 0, 0, 127);
constexpr uint32_t kDebugMenuDarkRed = PackDebugMenuColor(128, 0, 0, 255);
constexpr uint32_t kDebugMenuBlack = PackDebugMenuColor(0, 0, 0, 255);
constexpr uint32_t kDebugMenuWhite = PackDebugMenuColor(255, 255, 255, 255);

iRect DebugMenuSurfaceRect()
{
    // Read once, when the page is constructed. The casts drop fractions, so a width of 1279.5
    // becomes 1279.
    const fpRect& visible = GetScreenLayout(static_cast<unsigned>(GetLastScreenIndex())).visibleRect;
    return iRect(static_cast<int32_t>(visible.x), static_cast<int32_t>(visible.y), static_cast<int32_t>(visible.w),
                 static_cast<int32_t>(visible.h));
}

bool InsideDebugItem(const fpRect& rect, const fpVector2& p)
{
    // The right and bottom edges are excluded: x 10 with width 20 covers 10 up to but not
    // including 30. Items or rows that touch therefore never both claim a point on the shared
    // edge.
    return p.x >= rect.x && p.x < rect.x + rect.w && p.y >= rect.y && p.y < rect.y + rect.h;
}

// A press that starts on the item and is released on it is a click; the item
// takes the pointer from the press to the release.
bool TrackDebugPress(bool& held, const fpRect& rect, const fpVector2& p, bool pressed, bool released, bool& consumed)
{
    // The press is tested before the release, so a press and release reported in the same step
    // still make a click.
    if (pressed && InsideDebugItem(rect, p)) {
        held = true;
    }
    bool click = false;
    if (released) {
        click = held && InsideDebugItem(rect, p);
        // Must come before held is cleared. The release then counts as taken even when the pointer
        // has left the item and no click results.
        consumed = consumed || held;
        held = false;
    }
    consumed = consumed || held;
    return click;
}

std::string TrimmedTag(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return std::string();
    }
    // A character other than space or tab exists here, so the search succeeds. For " add " first
    // is 1 and last is 3, which gives length 3 and "add".
    const std::size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

} // namespace

void DebugMenu::SelectorMenuItem::Select(int32_t row)
{
    // Without entries the upper bound below would be -1, under the lower bound 0, which std::clamp
    // does not allow.
    if (entries.empty()) {
        return;
    }
    // With 3 entries, row 7 selects 2 and row -4 selects 0. The row is stored before the callback
    // runs, so code that reads selectedRow from there sees the new one.
    selectedRow = std::clamp(row, 0, static_cast<int32_t>(entries.size()) - 1);
    if (onSelect) {
        onSelect(selectedRow, entries[static_cast<std::size_t>(selectedRow)]);
    }
}

void DebugMenu::SelectorMenuItem::Confirm()
{
    // Tests the range instead of clamping: selectedRow is -1 until a first selection, and entries
    // is public, so it may have become shorter since.
    if (onConfirm && selectedRow >= 0 && selectedRow < static_cast<int32_t>(entries.size())) {
        onConfirm(selectedRow, entries[static_cast<std::size_t>(selectedRow)]);
    }
}

DebugMenu::DebugMenu(SystemComponents& components) : AbstractSurface(DebugMenuSurfaceRect()), m_components(components)
{
}

DebugMenu::~DebugMenu() = default;

uint32_t DebugMenu::Store(std::unique_ptr<MenuItem> item)
{
    // The map holds pointers, so an item keeps its address while others are added. HandleInput
    // depends on that when a callback adds items during its loop.
    const uint32_t id = m_nextId++;
    m_items.emplace(id, std::move(item));
    return id;
}

uint32_t DebugMenu::AddButton(const fpRect& rect, const std::string& text, std::function<void()> onClick)
{
    auto item = std::make_unique<ButtonMenuItem>(rect);
    item->text = text;
    item->onClick = std::move(onClick);
    return Store(std::move(item));
}

uint32_t DebugMenu::AddToggle(const fpRect& rect, const std::string& text, bool on, std::function<void(bool)> onToggle)
{
    auto item = std::make_unique<ToggleButtonMenuItem>(rect);
    item->text = text;
    // Sets the starting state without calling onToggle; the callback runs for clicks.
    item->on = on;
    item->onToggle = std::move(onToggle);
    return Store(std::move(item));
}

uint32_t DebugMenu::AddLabel(const fpRect& rect, const std::string& text, int32_t textAnchor, bool outlined)
{
    auto item = std::make_unique<LabelMenuItem>(rect);
    item->text = text;
    item->textAnchor = textAnchor;
    item->outlined = outlined;
    return Store(std::move(item));
}

uint32_t DebugMenu::AddSelector(const fpRect& rect, const std::vector<std::string>& entries,
                                SelectorMenuItem::RowCallback onSelect, SelectorMenuItem::RowCallback onConfirm,
                                float rowHeight)
{
    auto item = std::make_unique<SelectorMenuItem>(rect);
    item->entries = entries;
    item->onSelect = std::move(onSelect);
    item->onConfirm = std::move(onConfirm);
    // Only whole rows are listed: height 100 at row height 30 gives 3 rows. The count is fixed
    // here, so code that later changes rect or rowHeight must set shownRows as well.
    item->rowHeight = rowHeight;
    // A row height of 0 would list nothing rather than divide by zero.
    item->shownRows = rowHeight > 0.0f ? static_cast<int32_t>(rect.h / rowHeight) : 0;
    return Store(std::move(item));
}

uint32_t DebugMenu::AddValueSlider(const fpRect& rect, const std::string& label, float minimum, float maximum,
                                   float* value)
{
    auto item = std::make_unique<ValueSliderMenuItem>(rect);
    item->label = label;
    item->minimum = minimum;
    item->maximum = maximum;
    // Keeps the pointer, not a copy. Dragging writes through it and Render reads it each time, so
    // a change made by the caller shows on the slider too.
    item->value = value;
    return Store(std::move(item));
}

void DebugMenu::SetBackground(uint32_t packedColor, const fpRect& rect)
{
    m_backgroundColor = packedColor;
    m_backgroundRect = rect;
}

bool DebugMenu::HandleInput(UserInput& input)
{
    PointerState& pointer = input.GetPointerState();
    const fpVector2 p = pointer.GetPosition();
    const bool pressed = pointer.WasPressed();
    const bool released = pointer.WasReleased();
    bool consumed = false;

    // A callback may add items (never remove them): ids are taken first.
    std::vector<uint32_t> ids;
    // Items added by a callback are not in this list, so they get their first input on the next
    // call.
    ids.reserve(m_items.size());
    for (const auto& entry : m_items) {
        ids.push_back(entry.first);
    }
    for (uint32_t id : ids) {
        MenuItem* item = m_items.at(id).get();
        // Hidden and disabled items are passed over before any press tracking, so their pressed
        // flag stays as it was.
        if (!item->visible || !item->enabled) {
            continue;
        }
        switch (item->type) {
        case kButton: {
            // The cast relies on each item struct handing its own type to MenuItem. A new kind
            // needs a type value, a case here and its drawing in Render.
            auto& button = static_cast<ButtonMenuItem&>(*item);
            // The tracking call stands first in the condition so that the pressed flag and
            // consumed are updated even for a button without a callback.
            if (TrackDebugPress(button.pressed, button.rect, p, pressed, released, consumed) && button.onClick) {
                button.onClick();
            }
            break;
        }
        case kToggleButton: {
            auto& toggle = static_cast<ToggleButtonMenuItem&>(*item);
            if (TrackDebugPress(toggle.pressed, toggle.rect, p, pressed, released, consumed)) {
                // Flipped before the callback, which is thus given the new state.
                toggle.on = !toggle.on;
                if (toggle.onToggle) {
                    toggle.onToggle(toggle.on);
                }
            }
            break;
        }
        case kSelector: {
            auto& selector = static_cast<SelectorMenuItem&>(*item);
            // Rows react to the press itself, unlike buttons and toggles, which wait for the
            // release.
            if (!pressed) {
                break;
            }
            // Stops at the shorter of the visible window and the list: 5 shown rows with 2 entries
            // end at row 2.
            const int32_t end =
                std::min(selector.firstShownRow + selector.shownRows, static_cast<int32_t>(selector.entries.size()));
            for (int32_t row = selector.firstShownRow; row < end; ++row) {
                // With rect.y 50 and a row height of 20, the third shown row covers 90 up to 110.
                // Render repeats this formula, so a change to one must be made in the other.
                const fpRect band(selector.rect.x,
                                  selector.rect.y +
                                      static_cast<float>(row - selector.firstShownRow) * selector.rowHeight,
                                  selector.rect.w, selector.rowHeight);
                if (!InsideDebugItem(band, p)) {
                    continue;
                }
                if (row == selector.selectedRow) {
                    // Presses on the selected row at 1.00 and 1.15 seconds are 0.15 apart and
                    // confirm it. The press that first selects a row also sets lastClickTime, so
                    // one quick second press is enough.
                    if (m_now - selector.lastClickTime < kConfirmClickSeconds) {
                        selector.Confirm();
                    }
                } else {
                    selector.Select(row);
                }
                // Recorded after the comparison above; setting it earlier would make the
                // difference 0 and confirm on every press of the selected row.
                selector.lastClickTime = m_now;
                pointer.ConsumeClicks();
                consumed = true;
                // Leaves the row loop. Items with higher ids still see this press, since pressed
                // was copied before the item loop.
                break;
            }
            break;
        }
        case kValueSlider: {
            auto& slider = static_cast<ValueSliderMenuItem&>(*item);
            const fpRect& r = slider.rect;
            // The track is a band 6 units high around the middle of the rectangle, extended by 3
            // units at both ends so that the end values are easy to reach.
            const bool onTrack = p.x >= r.x - 3.0f && p.x < r.x + r.w + 3.0f && p.y >= r.y + r.h / 2.0f - 3.0f &&
                                 p.y < r.y + r.h / 2.0f + 3.0f;
            // The width test guards the division below. Without a value pointer there is nothing
            // to write.
            if (pointer.IsDragging() && onTrack && slider.value != nullptr && r.w > 0.0f) {
                // With x 100, width 200 and range 0 to 10, a pointer at 150 gives 2.5, and one at
                // 302 gives 10.1, which is clamped to 10. The bounds are sorted for the clamp, so
                // a slider whose minimum exceeds its maximum runs backwards.
                const float value = slider.minimum + (slider.maximum - slider.minimum) * (p.x - r.x) / r.w;
                *slider.value = std::clamp(value, std::min(slider.minimum, slider.maximum),
                                           std::max(slider.minimum, slider.maximum));
            }
            break;
        }
        case kLabel:
            break;
        }
    }
    // The base class gets the input only when no item above has taken it.
    if (consumed) {
        return true;
    }
    return AbstractSurface::HandleInput(input);
}

void DebugMenu::Update(const FrameTime& time)
{
    // The clock that HandleInput uses to time second clicks. It moves only here, so presses
    // handled between two updates count as simultaneous.
    m_now = time.m_totalTime;
    AbstractSurface::Update(time);
}

void DebugMenu::DrawText(RenderContext& context, const std::string& text, const fpRect& rect, int32_t anchor,
                         uint32_t color, bool wrapped) const
{
    if (context.quads == nullptr || m_components.m_debugFont == nullptr || text.empty()) {
        return;
    }
    TextureHandler* textures = m_components.m_assetHandler;
    // The item anchors are plain public integers, so they are brought into 0 to 8 before the cast;
    // 12 becomes 8.
    const Anchor align = static_cast<Anchor>(std::clamp(anchor, 0, 8));
    const FontLayoutPtr layout =
        wrapped ? FontLayout::CreateWrapped(textures, m_components.m_debugFont, text, rect, align, 0, nullptr, nullptr)
                : FontLayout::CreateLines(textures, m_components.m_debugFont, text, rect, align, 0);
    if (layout) {
        layout->Draw(*context.quads, color);
    }
}

void DebugMenu::Render(RenderContext& context)
{
    if (context.primitives == nullptr || context.quads == nullptr) {
        return;
    }
    IPrimitiveBatch& primitives = *context.primitives;
    // Both batches stay open through the item loops and are flushed together at the end, so boxes
    // and texts can be added in any mix.
    primitives.Begin(kBlendPremultiplied, nullptr, Matrix4::Identity());
    context.quads->Begin(kBlendAlpha, nullptr, Matrix4::Identity());
    const fpRect& bg = m_backgroundRect;
    // Needs both a non-zero colour and a rectangle that is not all zeros. Added first, so it lies
    // under the item fills.
    if (m_backgroundColor != 0 && (bg.x != 0.0f || bg.y != 0.0f || bg.w != 0.0f || bg.h != 0.0f)) {
        primitives.AddFilledRect(bg, m_backgroundColor);
    }

    // Fills first, so that no box hides a neighbour's outline or text.
    for (const auto& entry : m_items) {
        const MenuItem& item = *entry.second;
        if (!item.visible) {
            continue;
        }
        // Labels and selectors get no fill, so whatever is behind them shows through.
        if (item.type == kButton || item.type == kValueSlider) {
            primitives.AddFilledRect(item.rect, kDebugMenuHalfBlack);
        } else if (item.type == kToggleButton) {
            const auto& toggle = static_cast<const ToggleButtonMenuItem&>(item);
            uint32_t fill = toggle.on ? (!toggle.enabled  ? kDebugMenuGrey
                                         : toggle.pressed ? kDebugMenuDarkRed
                                                          : kDebugMenuRed)
                                      : kDebugMenuBlack;
            // Keeps the colour bytes and replaces alpha with 127, so opaque red 0xFF0000FF becomes
            // 0x7F0000FF.
            fill = (fill & 0x00FFFFFFu) | 127u << 24;
            primitives.AddFilledRect(item.rect, fill);
        }
    }
    for (const auto& entry : m_items) {
        const MenuItem& item = *entry.second;
        if (!item.visible) {
            continue;
        }
        switch (item.type) {
        case kButton: {
            const auto& button = static_cast<const ButtonMenuItem&>(item);
            const uint32_t outline = !button.enabled  ? kDebugMenuGrey
                                     : button.pressed ? kDebugMenuPressedRed
                                                      : kDebugMenuRed;
            primitives.AddRectOutline(button.rect, outline);
            DrawText(context, button.text, button.rect, button.textAnchor, kDebugMenuRed, false);
            break;
        }
        case kToggleButton: {
            const auto& toggle = static_cast<const ToggleButtonMenuItem&>(item);
            // The state colour moves between fill and outline: a toggle that is on has it in the
            // fill above and a black outline, one that is off has a black fill and this colour as
            // outline.
            const uint32_t lit = !toggle.enabled ? kDebugMenuGrey : toggle.pressed ? kDebugMenuDarkRed : kDebugMenuRed;
            primitives.AddRectOutline(toggle.rect, toggle.on ? kDebugMenuBlack : lit);
            DrawText(context, toggle.text, toggle.rect, toggle.textAnchor, kDebugMenuRed, false);
            break;
        }
        case kLabel: {
            const auto& label = static_cast<const LabelMenuItem&>(item);
            if (label.outlined) {
                primitives.AddRectOutline(label.rect, kDebugMenuRed);
            }
            // The only text that is wrapped to its rectangle; the other kinds are laid out as
            // given lines.
            DrawText(context, label.text, label.rect, label.textAnchor, kDebugMenuRed, true);
            break;
        }
        case kSelector: {
            const auto& selector = static_cast<const SelectorMenuItem&>(item);
            primitives.AddRectOutline(selector.rect, kDebugMenuRed);
            const int32_t end =
                std::min(selector.firstShownRow + selector.shownRows, static_cast<int32_t>(selector.entries.size()));
            for (int32_t row = selector.firstShownRow; row < end; ++row) {
                const fpRect band(selector.rect.x,
                                  selector.rect.y +
                                      static_cast<float>(row - selector.firstShownRow) * selector.rowHeight,
                                  selector.rect.w, selector.rowHeight);
                // While selectedRow is -1 it matches no row, so none is drawn white.
                DrawText(context, selector.entries[static_cast<std::size_t>(row)], band,
                         static_cast<int32_t>(Anchor::West),
                         row == selector.selectedRow ? kDebugMenuWhite : kDebugMenuRed, false);
            }
            break;
        }
        case kValueSlider: {
            const auto& slider = static_cast<const ValueSliderMenuItem&>(item);
            const fpRect& r = slider.rect;
            const float lineY = r.y + 0.75f * r.h;
            primitives.AddLine(Segment{fpVector2(r.x, lineY), fpVector2(r.x + r.w, lineY)}, kDebugMenuRed);
            // Without a value pointer the slider shows its minimum.
            const float value = slider.value != nullptr ? *slider.value : slider.minimum;
            const float range = slider.maximum - slider.minimum;
            // An empty range would divide by zero, so the knob then stays at the left end. With
            // range 0 to 10, value 2.5 gives t 0.25; at x 100 and width 200 the knob is centred on
            // 150. The value is not clamped here, so one set out of range by the caller puts the
            // knob beyond the track.
            const float t = range != 0.0f ? (value - slider.minimum) / range : 0.0f;
            primitives.AddFilledRect(fpRect(r.x + t * r.w - 3.0f, r.y + r.h / 2.0f - 3.0f, 6.0f, 6.0f), kDebugMenuRed);
            DrawText(context, slider.label + ": " + FormatFloat(value), r, static_cast<int32_t>(Anchor::NorthWest),
                     kDebugMenuRed, false);
            break;
        }
        }
    }
    // The boxes are flushed before the texts, which puts the texts on top.
    primitives.Flush();
    context.quads->Flush();
}

bool HasTag(const std::string& name, const std::string& tag)
{
    if (name.size() <= 2 || name.size() < tag.size()) {
        return false;
    }
    // A cheap test that spares most names the parsing below. An empty tag skips it, since it is
    // contained in every string.
    if (!tag.empty() && name.find(tag) == std::string::npos) {
        return false;
    }
    // The last bracket of each kind counts, so "a[x] b[add]" is read as "add". Text after the
    // closing bracket is allowed, while "a]b[" fails because the closing one comes first.
    const std::size_t open = name.rfind('[');
    const std::size_t close = name.rfind(']');
    if (open == std::string::npos || close == std::string::npos || close < open) {
        return false;
    }
    // For "name[add, big]" open is 4 and close is 13, which leaves the 8 characters "add, big".
    const std::string list = name.substr(open + 1, close - open - 1);
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = list.find(',', start);
        // Compares whole trimmed pieces, with case: "add" does not match a piece "addx". An empty
        // tag matches an empty piece, as in "name[]".
        if (TrimmedTag(list.substr(start, comma == std::string::npos ? std::string::npos : comma - start)) == tag) {
            return true;
        }
        if (comma == std::string::npos) {
            return false;
        }
        // After a trailing comma start equals the length of the list. substr accepts that and
        // yields an empty last piece, after which the loop ends.
        start = comma + 1;
    }
}

} // namespace zov
