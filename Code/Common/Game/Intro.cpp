/*
 * Plays one cutscene named by a setting and then asks the system, through the message handler, to
 * change to the state that another setting names. The constructor takes the name and builds the
 * player; input, updates and drawing go straight to that player, and its finished event leads to
 * LeaveForTarget. A name with no definition leads there directly.
 */
#include "Intro.h"

#include "CutsceneDefinition.h"
#include "CutscenePlayer.h"
#include "SettingsHandler.h"

#include <string>

namespace zov {

namespace {

constexpr const char* kNameKey = "Cutscene.Name";
constexpr const char* kStateKey = "Cutscene.SystemState";

} // namespace

Intro::Intro(const System::MessageHandler& handler, SystemComponents& components)
    : Intro(handler, components, CutsceneDefinition::GetTable())
{
}

Intro::Intro(const System::MessageHandler& handler, SystemComponents& components,
             const DefinitionTable<CutsceneDefinition>& cutscenes)
    : m_handler(handler)
{
    SettingsHandler* settings = SettingsHandler::TryGet();
    const std::string name = settings != nullptr ? settings->TakeString(kNameKey) : std::string();
    std::shared_ptr<const CutsceneDefinition> definition =
        name.empty() ? nullptr : cutscenes.FindShared(name);
    if (!definition) {
        // The handler is already set by the initialiser list, so the message can go out from
        // inside the constructor. Without a player, input, updates and drawing do nothing.
        LeaveForTarget();
        return;
    }
    m_player = std::make_unique<CutscenePlayer>(components, std::move(definition));
    m_connections.push_back(m_player->FinishedEvent.Connect([this] { LeaveForTarget(); }));
}

Intro::~Intro()
{
    m_player.reset();
    m_connections.clear();
}

void Intro::LeaveForTarget()
{
    // Taken when the cutscene ends: a caller may still change it while it plays.
    SettingsHandler* settings = SettingsHandler::TryGet();
    // Without settings or without the key the menus follow.
    const int32_t target = settings != nullptr && settings->HasKey(kStateKey) ? settings->TakeInt(kStateKey)
                                                                              : System::kStateMenus;
    if (m_handler) {
        m_handler(System::SystemMessage{System::kMessageChangeState, target});
    }
}

bool Intro::HandleInput(UserInput& input)
{
    return m_player ? m_player->HandleInput(input) : false;
}

void Intro::Update(const FrameTime& time)
{
    if (m_player) {
        m_player->Update(time);
    }
}

void Intro::Render(RenderContext& context)
{
    if (m_player) {
        m_player->Render(context);
    }
}

void Intro::PreRender(RenderContext&) {}

} // namespace zov
