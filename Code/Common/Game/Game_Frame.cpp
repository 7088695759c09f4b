#include "Game.h"

#include "Actor.h"
#include "AssetHandler.h"
#include "BlendMode.h"
#include "Color4.h"
#include "CutscenePlayer.h"
#include "DebugDraw.h"
#include "DebugListMenu.h"
#include "DebugToggles.h"
#include "EntityLoopSounds.h"
#include "FrameTime.h"
#include "GameContext.h"
#include "GameDebugDraw.h"
#include "GameEvents.h"
#include "IPrimitiveBatch.h"
#include "LocalizationHandler.h"
#include "Matrix4.h"
#include "Persistent.h"
#include "PhysicsSimulator.h"
#include "PopupQueue.h"
#include "RenderContext.h"
#include "ScreenLayout.h"
#include "ScreenTable.h"
#include "SequenceKinds.h"
#include "SequenceQueue.h"
#include "SettingsHandler.h"
#include "Simulator.h"
#include "SpaceGame.h"
#include "UserInput.h"
#include "UserInterface.h"
#include "Visualizer.h"
#include "WorldState.h"

#include <algorithm>

namespace zov {

namespace {

// The game's debug drawing goes with the physics toggle, its one drawing switch.
constexpr const char* kDebugDrawToggle = "physics";
// How far above the acting crew member's head its world prompts stand.
constexpr float kPromptAnchorLift = 80.0f;
// How far above the space map's ship its prompts stand.
constexpr float kShipPromptLift = 90.0f;

Color4 FrameLerp(const Color4& from, const Color4& to, float t)
{
    return Color4(from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
                  from.a + (to.a - from.a) * t);
}

// The next start of the campaign rebuilds it as a new-game-plus one with its survivors
// (Game::NewWorld), skipping the tutorial.
void MarkForNewGamePlus(Persistent& campaign)
{
    campaign.SetTutorialSkipped(true);
    campaign.SetNewCampaign(true);
    campaign.SetNewGamePlus(true);
}

} // namespace

void Game::Update(const FrameTime& frame)
{
    ProcessDebugRequests();
    if (m_debugMenu) {
        m_debugMenu->Update(frame);
    }
    if (m_cutsceneFinished) {
        m_cutscenePlayer.reset();
        m_cutsceneFinished = false;
    }
    if (m_cutscenePlayer) {
        m_cutscenePlayer->Update(frame);
        return;
    }

    // The encounter switch job owns the world and the context until its follow-up has
    // run on the main-thread queue: only the simulator's first steps run meanwhile.
    if (IsLoading()) {
        m_simulator->Update(frame);
        return;
    }

    UpdateEndGame(frame);
    UpdateNewGamePlus(frame);

    // Bullet time slows the game down; the tactics camera sets the factor and takes its
    // own real time back from it.
    FrameTime scaled = frame;
    scaled.m_step = frame.m_step * m_context->m_timeFactor;
    m_context->m_gameClock += scaled.m_step;

    if (GetScreenCount() > 0) {
        const ScreenLayout& screen = GetScreenLayout(0);
        m_world->m_tacticsCamera.m_view.m_viewport = screen.visibleRect;
    }
    m_world->m_tacticsCamera.m_view.Update();

    if (m_userInterface->IsPausing()) {
        m_simulator->GetPhysicsSimulator().CollectActiveObjects();
        m_visualizer->Update(FrameTime{});
    } else {
        m_simulator->Update(scaled);
        if (IsLoading()) {
            return;
        }
        m_visualizer->Update(scaled);
        m_loopSounds->Update(scaled.m_step);
        Persistent& campaign = m_context->GetCampaign();
        campaign.SetPlayTime(campaign.GetPlayTime() + scaled.m_step);
        campaign.SetSecondTime(campaign.GetSecondTime() + scaled.m_step);
    }

    // The prompt strip's world prompts stand above the acting crew member.
    m_context->m_worldViewRect = m_world->m_tacticsCamera.m_view.m_visibleRect;
    if (const Actor* acting = m_world->GetCurrentActor()) {
        const PhysicsObject& body = acting->m_physics;
        m_context->m_promptAnchor = fpVector2(body.m_position.x + body.m_bounds.x + body.m_bounds.w * 0.5f,
                                              body.m_position.y + body.m_bounds.y - kPromptAnchorLift);
    }
    if (m_context->IsSpaceMapOpen()) {
        // While the map is open its ship and view stand in for the mission's.
        const fpVector2 ship = m_spaceGame->GetShipPosition();
        m_context->m_promptAnchor = fpVector2(ship.x, ship.y - kShipPromptLift);
        m_context->m_worldViewRect = m_spaceGame->GetViewRect();
        m_context->m_questAtCurrentNode = m_spaceGame->IsQuestAtCurrentNode();
    }
    m_userInterface->Update(frame);
    if (IsLoading()) {
        return;
    }
    if (auto* draw = dynamic_cast<DebugDraw*>(FindGameDebugDraw())) {
        draw->Update(scaled.m_step);
    }

    m_autosave.Update(frame.m_totalTime, m_simulator->IsSettled(), [this] {
        SaveWorld();
        return CommitWorldSave();
    });
}

void Game::UpdateEndGame(const FrameTime& frame)
{
    auto* step = CurrentSequence<SequenceEndGame>(m_world->m_sequenceQueue);
    if (step == nullptr || step->m_state != 0) {
        return;
    }
    step->m_elapsed += frame.m_step;
    if (step->m_elapsed < step->m_delay) {
        return;
    }
    step->m_state = 1;
    m_context->m_musicOverride.clear();
    // The voyage is over: the slot saved now is a finished campaign, and the next start
    // from it builds a new-game-plus one with the survivors, as the end's notice says.
    m_context->GetCampaign().SetCampaignComplete(true);
    MarkForNewGamePlus(m_context->GetCampaign());
    m_autosave.Request(3);
    if (SettingsHandler* settings = SettingsHandler::TryGet()) {
        settings->SetValue("Cutscene.Name", std::string("Finale"));
        settings->SetValue("Cutscene.SystemState", int32_t{4});
        settings->SetValue("Menus.EndGame", int32_t{1});
    }
    EndGameEvent.Emit();
}

void Game::UpdateNewGamePlus(const FrameTime& frame)
{
    auto* step = CurrentSequence<SequenceNewGamePlus>(m_world->m_sequenceQueue);
    if (step == nullptr) {
        return;
    }
    switch (step->m_state) {
    case 0:
        ShowOkPopup(LocalizationHandler::GetTextOrKey("popup_new_game_plus_pre_difficulty_title"),
                    LocalizationHandler::GetTextOrKey("popup_new_game_plus_pre_difficulty_text"), -1.0f);
        step->m_state = 1;
        break;
    case 1:
        if (!AnyPopupQueued()) {
            m_userInterface->OpenDifficultyMenu([this] { OnNewGamePlusPopupClosed(); });
            step->m_state = 2;
        }
        break;
    case 3:
        step->m_elapsed += frame.m_step;
        if (step->m_elapsed >= step->m_delay + 1.0f) {
            step->m_state = 4;
        }
        break;
    case 4:
        MarkForNewGamePlus(m_context->GetCampaign());
        // Once: the restart happens outside this update, and until then this step is
        // still current.
        step->m_state = 5;
        RestartGameEvent.Emit();
        break;
    default:
        break;
    }
}

void Game::OnNewGamePlusPopupClosed()
{
    if (auto* step = CurrentSequence<SequenceNewGamePlus>(m_world->m_sequenceQueue)) {
        step->m_state = 3;
    }
}

bool Game::HandleInput(UserInput& input)
{
    if (m_debugMenu) {
        m_debugMenu->HandleInput(input);
        return true;
    }
    if (m_cutscenePlayer) {
        return m_cutscenePlayer->HandleInput(input);
    }
    // The switch job owns the world (see Update).
    if (IsLoading()) {
        return false;
    }
    bool handled = false;
    if (m_userInterface->HandleInput(input)) {
        input.ClearTriggers();
        handled = true;
    }
    if (!m_context->IsSpaceMapOpen()) {
        handled = m_simulator->HandleInput(input) || handled;
    }
    handled = m_userInterface->HandleLateInput(input) || handled;
    return handled;
}

void Game::PreRender(RenderContext& context, float alpha)
{
    if (IsLoading()) {
        return;
    }
    m_visualizer->LateUpdate(context, alpha);
}

void Game::DrawScreenColour(RenderContext& context, const Color4& colour)
{
    if (context.primitives == nullptr || colour.a <= 0.0f) {
        return;
    }
    const ScreenLayout& layout = context.GetScreenLayout();
    context.primitives->Begin(kBlendPremultiplied, nullptr, Matrix4::Identity());
    context.primitives->SetScreenCamera(layout);
    context.primitives->AddFilledRect(layout.visibleRect, colour.ToPackedRGBA8());
    context.primitives->Flush();
}

void Game::Render(RenderContext& context)
{
    if (m_cutscenePlayer) {
        m_cutscenePlayer->Render(context);
        return;
    }
    m_userInterface->PreRender(context);
    if (!m_userInterface->HidesWorld()) {
        m_visualizer->SetWorldOverlay(m_userInterface->GetWorldOverlay());
        m_visualizer->Render(context);
    }
    m_userInterface->Render(context);

    if (auto* step = CurrentSequence<SequenceEndGame>(m_world->m_sequenceQueue)) {
        const float t = step->m_delay > 0.0f ? std::clamp(step->m_elapsed / step->m_delay, 0.0f, 1.0f) : 1.0f;
        DrawScreenColour(context, FrameLerp(Color4::Transparent(), Color4::Black(), t));
    }
    if (auto* step = CurrentSequence<SequenceNewGamePlus>(m_world->m_sequenceQueue)) {
        const float w = step->m_delay > 0.0f ? step->m_elapsed / step->m_delay : 1.0f;
        if (w < 0.8f) {
            DrawScreenColour(context,
                             FrameLerp(Color4::Transparent(), Color4::White(), std::clamp(w / 0.6f, 0.0f, 1.0f)));
        } else {
            const float t = std::min((w - 0.8f) / 0.19999999f, 1.0f);
            DrawScreenColour(context, FrameLerp(Color4::White(), Color4::Black(), t));
        }
    }

    if (m_debugMenu && context.IsLastScreen()) {
        m_debugMenu->Render(context);
    }
    // The shapes the rules queue for debugging (physics bodies, a missed ladder's
    // outline) show only while the debug drawing is switched on.
    if (context.screenIndex == 0 && IsDebugToggleOn(kDebugDrawToggle)) {
        if (auto* draw = dynamic_cast<DebugDraw*>(FindGameDebugDraw())) {
            draw->SetCamera(m_world->m_tacticsCamera.m_view.m_visibleRect);
            draw->Render(context);
        }
    }
}

} // namespace zov
