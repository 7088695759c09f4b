/*
 * Moves banners from a waiting list to a shown list and times them there. Add queues a request and
 * at once calls ShowPending, which gives each free channel its oldest waiting banner. Remove and
 * Clear drop waiting requests directly but only set the time of shown ones to zero; Update does
 * the closing, erases what has closed and calls ShowPending again to fill the freed channels.
 * Rendering only reads this state.
 */
#include "BannerQueue.h"

#include "AssetHandler.h"
#include "BannerDefinition.h"
#include "BannerUI.h"
#include "FrameTime.h"
#include "GameUIComponents.h"
#include "HudArt.h"
#include "ISoundPlayer.h"
#include "ParticleManager.h"
#include "RenderContext.h"
#include "ScreenLayout.h"
#include "ScreenTable.h"
#include "SpriteManager.h"
#include "UIEffectList.h"

#include <algorithm>
#include <unordered_set>

namespace zov {

namespace {

constexpr const char* kBannerQueueEffects = "Effects/ui.pe";

} // namespace

BannerQueue::BannerQueue(GameUIComponents* components) : m_components(components) {}

BannerQueue::~BannerQueue()
{
    // The effects come from the manager: they go first.
    m_effects.reset();
    m_particles.reset();
}

void BannerQueue::Add(std::string_view name, const std::string& header, const std::string& body)
{
    if (std::any_of(m_pending.begin(), m_pending.end(), [&](const BannerRequest& r) { return r.name == name; })) {
        return;
    }
    bool shown = false;
    for (Shown& entry : m_shown) {
        if (entry.banner.name == name) {
            SetTime(entry, entry.banner.definition->m_life);
            shown = true;
        }
    }
    if (shown) {
        return;
    }
    BannerDefinition::GetTable().Get(name); // names come checked: a wrong one is a bug
    m_pending.push_back(BannerRequest{std::string(name), header, body});
    // On a free channel the banner is already shown when Add returns; otherwise it waits for an
    // Update that frees the channel.
    ShowPending();
}

void BannerQueue::Remove(std::string_view name)
{
    std::erase_if(m_pending, [&](const BannerRequest& request) { return request.name == name; });
    for (Shown& entry : m_shown) {
        if (entry.banner.name == name) {
            // Nothing is erased here, so the banner can still play its outro. Its channel stays
            // taken until Update removes it.
            SetTime(entry, 0.0f);
        }
    }
}

void BannerQueue::Clear()
{
    m_pending.clear();
    for (Shown& entry : m_shown) {
        SetTime(entry, 0.0f);
    }
}

bool BannerQueue::Contains(std::string_view name) const
{
    return std::any_of(m_pending.begin(), m_pending.end(), [&](const BannerRequest& r) { return r.name == name; }) ||
           std::any_of(m_shown.begin(), m_shown.end(), [&](const Shown& s) { return s.banner.name == name; });
}

void BannerQueue::SetTime(Shown& shown, float seconds)
{
    // Serves both to restart a life and to end it. A banner set to zero during its intro keeps
    // that zero until it is idle, and the next step then closes it.
    if (shown.banner.timeLeft >= 0.0f) {
        shown.banner.timeLeft = seconds;
    }
}

std::shared_ptr<BannerUI> BannerQueue::MakeMenu(const Banner& banner) const
{
    if (m_components == nullptr || m_components->m_assetHandler == nullptr || GetScreenCount() == 0) {
        return nullptr;
    }
    // A sprite the art lacks leaves the banner without a look rather than stopping the game.
    const std::shared_ptr<SpriteManager> set = m_components->m_assetHandler->GetSpriteSet(kHudSpriteSet);
    if (set == nullptr || !set->HasSprite(banner.definition->m_sprite)) {
        return nullptr;
    }
    return std::make_shared<BannerUI>(m_components, *banner.definition, banner.name, banner.header, banner.body);
}

UIEffectList* BannerQueue::Effects()
{
    // Made on first use: the queue itself may be built on the loading worker.
    if (m_effects == nullptr && m_components != nullptr && m_components->m_assetHandler != nullptr) {
        // The effect list is given a pointer to the manager, so the manager must exist first and
        // outlive the list.
        m_particles = std::make_unique<ParticleManager>(*m_components->m_assetHandler, kBannerQueueEffects);
        m_effects = std::make_unique<UIEffectList>(m_particles.get());
    }
    return m_effects.get();
}

void BannerQueue::PlaySound(const std::string& name)
{
    if (m_components == nullptr) {
        return;
    }
    // The player is held weakly; the lock keeps it alive for the call, and with no player the
    // sound is skipped.
    if (const std::shared_ptr<ISoundPlayer> player = m_components->m_soundPlayer.lock()) {
        // Not placed in the world: heard where the listener is.
        player->Play(name, 0, nullptr, 1.0f, 1.0f);
    }
}

void BannerQueue::ShowPending()
{
    // Channels in use, including those whose banner is still playing its outro.
    std::unordered_set<std::string> busy;
    for (const Shown& entry : m_shown) {
        busy.insert(entry.banner.definition->m_channel);
    }
    for (auto request = m_pending.begin(); request != m_pending.end();) {
        std::shared_ptr<const BannerDefinition> definition = BannerDefinition::GetTable().FindShared(request->name);
        // A failed insert means the channel is taken, so the request keeps its place while later
        // ones for other channels are still tried. With A and B waiting for one free channel and C
        // for another, A and C are shown and B waits.
        if (!busy.insert(definition->m_channel).second) {
            ++request;
            continue;
        }
        Shown& entry = m_shown.emplace_back();
        // The strings are moved out of the request, so from here on the name and texts must be
        // read from the entry. The emptied request is erased at the end of the pass.
        entry.banner = Banner{std::move(request->name), std::move(request->header), std::move(request->body),
                              definition, definition->m_life};
        entry.menu = MakeMenu(entry.banner);
        if (!definition->m_particleEffect.empty() && Effects() != nullptr && GetScreenCount() > 0) {
            m_effects->Add(definition->m_particleEffect.c_str(), true);
            // The effect sits at the top centre of screen 0: a visible area starting at x 0 and
            // 1920 wide puts it at 960.
            const fpRect& screen = GetScreenLayout(0).visibleRect;
            m_effects->SetPosition(fpVector2(screen.x + screen.w / 2.0f, screen.y));
        }
        // A banner without a sound leaves the flag alone, so the first one that has a sound still
        // plays it.
        if (!definition->m_sound.empty() && !m_soundPlayed) {
            m_soundPlayed = true;
            PlaySound(definition->m_sound);
        }
        request = m_pending.erase(request);
    }
    // Add always leaves something waiting or shown, so this is met only when Update has removed
    // the last banner.
    if (m_pending.empty() && m_shown.empty()) {
        m_soundPlayed = false;
    }
}

void BannerQueue::Update(float seconds)
{
    const FrameTime frame{seconds, 0.0, false};
    for (Shown& entry : m_shown) {
        // The menu advances before the idle test, so the step that ends the intro is already taken
        // off the life in full.
        if (entry.menu) {
            entry.menu->Update(frame);
        }
        // The closing flag stops the countdown and makes sure Close is called only once. With a
        // life of 2 and steps of 0.5, the fourth idle step reaches zero and closes the banner. One
        // without a menu is closing and closed in the same step.
        if (!entry.closing && (!entry.menu || entry.menu->IsIdle())) {
            entry.banner.timeLeft -= seconds;
            if (entry.banner.timeLeft <= 0.0f) {
                entry.closing = true;
                if (entry.menu) {
                    entry.menu->Close();
                }
            }
        }
        entry.closed = entry.closing && (!entry.menu || entry.menu->IsClosed());
    }
    const size_t before = m_shown.size();
    std::erase_if(m_shown, [](const Shown& entry) { return entry.closed; });
    if (m_effects != nullptr) {
        m_effects->Update(seconds);
    }
    // A channel is freed only by a removal, so an unchanged size means no waiting banner can move
    // up.
    if (m_shown.size() != before) {
        ShowPending();
    }
}

void BannerQueue::Render(RenderContext& context)
{
    if (context.quads == nullptr) {
        return;
    }
    if (context.screenIndex == 0 && m_effects != nullptr) {
        m_effects->Render(context);
    }
    for (const Shown& entry : m_shown) {
        if (entry.menu) {
            entry.menu->Render(context);
        }
    }
}

const BannerQueue::Shown* BannerQueue::FindShown(std::string_view channel) const
{
    const auto found = std::find_if(m_shown.begin(), m_shown.end(),
                                    [&](const Shown& entry) { return entry.banner.definition->m_channel == channel; });
    // Points into m_shown, so it holds only until an Add or Update changes that vector.
    return found != m_shown.end() ? &*found : nullptr;
}

const BannerQueue::Banner* BannerQueue::GetShown(std::string_view channel) const
{
    const Shown* shown = FindShown(channel);
    return shown != nullptr ? &shown->banner : nullptr;
}

const BannerUI* BannerQueue::GetShownMenu(std::string_view channel) const
{
    const Shown* shown = FindShown(channel);
    return shown != nullptr ? shown->menu.get() : nullptr;
}

size_t BannerQueue::GetWaitingCount(std::string_view channel) const
{
    return static_cast<size_t>(std::count_if(m_pending.begin(), m_pending.end(), [&](const BannerRequest& request) {
        // Requests carry no channel, so it is looked up by name for each one.
        const BannerDefinition* definition = BannerDefinition::GetTable().Find(request.name);
        return definition != nullptr && definition->m_channel == channel;
    }));
}

size_t BannerQueue::GetEffectCount() const
{
    return m_effects != nullptr ? m_effects->GetCount() : 0;
}

} // namespace zov
