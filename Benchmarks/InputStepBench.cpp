// One fixed input step as the platform layer drives it: every keyboard key,
// mouse button and gamepad button polled, a stick and a trigger read, the step
// completed with a listener reading a few actions. 100 actions are bound and
// three buttons are held. Beside it, the name lookup of one action in the
// snapshot next to the same lookup in absl::flat_hash_map and std::map.
#include "DefinitionLoader.h"
#include "FrameworkConstants.h"
#include "InputContext.h"
#include "InputHandler.h"

#include <absl/container/flat_hash_map.h>
#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kActionCount = 100;

// The pointer reads the framework constants "default" at every step.
void EnsureFrameworkConstants()
{
    if (zov::FrameworkConstants::GetTable().Find("default")) {
        return;
    }
    static pugi::xml_document document;
    document.load_string("<FrameworkConstants><Settings><Name>default</Name></Settings></FrameworkConstants>");
    zov::LoadDefinitionEntries(zov::FrameworkConstants::GetTable(), document.document_element(), "bench.xml");
}

std::string ActionName(int i)
{
    return "bench_action_" + std::to_string(i);
}

// 100 actions, each on one key or mouse button and one gamepad input.
std::shared_ptr<zov::InputContext> MakeContext()
{
    auto context = std::make_shared<zov::InputContext>("controls");
    for (int i = 0; i < kActionCount; ++i) {
        context->Bind(ActionName(i), zov::GetInputButtonName(i % 106));
        context->Bind(ActionName(i), zov::GetInputButtonName(106 + i % 25));
    }
    context->AddFixedBindings();
    return context;
}

void BM_InputStep(benchmark::State& state)
{
    EnsureFrameworkConstants();
    zov::InputHandler handler;
    handler.AddContext(MakeContext());
    handler.PushContext("controls");
    int pressed = 0;
    const zov::ConnectionTagPtr tag = handler.GetInputEvent().Connect([&pressed](zov::UserInput& input) {
        pressed += input.WasPressed("bench_action_7") ? 1 : 0;
        pressed += input.IsDown("bench_action_42") ? 1 : 0;
        pressed += input.PeekPressed("mouse_left") ? 1 : 0;
    });
    const zov::InputButton held[] = {zov::GetInputButtonId("Key.W"), zov::GetInputButtonId("Key.LeftShift"),
                                     zov::GetInputButtonId("Gamepad.A")};
    for (const zov::InputButton button : held) {
        handler.PressButton(button);
    }
    for (auto _ : state) {
        for (zov::InputButton button = 0; button < zov::kInputButtonGamepadFirst + 15; ++button) {
            const bool down = button == held[0] || button == held[1] || button == held[2];
            handler.HoldButton(button, down);
        }
        handler.SetStick(zov::kInputAxisLeftX, zov::kInputAxisLeftY, 0.6f, 0.1f);
        handler.SetAnalogue(zov::kInputAxisTriggerRight, 0.5f);
        handler.SetAnalogue(zov::kInputAxisMouseX, 100.0f);
        handler.SetAnalogue(zov::kInputAxisMouseY, 200.0f);
        handler.Update(1.0f / 60.0f);
    }
    benchmark::DoNotOptimize(pressed);
}
BENCHMARK(BM_InputStep);

// A snapshot with every action recorded, as after a few steps of play.
zov::UserInput MakeSnapshot()
{
    zov::UserInput input;
    for (int i = 0; i < kActionCount; ++i) {
        input.SetDown(ActionName(i), true);
    }
    return input;
}

void BM_QueryActionUserInput(benchmark::State& state)
{
    zov::UserInput input = MakeSnapshot();
    const char* name = "bench_action_57";
    for (auto _ : state) {
        benchmark::DoNotOptimize(input.PeekDown(name));
    }
}
BENCHMARK(BM_QueryActionUserInput);

void BM_QueryActionAbslFlatHashMap(benchmark::State& state)
{
    absl::flat_hash_map<std::string, zov::UserInput::ActionState> actions;
    for (int i = 0; i < kActionCount; ++i) {
        actions[ActionName(i)].m_flags = zov::kInputDown;
    }
    const char* name = "bench_action_57";
    for (auto _ : state) {
        const auto found = actions.find(absl::string_view(name));
        benchmark::DoNotOptimize(found != actions.end() && (found->second.m_flags & zov::kInputDown) != 0);
    }
}
BENCHMARK(BM_QueryActionAbslFlatHashMap);

void BM_QueryActionStdMap(benchmark::State& state)
{
    std::map<std::string, zov::UserInput::ActionState, std::less<>> actions;
    for (int i = 0; i < kActionCount; ++i) {
        actions[ActionName(i)].m_flags = zov::kInputDown;
    }
    const char* name = "bench_action_57";
    for (auto _ : state) {
        const auto found = actions.find(std::string_view(name));
        benchmark::DoNotOptimize(found != actions.end() && (found->second.m_flags & zov::kInputDown) != 0);
    }
}
BENCHMARK(BM_QueryActionStdMap);

} // namespace
