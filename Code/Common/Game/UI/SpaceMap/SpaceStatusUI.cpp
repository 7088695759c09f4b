/*
 * Draws the space map's overlay and keeps its short-lived parts. Quest pointers are held by quest
 * name and stay only while ShowQuestPointer keeps marking them shown; Update drops the rest.
 * Effects remember a world position, which Update turns into a screen position again each time,
 * and leave once finished. The briefing and the optional header are widgets of their own that this
 * class feeds with input, updates and drawing.
 */
#include "SpaceStatusUI.h"

#include "AssetHandler.h"
#include "BlendMode.h"
#include "EncounterDescription.h"
#include "FrameTime.h"
#include "GameContext.h"
#include "ITextureBatch.h"
#include "LogHandler.h"
#include "MenuComponents.h"
#include "MenuDefinition.h"
#include "MissionDescriptionScreen.h"
#include "MissionHeader.h"
#include "ParticleEffect.h"
#include "ParticleManager.h"
#include "Pointer.h"
#include "PointerDefinition.h"
#include "RenderContext.h"
#include "SpaceWorld.h"

#include <sstream>

namespace zov {

namespace {

constexpr int kSpaceStatusLogChannel = 0;
constexpr int kSpaceStatusLogWarning = 3;

} // namespace

SpaceStatusUI::SpaceStatusUI(MenuComponents* components, GameContext* context, SpaceWorld* world)
    : Menu(components, kSpriteSet, kLayoutSprite)
    , m_context(context)
    , m_world(world)
{
    m_briefing = std::make_shared<MissionDescriptionScreen>(components, MissionDescriptionScreen::kSpaceMap, context,
                                                            world);
    // The callbacks are looked up when the briefing fires, not now, so SetBriefingCallbacks may
    // come later or replace them at any time.
    m_briefing->m_onCancel = [this] {
        if (m_onBriefingClosed) {
            m_onBriefingClosed();
        }
    };
    m_briefing->m_onAccept = [this] {
        if (m_onBriefingAccepted) {
            m_onBriefingAccepted();
        }
    };
    // With this flag set m_header stays null, so every use of it is guarded.
    if (!GetDefaultMenuDefinition().m_spaceMapBriefingDynamic) {
        m_header = std::make_shared<MissionHeader>(components, context, nullptr);
    }
    m_effectManager = std::make_unique<ParticleManager>(*components->m_assetHandler, kEffects);
    m_pointers.reserve(16);
    m_pointers.max_load_factor(1.0f);
}

SpaceStatusUI::~SpaceStatusUI() = default;

void SpaceStatusUI::SetBriefingCallbacks(std::function<void()> onClosed, std::function<void()> onAccepted)
{
    m_onBriefingClosed = std::move(onClosed);
    m_onBriefingAccepted = std::move(onAccepted);
}

void SpaceStatusUI::ShowQuestPointer(std::string_view quest, const fpVector2& worldPosition,
                                     std::string_view pointerName)
{
    // A new quest gets an empty entry here. It must be filled or erased before returning, since
    // Update and Render dereference every entry without a check.
    std::shared_ptr<Pointer>& entry = m_pointers[std::string(quest)];
    if (!entry) {
        std::shared_ptr<const PointerDefinition> definition = PointerDefinition::GetTable().FindShared(pointerName);
        if (!definition) {
            // Bad content must not stop the map: say so once and show no pointer.
            m_pointers.erase(std::string(quest));
            if (m_reportedPointers.insert(std::string(pointerName)).second) {
                std::ostringstream message;
                message << "Quest " << quest << " names no pointer definition " << pointerName;
                LogMessage(kSpaceStatusLogChannel, LogHandler::LevelType(kSpaceStatusLogWarning), message, __FILE__,
                           __LINE__, "", "SpaceStatusUI");
            }
            return;
        }
        // The definition is chosen only when the entry is made: a later call with another pointer
        // name moves the existing pointer but keeps its look. The sound below likewise belongs to
        // creation, so repeated calls stay quiet.
        entry = std::make_shared<Pointer>(definition);
        if (!definition->m_sound.empty() && m_context != nullptr) {
            SoundRequest request;
            request.m_name = definition->m_sound;
            request.m_nonPositional = true;
            m_context->m_soundRequests.push_back(request);
        }
    }
    Pointer& pointer = *entry;
    // Taking the camera afresh on each call also undoes the previous cut, which would otherwise
    // add up.
    pointer.m_view = m_world->GetCamera();
    if (m_header) {
        // The header covers the top of the screen: the pointers keep below it.
        const float zoom = pointer.m_view.m_zoom.y > 0.0f ? pointer.m_view.m_zoom.y : 1.0f;
        // The header's height is divided by the zoom to match the visible rectangle. A height of
        // 120 at zoom 2 cuts 60: an area with y 0 and height 1000 becomes y 60 and height 940, its
        // bottom edge unmoved.
        const float cut = m_header->GetHeaderHeight() / zoom;
        fpRect& area = pointer.m_view.m_visibleRect;
        area.y += cut;
        area.h -= cut;
    }
    pointer.m_position = worldPosition;
    // Marks the pointer as asked for, which carries it through the next Update.
    pointer.m_shown = true;
}

Pointer* SpaceStatusUI::FindPointer(std::string_view quest) const
{
    const auto it = m_pointers.find(std::string(quest));
    return it != m_pointers.end() ? it->second.get() : nullptr;
}

void SpaceStatusUI::SpawnEffect(std::string_view effectName, const fpVector2& worldPosition)
{
    std::shared_ptr<ParticleEffect> effect = m_effectManager->CreateEffect(InternString(std::string(effectName)));
    if (!effect) {
        return;
    }
    // Placed at once, so a draw that comes before the next Update already finds it in the right
    // spot.
    effect->GetCommon().position = m_world->WorldToScreen(worldPosition);
    m_effects.push_back({std::move(effect), worldPosition});
}

void SpaceStatusUI::ClearPointers()
{
    // A quest asked for again after this counts as new and plays its sound again.
    m_pointers.clear();
    m_briefing->Refresh();
}

void SpaceStatusUI::RefreshBriefing()
{
    m_briefing->Refresh();
    if (m_header) {
        m_header->GetDescription().Compose(nullptr);
    }
}

bool SpaceStatusUI::HandleInput(UserInput& input)
{
    // While closing, the overlay swallows input, so neither the briefing nor the layout can react.
    if (IsClosing()) {
        return true;
    }
    if (m_briefing->HandleInput(input)) {
        return true;
    }
    // The header's answer is ignored: the layout gets the input either way.
    if (m_header) {
        m_header->HandleInput(input);
    }
    return Menu::HandleInput(input);
}

void SpaceStatusUI::Update(const FrameTime& frameTime)
{
    Menu::Update(frameTime);
    m_briefing->Update(frameTime);
    if (m_header) {
        m_header->Update(frameTime);
    }
    for (auto it = m_pointers.begin(); it != m_pointers.end();) {
        Pointer& pointer = *it->second;
        // Read before the pointer's own update, so the decision rests on the state the last
        // request left. A pointer found not shown gets one last update and is erased.
        const bool alive = pointer.m_shown;
        pointer.Update(frameTime);
        it = alive ? std::next(it) : m_pointers.erase(it);
    }
    for (WorldEffect& placed : m_effects) {
        // The camera may have moved since the effect started.
        placed.effect->GetCommon().position = m_world->WorldToScreen(placed.worldPosition);
        placed.effect->Update(frameTime);
    }
    std::erase_if(m_effects, [](const WorldEffect& placed) { return placed.effect->IsFinished(); });
}

void SpaceStatusUI::Render(RenderContext& context)
{
    UpdateScreenRect();
    // Pointers, effects and the layout are drawn only in the pass of this menu's layer; the header
    // and the briefing are handed every pass.
    if (context.screenIndex == GetLayer() && context.quads != nullptr) {
        for (const auto& [quest, pointer] : m_pointers) {
            pointer->Render(context, *GetComponents()->m_assetHandler);
        }
        if (!m_effects.empty()) {
            ITextureBatch& quads = *context.quads;
            // Flushing first draws the queued pointers with their own blending, beneath the
            // effects. Alpha blending is restored afterwards for the layout, which lies on top of
            // both.
            quads.Flush();
            quads.Begin(kBlendPremultiplied, nullptr, Matrix4::Identity());
            for (const WorldEffect& placed : m_effects) {
                placed.effect->Draw(quads);
            }
            quads.Flush();
            quads.Begin(kBlendAlpha, nullptr, Matrix4::Identity());
        }
        Menu::Render(context);
    }
    if (m_header) {
        m_header->Render(context);
    }
    m_briefing->Render(context);
}

} // namespace zov
