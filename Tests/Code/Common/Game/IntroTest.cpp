// The intro state: the one-shot hand-over settings, leaving at once without a cutscene,
// and leaving for the asked state when the cutscene ends.

#include "Intro.h"

#include "CutsceneDefinition.h"
#include "CutscenePlayer.h"
#include "DefinitionLoader.h"
#include "FrameTime.h"
#include "RenderContext.h"
#include "SettingsHandler.h"
#include "SystemComponents.h"
#include "UserInput.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <string>
#include <utility>
#include <vector>

namespace zov {
namespace {

// Its sprite set is not in any bundle: the player shows nothing and ends after its fade in.
constexpr const char* kIntroCutscenes = R"(<CutsceneDefinitions>
  <CutsceneDefinition><Name>intro_state_scene</Name><SpriteSet>Cutscenes/none</SpriteSet><Sprite>x</Sprite>
  </CutsceneDefinition>
</CutsceneDefinitions>)";

class IntroTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (CutsceneDefinition::GetTable().Find("intro_state_scene") == nullptr) {
            pugi::xml_document document;
            ASSERT_TRUE(document.load_string(kIntroCutscenes));
            LoadDefinitionEntries(CutsceneDefinition::GetTable(), document.document_element(), "cutscenes.xml");
        }
        m_settings = &SettingsHandler::CreateInstance();
        m_settings->Register("Cutscene.Name", "", Variant(Variant::Value(std::string("Intro"))), 1, 0);
        m_settings->Register("Cutscene.SystemState", "", Variant(Variant::Value(int32_t{4})), 1, 0);
    }

    void TearDown() override { SettingsHandler::DestroyInstance(); }

    std::unique_ptr<Intro> Make(const std::string& name, int32_t target)
    {
        m_settings->SetValue("Cutscene.Name", name);
        m_settings->SetValue("Cutscene.SystemState", target);
        return std::make_unique<Intro>(
            [this](const System::SystemMessage& message) {
                m_messages.emplace_back(message.m_type, message.m_value);
                return 0;
            },
            m_components);
    }

    void ExpectDefaults() const
    {
        EXPECT_EQ(m_settings->GetString("Cutscene.Name"), "Intro");
        EXPECT_EQ(m_settings->GetInt("Cutscene.SystemState"), 4);
    }

    SettingsHandler* m_settings = nullptr;
    SystemComponents m_components{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    std::vector<std::pair<int32_t, int32_t>> m_messages;
};

TEST_F(IntroTest, ANameWithoutACutsceneLeavesDuringConstruction)
{
    for (const char* name : {"", "no_such_cutscene"}) {
        SCOPED_TRACE(name);
        m_messages.clear();
        std::unique_ptr<Intro> intro = Make(name, 5);
        EXPECT_EQ(m_messages, (std::vector<std::pair<int32_t, int32_t>>{{System::kMessageChangeState, 5}}));
        EXPECT_EQ(intro->GetPlayer(), nullptr);
        ExpectDefaults();

        // Nothing to draw or to take input: a pass without batches is never touched.
        UserInput input;
        input.Press("menu_cancel", true);
        EXPECT_FALSE(intro->HandleInput(input));
        RenderContext empty;
        intro->Render(empty);
        FrameTime frame;
        frame.m_step = 0.1f;
        intro->Update(frame);
        EXPECT_EQ(m_messages.size(), 1u);
    }
}

TEST_F(IntroTest, TheCutsceneEndLeavesForTheStateAskedThen)
{
    std::unique_ptr<Intro> intro = Make("intro_state_scene", 5);
    ASSERT_NE(intro->GetPlayer(), nullptr);
    EXPECT_TRUE(m_messages.empty());
    // The name is taken at once, the target state only when the cutscene ends, so a
    // caller may still change it meanwhile.
    EXPECT_EQ(m_settings->GetString("Cutscene.Name"), "Intro");
    m_settings->SetValue("Cutscene.SystemState", int32_t{2});

    FrameTime frame;
    frame.m_step = 0.05f;
    for (int i = 0; i < 200 && m_messages.empty(); ++i) {
        intro->Update(frame);
    }
    EXPECT_EQ(m_messages, (std::vector<std::pair<int32_t, int32_t>>{{System::kMessageChangeState, 2}}));
    ExpectDefaults();
    for (int i = 0; i < 20; ++i) {
        intro->Update(frame);
    }
    EXPECT_EQ(m_messages.size(), 1u);
}

} // namespace
} // namespace zov
