#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zov {

class BannerDefinition;
class BannerUI;
class GameUIComponents;
class ParticleManager;
class UIEffectList;
struct RenderContext;

// One waiting banner.
struct BannerRequest
{
    std::string name;
    std::string header;
    std::string body;
};

// The HUD's banners: each channel shows one banner at a time, the others of that
// channel wait in the order they were asked for. A shown banner plays its intro, stays
// idle for its definition's life, then closes (outro) and leaves, letting the next of
// its channel in within the same update. A burst of banners plays at most one sound
// until the queue has emptied again.
//
// Without art (no components, or the "UI/ui" set lacks the banner's sprite) a banner
// has no menu: it is idle at once and leaves as soon as its life is over, so headless
// missions time banners the same way. The components outlive the queue. Main thread.
class BannerQueue
{
public:
    struct Banner
    {
        std::string name;
        std::string header;
        std::string body;
        std::shared_ptr<const BannerDefinition> definition;
        // Seconds left while idle; starts at the definition's life. Once negative it
        // can no longer be set, so the banner closes as soon as it is idle.
        float timeLeft = 0.0f;
    };

    explicit BannerQueue(GameUIComponents* components);
    ~BannerQueue();

    BannerQueue(const BannerQueue&) = delete;
    BannerQueue& operator=(const BannerQueue&) = delete;

    // A banner already waiting is left as it is; one already shown gets its whole life
    // again. The name must name a banner definition (asserted).
    void Add(std::string_view name, const std::string& header, const std::string& body);
    // Drops the waiting ones of that name and ends the life of the shown ones.
    void Remove(std::string_view name);
    void Clear();
    // Waiting or shown, until a shown one's outro is over.
    bool Contains(std::string_view name) const;
    void Update(float seconds);
    // The effects (on screen 0), then the banners, into the context's begun batch.
    void Render(RenderContext& context);

    // The first banner shown on the channel (also while it plays its outro), or null.
    const Banner* GetShown(std::string_view channel) const;
    // The shown banner's menu; null when none or it has no art.
    const BannerUI* GetShownMenu(std::string_view channel) const;
    size_t GetWaitingCount(std::string_view channel) const;
    size_t GetEffectCount() const;

private:
    struct Shown
    {
        Banner banner;
        std::shared_ptr<BannerUI> menu;
        bool closing = false;
        bool closed = false;
    };

    void ShowPending();
    std::shared_ptr<BannerUI> MakeMenu(const Banner& banner) const;
    void PlaySound(const std::string& name);
    UIEffectList* Effects();
    const Shown* FindShown(std::string_view channel) const;
    static void SetTime(Shown& shown, float seconds);

    GameUIComponents* m_components;
    std::vector<BannerRequest> m_pending;
    bool m_soundPlayed = false;
    std::vector<Shown> m_shown;
    std::unique_ptr<ParticleManager> m_particles;
    std::unique_ptr<UIEffectList> m_effects;
};

} // namespace zov
