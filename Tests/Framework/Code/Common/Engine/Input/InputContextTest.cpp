#include "InputContext.h"

#include "ConfigFile.h"
#include "LogCapture.h"
#include "TempBundle.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace zov {
namespace {

std::vector<std::string> Bindings(const InputContext& context, const std::string& action)
{
    std::vector<std::string> inputs;
    context.GetBindings(action, inputs);
    return inputs;
}

std::vector<std::string> Actions(const InputContext& context, const std::string& input)
{
    std::vector<std::string> actions;
    context.GetActionsForButton(GetInputButtonId(input), actions);
    return actions;
}

// A context reading the given lines as its configuration.
std::shared_ptr<InputContext> ReadContext(std::vector<std::string> lines)
{
    auto config = std::make_shared<ConfigFile>("controls.cfg");
    config->SetLines(std::move(lines));
    auto context = std::make_shared<InputContext>("controls", "controls.cfg");
    context->SetConfiguration(config);
    context->ReadBindings();
    return context;
}

using test::LogCapture;

TEST(InputContext, ActionAndSensitivityLinesFillTheBindings)
{
    const auto context = ReadContext({
        "version = 1.0",
        "# a comment line without an equals sign",
        "menu_accept =  Key.Return ,Key.Space,, Gamepad.A ",
        "#menu_cancel = Key.Escape",
        "end_turn = Key.E, Key.Unknown",
        "nothing_bound =",
        "Sensitivity:Gamepad.AnalogueLeftY = 0.3, 2",
        "Sensitivity:Gamepad.AnalogueRightX = 0.3",
        "Sensitivity:Gamepad.TriggerLeft = 0.1, 0",
        "two = equals = signs",
    });

    EXPECT_EQ(Bindings(*context, "menu_accept"), (std::vector<std::string>{"Key.Return", "Key.Space", "Gamepad.A"}));
    EXPECT_EQ(Actions(*context, "Key.Space"), (std::vector<std::string>{"menu_accept"}));
    // A key beginning with '#' is skipped even though it names an action.
    EXPECT_FALSE(context->GetActionInputs().contains("#menu_cancel"));
    EXPECT_FALSE(context->GetActionInputs().contains("menu_cancel"));
    EXPECT_TRUE(Actions(*context, "Key.Escape").empty());
    // Unknown input names are left out; the action exists with the known ones.
    EXPECT_EQ(Bindings(*context, "end_turn"), (std::vector<std::string>{"Key.E"}));
    EXPECT_TRUE(context->GetActionInputs().contains("nothing_bound"));
    EXPECT_TRUE(Bindings(*context, "nothing_bound").empty());
    EXPECT_FALSE(context->GetActionInputs().contains("two"));

    // The Y line of the left stick sets the stick's shared response (axis 4).
    AnalogueResponse response;
    ASSERT_TRUE(context->GetAnalogueResponse(kInputAxisLeftX, response));
    EXPECT_FLOAT_EQ(response.m_deadZone, 0.3f);
    EXPECT_FLOAT_EQ(response.m_exponent, 2.0f);
    ASSERT_TRUE(context->GetAnalogueResponse(kInputAxisLeftY, response));
    EXPECT_FLOAT_EQ(response.m_deadZone, 0.3f);
    // A single number changes nothing.
    EXPECT_FALSE(context->GetAnalogueResponse(kInputAxisRightX, response));
    EXPECT_TRUE(context->GetAnalogueResponse(kInputAxisTriggerLeft, response));
    EXPECT_EQ(context->GetAnalogueResponses().size(), 2u);
    EXPECT_TRUE(context->IsChanged());

    // The fixed bindings are Load's, not ReadBindings'.
    EXPECT_FALSE(context->GetActionInputs().contains("dummy_drag"));
    context->AddFixedBindings();
    EXPECT_EQ(Actions(*context, "Dummy.MouseDrag"), (std::vector<std::string>{"dummy_drag"}));
    EXPECT_EQ(Actions(*context, "Dummy.MousePan"), (std::vector<std::string>{"dummy_camera_pan"}));
    EXPECT_EQ(Actions(*context, "Dummy.MouseLeftClick"), (std::vector<std::string>{"dummy_left_click"}));
}

// The player edits this file by hand: every broken line is reported to the log
// below the error level and skipped, and the good lines around it still count.
TEST(InputContext, BrokenPlayerLinesAreReportedAndSkipped)
{
    LogCapture log;
    const auto context = ReadContext({
        "fire = Key.Fire, Key.F",
        "Sensitivity:Gamepad.Bogus = 0.1, 1",
        "Sensitivity: = 0.1, 1",
        "Sensitivity:Mouse.X = nan, 1",
        "Sensitivity:Mouse.Y = 0.1, inf",
        "Sensitivity:Gamepad.AnalogueLeftX = 0.2x, 1",
        "Sensitivity:Gamepad.AnalogueRightX = 0.1, 1, 3",
        "= Key.A",
        "jump = " + std::string(5000, ','),
        "crouch = Key.C\t,\x01\x02\xff, Mouse.Right",
        "Sensitivity:Gamepad.TriggerRight = +0.5, 1",
    });
    EXPECT_EQ(Bindings(*context, "fire"), (std::vector<std::string>{"Key.F"}));
    EXPECT_TRUE(Bindings(*context, "jump").empty());
    EXPECT_EQ(Bindings(*context, "crouch"), (std::vector<std::string>{"Key.C", "Mouse.Right"}));
    EXPECT_TRUE(Actions(*context, "Key.A").empty());
    EXPECT_FALSE(context->GetActionInputs().contains(""));
    AnalogueResponse response;
    EXPECT_FALSE(context->GetAnalogueResponse(kInputAxisMouseX, response));
    EXPECT_FALSE(context->GetAnalogueResponse(kInputAxisMouseY, response));
    EXPECT_FALSE(context->GetAnalogueResponse(kInputAxisLeftX, response));
    EXPECT_FALSE(context->GetAnalogueResponse(kInputAxisRightX, response));
    ASSERT_TRUE(context->GetAnalogueResponse(kInputAxisTriggerRight, response));
    EXPECT_FLOAT_EQ(response.m_deadZone, 0.5f);

    // One report per broken line or unknown input: Key.Fire, the bogus axis,
    // the empty axis, nan, inf, "0.2x", three numbers, the line without an
    // action, and the junk part of "crouch".
    EXPECT_EQ(log.m_lines.size(), 9u);
    EXPECT_LT(log.m_maxLevel, 3);
    for (const std::string& line : log.m_lines) {
        EXPECT_NE(line.find("controls.cfg"), std::string::npos) << line;
    }
}

TEST(InputContext, BindAndUnbindKeepBothDirectionsInStep)
{
    InputContext context("menus");
    context.Bind("accept", "Key.Return");
    context.Bind("accept", "Key.Return");
    context.Bind("accept", "Gamepad.A");
    EXPECT_TRUE(context.TakeChanged());

    // Unknown names change nothing.
    context.Bind("accept", "Key.Enter");
    context.Unbind("accept", "Key.Enter");
    EXPECT_FALSE(context.IsChanged());

    // A pair bound twice loses one occurrence per Unbind.
    context.Unbind("accept", "Key.Return");
    EXPECT_TRUE(context.TakeChanged());
    EXPECT_EQ(Actions(context, "Key.Return"), (std::vector<std::string>{"accept"}));
    EXPECT_EQ(Bindings(context, "accept"), (std::vector<std::string>{"Key.Return", "Gamepad.A"}));
    context.Unbind("accept", "Key.Return");
    EXPECT_TRUE(Actions(context, "Key.Return").empty());
    context.TakeChanged();
    context.Unbind("accept", "Key.Return");
    EXPECT_FALSE(context.IsChanged());

    // An emptied button entry still answers (and so still shadows lower contexts).
    std::vector<std::string> actions;
    EXPECT_TRUE(context.GetActionsForButton(GetInputButtonId("Key.Return"), actions));
    EXPECT_FALSE(context.GetActionsForButton(GetInputButtonId("Key.Tab"), actions));
    EXPECT_TRUE(actions.empty());

    // GetBindings inserts in front of what the list holds.
    std::vector<std::string> inputs{"existing"};
    context.GetBindings("accept", inputs);
    EXPECT_EQ(inputs, (std::vector<std::string>{"Gamepad.A", "existing"}));
    context.GetBindings("missing", inputs);
    EXPECT_EQ(inputs.size(), 2u);

    EXPECT_FALSE(context.Save(false));
}

class InputContextFileTest : public ::testing::Test
{
protected:
    InputContextFileTest() : m_bundle(::testing::UnitTest::GetInstance()->current_test_info()->name()) {}

