#pragma once

#include "Color4.h"
#include "ConnectionTag.h"
#include "IUserInterface.h"
#include "Menu.h"
#include "Texture.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace zov {

class ComplexLabel;
struct DialogLine;
class GameUIComponents;
class IndicatorMenuItem;
class Label;
class SequenceConversation;
class TalkUISub;
class WorldState;

// The conversation box. It does not run the conversation: it follows the current
// "conversation" step of the world's sequence queue every update and shows the line the
// step is at, with the speaker's name tag, a typed reveal with the speaker's talk sound,
// paging with a read-more marker (the ellipsis texts of the language around the page
// break), a pointer towards the speaker and a "continue" prompt.
//
// The box is ready once the camera has come within 40 units of the step's camera target
// and the current actor stands still; only then does it take a new line. Accept reveals
// the whole page, then turns it, then reports the finished line through the answer
// callback (always response 0). The first skip press shows a hint for 3 s, a second one
// within that time reports the skip through the close callback.
//
// The callbacks belong to the conversation rules. Made by the user interface with its
// game components, whose world outlives the box. Main thread only.
class TalkUI : public Menu
{
public:
    // The box waits for the camera to come this close to the conversation's target.
    static constexpr float kCameraReach = 40.0f;
    static constexpr float kFadeSeconds = 0.25f;
    static constexpr float kSkipHintSeconds = 3.0f;
    // Clicks are swallowed this long after a reset while no line shows.
    static constexpr float kInputLockSeconds = 0.3f;

    explicit TalkUI(GameUIComponents& components);
    ~TalkUI() override;

    void SetCallbacks(IUserInterface::TalkAnswerCallback answer, IUserInterface::TalkCloseCallback close);
    // Back to no line: the box takes the next line of a conversation step afresh.
    void Reset();

    bool HandleInput(UserInput& input) override;
    void Update(const FrameTime& frameTime) override;
    void Render(RenderContext& context) override;

    // A line is on display.
    bool IsShowingLine() const { return m_shownDialog >= 0 && m_shownLine >= 0; }
    // Text is being revealed (the speaker's mouth moves).
    bool IsSpeaking() const { return m_speaking; }
    bool IsReady() const { return m_ready; }
    bool IsLastLine() const { return m_lastLine; }
    // 0 hidden .. kFadeSeconds shown; above 0 the box counts as showing.
    float GetFade() const { return m_fade; }
    float GetSkipHintTime() const { return m_skipHintTime; }
    const std::string& GetSpeaker() const { return m_speaker; }
    const std::string& GetEllipsisStart() const { return m_ellipsisStart; }
    const std::string& GetEllipsisEnd() const { return m_ellipsisEnd; }
    const Texture& GetBackground() const { return m_background; }
    const Texture& GetPointer() const { return m_pointer; }

    ComplexLabel* GetDialogLabel() const { return m_dialogLabel; }
    Label* GetNameTag() const { return m_nameTag; }
    MenuItem* GetReadMore() const { return m_readMore; }
    MenuItem* GetSpeakerArrow() const { return m_arrow; }
    MenuItem* GetSkipHint() const;
    // The action whose key the skip hint shows: the one pressed to start it.
    std::string GetSkipHintAction() const;
    TalkUISub& GetSub() const { return *m_sub; }

private:
    void ShowSkipHintFor(const char* action);
    SequenceConversation* CurrentStep() const;
    bool ComputeReady(const SequenceConversation& step) const;
    void RefreshEllipsis();
    void OnLabelStopped();
    void ShowLine(const std::string& text);
    void ApplyLineStyle(const SequenceConversation& step, const DialogLine& line);
    Texture CachedTexture(const std::string& name);
    void Advance(SequenceConversation& step);
    void SetSpriteAlpha(MenuItem* item, float alpha);
    void RenderStyle(RenderContext& context);

    IUserInterface::TalkAnswerCallback m_answer;
    IUserInterface::TalkCloseCallback m_close;
    WorldState* m_world = nullptr;
    std::vector<ConnectionTagPtr> m_tags;
    std::shared_ptr<TalkUISub> m_sub;

    MenuItem* m_dialogBackground = nullptr;
    ComplexLabel* m_dialogLabel = nullptr;
    Label* m_nameTag = nullptr;
    MenuItem* m_readMore = nullptr;
    MenuItem* m_arrow = nullptr;
    IndicatorMenuItem* m_skipHint = nullptr;

    int32_t m_shownDialog = -1;
    int32_t m_shownLine = -1;
    std::string m_speaker;
    std::string m_pendingText;
    bool m_arrowShown = false;
    bool m_lastLine = false;
    bool m_speaking = false;
    float m_inputLock = 0.0f;
    Texture m_background;
    Texture m_pointer;
    // Style textures by name; entries stay for the box's life.
    std::unordered_map<std::string, Texture> m_textureCache;
    std::string m_ellipsisStart;
    std::string m_ellipsisEnd;
    float m_skipHintTime = 0.0f;
    bool m_ready = false;
    float m_fade = 0.0f;
};

} // namespace zov
