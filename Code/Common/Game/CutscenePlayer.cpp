/*
 * Runs one cutscene from loading to its finished event. The constructor shows the loading screen
 * and posts a job that builds the scene, prompt and timeline into a shared record; a completion on
 * the main thread moves them into the player and starts the music and the sprite. Update then
 * advances one clock that drives voice cues and subtitles, until a skip or the sprite's end leads
 * to Stop. The flags in the shared record let the destructor, the job and the completion agree on
 * whether the player may still be touched.
 */
#include "CutscenePlayer.h"

#include "AssetHandler.h"
#include "AssetSet.h"
#include "CutsceneDefinition.h"
#include "Font.h"
#include "FrameTime.h"
#include "IMusicPlayer.h"
#include "Indicator.h"
#include "LoadingScreen.h"
#include "LocalizationHandler.h"
#include "LogHandler.h"
#include "MenuActions.h"
#include "MenuComponents.h"
#include "MenuSounds.h"
#include "ScreenFade.h"
#include "ScreenLayout.h"
#include "ScreenTable.h"
#include "SettingsHandler.h"
#include "SpriteManager.h"
#include "SpriteSet.h"
#include "SystemComponents.h"
#include "UserInput.h"
#include "WorkQueues.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <sstream>
#include <string_view>

namespace zov {

// What the worker fills for the player. Shared by the job and the player: the player
// takes the contents in the completion job, and clears alive when it goes, after which
// a queued completion does nothing.
struct CutscenePlayer::Preparation
{
    // Guards the two flags and the handover in Complete. Prepare fills the contents without it,
    // because the completion is queued only after Prepare has ended.
    std::mutex mutex;
    std::condition_variable ended;
    bool running = false;
    bool alive = true;

    // Engine services, which outlive every game state; set before the job is posted.
    AssetHandler* assetHandler = nullptr;
    IInputHandler* inputHandler = nullptr;
    std::weak_ptr<ISoundPlayer> soundPlayer;
    FontSet* fontSet = nullptr;
    float lineHeight = 0.0f;

