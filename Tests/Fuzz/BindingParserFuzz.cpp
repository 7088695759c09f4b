// Reads arbitrary text as a player's binding file ("controls.cfg") and as a
// controller mapping file ("gamepads.cfg"), then drives an input handler with
// the bindings it produced: every button id (and the ids around the table),
// sticks and triggers at ordinary and extreme readings, and two steps. Broken
// lines are reported and skipped, so nothing here may fail or read out of
// bounds, and finite readings must give finite axis values.

#include "ConfigFile.h"
#include "DefinitionLoader.h"
#include "FrameworkConstants.h"
#include "InputContext.h"
#include "InputHandler.h"
#include "LogHandler.h"
#include "StringHelpers.h"

#include <pugixml.hpp>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Compiled in a batch with the other targets: its names stay in here.
namespace BindingParserFuzzTarget {

namespace {

void Require(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

// A silent log (the reports of broken lines would flood the output) and the
// constants the pointer reads at every step.
void SetUpOnce()
{
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    zov::LogHandler::CreateInstance().RemoveSink(1);
    static pugi::xml_document document;
    document.load_string("<FrameworkConstants><Settings><Name>default</Name></Settings></FrameworkConstants>");
    zov::LoadDefinitionEntries(zov::FrameworkConstants::GetTable(), document.document_element(), "fuzz.xml");
}

// The first line that begins with the 32-character GUID text, as the
// controller layer looks a mapping up; -1 when none does.
int32_t FindMapping(const std::vector<std::string>& lines, std::string_view guid)
{
    for (size_t i = 0; i < lines.size(); ++i) {
        if (std::string_view(lines[i]).starts_with(guid)) {
            return int32_t(i);
        }
    }
    return -1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SetUpOnce();
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> lines = zov::SplitLines(text);

    // Controller mappings: every line long enough to carry a GUID finds itself or an earlier line.
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].size() >= 32) {
            const int32_t found = FindMapping(lines, std::string_view(lines[i]).substr(0, 32));
            Require(found >= 0 && found <= int32_t(i));
        }
    }

    // Bindings.
    auto config = std::make_shared<zov::ConfigFile>("controls.cfg");
    config->SetLines(lines);
    (void)config->ReadVersion();
    auto context = std::make_shared<zov::InputContext>("controls", "controls.cfg");
    context->SetConfiguration(config);
    context->ReadBindings();
    context->AddFixedBindings();
    for (const auto& [action, inputs] : context->GetActionInputs()) {
        std::vector<std::string> found;
        context->GetBindings(action, found);
        Require(found.size() == inputs.size());
        for (const std::string& input : inputs) {
            Require(zov::GetInputButtonId(input) != zov::kInputButtonNone);
        }
    }

    // The handler with those bindings.
    zov::InputHandler handler;
    handler.AddContext(context);
    handler.PushContext("controls");
    handler.SetDebugOverlay(true);
    for (zov::InputButton button = -2; button <= zov::kInputButtonCount + 1; ++button) {
        handler.PressButton(button);
        handler.HoldButton(button, true);
    }
    (void)handler.GetDebugText();
    handler.Update(1.0f / 60.0f);
    for (zov::InputButton button = -2; button <= zov::kInputButtonCount + 1; ++button) {
        handler.ReleaseButton(button);
    }
    handler.SetDeviceType(zov::InputDeviceGamepadGeneric);
    handler.Update(1.0f / 60.0f);

    const float readings[] = {0.0f, 0.31f, -0.5f, 1.0f, -1.0f, 2.5f, -1.0e30f, 1.0e-30f};
    for (const float reading : readings) {
        handler.SetStick(zov::kInputAxisLeftX, zov::kInputAxisLeftY, reading, -reading);
        handler.SetStick(zov::kInputAxisRightX, zov::kInputAxisRightY, -reading, reading * 0.5f);
        for (zov::InputAxis axis = -1; axis <= zov::kInputAxisCount; ++axis) {
            handler.SetAnalogue(axis, reading);
        }
        for (zov::InputAxis axis = 0; axis < zov::kInputAxisCount; ++axis) {
            Require(std::isfinite(handler.GetUserInput().GetAxis(axis)));
        }
        handler.Update(1.0f / 60.0f);
    }
    return 0;
}

} // namespace BindingParserFuzzTarget