    void WriteUser(const std::string& text) const { m_bundle.WriteUser("controls.cfg", text); }
    // The user's controls.cfg; empty when there is none.
    std::string ReadUser() const { return m_bundle.ReadUser("controls.cfg").value_or(""); }

    test::TempBundle m_bundle;
};

TEST_F(InputContextFileTest, LoadSaveAndResetToDefaults)
{
    m_bundle.Write("Config/default_controls.cfg", "version = 1.0\n"
                                                  "accept = Key.Return, Gamepad.A\n"
                                                  "cancel = Key.Escape\n"
                                                  "Sensitivity:Gamepad.AnalogueLeftX = 0.25, 1\n");
    m_bundle.Mount();
    WriteUser("version = 1.0\r\naccept = Key.Space\r\ncancel = Key.Backspace\r\n"
              "Sensitivity:Gamepad.AnalogueLeftX = 0.1, 0");

    InputContext context("controls", "controls.cfg");
    context.Load();
    EXPECT_EQ(Bindings(context, "accept"), (std::vector<std::string>{"Key.Space"}));
    EXPECT_EQ(Bindings(context, "dummy_left_click"), (std::vector<std::string>{"Dummy.MouseLeftClick"}));

    // Save rewrites the lines of known keys only: the fixed bindings and new
    // actions have no line and get none.
    context.Bind("accept", "Gamepad.A");
    context.Unbind("cancel", "Key.Backspace");
    context.Bind("brand_new", "Key.N");
    ASSERT_TRUE(context.Save(false));
    EXPECT_EQ(ReadUser(), "version = 1.0\r\naccept = Key.Space, Gamepad.A\r\ncancel = \r\n"
                          "Sensitivity:Gamepad.AnalogueLeftX = 0.1, 0");

    // Reset: the defaults' bindings, without the fixed ones; the response the
    // defaults name is read again; the user's file stays until the next save.
    context.TakeChanged();
    context.ResetToDefaults();
    EXPECT_TRUE(context.IsChanged());
    EXPECT_EQ(Bindings(context, "accept"), (std::vector<std::string>{"Key.Return", "Gamepad.A"}));
    EXPECT_EQ(Bindings(context, "cancel"), (std::vector<std::string>{"Key.Escape"}));
    EXPECT_TRUE(Bindings(context, "brand_new").empty());
    EXPECT_FALSE(context.GetActionInputs().contains("dummy_left_click"));
    EXPECT_TRUE(Actions(context, "Dummy.MouseLeftClick").empty());
    AnalogueResponse response;
    ASSERT_TRUE(context.GetAnalogueResponse(kInputAxisLeftY, response));
    EXPECT_FLOAT_EQ(response.m_deadZone, 0.25f);
    EXPECT_NE(ReadUser().find("Key.Space"), std::string::npos);

    ASSERT_TRUE(context.Save(false));
    EXPECT_EQ(ReadUser(), "version = 1.0\r\naccept = Key.Return, Gamepad.A\r\ncancel = Key.Escape\r\n"
                          "Sensitivity:Gamepad.AnalogueLeftX = 0.25, 1\r\n");
}

TEST_F(InputContextFileTest, ANewPlayerGetsTheDefaultsWrittenToTheUserFolder)
{
    m_bundle.Write("Config/default_controls.cfg", "version = 2.0\naccept = Key.Return\n");
    m_bundle.Write("Config/default_controls_extra.cfg", "accept = Key.Tab\npause = Key.P\n");
    m_bundle.Mount();

    InputContext context("controls", "controls.cfg");
    context.Load();
    // The first default file (in sorted order) wins for a key both define.
    EXPECT_EQ(Bindings(context, "accept"), (std::vector<std::string>{"Key.Return"}));
    EXPECT_EQ(Bindings(context, "pause"), (std::vector<std::string>{"Key.P"}));
    EXPECT_EQ(ReadUser(), "version = 2.0\r\naccept = Key.Return\r\n\r\naccept = Key.Tab\r\npause = Key.P\r\n");

    // Only the first line of a key is read: saving and loading again does not
    // pile the later line's inputs onto the first.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(context.Save(false));
        InputContext again("controls", "controls.cfg");
        again.Load();
        EXPECT_EQ(Bindings(again, "accept"), (std::vector<std::string>{"Key.Return"}));
        EXPECT_EQ(Actions(again, "Key.Tab"), std::vector<std::string>{});
    }
}

