/*
 * Runs a modal text entry over the last screen, with one static host holding the components and
 * the open page. InitTextInputDialog must run before a page can open; until then a request goes to
 * the platform's text box. HandleTextInputDialog passes a step's input to the page, which edits
 * its text or closes, and DrawTextInputDialog draws the page while the host holds one. Closing
 * answers the callback, which may itself ask for another page, so the host's slot is empty while a
 * page handles input.
 */
#include "TextInputPage.h"

#include "AlertDialog.h"
#include "Anchor.h"
#include "AssetHandler.h"
#include "BlendMode.h"
#include "FontLayout.h"
#include "IPrimitiveBatch.h"
#include "ITextureBatch.h"
#include "Matrix4.h"
#include "RenderContext.h"
#include "ScreenLayout.h"
#include "ScreenTable.h"
#include "SystemComponents.h"
#include "UserInput.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace zov {

namespace {

// Red lands in the lowest byte and alpha in the highest: (255, 0, 0, 255) packs to 0xFF0000FF.
constexpr uint32_t PackTextPageColor(uint32_t r, uint32_t g, uint32_t b, uint32_t a)
{
    return r | g << 8 | b << 16 | a << 24;
}

constexpr uint32_t kTextPageShade = PackTextPageColor(0, 0, 0, 128);
constexpr uint32_t kTextPagePanel = PackTextPageColor(0, 0, 0, 230);
constexpr uint32_t kTextPageRed = PackTextPageColor(255, 0, 0, 255);
constexpr uint32_t kTextPageWhite = PackTextPageColor(255, 255, 255, 255);
constexpr uint32_t kTextPagePressed = PackTextPageColor(127, 0, 0, 127);

// The left and top edges count as inside, the right and bottom ones do not, so rectangles sharing
// an edge never both claim a point.
bool InsideTextPageRect(const fpRect& rect, const fpVector2& p)
{
    return p.x >= rect.x && p.x < rect.x + rect.w && p.y >= rect.y && p.y < rect.y + rect.h;
}

const fpRect& TextPageScreenRect()
{
    return GetScreenLayout(static_cast<unsigned>(GetLastScreenIndex())).visibleRect;
}

// Drops the last UTF-8 character, continuation bytes and all.
void EraseLastCharacter(std::string& text)
{
    // Continuation bytes have the form 10xxxxxx. For "é" (C3 A9) the loop drops A9, and the lead
    // byte C3 goes after it.
    while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0u) == 0x80u) {
        text.pop_back();
    }
    if (!text.empty()) {
        text.pop_back();
    }
}

struct TextInputHost
{
    SystemComponents* components = nullptr;
    std::unique_ptr<TextInputPage> page;
};

TextInputHost& TextInputPageHost()
{
    static TextInputHost host;
    return host;
}

} // namespace

TextInputPage::TextInputPage(SystemComponents& components, std::string title, std::string defaultText,
                             TextInputCallback callback)
    : m_components(components)
    , m_title(std::move(title))
    , m_text(std::move(defaultText))
    , m_callback(std::move(callback))
{
    // The layout is computed once, here. A visible rect of 1280x720 at the origin gives a box of
    // 768x160 at (256, 280), OK at x 794 to 894 and Cancel at 904 to 1014, leaving 10 units to the
    // box's right edge.
    const fpRect& screen = TextPageScreenRect();
    const float width = std::min(screen.w * 0.6f, 800.0f);
    const float height = 160.0f;
    m_box = fpRect(screen.x + (screen.w - width) / 2.0f, screen.y + (screen.h - height) / 2.0f, width, height);
    m_field = fpRect(m_box.x + 10.0f, m_box.y + 50.0f, m_box.w - 20.0f, 40.0f);
    const float buttonY = m_box.y + m_box.h - 50.0f;
    m_ok = fpRect(m_box.x + m_box.w - 230.0f, buttonY, 100.0f, 40.0f);
    m_cancel = fpRect(m_box.x + m_box.w - 120.0f, buttonY, 110.0f, 40.0f);
}

TextInputPage::~TextInputPage() = default;

void TextInputPage::Close(bool accepted)
{
    if (m_closed) {
        return;
    }
    // Set before the callback runs, so a nested Close returns early and the answer is given once.
    m_closed = true;
    // Moved out first: the callback may open another page.
    TextInputCallback callback = std::move(m_callback);
    if (callback) {
        // The conditional yields a temporary string, so the callback reads a copy and not m_text
        // itself.
        callback(accepted, accepted ? m_text : std::string());
    }
}

void TextInputPage::Type(const std::string& typed)
{
    for (char c : typed) {
        // Checked per character: with "ab\ncd" the newline accepts the text ending in "ab", and
        // "cd" is dropped.
        if (m_closed) {
            return;
        }
        if (c == UserInput::kTextErase) {
            EraseLastCharacter(m_text);
        } else if (c == UserInput::kTextConfirm || c == '\n') {
            Close(true);
        } else if (c == UserInput::kTextCancel) {
            Close(false);
        } else if (static_cast<unsigned char>(c) >= 0x20u && c != 0x7F) {
            // The unsigned cast lets bytes from 0x80 up through, so a multi-byte UTF-8 character
            // is appended byte by byte; remaining control bytes are ignored.
            m_text.push_back(c);
        }
    }
}

