#pragma once

#include "IUserInterface.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace zov::test {

// A HUD that only remembers what the mission handed it: the turn shown, the refresh
// count, the select callback and the banners in the order asked for.
class RecordingUserInterface : public IUserInterface
{
public:
    struct Banner
    {
        std::string m_name;
        std::string m_header;
        std::string m_body;
    };

    void SetTurn(std::string_view faction) override { m_turn = faction; }
    void ResetTurnDisplay() override { ++m_turnResets; }
    void Refresh() override { ++m_refreshes; }
    void SetSelectActorCallback(SelectActorCallback callback) override { m_selectActor = std::move(callback); }

    void ShowBanner(std::string_view banner, const std::string& header, const std::string& body) override
    {
        m_banners.push_back({std::string(banner), header, body});
    }
    void HideBanner(std::string_view banner) override
    {
        std::erase_if(m_banners, [&](const Banner& b) { return b.m_name == banner; });
    }
    void ClearBanners() override { m_banners.clear(); }
    bool IsBannerQueued(std::string_view banner) const override
    {
        return std::any_of(m_banners.begin(), m_banners.end(), [&](const Banner& b) { return b.m_name == banner; });
    }

    void SetSelectActionCallback(SelectActionCallback callback) override { m_selectAction = std::move(callback); }
    void SetDeselectActionCallback(DeselectActionCallback callback) override { m_deselectAction = std::move(callback); }
    void SetActionButtonCallback(ActionButtonCallback callback) override { m_actionButton = std::move(callback); }
    void RefreshActionBar(bool forced) override { m_actionBarRefreshes.push_back(forced); }
    void SetButtonPrompts(const std::vector<PromptLine>& lines, uint8_t mode, bool) override
    {
        m_prompts = lines;
        m_promptMode = mode;
    }
    void SetButtonPromptsAt(const std::vector<PromptLine>& lines, const fpVector2& anchor, bool) override
    {
        m_prompts = lines;
        m_promptMode = 4;
        m_promptAnchor = anchor;
    }

    bool IsMiniMapShown() const override { return m_miniMapShown; }
    bool IsMiniMapReady() const override { return m_miniMapReady; }
    bool IsMapViewOpen() const override { return m_mapViewOpen; }

    std::string m_turn;
    int m_turnResets = 0;
    int m_refreshes = 0;
    SelectActorCallback m_selectActor;
    std::vector<Banner> m_banners;
    SelectActionCallback m_selectAction;
    DeselectActionCallback m_deselectAction;
    ActionButtonCallback m_actionButton;
    // The forced flag of each action bar refresh, in order.
    std::vector<bool> m_actionBarRefreshes;
    std::vector<PromptLine> m_prompts;
    uint8_t m_promptMode = 0;
    fpVector2 m_promptAnchor;
    bool m_miniMapShown = false;
    bool m_miniMapReady = false;
    bool m_mapViewOpen = false;
};

} // namespace zov::test
