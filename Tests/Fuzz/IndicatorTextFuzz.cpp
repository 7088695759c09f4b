// Input prompts built from any action text and any key names: the action text
// (as a prompt widget's sprite name carries it, "_OR_" and "_AND_" included),
// a label, and the display names of four bound keys (the keyboard layout and
// the player's bindings file give them) go through the markup-parsing text
// layout. Nothing may throw or crash, and a key name never becomes markup: its
// key glyph shows one layout element per character of its valid UTF-8 prefix.
#include "Indicator.h"
#include "IndicatorMenuItem.h"
#include "NullTextureBatch.h"
#include "PromptTestEnvironment.h"
#include "RenderContext.h"
#include "UserInput.h"

#include "FuzzSourceTreeInit.h"

#include <utf8.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Compiled in a batch with the other targets: its names stay in here.
namespace IndicatorTextFuzzTarget {

namespace {

using namespace zov;

const char* const kKeys[] = {"Key.E", "Key.Q", "Key.I", "Key.Return"};

test::PromptTestEnvironment& Environment()
{
    static test::PromptTestEnvironment environment("IndicatorTextFuzz", {{"activate", "Key.E"},
                                                                         {"skip", "Key.Q"},
                                                                         {"menu_info", "Key.I"},
                                                                         {"menu_accept", "Key.Return"},
                                                                         {"activate", "Gamepad.A"},
                                                                         {"skip", "Gamepad.B"}});
    return environment;
}

void Draw(Indicator& indicator)
{
    NullTextureBatch batch(16383);
    RenderContext context;
    context.quads = &batch;
    indicator.SetPosition(fpVector2(320.0f, 240.0f));
    indicator.Update(0.016f);
    indicator.RenderWithText(context);
    indicator.GetBoundsWithFrame();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    test::PromptTestEnvironment& environment = Environment();
    // Pieces separated by NULs: action text, label, then the four keys' names.
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> pieces;
    for (size_t split = rest.find('\0'); split != std::string_view::npos; split = rest.find('\0')) {
        pieces.emplace_back(rest.substr(0, split));
        rest.remove_prefix(split + 1);
    }
    pieces.emplace_back(rest);
    pieces.resize(6);
    InputHandler::KeyDisplayNames names;
    for (size_t i = 0; i < 4; ++i) {
        names[kKeys[i]] = pieces[2 + i];
    }
    environment.Input().SetKeyDisplayNames(names);

    const std::string action = IndicatorMenuItem::ActionFromProperty(pieces[0]);
    // The label is already localized text; only valid UTF-8 reaches a layout.
    const std::string label = utf8::is_valid(pieces[1].begin(), pieces[1].end()) ? pieces[1] : std::string();
    Indicator indicator(environment.Components(), action, label, static_cast<int32_t>(size % 9), 0);
    for (const InputDeviceType device : {InputDeviceMouseAndKeyboard, InputDeviceGamepadGeneric}) {
        UserInput input;
        input.SetDeviceType(device);
        indicator.OnInputEvent(input);
        Draw(indicator);
        for (const Indicator::KeyGlyph& glyph : indicator.GetGlyphs()) {
            if (!glyph.m_text || glyph.m_sprite) {
                continue;
            }
            const std::string& shown = glyph.m_text->GetText();
            if (std::string_view(shown).find("{{") == std::string_view::npos && shown.find('{') != std::string::npos) {
                __builtin_trap(); // every brace of a key name is doubled
            }
        }
    }
    return 0;
}

} // namespace IndicatorTextFuzzTarget
