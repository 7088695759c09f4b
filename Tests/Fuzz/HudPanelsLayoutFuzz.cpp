// Reads arbitrary bytes as the "UI/ui" sprite set and builds the status panel from its
// "ui_status", the alarm panel from its "ui_alarm" (with its icon sprites) and a banner
// from "banner_red", so the panels' child names, kinds and properties come from the
// bytes: any part may be missing, of another widget kind than expected, or oddly placed.
// The panels then get objectives, reputation, alarm changes and banners, update and
// draw. A set without a layout sprite or with a missing text style is a data fault
// (AssertReleaseError) and is dropped; anything the sanitizers see is a bug.

#include "AlarmUI.h"
#include "Assert.h"
#include "AssetHandler.h"
#include "AssetTypes.h"
#include "BannerDefinition.h"
#include "BannerUI.h"
#include "DefinitionText.h"
#include "EncounterDefinition.h"
#include "EncounterSimulator.h"
#include "FrameTime.h"
#include "FuzzBundle.h"
#include "GameContext.h"
#include "GameUIComponents.h"
#include "GameWidgets.h"
#include "MenuDefinition.h"
#include "MenuItemFactory.h"
#include "NullTextureBatch.h"
#include "Persistent.h"
#include "QuestDefinition.h"
#include "RenderContext.h"
#include "ScreenLayout.h"
#include "ScreenTable.h"
#include "StatusUI.h"
#include "TestEnvironment.h"
#include "TextSettingsDefinition.h"
#include "TurnSimulator.h"
#include "UserInput.h"
#include "WorldRecordAccess.h"
#include "WorldState.h"

#include "FuzzSourceTreeInit.h"

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

