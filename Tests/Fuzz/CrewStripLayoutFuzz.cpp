// Reads arbitrary bytes as the "UI/ui" sprite set and builds the tactics bar with its crew
// strip from them, so the strip's name and kind, its bracket and every part of the
// "crew_icon_wrapper" icons (frame, dead frame, health bar, select button, modifiers
// panel, dead overlay) come from the bytes: any may be missing, of another kind or oddly
// placed. A crew of three of whom nobody is deployed is shown, laid out at odd scales and
// limits, clicked, updated through tactics and roaming and drawn. A set without the
// layout sprite or with a missing text style is a data fault (AssertReleaseError) and is
// dropped; anything the sanitizers see is a bug.

#include "Assert.h"
#include "AssetHandler.h"
#include "CrewIcon.h"
#include "CrewUI.h"
#include "FrameTime.h"
#include "FuzzTacticsBar.h"
#include "GameContext.h"
#include "GameUIComponents.h"
#include "InputHandler.h"
#include "NullTextureBatch.h"
#include "Persistent.h"
#include "PointerState.h"
#include "QuestDefinition.h"
#include "RenderContext.h"
#include "TacticsUI.h"
#include "UserInput.h"
#include "WorldState.h"

#include "FuzzSourceTreeInit.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// Compiled in a batch with the other targets: its names stay in here.
namespace CrewStripLayoutFuzzTarget {

namespace {

using namespace zov;

struct Setup
{
    InputHandler input;
    const fuzz::FuzzBundle* bundle = nullptr;
    std::shared_ptr<Persistent> campaign;
};

Setup& Prepare()
{
    static Setup setup;
    static const bool done = [] {
        setup.bundle = &fuzz::OpenTacticsBarBundle("CrewStripLayoutFuzz", "");
        // A campaign needs a quest table; its crew is three names, none deployed.
        QuestDefinition::GetTable().Clear();
        test::LoadDefinitionText(QuestDefinition::GetTable(), "quests.xml",
                                 "<QuestDefinitions><Quest><Name>fuzz_quest</Name></Quest></QuestDefinitions>");
        setup.campaign = std::make_shared<Persistent>();
        for (const char* name : {"marlow", "crew_robot", "drifter"}) {
            setup.campaign->GetInventory().GetCrewList().Add(name);
        }
        return true;
    }();
    (void)done;
    return setup;
}

void Exercise(TacticsUI& bar, GameContext& context, uint32_t seed)
{
    NullTextureBatch batch(4095);
    RenderContext render;
    render.quads = &batch;
    CrewUI* strip = bar.GetCrewStrip();
    for (int i = 0; i < 8; ++i) {
        context.SetState(((seed >> i) & 3) == 3 ? GameState::Roaming : GameState::Tactics);
        if (strip != nullptr && i == 2) {
            const float scale = static_cast<float>((seed >> 4) % 5) * 0.5f;
            strip->SetLayout(fpRect(static_cast<float>(seed % 1920), 0.0f, 10.0f, 10.0f), scale);
        }
        UserInput input;
        input.SetDeviceType(InputDeviceMouseAndKeyboard);
        input.SetAxis(kInputAxisMouseHover, 1.0f);
        input.SetAxis(kInputAxisMouseX, static_cast<float>((seed * 37u + 97u * i) % 500u));
        input.SetAxis(kInputAxisMouseY, static_cast<float>(850u + (seed * 11u + 31u * i) % 230u));
        input.Press("mouse_left", true);
        input.SetReleased("mouse_left");
        input.GetPointerState().Update(input);
        bar.HandleInput(input);
        bar.Update(FrameTime{0.25f * static_cast<float>(i % 3), 0.5 * i, false});
        if (strip != nullptr) {
            strip->OnIconClicked(static_cast<int32_t>(seed % 5) - 1);
            (void)strip->GetIconsBounds();
            for (CrewIcon* icon : strip->GetIcons()) {
                if (icon != nullptr) {
                    icon->SetHealth(static_cast<int32_t>(seed % 7) - 1, static_cast<int32_t>(seed % 3) - 1, i == 4);
                    icon->SetSelected((seed + i) % 2 == 0);
                }
            }
        }
        bar.Render(render);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Setup& setup = Prepare();
    setup.bundle->Write("UI/ui/spriteset.dat", data, size);
    fuzz::FuzzBundle::Mount();
    AssetHandler assets;
    GameContext context(setup.campaign);
    context.SetState(GameState::Tactics);
    WorldState world(&context);
    MenuComponents engine(&assets, &setup.input, std::weak_ptr<ISoundPlayer>(), nullptr, "menu_ok", "menu_cancel");
    GameUIComponents components(engine, &world, nullptr, nullptr);
    std::unique_ptr<TacticsUI> bar;
    try {
        bar = std::make_unique<TacticsUI>(&components);
    } catch (const AssertReleaseError&) {
        return 0;
    }
    Exercise(*bar, context, static_cast<uint32_t>(size));
    return 0;
}

} // namespace CrewStripLayoutFuzzTarget
