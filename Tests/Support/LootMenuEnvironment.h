#pragma once

#include "CrewMenuEnvironment.h"
#include "FrameTime.h"
#include "IndicatorBar.h"
#include "LootMenu.h"
#include "LootMenuItem.h"
#include "PromptTestEnvironment.h"
#include "SoundRequest.h"
#include "UserInput.h"
#include "WidgetModalMenu.h"
#include "WorkQueues.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zov::test {

inline constexpr const char* kCratePortrait = "Textures/InfoPortraits/Items/supply_crate";

// A found thing; contents make it a box.
inline LootRecord Found(const std::string& name, RarityType rarity, int32_t amount = 0, LootList contents = {})
{
    LootRecord record;
    record.name = name;
    record.rarity = rarity;
    record.amount = amount;
    record.contents = std::move(contents);
    return record;
}

inline LootRecord Box(const std::string& name, LootList contents)
{
    LootRecord record = Found(name, RarityType::Default, 0, std::move(contents));
    record.portrait = kCratePortrait;
    return record;
}

inline LootRecord Money(int32_t amount)
{
    return Found("coin_pouch", RarityType::Money, amount);
}

// The in-game interface of CrewMenuEnvironment with the loot texts and item portraits,
// only accept and cancel bound, on a campaign at "Regular", with the helpers that open
// a haul, step it and read its rows. Work queues a test created are gone with it.
//
// Header-only; changes process-wide state like PromptTestEnvironment. The test program
// links GameUI and GameMission.
class LootMenuEnvironment : public CrewMenuEnvironment
{
public:
    static constexpr float kStep = 1.0f / 60.0f;

    explicit LootMenuEnvironment(const std::string& name)
        : CrewMenuEnvironment(name, {{"menu_accept", "Key.Return"}, {"menu_cancel", "Key.Escape"}}, LootParts())
    {
        Campaign().SetDifficultyName("Regular");
    }

    ~LootMenuEnvironment()
    {
        if (AreWorkQueuesCreated()) {
            DestroyWorkQueues();
        }
    }

    LootMenuEnvironment(const LootMenuEnvironment&) = delete;
    LootMenuEnvironment& operator=(const LootMenuEnvironment&) = delete;

    static PromptTestEnvironment::ExtraFolders LootParts()
    {
        const std::filesystem::path sample = SourceDir() / "Resources" / "Bundle";
        PromptTestEnvironment::ExtraFolders parts;
        for (const char* part : {"Menus/game_menus", "UI/ui", "UI/ui_talk", "Frames/Map", "Frames/Panel",
                                 "Definitions/textsettings.xml", "Textures/InfoPortraits",
                                 "Language/english_crewmenus.csv", "Language/english_talk.csv",
                                 "Language/english_loot.csv"}) {
            parts.emplace_back(sample / part, part);
        }
        return parts;
    }

    void Open(LootList list)
    {
        m_ui.OpenLootMenu(std::make_shared<LootList>(std::move(list)), [this] { ++m_closed; });
        Step();
    }

    LootMenu* Menu() const
    {
        auto* slot = dynamic_cast<WidgetModalMenu*>(m_ui.GetMissionMenu());
        return slot != nullptr ? dynamic_cast<LootMenu*>(&slot->GetMenu()) : nullptr;
    }

    void Step(float seconds = kStep)
    {
        m_time += seconds;
        m_ui.Update(FrameTime{seconds, m_time, false});
    }

    // True when the menu took the press.
    bool Press(const char* action)
    {
        UserInput input;
        input.Press(action, true);
        return m_ui.HandleInput(input);
    }

    // Opens the focused box and lets its reveal happen.
    void OpenFocused()
    {
        Press("menu_accept");
        for (int i = 0; i < 90 && Menu()->GetOpenDelay() > 0.0f; ++i) {
            Step();
        }
        Step();
    }

    std::vector<std::string> RowNames() const
    {
        std::vector<std::string> names;
        for (size_t i = 0; i < Menu()->GetItemCount(); ++i) {
            names.push_back(Menu()->GetItem(i)->GetEntry()->name);
        }
        return names;
    }

    // The item's centre with the row's scrolling taken out.
    float RowX(size_t index) const
    {
        const LootMenuItem& item = *Menu()->GetItem(index);
        return item.GetAbsoluteRect().x + item.GetAbsoluteRect().w / 2.0f - item.GetTotalScrollOffset().x;
    }

    size_t CountSounds(const char* name) const
    {
        const auto& requests = m_context.m_soundRequests;
        return static_cast<size_t>(std::count_if(requests.begin(), requests.end(), [&](const SoundRequest& r) {
            return std::string_view(r.m_name.c_str()) == name;
        }));
    }

    std::string ContinueLabel() const { return Menu()->GetIndicatorBar()->GetEntries()[1].labelKey; }

    int m_closed = 0;
};

} // namespace zov::test