    // Filled in this order. When the sprite set or sprite is missing, the menu components and
    // prompt are there but the scene, cues and subtitles stay empty.
    std::unique_ptr<MenuComponents> menuComponents;
    std::unique_ptr<Indicator> prompt;
    fpRect subtitleBar;
    SpritePtr scene;
    std::vector<AudioCue> cues;
    std::vector<Subtitle> subtitles;
};

namespace {

constexpr int kCutsceneLogChannel = 0;
constexpr int kCutsceneLogWarning = 3;

void LogMissing(const char* what, const std::string& name)
{
    std::ostringstream message;
    message << "Cutscene " << what << " missing, skipped: " << name;
    LogMessage(kCutsceneLogChannel, LogHandler::LevelType(kCutsceneLogWarning), message, __FILE__, __LINE__, "",
               "Game");
}

float SettingFloat(const char* key, float fallback)
{
    const SettingsHandler* settings = SettingsHandler::TryGet();
    return settings != nullptr && settings->HasKey(key) ? settings->GetFloat(key) : fallback;
}

// The depth offset a part's name asks for, or 0: "<name>__depth_<n>" pushes it back by
// n / 100, at most the clamp.
float DepthOffsetOf(std::string_view name, float maxOffset)
{
    // The first double underscore decides: "a__b__depth_50" yields the arguments "b__depth_50",
    // which do not start with "depth", so that part keeps its depth.
    const size_t marker = name.find("__");
    if (marker == std::string_view::npos) {
        return 0.0f;
    }
    std::string_view arguments = name.substr(marker + 2);
    const size_t split = arguments.find('_');
    if (split == std::string_view::npos || arguments.substr(0, split) != "depth") {
        return 0.0f;
    }
    std::string_view number = arguments.substr(split + 1);
    // Cuts off whatever follows the number: "arm__depth_150_left" leaves "150", which becomes 1.5.
    number = number.substr(0, number.find('_'));
    // The copy gives strtof the terminating null that a string_view does not promise.
    const std::string text(number);
    if (text.empty()) {
        return 0.0f;
    }
    char* end = nullptr;
    const float n = std::strtof(text.c_str(), &end);
    // The whole text must be a number, so "12x" counts as no offset. The finite check turns away
    // "nan" and "inf", which strtof accepts; a NaN would pass through the clamp into the sprite's
    // depth.
    if (end != text.c_str() + text.size() || !std::isfinite(n)) {
        return 0.0f;
    }
    // With a clamp of 4, "900" gives 4 rather than 9, and a negative number gives 0, so a name
    // cannot pull a part forward.
    return std::clamp(n / 100.0f, 0.0f, maxOffset);
}

} // namespace

CutscenePlayer::CutscenePlayer(SystemComponents& components, std::shared_ptr<const CutsceneDefinition> definition)
    : m_definition(std::move(definition))
    , m_components(components)
    , m_preparation(std::make_shared<Preparation>())
{
    m_subtitleFont = m_components.FindFont("body_medium");

    m_loadingScreen = std::make_shared<LoadingScreen>(m_components);
    m_loadingScreen->Start();

    ThreadedWorkQueue* worker = GetThreadedWorkQueue();
    if (m_components.m_assetHandler != nullptr && worker != nullptr) {
        // Cached for the cutscenes to come; nobody waits for it.
        m_components.m_assetHandler->GetAsync(AssetKey{&typeid(AssetSet), InternString("movie_player")}, {}, *worker);
    }

    // Prepare gets copies of the service pointers, so it never has to read the player from the
    // worker.
    m_preparation->assetHandler = m_components.m_assetHandler;
    m_preparation->inputHandler = m_components.m_inputHandler;
    if (m_components.m_menuComponents != nullptr) {
        m_preparation->soundPlayer = m_components.m_menuComponents->m_soundPlayer;
    }
    m_preparation->fontSet = m_components.m_fontSet;
    m_preparation->lineHeight =
        m_subtitleFont != nullptr ? static_cast<float>(m_subtitleFont->GetLineHeight()) : 0.0f;
    // Set before the job is posted, while no other thread knows the record. If the job set it
    // itself, a destructor that ran first would see false and not wait.
    m_preparation->running = true;
    std::shared_ptr<Preparation> preparation = m_preparation;
    std::shared_ptr<const CutsceneDefinition> shown = m_definition;
    // The job only hands this raw pointer on. It is used in the completion, and there only after
    // the alive flag was found set.
    CutscenePlayer* player = this;
    const bool onMainThread = worker == nullptr;
    auto job = [preparation, shown, player, onMainThread] {
        // Also when the preparation throws (the worker reports that): the completion
        // still comes, and the destructor's wait ends.
        struct Finish
        {
            std::shared_ptr<Preparation> shared;
            CutscenePlayer* player;
            bool onMainThread;
            ~Finish()
            {
                // The completion holds its own share of the record, so it can still read the alive
                // flag after the player is gone.
                auto complete = [shared = shared, player = player] {
                    // Only the main thread clears alive, and this runs there.
                    bool alive = false;
                    {
                        std::lock_guard<std::mutex> lock(shared->mutex);
                        alive = shared->alive;
                    }
                    // The lock is released before this call because Complete takes the same mutex,
                    // which is not recursive; holding it here would deadlock.
                    if (alive) {
                        player->Complete();
                    }
                };
                if (onMainThread) {
                    // Without the engine's queues (tools, tests) everything runs here.
                    complete();
                } else if (PumpedWorkQueue* mainThread = GetPumpedWorkQueue()) {
                    mainThread->Push(std::move(complete));
                }
                {
                    std::lock_guard<std::mutex> lock(shared->mutex);
                    shared->running = false;
                }
                shared->ended.notify_all();
            }
        } finish{preparation, player, onMainThread};
        Prepare(*preparation, *shown);
    };
    // Has to come before the job starts. Without a worker the job runs right here and Complete
    // switches the sleeping off again; in the reverse order it would stay on after loading.
    SetYieldBySleeping(true);
    if (worker != nullptr) {
        worker->Push(std::move(job));
    } else {
        job();
    }
    // Progress: the highest table index of any cutscene played so far.
    if (SettingsHandler* settings = SettingsHandler::TryGet();
        settings != nullptr && settings->HasKey("Game.CutscenesPlayed")) {
        const int32_t played = settings->GetInt("Game.CutscenesPlayed");
        const int32_t index = CutsceneDefinition::GetTable().FindIndex(m_definition->GetName().c_str());
        // Progress only rises: with 3 stored, watching the cutscene at index 1 again changes and
        // saves nothing.
        if (index > played) {
            settings->SetValue("Game.CutscenesPlayed", index);
            settings->SaveIfDirty(false);
        }
    }
}

CutscenePlayer::~CutscenePlayer()
{
    {
        std::unique_lock<std::mutex> lock(m_preparation->mutex);
        m_preparation->alive = false;
        // The job reads the definition and the engine's services: let it end first.
        m_preparation->ended.wait(lock, [this] { return !m_preparation->running; });
    }
    if (m_loadingScreen) {
        // Left while loading: the completion that would end the sleeping never runs.
        SetYieldBySleeping(false);
    }
    // Dropped before the flush, so this player no longer holds the scene when the asset handler
    // flushes.
    m_scene.reset();
    if (m_components.m_assetHandler != nullptr) {
        m_components.m_assetHandler->Flush(0);
    }
}

// Each missing asset is logged and ends the work early with an empty scene, which Complete takes
// as a cutscene to end without playing. The prompt is built from the menu components, so both move
// to the player together.
void CutscenePlayer::Prepare(Preparation& out, const CutsceneDefinition& definition)
{
    const Preparation& services = out;
    out.menuComponents = std::make_unique<MenuComponents>(services.assetHandler, services.inputHandler,
                                                          services.soundPlayer, services.fontSet, kMenuAcceptSound,
                                                          kMenuCancelSound);
    const std::string skip = LocalizationHandler::GetTextOrKey("skip");
    out.prompt = std::make_unique<Indicator>(out.menuComponents.get(), "menu_cancel", skip, 1, 0);
    out.prompt->SetActionText("menu_cancel");

    const fpRect visible = GetScreenCount() > 0 ? GetScreenLayout(0).visibleRect : fpRect();
    // A strip one text line high along the bottom edge: a visible area 240 high at y 0 with a line
    // height of 20 puts it at y 220.
    out.subtitleBar =
        fpRect(visible.x, visible.y + visible.h - services.lineHeight, visible.w, services.lineHeight);

    // Asked only when it exists: a required read of a missing file is an error of its own.
    std::shared_ptr<SpriteManager> set;
    if (services.assetHandler != nullptr && !definition.m_spriteSet.empty() &&
        SpriteManager::SpriteSetExists(definition.m_spriteSet)) {
        set = services.assetHandler->GetSpriteSet(definition.m_spriteSet);
    }
    if (!set) {
        LogMissing("sprite set", definition.m_spriteSet);
        return;
    }
    out.scene = set->CreateSprite(definition.m_sprite);
    if (!out.scene) {
        LogMissing("sprite", definition.m_sprite);
        return;
    }
    out.scene->SetTween(true, true);
    out.scene->scale = fpVector2(1.0f, 1.0f);
    out.scene->position = fpVector2(0.0f, 0.0f);
    out.scene->z = 0.0f;
    out.scene->dirty = true;
    ApplyDepthOffsets(*out.scene);
    BuildTimeline(*out.scene, definition, out.cues, out.subtitles);
}

// Reached through the completion only while the player is alive. The music starts here, but the
// scene and the clock stand still until Update has let the loading screen fade out and dropped it.
void CutscenePlayer::Complete()
{
    {
        std::lock_guard<std::mutex> lock(m_preparation->mutex);
        m_menuComponents = std::move(m_preparation->menuComponents);
        m_prompt = std::move(m_preparation->prompt);
        m_subtitleBar = m_preparation->subtitleBar;
        m_scene = std::move(m_preparation->scene);
        m_cues = std::move(m_preparation->cues);
        m_subtitles = std::move(m_preparation->subtitles);
    }
    if (m_loadingScreen) {
        m_loadingScreen->Close();
    }
    SetYieldBySleeping(false);

    IMusicPlayer* music = m_components.m_firstMusicPlayer;
    IMusicPlayer* voice = m_components.m_secondMusicPlayer;
    if (!m_definition->m_music.empty() && music != nullptr) {
        music->Load(m_definition->m_music);
        music->SetVolume(false, 1.0f);
        music->Start(0, 0.0f);
    }
    m_voiceVolume = SettingFloat("SoundVolume", 1.0f);
    if (const SettingsHandler* settings = SettingsHandler::TryGet();
        settings != nullptr && settings->HasKey("Game.Subtitles")) {
        m_subtitlesOn = settings->GetBool("Game.Subtitles");
    }
    if (voice != nullptr) {
        // Asks for a fade no longer than the time of the first cue, at most one second: a first
        // cue at 0.5 gives 0.5, one at 4 gives 1.
        voice->Stop(m_cues.empty() ? 1.0f : std::min(1.0f, m_cues.front().m_time));
    }
    if (m_scene) {
        m_scene->Rewind();
        m_scene->playing = true;
        m_scene->playOnce = true;
        m_scene->restartOnFinish = true;
        m_scene->finished = false;
    } else {
        // Without a scene the player goes straight to stopping. Update still runs the opening fade
        // it makes when the loading screen goes, and finishes on the update after that.
        m_fade.reset();
        m_stopping = true;
    }
}

void CutscenePlayer::ApplyDepthOffsets(Sprite& root)
{
    std::vector<Sprite*> descendants;
    root.CollectDescendants(descendants);
    for (Sprite* sprite : descendants) {
        const float offset = DepthOffsetOf(sprite->GetName(), kMaxDepthOffset);
        if (offset != 0.0f) {
            // The offset is added to the current depth, so a second pass over the same sprites
            // would push them back twice.
            sprite->z += offset;
            sprite->dirty = true;
        }
    }
}

void CutscenePlayer::BuildTimeline(const Sprite& root, const CutsceneDefinition& definition,
                                   std::vector<AudioCue>& cues, std::vector<Subtitle>& subtitles)
{
    const SpriteDefinition* sprite = root.GetDefinition();
    if (sprite == nullptr) {
        return;
    }
    // The labelled frames in frame order: the same as asking every frame for the label
    // that starts there, without walking a long timeline frame by frame.
    for (const auto& [f, label] : sprite->labels) {
        if (f < 0 || f >= sprite->frameCount || label.empty()) {
            continue;
        }
        const CutsceneDefinition::Entry* entry = definition.FindEntry(label);
        if (entry == nullptr) {
            continue;
        }
        // Frame 90 starts at 1.5 seconds.
        const float start = static_cast<float>(f) / kFramesPerSecond;
        // An entry without audio still gets a cue; Update passes over it because its track is
        // empty.
        cues.push_back(AudioCue{entry->m_audio, start, false});
        // The texts follow each other without gaps: a start of 1.5, an offset of 0.5 and durations
        // of 2 and 3 give subtitles from 2 to 4 and from 4 to 7.
        float t = start + entry->m_startOffset;
        for (const CutsceneDefinition::Text& text : entry->m_texts) {
            subtitles.push_back(Subtitle{text.m_name, t, text.m_duration});
            t += text.m_duration;
        }
    }
}

bool CutscenePlayer::HandleInput(UserInput& input)
{
    if (m_loadingScreen || m_stopping) {
        return false;
    }
    if (m_prompt) {
        m_prompt->OnInputEvent(input);
    }
    const PointerState& pointer = input.GetPointerState();
    // Skipping takes two steps. The first input, even cancel itself, only brings up the prompt for
    // three seconds; while it is up, cancel or a tap on it skips. The pointer counts on release,
    // so that the touch that raises the prompt is not then tested as a tap on it.
    if (m_promptTime <= 0.0f) {
        if ((AnyInputPressed(input) && !pointer.WasPressed()) || pointer.WasReleased()) {
            m_promptTime = kPromptSeconds;
        }
        return false;
    }
    bool skip = input.WasPressed("menu_cancel");
    if (!skip && m_prompt && pointer.IsTap()) {
        const fpRect bounds = m_prompt->GetBoundsWithFrame();
        const fpVector2& at = pointer.GetPosition();
        skip = at.x >= bounds.x && at.x < bounds.x + bounds.w && at.y >= bounds.y &&
               at.y < bounds.y + bounds.h;
    }
    if (skip) {
        Stop(kSkipFade);
    }
    return false;
}

// Only starts the end: Update sees the stopping flag and finishes once no fade is left. With no
// fade time the music is not stopped here but by Update when it finishes.
void CutscenePlayer::Stop(float fade)
{
    if (fade > 0.0f) {
        for (IMusicPlayer* player : {m_components.m_firstMusicPlayer, m_components.m_secondMusicPlayer}) {
            if (player != nullptr) {
                player->Stop(fade);
            }
        }
        // Direction 1 marks the closing fade that Update looks for. It replaces an opening fade
        // that may still be running.
        m_fade = std::make_unique<ScreenFade>(Color4(0.0f, 0.0f, 0.0f, 1.0f), 1, fade);
        m_fade->SetScreen(0);
    } else {
        m_fade.reset();
    }
    m_stopping = true;
}

void CutscenePlayer::Update(const FrameTime& frame)
{
    const float dt = frame.m_step;
    if (m_loadingScreen) {
        m_loadingScreen->Update(frame);
        // The loading screen stays until its own fade has run out, then a fade from black opens
        // the scene. These frames return before the clock moves, so loading time does not count
        // towards the cues.
        if (m_loadingScreen->IsClosing() && m_loadingScreen->GetFadeTime() <= 0.0f) {
            m_loadingScreen.reset();
            m_fade = std::make_unique<ScreenFade>(Color4(0.0f, 0.0f, 0.0f, 1.0f), 0, kEndFade);
        }
        return;
    }
    if (m_stopping && !m_fade) {
        // The owner may go on updating a finished player; the flag keeps the event to one firing.
        if (!m_finished) {
            m_finished = true;
            for (IMusicPlayer* player : {m_components.m_firstMusicPlayer, m_components.m_secondMusicPlayer}) {
                if (player != nullptr) {
                    player->Stop(0.0f);
                }
            }
            // The cues set this player to the sound volume for voices, so the music volume is put
            // back before the owner hears of the end.
            if (m_components.m_secondMusicPlayer != nullptr) {
                m_components.m_secondMusicPlayer->SetVolume(false, SettingFloat("MusicVolume", 1.0f));
            }
            FinishedEvent.Emit();
        }
        return;
    }
    if (m_fade) {
        m_fade->Update(dt);
        if (m_fade->IsFinished()) {
            // Read before the fade is destroyed. When a closing fade ends, this update stops here
            // and the next one finishes; after an opening fade the frame goes on as usual.
            const bool closing = m_fade->direction == 1;
            m_fade.reset();
            if (closing) {
                return;
            }
        }
    }
    m_promptTime = std::max(0.0f, m_promptTime - dt);
    if (m_prompt && GetScreenCount() > 0) {
        const ScreenLayout& bottom = GetScreenLayout(static_cast<unsigned>(std::max(0, GetBottomScreenIndex())));
        m_prompt->SetPosition(fpVector2(bottom.visibleRect.x + bottom.visibleRect.w * 0.5f,
                                        bottom.visibleRect.y + bottom.virtualSize.y * 0.15f));
        // Distance from the middle of the prompt's time, from 0 to 1. With 3 seconds left or none
        // the alpha is 0, at 1.5 it is 1, and at 0.75 the distance 0.5 gives 0.875, so the prompt
        // stays nearly solid between quick fades.
        const float away = std::abs(m_promptTime - kPromptSeconds * 0.5f) / (kPromptSeconds * 0.5f);
        Color4 color = m_prompt->GetColor();
        color.a = 1.0f - away * away * away;
        m_prompt->SetColor(color.ToPackedRGBA8());
        m_prompt->Update(dt);
    }
    if (!m_scene) {
        return;
    }
    m_elapsed += dt;
    m_scene->Update(dt);
    // The picture keeps moving under the closing fade, but no new voice or subtitle starts and the
    // end check below cannot call Stop again.
    if (m_stopping) {
        return;
    }
    IMusicPlayer* voice = m_components.m_secondMusicPlayer;
    for (AudioCue& cue : m_cues) {
        // A cue starts on the first update whose clock has passed its time, so a long step delays
        // a cue but does not lose it.
        if (cue.m_played || !(cue.m_time < m_elapsed) || cue.m_track.empty()) {
            continue;
        }
        if (voice != nullptr) {
            voice->SetVolume(true, m_voiceVolume);
            voice->PlayTrack(cue.m_track, 0, 0.1f);
        }
        // Marked even without a voice player, so each cue is handled once.
        cue.m_played = true;
    }
    if (m_subtitlesOn) {
        ChooseSubtitle();
    }
    // Waits for the opening fade too, so a scene shorter than that fade is not cut off in the
    // middle of it.
    if (m_scene->finished && !m_fade && !m_stopping) {
        Stop(kEndFade);
    }
}

void CutscenePlayer::ChooseSubtitle()
{
    const Subtitle* active = nullptr;
    for (const Subtitle& subtitle : m_subtitles) {
        // The end is exclusive: with texts from 2 to 4 and 4 to 7, only the second matches at
        // exactly 4. If times overlap, the earlier entry in the list wins.
        if (subtitle.m_start <= m_elapsed && m_elapsed < subtitle.m_start + subtitle.m_duration) {
            active = &subtitle;
            break;
        }
    }
    if (active == nullptr) {
        m_subtitleLayout.reset();
        return;
    }
    // Wrapping is done when the key changes, not on each frame.
    if (active->m_key == m_subtitleKey) {
        return;
    }
    m_subtitleKey = active->m_key;
    if (m_subtitleFont == nullptr || GetScreenCount() == 0) {
        return;
    }
    const std::string text = LocalizationHandler::GetTextOrKey(m_subtitleKey.c_str());
    const float s = SettingFloat("Screen.SafeAreaScale", 0.0f);
    const fpRect& visible = GetScreenLayout(0).visibleRect;
    // Takes half the margin from each side: a scale of 0.1 on a width of 400 moves the left edge
    // by 20 and leaves 360.
    const fpRect safe(visible.x + s * visible.w / 2.0f, visible.y + s * visible.h / 2.0f,
                      visible.w * (1.0f - s), visible.h * (1.0f - s));
    const float lineHeight = static_cast<float>(m_subtitleFont->GetLineHeight());
    const float height = std::min(safe.h, 5.0f * lineHeight);
    // Up to five lines high, kept 20 units above the safe bottom. With a line height of 20 and a
    // safe area 240 high from y 0, the box runs from y 120 to 220.
    const fpRect box(safe.x, safe.y + safe.h - height - 20.0f, safe.w, height);
    m_subtitleLayout = FontLayout::CreateWrapped(m_components.m_assetHandler, m_subtitleFont, text, box, Anchor::South,
                                                 0, nullptr, nullptr);
}

} // namespace zov
