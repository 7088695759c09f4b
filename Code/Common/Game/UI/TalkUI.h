#pragma once

#include "IUserInterface.h"

#include <string>

namespace zov {

class Font;
class SequenceConversation;
class TextureHandler;
class UserInput;
class WorldState;
struct RenderContext;

// The least talk box until the HUD's widgets come: it plays the current "conversation"
// step. Once the camera has come within 40 units of the step's camera target and the
// current actor stands still, it shows the line (with the speaker's name when the step
// shows one) in the debug font. A number key answers with that response, "menu_accept"
// with the first; "menu_cancel" skips the rest of the conversation. The callbacks belong
// to the conversation rules; the world is not owned and outlives the box. Main thread.
class TalkUI
{
public:
    explicit TalkUI(WorldState& world);
    TalkUI(const TalkUI&) = delete;
    TalkUI& operator=(const TalkUI&) = delete;

    void SetCallbacks(IUserInterface::TalkAnswerCallback answer, IUserInterface::TalkCloseCallback close);
    // Closes the box; the next update opens it again for a current conversation step.
    void Hide();

    // Follows the current conversation step: opens, refreshes or closes the line.
    void Update();
    // True when the box took the input (a line shows).
    bool HandleInput(UserInput& input);
    void Render(RenderContext& context, TextureHandler* textures, Font* font) const;

    // Whether a line shows now, and what it shows.
    bool IsShowingLine() const { return m_showing; }
    const std::string& GetSpeakerName() const { return m_speakerName; }
    const std::string& GetText() const { return m_text; }
    int32_t GetResponseCount() const { return m_responseCount; }

private:
    SequenceConversation* CurrentStep() const;

    WorldState& m_world;
    IUserInterface::TalkAnswerCallback m_answer;
    IUserInterface::TalkCloseCallback m_close;
    bool m_showing = false;
    std::string m_speakerName;
    std::string m_text;
    int32_t m_responseCount = 0;
};

} // namespace zov
