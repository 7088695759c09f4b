#include "Menus.h"

#include "AssetHandler.h"
#include "BlendMode.h"
#include "Button.h"
#include "Color4.h"
#include "DynamicBackdrop.h"
#include "GameVersion.h"
#include "IPrimitiveBatch.h"
#include "ITextureBatch.h"
#include "LateDefinitionLoads.h"
#include "LocalizationHandler.h"
#include "LogHandler.h"
#include "Matrix4.h"
#include "Menu.h"
#include "MenuDefinition.h"
#include "RenderContext.h"
#include "SaveSlots.h"
#include "ScreenLayout.h"
#include "SettingsHandler.h"
#include "SystemComponents.h"

#include <sstream>

namespace zov {
namespace {

constexpr const char* kSpriteSet = "Menus/game_menus";
constexpr const char* kMenuSprite = "main_menu";
constexpr const char* kTriggerMenuKey = "Menus.TriggerMenu";
const uint32_t kBackground = Color4(0.10f, 0.30f, 0.30f, 1.0f).ToPackedRGBA8();

} // namespace

Menus::Menus(const System::MessageHandler& handler, SystemComponents& components)
    : m_handler(handler)
    , m_components(components)
    , m_menu(std::make_shared<Menu>(components.m_menuComponents, kSpriteSet, kMenuSprite))
{
    // Its tables load on the worker the first time the state is made in a run.
    RequestDefinitionGroup(2);

    // The front end's profile menu does not exist yet: its broken-profile
    // message is shown on its own.
    if (SettingsHandler* settings = SettingsHandler::GetInstance()) {
        const std::string trigger = settings->TakeString(kTriggerMenuKey);
        if (trigger == kProfileBroken || trigger == kProfileNewer) {
            ShowNotice(trigger);
        }
    }

    // The front end's slot menu does not exist yet either: the game plays in the
    // slot the settings name, probed here as that menu would.
    if (SaveSlots* slots = components.m_saveSlots) {
        slots->Scan();
    }

    // The art decides which widget a name builds: a missing or different
    // widget leaves that choice out rather than failing.
    if (Button* start = m_menu->FindChild<Button>("button_start")) {
        start->m_clickCallback = [this] { OnStart(); };
    }
    if (Button* quit = m_menu->FindChild<Button>("button_quit")) {
        quit->m_clickCallback = [this] { Send(System::kMessageQuit, 0); };
    }
}

Menus::~Menus()
{
    DeleteDynamicBackdrop(m_backdrop);
}

void Menus::CreateBackdropWhenLoaded()
{
    if (m_backdrop || m_components.m_assetHandler == nullptr || !IsDefinitionGroupLoaded(2)) {
        return;
    }
    const MenuDefinition* menu = MenuDefinition::GetTable().Find("default");
    if (menu == nullptr) {
        return;
    }
    // The menus have no characters of their own: their backdrop makes no bodies.
    m_backdrop = std::make_unique<DynamicBackdrop>(*m_components.m_assetHandler, nullptr, false);
    m_backdrop->SetBackdrop(menu->m_defaultBackdrop.c_str());
}

void Menus::ShowNotice(const std::string& key)
{
    const LocalizationHandler* localization = LocalizationHandler::TryGet();
    std::string text;
    m_notice = localization && localization->TryGetText(InternString(key), text) ? text : key;
    m_noticeLabel.reset();
    std::ostringstream message;
    message << "Menus notice: " << m_notice;
    LogMessage(0, LogHandler::LevelType(1), message, __FILE__, __LINE__, "", "Menus");
}

void Menus::OnStart()
{
    // As the profile menu will: a used slot continues its campaign, and a new one
    // begins only in an empty slot. A slot is used when it has a file: the probe may
    // have run before the difficulties loaded and taken a good slot for a broken one.
    // A damaged slot is loaded too, and the load's failure says so.
    bool used = false;
    if (SaveSlots* slots = m_components.m_saveSlots) {
        const SaveSlotInfo slot = slots->GetCurrentSlot();
        const bool newerStamp = !slot.GetPath().empty() && IsNewerThanRunningGame(slot.GetHeader().GetVersionStamp());
        if (slot.IsFromNewerVersion() || newerStamp) {
            ShowNotice(kProfileNewer);
            return;
        }
        used = slots->HasFiles(slots->GetCurrentIndex());
    }
    // Raised only: a load asked for on the command line stays asked for.
    SettingsHandler* settings = SettingsHandler::GetInstance();
    if (used && settings != nullptr) {
        settings->SetValue("Game.LoadSaveGame", int32_t{1});
    }
    Send(System::kMessageChangeState, System::kStateIngame);
}

void Menus::Send(int32_t type, int32_t value)
{
    if (m_leaving || !m_handler) {
        return;
    }
    m_leaving = true;
    m_handler(System::SystemMessage{type, value});
}

bool Menus::HandleInput(UserInput& input)
{
    return m_menu->HandleInput(input);
}

void Menus::Update(const FrameTime& time)
{
    CreateBackdropWhenLoaded();
    if (m_backdrop) {
        m_backdrop->Update(time);
    }
    m_menu->Update(time);
}

void Menus::Render(RenderContext& context)
{
    IPrimitiveBatch& primitives = *context.primitives;
    primitives.Begin(kBlendOpaque, nullptr, Matrix4::Identity());
    primitives.AddFilledRect(context.GetScreenLayout().visibleRect, kBackground);
    primitives.Flush();

    if (m_backdrop) {
        m_backdrop->SetViewRect(context.GetScreenLayout().visibleRect);
        m_backdrop->Render(context);
        m_backdrop->RenderDepthlessBodies(context);
    }

    // The widgets only add quads; the pass is ours.
    ITextureBatch& quads = *context.quads;
    quads.Begin(kBlendAlpha, nullptr, Matrix4::Identity());
    m_menu->Render(context);
    quads.Flush();

    if (m_notice.empty() || !m_components.m_debugFont) {
        return;
    }
    const fpRect& visible = context.GetScreenLayout().visibleRect;
    // The top fifth of the view, above the menu's buttons.
    const fpRect box(visible.x, visible.y, visible.w, visible.h * 0.2f);
    if (!m_noticeLabel || !(m_noticeBox == box)) {
        m_noticeBox = box;
        m_noticeLabel = FontLayout::CreateLine(m_components.m_assetHandler, m_components.m_debugFont, m_notice, box,
                                               Anchor::Centre);
    }
    quads.Begin(kBlendAlpha, nullptr, Matrix4::Identity());
    m_noticeLabel->Draw(quads, Color4::White().ToPackedRGBA8());
    quads.Flush();
}

} // namespace zov
