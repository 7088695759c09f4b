#pragma once

#include "DefinitionLoader.h"
#include "FontSet.h"
#include "FontSetDefinition.h"
#include "GLTestImage.h"
#include "GameMenuBundle.h"
#include "InputHandler.h"
#include "LocalizationHandler.h"
#include "MenuComponents.h"
#include "MenuItem.h"
#include "PumpedWorkQueue.h"
#include "QuadTargetTest.h"
#include "RenderContext.h"
#include "ScreenLayout.h"
#include "ScopedDefinitionTables.h"
#include "TestEnvironment.h"
#include "TextLayoutState.h"
#include "ThreadInfo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace zov::test {

// A game menu drawn as the player sees it: the sample data with its fonts and English
// texts over a quad target, and a kept image to compare the drawing with.
//
// A test's SetUp loads what its menus need that must come before the bundle is
// mounted (say the test world's definitions), calls SetUpMenus and stops when that
// answers false; its TearDown drops its own objects first, then calls this TearDown.
// Header-only; the test program links GameUI, FrameworkOpenGLRenderer and TestSupportGL.
class GameMenuRenderTest : public QuadTargetTest
{
protected:
    // The game's bundle with a screen of screenSize, the menus' fonts and texts, menu
    // components with the given sounds, and a target of targetSize pixels. False when the
    // test is skipped or has failed.
    bool SetUpMenus(const std::string& name, iVector2 screenSize, iVector2 targetSize, const char* okSound = "",
                    const char* cancelSound = "cancel", InputHandler* input = nullptr)
    {
        if (!SetUpOnMainThread()) {
            return false;
        }
        InitThreadInfo();
        m_bundle = std::make_unique<GameMenuBundle>(name, screenSize.x, screenSize.y);
        FontSetDefinition::GetTable().Clear();
        LoadDefinitionFile(FontSetDefinition::GetTable(), "Definitions/fontsets.xml");
        m_localization = &LocalizationHandler::CreateInstance();
        EXPECT_TRUE(m_localization->LoadLanguage("english", {}, m_queue));
        m_fontSet = std::make_unique<FontSet>(m_bundle->Assets());
        m_fontSet->Reload(false, {});
        SetFontsLoading(false);
        m_components = std::make_unique<MenuComponents>(&m_bundle->Assets(), input, std::weak_ptr<ISoundPlayer>(),
                                                        m_fontSet.get(), okSound, cancelSound);
        OpenQuadTarget(targetSize.x, targetSize.y);
        return !HasFatalFailure();
    }

    // Screen 0 shows its 1920 x 1080 units on the whole target of targetSize pixels.
    void ShowWholeScreen(iVector2 targetSize)
    {
        ScreenLayout& layout = GetMutableScreenLayout(0);
        layout.SetTarget(targetSize, iRect{0, 0, targetSize.x, targetSize.y});
        layout.SetVirtualSize(fpVector2(1920.0f, 1080.0f), 4, 1.0f);
        ShowOnTarget(fpVector2(1920.0f, 1080.0f));
    }

    void TearDown() override
    {
        m_components.reset();
        m_fontSet.reset();
        if (m_localization != nullptr) {
            LocalizationHandler::DestroyInstance();
            m_localization = nullptr;
        }
        FontSetDefinition::GetTable().Clear();
        m_bundle.reset();
        QuadTargetTest::TearDown();
    }

    // The item drawn alone on a cleared target, read back from the given pixels
    // (bottom-left origin).
    GLTestImage Draw(MenuItem& item, int x, int y, int width, int height)
    {
        RenderTarget::Clear(true, 0, false, 0, 1.0f);
        RenderContext context;
        context.quads = m_batch.get();
        m_batch->Begin(kBlendAlpha, nullptr, Matrix4::Identity());
        item.Render(context);
        m_batch->Flush();
        return ReadFramebuffer(x, y, width, height);
    }

    // Whether image matches the kept Tests/Fixtures/<folder>/<name>.tga within tolerance.
    static ::testing::AssertionResult MatchesKept(const GLTestImage& image, const char* folder, const std::string& name,
                                                  int tolerance)
    {
        const std::filesystem::path kept = SourceDir() / "Tests" / "Fixtures" / folder / (name + ".tga");
        return MatchesGoldenImage(name, image, kept, tolerance);
    }

    // First: the definitions loaded here never reach the next test.
    ScopedDefinitionTables m_tables;
    std::unique_ptr<GameMenuBundle> m_bundle;
    PumpedWorkQueue m_queue;
    LocalizationHandler* m_localization = nullptr;
    std::unique_ptr<FontSet> m_fontSet;
    std::unique_ptr<MenuComponents> m_components;
};

} // namespace zov::test
