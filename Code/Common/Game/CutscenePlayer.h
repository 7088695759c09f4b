#pragma once

#include "Event.h"
#include "FontLayout.h"
#include "Sprite.h"
#include "fpRect.h"

#include <memory>
#include <string>
#include <vector>

namespace zov {

class CutsceneDefinition;
class Font;
class Indicator;
class LoadingScreen;
class MenuComponents;
class SystemComponents;
class UserInput;
struct FrameTime;
struct RenderContext;
struct ScreenFade;

// Plays one cutscene full screen: a sprite scene drawn in perspective, its music on the
// first music player, voice tracks started at labelled frames on the second, and timed
// subtitles. The cancel action skips it once the skip prompt shows.
//
// Life: loading (loading screen up while the worker prepares the scene) -> playing ->
// stopping (a fade to black) -> finished (FinishedEvent fired once; black until the owner
// drops the player).
//
// Threads: construction, input, update, render and destruction on the main thread. The
// preparation runs on the worker and fills a record that it owns together with the
// player; the player takes its contents only in the completion job on the main thread,
// and its destructor waits for a preparation still running, so the job never outlives
// what it uses.
class CutscenePlayer
{
public:
    struct Subtitle
    {
        std::string m_key; // localization key
        float m_start = 0.0f;
        float m_duration = 0.0f;
    };

    struct AudioCue
    {
        std::string m_track;
        float m_time = 0.0f;
        bool m_played = false;
    };

    // Sprites run at this rate in cutscenes: frame f starts at f / kFramesPerSecond.
    static constexpr float kFramesPerSecond = 60.0f;
    static constexpr float kPromptSeconds = 3.0f;
    static constexpr float kSkipFade = 0.2f;
    static constexpr float kEndFade = 1.0f;
    // Largest depth a "__depth_<n>" name pushes a part back by.
    static constexpr float kMaxDepthOffset = 4.0f;

    CutscenePlayer(SystemComponents& components, std::shared_ptr<const CutsceneDefinition> definition);
    virtual ~CutscenePlayer();

    CutscenePlayer(const CutscenePlayer&) = delete;
    CutscenePlayer& operator=(const CutscenePlayer&) = delete;

    // Never reports the input as handled.
    virtual bool HandleInput(UserInput& input);
    virtual void Update(const FrameTime& frame);
    virtual void Render(RenderContext& context);

    // Fades music and picture out over fade seconds (at once for 0 or less); the player
    // finishes at the first update after the fade.
    void Stop(float fade);

    // Pushes every descendant named "<name>__depth_<n>" back by n / 100, at most
    // kMaxDepthOffset; other names keep their depth.
    static void ApplyDepthOffsets(Sprite& root);
    // The cues and subtitles of the entries whose names label frames of the root.
    static void BuildTimeline(const Sprite& root, const CutsceneDefinition& definition, std::vector<AudioCue>& cues,
                              std::vector<Subtitle>& subtitles);

    const CutsceneDefinition& GetDefinition() const { return *m_definition; }
    SystemComponents& GetComponents() const { return m_components; }
    bool IsLoading() const { return m_loadingScreen != nullptr; }
    bool IsStopping() const { return m_stopping; }
    bool IsFinished() const { return m_finished; }
    bool HasScene() const { return m_scene != nullptr; }
    const Sprite* GetScene() const { return m_scene.get(); }
    const ScreenFade* GetFade() const { return m_fade.get(); }
    float GetElapsed() const { return m_elapsed; }
    float GetPromptTime() const { return m_promptTime; }
    const Indicator* GetPrompt() const { return m_prompt.get(); }
    const std::vector<Subtitle>& GetSubtitles() const { return m_subtitles; }
    const std::vector<AudioCue>& GetAudioCues() const { return m_cues; }
    const std::string& GetSubtitleKey() const { return m_subtitleKey; }
    bool HasSubtitleLayout() const { return m_subtitleLayout != nullptr; }
    const fpRect& GetSubtitleBar() const { return m_subtitleBar; }

    // Fired once, when the closing fade is over.
    Event<> FinishedEvent;

private:
    struct Preparation;

    // On the worker: fills the record from the definition and the services it holds.
    static void Prepare(Preparation& out, const CutsceneDefinition& definition);
    void Complete();
    void ChooseSubtitle();
    void RenderScene(RenderContext& context);

    std::shared_ptr<const CutsceneDefinition> m_definition;
    std::vector<Subtitle> m_subtitles;
    std::vector<AudioCue> m_cues;
    SystemComponents& m_components;
    std::shared_ptr<LoadingScreen> m_loadingScreen;
    std::unique_ptr<ScreenFade> m_fade;
    std::unique_ptr<MenuComponents> m_menuComponents;
    std::unique_ptr<Indicator> m_prompt;
    float m_elapsed = 0.0f;
    float m_promptTime = 0.0f;
    float m_voiceVolume = 1.0f;
    bool m_subtitlesOn = true;
    std::string m_subtitleKey;
    Font* m_subtitleFont = nullptr;
    FontLayoutPtr m_subtitleLayout;
    fpRect m_subtitleBar;
    SpritePtr m_scene;
    bool m_stopping = false;
    bool m_finished = false;
    std::shared_ptr<Preparation> m_preparation;
};

} // namespace zov