// Compiled in a batch with the other targets: its names stay in here.
namespace HudPanelsLayoutFuzzTarget {

namespace {

using namespace zov;

struct Setup
{
    const fuzz::FuzzBundle* bundle = nullptr;
    std::shared_ptr<EncounterDefinition> encounter;
    BannerDefinition banner;
};

Setup& Prepare()
{
    static Setup setup;
    static const bool done = [] {
        std::ifstream effects(test::SourceDir() / "Resources/Bundle/Effects/ui.pe", std::ios::binary);
        const std::string uiEffects((std::istreambuf_iterator<char>(effects)), std::istreambuf_iterator<char>());
        setup.bundle = &fuzz::FuzzBundle::Open("HudPanelsLayoutFuzz",
                               {{"UI/ui/atlas.lst", "atlases:\n"},
                                {"UI/ui/spriteset.dat", ""},
                                {"Effects/ui.pe", uiEffects},
                                {"Atlases/atlases.map", "\n"},
                                {"Definitions/textures.xml", "<TextureDefinitions><Rule Pattern=\"*\"/></TextureDefinitions>"}});
        RegisterAssetTypes();
        MenuItemFactory::RegisterDefaults();
        RegisterGameWidgets();
        SetScreenCount(1);
        ScreenLayout& layout = GetMutableScreenLayout(0);
        layout.SetTarget(iVector2(960, 540), iRect{0, 0, 960, 540});
        layout.SetVirtualSize(fpVector2(1920.0f, 1080.0f), 1, 1.0f);
        std::ifstream file(test::SourceDir() / "Resources/Bundle/Definitions/textsettings.xml");
        static const std::string styles((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        TextSettingsDefinition::GetTable().Clear();
        test::LoadDefinitionText(TextSettingsDefinition::GetTable(), "textsettings.xml", styles.c_str());
        MenuDefinition::GetTable().Clear();
        test::LoadDefinitionText(MenuDefinition::GetTable(), "menus.xml",
                                 "<MenuDefinitions><MenuDefinition><Name>default</Name></MenuDefinition></MenuDefinitions>");
        // The game always has quests: a campaign cannot be made without them.
        QuestDefinition::GetTable().Clear();
        test::LoadDefinitionText(QuestDefinition::GetTable(), "quests.xml",
                                 "<QuestDefinitions><Quest><Name>fuzz_quest</Name></Quest></QuestDefinitions>");
        // An alarm that raises tier 2, wakes turrets and ends in a self-destruct.
        setup.encounter = std::make_shared<EncounterDefinition>();
        using Step = EncounterDefinition::AlarmStep;
        setup.encounter->m_alarmSteps = {Step{EncounterDefinition::AlarmStep_Timer, "", 2},
                                         Step{EncounterDefinition::AlarmStep_Reinforcements, "", 2},
                                         Step{EncounterDefinition::AlarmStep_WakeTurrets, "", 0},
                                         Step{EncounterDefinition::AlarmStep_Timer, "", 1},
                                         Step{EncounterDefinition::AlarmStep_SelfDestruct, "", 0}};
        EncounterDefinition::ReinforcementTier tier;
        tier.m_tier = 2;
        tier.m_displayTier = 3;
        setup.encounter->m_reinforcementTiers.push_back(tier);
        setup.banner.m_sprite = "banner_red";
        setup.banner.m_life = 0.5f;
        return true;
    }();
    (void)done;
    return setup;
}

void Exercise(StatusUI* status, AlarmUI* alarm, BannerUI* banner, WorldState& world, uint32_t seed)
{
    NullTextureBatch batch(4095);
    RenderContext context;
    context.quads = &batch;
    AlarmRecord& record = test::Alarm(world);
    for (int i = 0; i < 8; ++i) {
        const FrameTime frame{0.2f * static_cast<float>(i % 3), 0.5 * i, false};
        if (status != nullptr) {
            status->SetObjective(i % 3, "objective_" + std::to_string((seed + i) % 4), "", "", i, 3);
            if ((seed >> i) & 1) {
                status->CompleteObjective("objective_" + std::to_string(i % 4));
                status->ShowObjectiveEffect("objective_cleared", "objective_1");
            }
            if (i == 6) {
                status->ClearObjectives();
            }
            status->RequestReputation();
            status->SetObjectivesOffset(static_cast<float>(i * 10));
            world.GetContext()->m_reputationPair[0] = static_cast<int32_t>(seed) - i;
            UserInput input;
            status->HandleInput(input);
            status->Update(frame);
            status->Render(context);
        }
        if (alarm != nullptr) {
            record.m_alarmRaised = i > 1;
            record.m_alarmStage = i / 3;
            record.m_alarmCountdown = 3 - i % 4;
            record.m_threatLevel = i % 3;
            record.m_turretState = static_cast<TurretState>((seed + i) % 3);
            alarm->Update(frame);
            alarm->Render(context);
        }
        if (banner != nullptr) {
            banner->Update(frame);
            if (i == 4) {
                banner->Close();
            }
            banner->Render(context);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Setup& setup = Prepare();
    setup.bundle->Write("UI/ui/spriteset.dat", data, size);
    fuzz::FuzzBundle::Mount();
    GameContext context(std::make_shared<Persistent>());
    WorldState world(&context);
    test::Encounter(world).m_encounter = setup.encounter;
    AssetHandler assets;
    MenuComponents engine(&assets, nullptr, std::weak_ptr<ISoundPlayer>(), nullptr, "menu_ok", "menu_cancel");
    GameUIComponents components(engine, &world, nullptr, nullptr);
    // Each panel on its own: a layout fault drops only that one.
    std::unique_ptr<StatusUI> status;
    std::unique_ptr<AlarmUI> alarm;
    std::unique_ptr<BannerUI> banner;
    try {
        status = std::make_unique<StatusUI>(&components);
    } catch (const AssertReleaseError&) {
    }
    try {
        alarm = std::make_unique<AlarmUI>(&components);
    } catch (const AssertReleaseError&) {
    }
    try {
        banner = std::make_unique<BannerUI>(&components, setup.banner, "banner_fuzz", "Header", "Body");
    } catch (const AssertReleaseError&) {
    }
    Exercise(status.get(), alarm.get(), banner.get(), world, static_cast<uint32_t>(size));
    return 0;
}

} // namespace HudPanelsLayoutFuzzTarget
