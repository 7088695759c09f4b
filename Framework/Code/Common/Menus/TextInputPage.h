#pragma once

#include "Dialogs.h"
#include "fpRect.h"

#include <string>

namespace zov {

class SystemComponents;
class UserInput;
struct RenderContext;

// A modal one-line text entry drawn with the debug font over the last screen:
// a title, a field holding the text, "OK" and "Cancel". It takes every step's
// input while open. Keys come through the text channel of UserInput (typed
// text, erase, confirm, cancel), clicks through the pointer. The callback
// runs exactly once, when the page closes: (true, text) for "OK", (false, "")
// for "Cancel". Main thread only; the components must outlive the page.
class TextInputPage
{
public:
    TextInputPage(SystemComponents& components, std::string title, std::string defaultText, TextInputCallback callback);
    ~TextInputPage();

    TextInputPage(const TextInputPage&) = delete;
    TextInputPage& operator=(const TextInputPage&) = delete;

    // Consumes the step's input (its triggers and text are cleared).
    void HandleInput(UserInput& input);
    void Render(RenderContext& context);

    // Answers the callback and closes; nothing once closed.
    void Close(bool accepted);
    bool IsClosed() const { return m_closed; }
    const std::string& GetText() const { return m_text; }

    // Virtual units of the last screen.
    const fpRect& GetBox() const { return m_box; }
    const fpRect& GetFieldRect() const { return m_field; }
    const fpRect& GetOkRect() const { return m_ok; }
    const fpRect& GetCancelRect() const { return m_cancel; }

private:
    void Type(const std::string& typed);

    SystemComponents& m_components;
    std::string m_title;
    std::string m_text;
    TextInputCallback m_callback;
    bool m_closed = false;
    // The button the pointer went down on: 0 none, 1 OK, 2 Cancel.
    int m_pressedButton = 0;
    fpRect m_box;
    fpRect m_field;
    fpRect m_ok;
    fpRect m_cancel;
};

// The engine's one text-entry page. InitTextInputDialog lets
// ShowTextInputDialog open pages; without it (tests, tools), and whenever the
// platform's dialogs answer on their own (headless), ShowTextInputDialog uses
// the platform's text box, which answers before it returns.
void InitTextInputDialog(SystemComponents& components);
// Closes an open page as cancelled.
void ShutdownTextInputDialog();
// A page with the title and a field holding the default text; the callback
// answers when it closes. A second request while a page is open is cancelled
// at once: (false, "").
void ShowTextInputDialog(const std::string& title, const std::string& defaultText, TextInputCallback callback);
bool IsTextInputDialogOpen();
// The open page, or null.
TextInputPage* GetTextInputPage();
// True while a page is open: it took the whole step's input.
bool HandleTextInputDialog(UserInput& input);
// Draws the open page when the context is the last screen's.
void DrawTextInputDialog(RenderContext& context);

} // namespace zov
