#include "UserInterface.h"

#include "AssetHandler.h"
#include "BannerDefinition.h"
#include "BlendMode.h"
#include "DifficultyDefinition.h"
#include "FontSet.h"
#include "FrameTime.h"
#include "GameContext.h"
#include "LogHandler.h"
#include "ITextureBatch.h"
#include "Matrix4.h"
#include "MenuComponents.h"
#include "Persistent.h"
#include "PopupQueue.h"
#include "RenderContext.h"
#include "ScreenTable.h"
#include "TacticsCursor.h"
#include "UserInput.h"
#include "WorldState.h"

#include <algorithm>
#include <sstream>
#include <utility>

namespace zov {

namespace {

constexpr int kUserInterfaceLogChannel = 0;
constexpr int kUserInterfaceLogWarning = 3;

} // namespace

UserInterface::UserInterface(MenuComponents* components, WorldState& world)
    : m_components(components)
    , m_world(world)
    , m_talk(std::make_unique<TalkUI>(world))
{
}

UserInterface::~UserInterface() = default;

void UserInterface::SetTalkCallbacks(TalkAnswerCallback answer, TalkCloseCallback close)
{
    m_talk->SetCallbacks(std::move(answer), std::move(close));
}

void UserInterface::HideTalkBox()
{
    m_talk->Hide();
}

void UserInterface::SetTurn(std::string_view faction)
{
    m_turnFaction.assign(faction);
}

void UserInterface::ResetTurnDisplay()
{
    m_turnFaction.clear();
    // The ended encounter's objectives leave the HUD with it.
    m_objectiveRows.Clear();
}

void UserInterface::Refresh()
{
    m_refreshRequested = true;
}

void UserInterface::SetSelectActorCallback(SelectActorCallback callback)
{
    m_selectActor = std::move(callback);
}

void UserInterface::ShowBanner(std::string_view banner, const std::string& header, const std::string& body)
{
    std::shared_ptr<const BannerDefinition> definition = BannerDefinition::GetTable().FindShared(banner);
    if (definition == nullptr) {
        std::ostringstream message;
        message << "Unknown banner " << banner;
        LogMessage(kUserInterfaceLogChannel, LogHandler::LevelType(kUserInterfaceLogWarning), message, __FILE__,
                   __LINE__, "", "UserInterface");
        return;
    }
    Channel& channel = m_channels[definition->m_channel];
    const float life = definition->m_life;
    channel.push_back(Banner{std::string(banner), header, body, std::move(definition), life});
}

void UserInterface::HideBanner(std::string_view banner)
{
    for (auto& [name, channel] : m_channels) {
        // The next waiting banner then shows, with its full life.
        std::erase_if(channel, [&](const Banner& entry) { return entry.name == banner; });
    }
}

void UserInterface::ClearBanners()
{
    m_channels.clear();
}

bool UserInterface::IsBannerQueued(std::string_view banner) const
{
    return std::any_of(m_channels.begin(), m_channels.end(), [&](const auto& entry) {
        return std::any_of(entry.second.begin(), entry.second.end(),
                           [&](const Banner& queued) { return queued.name == banner; });
    });
}

void UserInterface::Update(float seconds)
{
    for (auto& [name, channel] : m_channels) {
        if (channel.empty()) {
            continue;
        }
        channel.front().timeLeft -= seconds;
        if (channel.front().timeLeft <= 0.0f) {
            channel.pop_front();
        }
    }
}

bool UserInterface::TakeRefreshRequest()
{
    return std::exchange(m_refreshRequested, false);
}

bool UserInterface::SelectActor(uint32_t actorId) const
{
    return m_selectActor ? m_selectActor(actorId) : false;
}

const UserInterface::Banner* UserInterface::GetShownBanner(std::string_view channel) const
{
    const auto found = m_channels.find(channel);
    return found == m_channels.end() || found->second.empty() ? nullptr : &found->second.front();
}

size_t UserInterface::GetWaitingBannerCount(std::string_view channel) const
{
    const auto found = m_channels.find(channel);
    return found == m_channels.end() || found->second.empty() ? 0 : found->second.size() - 1;
}

void UserInterface::Init(SpaceGame* spaceGame, Simulator* simulator)
{
    m_spaceGame = spaceGame;
    m_simulator = simulator;
}

PopupMenu* UserInterface::PopupLayer()
{
    if (!m_popupMenu && GetScreenCount() > 0) {
        m_popupMenu = std::make_shared<PopupMenu>(m_components);
    }
    return m_popupMenu.get();
}

bool UserInterface::IsPopupShowing() const
{
    return m_popupMenu && m_popupMenu->IsShowing();
}

bool UserInterface::IsPausing() const
{
    return IsPopupShowing() || AnyPopupQueued() || m_difficultyMenu != nullptr || !m_menus.empty();
}

bool UserInterface::HandleInput(UserInput& input)
{
    // A held direction of an earlier step must not steer the roaming leader now.
    ClearHeldMoveSnapshot();
    if (PopupMenu* popups = PopupLayer(); popups != nullptr && popups->HandleInput(input)) {
        return true;
    }
    if (m_infoCardMenu.HandleInput(input)) {
        return true;
    }
    if (m_talk->HandleInput(input)) {
        return true;
    }
    if (m_difficultyMenu) {
        // Closed by its own completion: dropped at the next update, not under its own call.
        return m_difficultyMenu->HandleInput(input);
    }
    if (ModalMenu* menu = GetMissionMenu()) {
        menu->HandleInput(input);
        DropClosedMenus();
        return true;
    }
    // No menu took the input: the roam action steers by the held direction.
    if (const GameContext* context = m_world.GetContext(); context != nullptr && !context->IsSpaceMapOpen()) {
        SnapshotHeldMove(input, context->GetState(), true);
    }
    return false;
}

bool UserInterface::HandleLateInput(UserInput& /*input*/)
{
    return false;
}

void UserInterface::Update(const FrameTime& frame)
{
    Update(frame.m_step);
    if (PopupMenu* popups = PopupLayer()) {
        popups->Update(frame);
    }
    if (m_difficultyMenu) {
        m_difficultyMenu->Update(frame);
        if (m_difficultyMenu->IsClosed()) {
            m_difficultyMenu.reset();
        }
    }
    UpdateMissionHud(frame.m_step);
    m_talk->Update();
}

void UserInterface::PreRender(RenderContext& /*context*/) {}

void UserInterface::Render(RenderContext& context)
{
    Font* font = nullptr;
    TextureHandler* textures = nullptr;
    if (m_components != nullptr) {
        textures = m_components->m_assetHandler;
        font = m_components->m_fontSet != nullptr ? m_components->m_fontSet->FindFont("debug_small") : nullptr;
    }
    RenderMissionHud(context, textures, font);
    m_talk->Render(context, textures, font);
    m_infoCardMenu.Render(context, textures, font);
    if (m_difficultyMenu) {
        // The widgets only add quads; the pass is ours.
        context.quads->Begin(kBlendAlpha, nullptr, Matrix4::Identity());
        m_difficultyMenu->Render(context);
        context.quads->Flush();
    }
    if (m_popupMenu) {
        m_popupMenu->Render(context);
    }
}

void UserInterface::OpenDifficultyMenu(std::function<void()> completion)
{
    GameContext* context = m_world.GetContext();
    if (m_components == nullptr || m_components->m_assetHandler == nullptr) {
        // No menu art to choose with (headless runs): the campaign keeps its difficulty.
        if (completion) {
            completion();
        }
        return;
    }
    const std::string current = context != nullptr ? context->GetCampaign().GetDifficultyName() : std::string();
    m_difficultyMenu = std::make_shared<DifficultyMenu>(m_components, false, current, 0);
    m_difficultyMenu->m_onSelect = [this, completion = std::move(completion)](const std::string& name) {
        // One choice: the menu swallows input while it closes, and a second accept
        // in the same frame finds it closed already.
        if (!m_difficultyMenu || m_difficultyMenu->IsClosed() || m_difficultyMenu->IsClosing()) {
            return;
        }
        if (GameContext* owner = m_world.GetContext()) {
            Persistent& campaign = owner->GetCampaign();
            campaign.SetDifficultyName(name);
            campaign.NoteDifficultyChosen(DifficultyDefinition::GetTable().FindIndex(name));
        }
        m_difficultyMenu->Close();
        if (completion) {
            completion();
        }
    };
}

} // namespace zov
