// Reads arbitrary bytes as a spriteset.dat and builds a widget tree from every
// definition with the game's own widget kinds (prompts and prompt bars, compound
// buttons, typed-out labels, slot lists, level bars, the social bar) beside the
// engine's, so their child names and properties ("scale", "labelalign", "action"
// with "_OR_" and "_AND_", "fill", "buttonfill", ...) come from the bytes. The
// tree is laid out in a growing parent, fed the menu actions, updated, drawn and
// taken apart. A missing text style is a data fault (AssertReleaseError) and is
// dropped; anything the sanitizers see is a bug.

#include "Assert.h"
#include "FocusNavigator.h"
#include "FrameTime.h"
#include "FuzzSpriteSets.h"
#include "GameWidgets.h"
#include "MenuItem.h"
#include "MenuItemDesc.h"
#include "NullTextureBatch.h"
#include "PromptTestEnvironment.h"
#include "RenderContext.h"
#include "StandardWidgets.h"
#include "TextSettingsDefinition.h"
#include "UserInput.h"

#include "FuzzSourceTreeInit.h"

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

// Compiled in a batch with the other targets: its names stay in here.
namespace FrontEndWidgetTreeFuzzTarget {

namespace {

using namespace zov;

test::PromptTestEnvironment& Environment()
{
    static test::PromptTestEnvironment environment("FrontEndWidgetTreeFuzz", {{"menu_accept", "Key.Return"},
                                                                              {"menu_cancel", "Key.Escape"},
                                                                              {"menu_sell", "Key.E"},
                                                                              {"menu_info", "Key.I"},
                                                                              {"menu_accept", "Gamepad.A"}});
    static const bool registered = [] {
        RegisterStandardWidgets();
        RegisterGameWidgets();
        // The shipped text styles, which the seeds' labels name.
        std::ifstream file(test::SourceDir() / "Resources/Bundle/Definitions/textsettings.xml");
        static const std::string styles((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        TextSettingsDefinition::GetTable().Clear();
        test::LoadDefinitionText(TextSettingsDefinition::GetTable(), "textsettings.xml", styles.c_str());
        return true;
    }();
    (void)registered;
    return environment;
}

void Exercise(MenuComponents* components, const SpritePtr& sprite, uint32_t seed)
{
    std::shared_ptr<MenuItem> root;
    try {
        root = std::make_shared<MenuItem>(components, nullptr, MenuItemDesc::Empty(), SpriteRef(sprite), 0,
                                          fpRect(0, 0, 640, 480));
    } catch (const AssertReleaseError&) {
        return;
    }
    root->UpdateLayout();
    FocusNavigator navigator(root.get());
    navigator.FocusFirst();

    NullTextureBatch batch(4095);
    RenderContext context;
    context.quads = &batch;
    static const fpVector2 kMoves[] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
    static const char* const kActions[] = {"menu_accept", "menu_cancel", "menu_sell", "menu_info", "menu_down"};
    static const InputDeviceType kDevices[] = {InputDeviceMouseAndKeyboard, InputDeviceGamepadGeneric};
    for (int i = 0; i < 8; ++i) {
        root->SetPosition(fpRect(0, 0, 640.0f + 97.0f * i, 480.0f + 53.0f * i));
        navigator.Move(kMoves[(seed + i) % 4]);
        navigator.Update();
        UserInput input;
        input.SetDeviceType(kDevices[(seed >> i) & 1]);
        input.Press(kActions[(seed + 3 * i) % 5], true);
        root->HandleInput(input);
        root->Update(FrameTime{0.1f * static_cast<float>(i % 4), 0.25 * i, false});
        root->Render(context);
    }
    root->RemoveAllChildren();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    test::PromptTestEnvironment& environment = Environment();
    // Every sprite of a tree becomes a widget: keep the trees small.
    fuzz::ForEachFuzzSprite(data, size, 512, [&environment](const SpritePtr& sprite, uint32_t seed) {
        Exercise(environment.Components(), sprite, seed);
    });
    return 0;
}

} // namespace FrontEndWidgetTreeFuzzTarget
