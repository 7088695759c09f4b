// Reads arbitrary bytes as the "UI/ui" sprite set and builds the tactics bar from its
// "ui_tactics_status" (and the turn banner from its "ui_turn"), so the bar's child names,
// kinds and properties come from the bytes: any of its areas may be missing, of another
// widget kind than the bar expects, or oddly placed. The bar then takes taps and actions,
// updates through turns and states, rescales and draws. A set without the layout sprite
// or with a missing text style is a data fault (AssertReleaseError) and is dropped;
// anything the sanitizers see is a bug.

#include "Assert.h"
#include "AssetHandler.h"
#include "FrameTime.h"
#include "FuzzTacticsBar.h"
#include "GameUIComponents.h"
#include "InputContext.h"
#include "InputHandler.h"
#include "NullTextureBatch.h"
#include "PointerState.h"
#include "RenderContext.h"
#include "TacticsUI.h"
#include "UserInput.h"

#include "FuzzSourceTreeInit.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// Compiled in a batch with the other targets: its names stay in here.
namespace TacticsBarLayoutFuzzTarget {

namespace {

using namespace zov;

struct Setup
{
    InputHandler input;
    const fuzz::FuzzBundle* bundle = nullptr;
};

Setup& Prepare()
{
    static Setup setup;
    static const bool done = [] {
        setup.bundle = &fuzz::OpenTacticsBarBundle("TacticsBarLayoutFuzz",
                                                    "<AlwaysShowIndicatorBarInteraction>true</AlwaysShowIndicatorBarInteraction>"
                                                    "<TacticsBarWidthOverride>true</TacticsBarWidthOverride>");
        auto controls = std::make_shared<InputContext>("controls");
        controls->Bind("menu_pause", "Key.Escape");
        controls->Bind("activate", "Key.E");
        setup.input.AddContext(controls);
        return true;
    }();
    (void)done;
    return setup;
}

void Exercise(TacticsUI& bar, uint32_t seed)
{
    NullTextureBatch batch(4095);
    RenderContext context;
    context.quads = &batch;
    static const char* const kActions[] = {"menu_pause", "activate", "minimap", "menu_accept"};
    static const char* const kFactions[] = {"rangers", "", "enemy"};
    for (int i = 0; i < 8; ++i) {
        if ((seed >> i) & 1) {
            bar.SetTurn(kFactions[(seed + i) % 3]);
        }
        if (i == 3) {
            bar.ShowCrewName();
            bar.UpdateScale();
        }
        UserInput input;
        input.SetDeviceType(InputDeviceMouseAndKeyboard);
        input.SetAxis(kInputAxisMouseHover, 1.0f);
        input.SetAxis(kInputAxisMouseX, static_cast<float>((seed * 37u + 241u * i) % 1920u));
        input.SetAxis(kInputAxisMouseY, static_cast<float>((seed * 11u + 131u * i) % 1080u));
        input.Press("mouse_left", true);
        input.SetReleased("mouse_left");
        input.Press(kActions[(seed + i) % 4], true);
        input.GetPointerState().Update(input);
        bar.HandleInput(input);
        bar.Update(FrameTime{0.25f * static_cast<float>(i % 3), 0.5 * i, false});
        context.screenIndex = i == 5 ? 1 : 0;
        bar.Render(context);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Setup& setup = Prepare();
    setup.bundle->Write("UI/ui/spriteset.dat", data, size);
    // The set is read as the file layer indexed it: index it again.
    fuzz::FuzzBundle::Mount();
    AssetHandler assets;
    MenuComponents engine(&assets, &setup.input, std::weak_ptr<ISoundPlayer>(), nullptr, "menu_ok", "menu_cancel");
    GameUIComponents components(engine, nullptr, nullptr, nullptr);
    std::unique_ptr<TacticsUI> bar;
    try {
        bar = std::make_unique<TacticsUI>(&components);
    } catch (const AssertReleaseError&) {
        return 0;
    }
    Exercise(*bar, static_cast<uint32_t>(size));
    return 0;
}

} // namespace TacticsBarLayoutFuzzTarget