void TextInputPage::HandleInput(UserInput& input)
{
    // Text goes before the pointer, so a confirm or cancel key wins over a click in the same step.
    if (!m_closed) {
        Type(input.GetText());
    }
    PointerState& pointer = input.GetPointerState();
    if (!m_closed && pointer.WasPressed()) {
        const fpVector2& p = pointer.GetPosition();
        // A press outside both buttons stores 0, so sliding onto a button before releasing does
        // not trigger it.
        m_pressedButton = InsideTextPageRect(m_ok, p) ? 1 : InsideTextPageRect(m_cancel, p) ? 2 : 0;
    }
    if (!m_closed && pointer.WasReleased()) {
        const fpVector2& p = pointer.GetPosition();
        const int released = InsideTextPageRect(m_ok, p) ? 1 : InsideTextPageRect(m_cancel, p) ? 2 : 0;
        // The press is cleared whatever the outcome. Pressing OK (1) and releasing over Cancel (2)
        // closes nothing.
        const int pressed = std::exchange(m_pressedButton, 0);
        if (released != 0 && released == pressed) {
            Close(released == 1);
        }
    }
    // Modal: nothing behind the page sees this step's input.
    pointer.ConsumeClicks();
    input.ClearTriggers();
}

void TextInputPage::Render(RenderContext& context)
{
    if (m_closed || context.primitives == nullptr || context.quads == nullptr) {
        return;
    }
    IPrimitiveBatch& primitives = *context.primitives;
    primitives.Begin(kBlendAlpha, nullptr, Matrix4::Identity());
    context.quads->Begin(kBlendAlpha, nullptr, Matrix4::Identity());
    primitives.AddFilledRect(context.GetScreenLayout().visibleRect, kTextPageShade);
    primitives.AddFilledRect(m_box, kTextPagePanel);
    primitives.AddRectOutline(m_box, kTextPageRed);
    primitives.AddRectOutline(m_field, kTextPageWhite);
    primitives.AddRectOutline(m_ok, m_pressedButton == 1 ? kTextPagePressed : kTextPageRed);
    primitives.AddRectOutline(m_cancel, m_pressedButton == 2 ? kTextPagePressed : kTextPageRed);

    // Without a debug font just the shade, panel and outlines appear; input still works.
    if (Font* font = m_components.m_debugFont) {
        TextureHandler* textures = m_components.m_assetHandler;
        const fpRect titleRect(m_box.x + 10.0f, m_box.y + 10.0f, m_box.w - 20.0f, 30.0f);
        const fpRect textRect(m_field.x + 6.0f, m_field.y, m_field.w - 12.0f, m_field.h);
        const auto draw = [&](const std::string& text, const fpRect& rect, Anchor anchor, uint32_t color) {
            if (FontLayoutPtr layout = FontLayout::CreateLines(textures, font, text, rect, anchor, 0)) {
                layout->Draw(*context.quads, color);
            }
        };
        draw(m_title, titleRect, Anchor::West, kTextPageRed);
        // The caret sits after the text; a long text keeps its end in view.
        draw(m_text + "_", textRect, Anchor::West, kTextPageWhite);
        draw("OK", m_ok, Anchor::Centre, kTextPageRed);
        draw("Cancel", m_cancel, Anchor::Centre, kTextPageRed);
    }
    // The panel is flushed before the text so that the letters land on top of it.
    primitives.Flush();
    context.quads->Flush();
}

void InitTextInputDialog(SystemComponents& components)
{
    TextInputPageHost().components = &components;
}

void ShutdownTextInputDialog()
{
    TextInputHost& host = TextInputPageHost();
    std::unique_ptr<TextInputPage> page = std::move(host.page);
    if (page) {
        page->Close(false);
    }
    host.components = nullptr;
}

void ShowTextInputDialog(const std::string& title, const std::string& defaultText, TextInputCallback callback)
{
    TextInputHost& host = TextInputPageHost();
    if (host.components == nullptr || AlertDialog::IsHeadless()) {
        ShowTextInputBox(title, defaultText, std::move(callback));
        return;
    }
    if (host.page) {
        if (callback) {
            callback(false, std::string());
        }
        return;
    }
    host.page = std::make_unique<TextInputPage>(*host.components, title, defaultText, std::move(callback));
}

bool IsTextInputDialogOpen()
{
    return TextInputPageHost().page != nullptr;
}

TextInputPage* GetTextInputPage()
{
    return TextInputPageHost().page.get();
}

bool HandleTextInputDialog(UserInput& input)
{
    TextInputHost& host = TextInputPageHost();
    if (!host.page) {
        return false;
    }
    // Held here while its callback runs, which may open the next page.
    std::unique_ptr<TextInputPage> page = std::move(host.page);
    page->HandleInput(input);
    // Put back only while still open and the slot is free; otherwise a page opened by the callback
    // would be destroyed. A closed page is freed on return, after its callback has finished.
    if (!page->IsClosed() && !host.page) {
        host.page = std::move(page);
    }
    // True even if the page closed during this step, so the caller still knows the input was
    // taken.
    return true;
}

void DrawTextInputDialog(RenderContext& context)
{
    TextInputHost& host = TextInputPageHost();
    // The page's rectangles are in the last screen's units and would be misplaced on another
    // screen.
    if (host.page && context.IsLastScreen()) {
        host.page->Render(context);
    }
}

} // namespace zov
