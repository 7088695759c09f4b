// Reads the bytes as a campaign save and, when it loads, opens the loadout menu over its
// mission crew and the inventory grid for each of its purposes, then walks them with
// the menu actions, updates and draws them. A damaged save names crew, items and hats
// that do not exist, loadouts pointing at wrong ids, a mission crew longer than the
// rows and difficulties the tables lack: the menus must show what they can, never crash.

#include "FrameTime.h"
#include "FuzzInput.h"
#include "GameContext.h"
#include "InputArchive.h"
#include "InventoryItemState.h"
#include "InventoryMenu.h"
#include "ItemMenuEnvironment.h"
#include "LoadoutMenu.h"
#include "NullTextureBatch.h"
#include "Persistent.h"
#include "PopupQueue.h"
#include "RenderContext.h"
#include "UserInput.h"

#include "FuzzSourceTreeInit.h"

#include <cstddef>
#include <cstdint>
#include <memory>

// Compiled in a batch with the other targets: its names stay in here.
namespace CrewMenusCampaignFuzzTarget {

namespace {

using namespace zov;

test::ItemMenuEnvironment& Environment()
{
    static test::ItemMenuEnvironment environment("CrewMenusCampaignFuzz");
    return environment;
}

// A few frames of the menu: moves, the info and sell keys, accept and cancel.
void Walk(MenuItem& menu, uint32_t seed)
{
    static const char* const kActions[] = {"menu_right", "menu_down",   "menu_left", "menu_up",
                                           "menu_info",  "menu_accept", "menu_sell", "menu_cancel"};
    NullTextureBatch batch(4095);
    RenderContext context;
    context.quads = &batch;
    for (int i = 0; i < 10; ++i) {
        UserInput input = test::ItemMenuEnvironment::Press(kActions[(seed >> (3 * (i % 8))) % 8]);
        menu.HandleInput(input);
        menu.Update(FrameTime{0.1f, 0.1 * i, false});
        menu.Render(context);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    test::ItemMenuEnvironment& environment = Environment();
    GameContext context(std::make_shared<Persistent>());
    InputArchive in(fuzz::CopyInput(data, size), size);
    try {
        context.GetCampaign().Load(in);
    } catch (const InputArchive::CorruptData&) {
        return 0;
    }
    uint32_t seed = 0;
    for (size_t i = 0; i < size && i < 4; ++i) {
        seed = seed * 31u + data[size - 1 - i];
    }

    {
        LoadoutMenu loadout(environment.Components(), &context, 1 + static_cast<int32_t>(seed % 4));
        Walk(loadout, seed);
    }
    const int32_t crewId = context.GetCampaign().GetInventory().GetCrewList().FindId("marlow");
    for (const InventoryMode mode : {InventoryMode::Crew, InventoryMode::Weapon, InventoryMode::Utility1,
                                     InventoryMode::Hat, InventoryMode::AllItems}) {
        const auto access = static_cast<InventoryAccess>((seed + static_cast<uint32_t>(mode)) % 4);
        std::shared_ptr<InventoryMenu> menu =
            OpenInventoryMenu(environment.Components(), &context, nullptr, mode, access, crewId);
        if (menu != nullptr) {
            Walk(*menu, seed ^ static_cast<uint32_t>(mode));
        }
    }
    // A sale's question waits in the popup queue; it belongs to this campaign only.
    GetPopupQueue().clear();
    return 0;
}

} // namespace CrewMenusCampaignFuzzTarget
