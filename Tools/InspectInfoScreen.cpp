// inspect_info_screen: builds the info screen the way the item menus do and prints what
// it shows for every crew member and every item of the sample campaign, for checking
// the cards' texts by hand.
//
//   inspect_info_screen [--resources DIR] [--compare WEAPON] [NAME...]
//
// Without names every persona, weapon, utility, treasure, hat and loot definition is
// shown, in table order. WEAPON is the carried weapon the weapon cards are compared
// against. The engine and the game start headless (no window, no audio) on a
// 1920 x 1080 screen; the campaign is a new one on the default difficulty. Per name it
// prints the card kind and every label of the card (with the crew card's attribute
// badges), the portrait asked for, and the secondary image.

#include "Constants.h"
#include "DefinitionLoader.h"
#include "FileHandler.h"
#include "FrameTime.h"
#include "GameContext.h"
#include "GameHooks.h"
#include "GameStartup.h"
#include "HatDefinition.h"
#include "InfoPanelAttribute.h"
#include "InfoPanelCrew.h"
#include "InfoPanelMisc.h"
#include "InfoPanelUtility.h"
#include "InfoPanelWeapon.h"
#include "InfoScreen.h"
#include "Label.h"
#include "LootDefinition.h"
#include "NullBackends.h"
#include "Persistent.h"
#include "PersonaDefinition.h"
#include "PlatformComponents.h"
#include "ResourcesOption.h"
#include "ScreenLayout.h"
#include "ScreenTable.h"
#include "System.h"
#include "SystemComponents.h"
#include "TreasureDefinition.h"
#include "UtilityDefinition.h"
#include "WeaponDefinition.h"
#include "WorkQueues.h"

#include <exception>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace zov;

int Usage()
{
    std::cerr << "usage: inspect_info_screen [--resources DIR] [--compare WEAPON] [NAME...]\n";
    return 2;
}

const char* CardKind(const InfoScreen& screen)
{
    const InfoPanel* panel = screen.GetCurrentPanel();
    if (panel == &screen.GetCrewPanel()) {
        return "crew";
    }
    if (panel == &screen.GetWeaponPanel()) {
        return "weapon";
    }
    if (panel == &screen.GetUtilityPanel()) {
        return "utility";
    }
    return "misc";
}

// Every label of the item, depth first, hidden ones marked.
void PrintLabels(const MenuItem& item, int depth)
{
    for (const std::shared_ptr<MenuItem>& child : item.GetChildren()) {
        if (const auto* label = dynamic_cast<const Label*>(child.get())) {
            std::cout << std::string(static_cast<size_t>(depth) * 2, ' ') << "  " << label->GetName()
                      << (label->IsHidden() ? " (hidden)" : "") << ": \"" << label->GetDisplayText() << "\"\n";
        } else if (dynamic_cast<const InfoPanelAttribute*>(child.get()) != nullptr) {
            std::cout << std::string(static_cast<size_t>(depth) * 2, ' ') << "  badge:\n";
        }
        PrintLabels(*child, depth + 1);
    }
}

void Show(InfoScreen& screen, const std::string& name, const std::string& compare)
{
    screen.SetItem(name, compare, true);
    // The portrait loads on the worker; its completion comes back through the queue.
    PumpWorkQueues();
    const InfoPanel& panel = *screen.GetCurrentPanel();
    std::cout << name << ": " << CardKind(screen) << " card\n";
    PrintLabels(panel, 0);
    std::cout << "  portrait: \"" << panel.GetImageName() << "\"\n";
}

template <class Table>
void AddNames(const Table& table, std::vector<std::string>& names)
{
    for (size_t i = 0; i < table.GetCount(); ++i) {
        names.emplace_back(table.GetAt(i).GetName().c_str());
    }
}

int Run(std::vector<std::string> args)
{
    std::string compare;
    if (args.size() >= 2 && args[0] == "--compare") {
        compare = args[1];
        args.erase(args.begin(), args.begin() + 2);
    }

    bool failed = false;
    System::SetGameHooks(MakeGameHooks());
    System::SetErrorHandler([&failed](const std::string& text) {
        std::cerr << "inspect_info_screen: " << text << '\n';
        failed = true;
    });
    System::PreInit();
    FileHandler::Init("Bundle");
    RegisterCodeSettings();
    SetScreenCount(1);
    GetMutableScreenLayout(0).SetTarget(iVector2(1920, 1080), iRect(0, 0, 1920, 1080));
    auto platform = std::make_shared<PlatformComponents>(nullptr, MakeNullBackends());
    System::Init(platform, false);
    if (!failed) {
        // The item tables load with the in-game state.
        LoadDefinitionGroup(2);
        LoadDefinitionGroup(3);
        auto campaign = std::make_shared<Persistent>();
        campaign->SetDifficultyName(Constants::GetDefault().m_defaultDifficulty.c_str());
        GameContext context(campaign);
        if (args.empty()) {
            AddNames(PersonaDefinition::GetTable(), args);
            AddNames(WeaponDefinition::GetTable(), args);
            AddNames(UtilityDefinition::GetTable(), args);
            AddNames(TreasureDefinition::GetTable(), args);
            AddNames(HatDefinition::GetTable(), args);
            AddNames(LootDefinition::GetTable(), args);
        }
        auto screen = std::make_shared<InfoScreen>(System::GetSystemComponents()->m_menuComponents, &context);
        for (const std::string& name : args) {
            Show(*screen, name, compare);
        }
        screen.reset();
    }
    DestroyWorkQueues();
    System::Shutdown();
    System::PostShutdown();
    return failed ? 1 : 0;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    zov::tools::TakeResourcesOption(args);
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
        return Usage();
    }
    try {
        return Run(args);
    } catch (const std::exception& error) {
        std::cerr << "inspect_info_screen: " << error.what() << '\n';
        return 1;
    }
}
