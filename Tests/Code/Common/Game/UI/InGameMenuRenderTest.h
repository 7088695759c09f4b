#pragma once

#include "DefinitionLoader.h"
#include "GLTestImage.h"
#include "GameContext.h"
#include "GameDefinitions.h"
#include "GameMenuRenderTest.h"
#include "GameWidgets.h"
#include "LootTableLookup.h"
#include "Persistent.h"
#include "UserInterfaceAccess.h"
#include "WorldState.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace zov::test {

// A menu of the mission drawn as the player sees it, over the layouts' own 1920 x 1080
// screen: the sample's definitions and loot tables, a campaign on the "Regular"
// difficulty, and the in-game interface lending the menus its components (the status
// bar shows the money it counts). The kept images are half that size.
class InGameMenuRenderTest : public GameMenuRenderTest
{
protected:
    static constexpr int kWidth = 1920;
    static constexpr int kHeight = 1080;
    static constexpr int kTolerance = 8;

    // False when the test is skipped or has failed. fill, when given, sets the
    // campaign up before the game takes it.
    bool SetUpInGame(const std::string& name, const std::function<void(Persistent&)>& fill = {})
    {
        if (!SetUpMenus(name, iVector2(kWidth, kHeight), iVector2(kWidth, kHeight))) {
            return false;
        }
        RegisterGameWidgets();
        RegisterGameDefinitions();
        LoadDefinitionGroup(2);
        LoadDefinitionGroup(3);
        LootTableLookup::Get().Clear();
        LootTableLookup::Get().Build();
        auto campaign = std::make_shared<Persistent>();
        campaign->SetDifficultyName("Regular");
        if (fill) {
            fill(*campaign);
        }
        m_context = std::make_unique<GameContext>(std::move(campaign));
        m_world = std::make_unique<WorldState>(m_context.get());
        m_ui = std::make_unique<UserInterfaceAccess>(m_components.get(), *m_world);
        m_ui->Init(nullptr, nullptr);
        return !HasFatalFailure();
    }

    void TearDown() override
    {
        m_ui.reset();
        m_world.reset();
        m_context.reset();
        LootTableLookup::Get().Clear();
        GameMenuRenderTest::TearDown();
    }

    // The menu drawn on the whole screen, each pixel of the image the mean of a 2 x 2
    // block.
    GLTestImage DrawHalved(MenuItem& menu)
    {
        const GLTestImage full = Draw(menu, 0, 0, kWidth, kHeight);
        GLTestImage half(full.width / 2, full.height / 2);
        for (int y = 0; y < half.height; ++y) {
            for (int x = 0; x < half.width; ++x) {
                for (int c = 0; c < 4; ++c) {
                    const int sum = full.At(2 * x, 2 * y)[c] + full.At(2 * x + 1, 2 * y)[c] +
                                    full.At(2 * x, 2 * y + 1)[c] + full.At(2 * x + 1, 2 * y + 1)[c];
                    half.At(x, y)[c] = static_cast<uint8_t>((sum + 2) / 4);
                }
            }
        }
        return half;
    }

    std::unique_ptr<GameContext> m_context;
    std::unique_ptr<WorldState> m_world;
    std::unique_ptr<UserInterfaceAccess> m_ui;
};

} // namespace zov::test