// The shipped defaults: every line reads cleanly, and the actions the menus and
// the start-up rely on are bound for the keyboard and for a gamepad.
TEST(InputContextBundle, TheShippedDefaultsBindTheMenuAndPointerActions)
{
    test::TempBundle::MountFolder(test::SourceDir() / "Resources", test::FreshTempDir("InputContextBundleUser"));
    LogCapture log;
    InputContext context("controls", "controls.cfg");
    context.Load();
    EXPECT_TRUE(log.m_lines.empty()) << log.m_lines.front();

    for (const char* action :
         {"menu_accept", "menu_cancel", "menu_up", "menu_down", "menu_left", "menu_right", "menu_pause", "menu_info",
          "menu_sell", "cancel_or_pause", "cancel", "skip", "end_turn", "next_action", "camera_up", "camera_zoom_in", "move_left"}) {
        const std::vector<std::string> inputs = Bindings(context, action);
        const auto isPad = [](const std::string& input) { return input.starts_with("Gamepad."); };
        EXPECT_TRUE(std::any_of(inputs.begin(), inputs.end(), isPad)) << action;
        EXPECT_FALSE(std::all_of(inputs.begin(), inputs.end(), isPad)) << action;
    }
    EXPECT_EQ(Bindings(context, "mouse_left"), (std::vector<std::string>{"Mouse.Left"}));
    AnalogueResponse response;
    EXPECT_TRUE(context.GetAnalogueResponse(kInputAxisLeftY, response));
    EXPECT_TRUE(context.GetAnalogueResponse(kInputAxisTriggerRight, response));

    // The mappings file opens the same way; its mapping lines are no entries.
    const std::shared_ptr<ConfigFile> gamepads = ConfigFile::Open("gamepads.cfg", "Config", false);
    EXPECT_EQ(gamepads->ReadVersion().m_major, 1);
    std::string key;
    std::string value;
    int mappings = 0;
    for (int32_t i = 0; i < gamepads->GetLineCount(); ++i) {
        EXPECT_FALSE(gamepads->GetEntry(i, key, value)) << gamepads->GetLines()[size_t(i)];
        mappings += gamepads->GetLines()[size_t(i)].size() > 32 && gamepads->GetLines()[size_t(i)][32] == ',';
    }
    EXPECT_GE(mappings, 1);
}

} // namespace
} // namespace zov
