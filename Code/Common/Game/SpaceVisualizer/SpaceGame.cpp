/*
 * Ties the space map together: one shared world, a simulator that changes it, a visualizer that
 * draws it and an optional overlay on top. A step runs the simulator first, so the visualizer and
 * the overlay work from the state of that same step. Input goes the other way, from the overlay
 * down to the simulator. The world's two records are written and read in one fixed order, header
 * then body, and saving first makes sure there is a player's ship.
 */
#include "SpaceGame.h"

#include "BlendMode.h"
#include "Color4.h"
#include "Constants.h"
#include "FrameTime.h"
#include "GameContext.h"
#include "IPrimitiveBatch.h"
#include "ISpaceStatusUI.h"
#include "ITextureBatch.h"
#include "Matrix4.h"
#include "MenuComponents.h"
#include "Persistent.h"
#include "QuestDefinition.h"
#include "QuestState.h"
#include "RenderContext.h"
#include "ScreenLayout.h"
#include "SpaceActor.h"
#include "SpaceMapGraph.h"
#include "SpaceSimulator.h"
#include "SpaceVisualizer.h"
#include "SpaceWorld.h"
#include "SystemComponents.h"
#include "TerritoryDefinition.h"

#include <algorithm>

namespace zov {

namespace {

constexpr const char* kAcceptSound = "menu_ok";
constexpr const char* kCancelSound = "menu_cancel";
// The travel fade's black reaches full a little before the fade's end.
constexpr float kFadeBlackScale = 1.1f;

} // namespace

// The world is declared before the visualizer, so it already exists when the visualizer takes a
// reference to it. The simulator comes last, once the visualizer listens for new ships.
SpaceGame::SpaceGame(SystemComponents& components, GameContext& context)
    : m_components(&components)
    , m_context(&context)
    , m_world(std::make_shared<SpaceWorld>(&context))
    , m_visualizer(std::make_unique<SpaceVisualizer>(components, *m_world))
{
    if (const MenuComponents* engine = components.m_menuComponents) {
        m_menuComponents =
            std::make_unique<MenuComponents>(engine->m_assetHandler, engine->m_inputHandler, engine->m_soundPlayer,
                                             engine->m_fontSet, kAcceptSound, kCancelSound);
    }
    m_simulator = std::make_unique<SpaceSimulator>(&components, m_world.get(), nullptr, 0);
}

SpaceGame::~SpaceGame()
{
    // The simulator hands the overlay callbacks into itself: it goes first.
    m_simulator.reset();
    // The visualizer keeps a plain reference to the world, so it must go before the world's last
    // owner can let go.
    m_visualizer.reset();
    m_statusUI.reset();
    // Drops only this object's share: a holder of a copied world pointer keeps the world alive
    // beyond this point.
    m_world.reset();
    m_menuComponents.reset();
}

void SpaceGame::SetStatusUI(std::unique_ptr<ISpaceStatusUI> statusUI)
{
    // The simulator gets the new pointer before the assignment below destroys the old overlay, so
    // it is not left with a dead one.
    m_simulator->SetStatusUI(statusUI.get());
    m_statusUI = std::move(statusUI);
}

bool SpaceGame::HandleInput(UserInput& input)
{
    if (m_statusUI && m_statusUI->HandleInput(input)) {
        return true;
    }
    return m_simulator->HandleInput(input);
}

void SpaceGame::CreateLineOverlay()
{
    m_visualizer->CreateLineOverlay();
}

void SpaceGame::Update(float dt)
{
    m_simulator->Update(dt);
    FrameTime frame;
    frame.m_step = dt;
    m_visualizer->Update(frame);
    if (m_statusUI) {
        m_statusUI->Update(frame);
    }
}

void SpaceGame::Render(RenderContext& context)
{
    // Without both batches the flushes and the fade are skipped, but the visualizer and the
    // overlay are still called.
    const bool draws = context.quads != nullptr && context.primitives != nullptr;
    if (draws) {
        // Quads batched before the map must be drawn now to end up beneath it.
        context.quads->Flush();
    }
    m_visualizer->Render(context);
    if (m_statusUI && m_context->m_encounterTrigger == nullptr) {
        if (draws) {
            context.quads->Flush();
        }
        m_statusUI->Render(context);
        if (draws) {
            context.quads->Flush();
        }
    }
    if (draws && m_world->GetTravelState() != SpaceWorld::kTravelNone) {
        // A fade of 0.5 gives an alpha of 0.55; from about 0.91 on the product passes 1 and is
        // clamped to full black.
        const float alpha = std::clamp(kFadeBlackScale * m_world->GetTravelFade(), 0.0f, 1.0f);
        const ScreenLayout& layout = context.GetScreenLayout();
        // Black stays black whatever alpha multiplies it, so the colour fits premultiplied
        // blending as it is.
        context.primitives->Begin(kBlendPremultiplied, nullptr, Matrix4::Identity());
        context.primitives->SetScreenCamera(layout);
        context.primitives->AddFilledRect(layout.visibleRect, Color4(0.0f, 0.0f, 0.0f, alpha).ToPackedRGBA8());
        context.primitives->Flush();
    }
    if (draws) {
        // Leaves the quad batch begun with alpha blending for whatever is drawn after the map.
        context.quads->Begin(kBlendAlpha, nullptr, Matrix4::Identity());
    }
}

void SpaceGame::EnsurePlayerShip()
{
    if (m_world->GetPlayerShip() == nullptr) {
        const SpaceActor& ship = m_world->CreateActor(fpVector2(), Constants::GetDefault().m_spaceShip.c_str());
        m_world->SetPlayerShip(ship.GetId());
    }
}

void SpaceGame::Save(OutputArchive& archive)
{
    EnsurePlayerShip();
    m_world->SaveHeader(archive);
    m_world->SaveBody(archive);
}

// The old ships are gone before either record is read, so a refused record leaves a world without
// them and the simulator is not refreshed.
void SpaceGame::Load(InputArchive& archive)
{
    // Not Clear: the context's record, read just before, restored the encounter trigger.
    m_world->RemoveAllActors();
    m_world->LoadHeader(archive);
    m_world->LoadBody(archive);
    m_simulator->Refresh();
}

void SpaceGame::RestoreSpaceMapPosition(mapped_const_string_ref territory, int32_t node)
{
    if (TerritoryDefinition::GetTable().Find(territory) == nullptr) {
        // No map to place the ship on (a campaign that names no territory yet): the save
        // still needs the ship.
        EnsurePlayerShip();
        return;
    }
    m_simulator->RestorePosition(territory.c_str(), node);
}

fpVector2 SpaceGame::GetShipPosition() const
{
    const SpaceActor* ship = m_world->GetPlayerShip();
    return ship != nullptr ? ship->m_position : fpVector2(0.0f, 0.0f);
}

fpRect SpaceGame::GetViewRect() const
{
    return m_world->GetCamera().m_visibleRect;
}

bool SpaceGame::IsQuestAtCurrentNode() const
{
    const SpaceMapNode* node = m_context->GetSpaceMap().FindNode(m_context->GetCampaign().GetCurrentNode());
    // The empty test also keeps a quest without an encounter from matching a node without one.
    if (node == nullptr || node->encounter.empty()) {
        return false;
    }
    for (const QuestState::StatePtr& quest : m_context->GetCampaign().GetQuestState().GetAvailableQuests()) {
        if (QuestState::GetDefinition(*quest).m_encounter.c_str() == node->encounter) {
            return true;
        }
    }
    return false;
}

} // namespace zov
