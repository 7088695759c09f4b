/*
 * Checks the whole options screen: which pages it has, how its rows map to the settings, moving
 * through it, the reset, the language switch and what closing does. SetUp creates the settings,
 * the definition tables and the localization before Open builds a menu on them, and TearDown takes
 * them down after the menu. Reset and language switch finish over several steps, so their cases
 * create the work queues and pump them through Step. The flag for a running language switch is
 * static and outlives a menu, which is why several cases look at it after the menu is gone.
 */
#include "CompoundButton.h"
#include "DefaultMenuSwitches.h"
#include "DefinitionLoader.h"
#include "FileHandler.h"
#include "FrameTime.h"
#include "GameContext.h"
#include "GameMenuBundle.h"
#include "GameWidgets.h"
#include "Label.h"
#include "LanguageDefinition.h"
#include "LocalizationHandler.h"
#include "MenuTestFixture.h"
#include "MenuDefinition.h"
#include "OptionsMenu.h"
#include "OptionsTestSettings.h"
#include "OptionsSlider.h"
#include "OptionsToggle.h"
#include "Persistent.h"
#include "PopupQueue.h"
#include "ScrollArea.h"
#include "SettingsHandler.h"
#include "Slider.h"
#include "TestWorld.h"
#include "ThreadInfo.h"
#include "UserInterfaceAccess.h"
#include "UserInput.h"
#include "WorkQueues.h"
#include "WorldState.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace zov {
namespace {

// Single table entries as XML; a case joins the ones it wants and passes them to LoadLanguages.
constexpr const char* kEnglish = "<Language><File>english</File><LocalizedNameId>language_english</LocalizedNameId>"
                                 "<LocalizedDescriptionId>language_english_desc</LocalizedDescriptionId></Language>";
constexpr const char* kPseudo = "<Language><File>pseudo</File><LocalizedNameId>language_pseudo</LocalizedNameId>"
                                "<LocalizedDescriptionId>language_pseudo_desc</LocalizedDescriptionId></Language>";

class OptionsMenuTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitThreadInfo();
        RegisterGameWidgets();
        test::CreateOptionsSettings();
        LoadMenuValues("<AdvancedVideoOptions>true</AdvancedVideoOptions>");
        // One language only, so by default the screen has no language page; cases that need one
        // load a second entry.
        LoadLanguages(kEnglish);
        m_localization = &LocalizationHandler::CreateInstance();
        ASSERT_TRUE(m_localization->LoadLanguage("english", {}, m_queue));
        // The load was given this queue, so it is pumped once here to run whatever was left on it
        // before a case begins.
        m_queue.Pump();
    }

    void TearDown() override
    {
        // The menu goes first: closing it can write the settings, and it ends a language switch
        // that still waits, so the static flag does not reach the next case.
        m_menu.reset();
        // Only some cases create the work queues, so they are destroyed only if they are there.
        if (AreWorkQueuesCreated()) {
            DestroyWorkQueues();
        }
        GetPopupQueue().clear();
        LocalizationHandler::DestroyInstance();
        SettingsHandler::DestroyInstance();
        MenuDefinition::GetTable().Clear();
        LanguageDefinition::GetTable().Clear();
    }

    static void LoadMenuValues(const std::string& switches) { test::LoadDefaultMenuSwitches(switches); }

    static void LoadLanguages(const std::string& entries)
    {
        pugi::xml_document document;
        const std::string text = "<LanguageDefinitions>" + entries + "</LanguageDefinitions>";
        ASSERT_TRUE(document.load_string(text.c_str()));
        // Cleared only after the text has parsed, so the new entries replace the old ones and are
        // not added to them. An empty string of entries leaves an empty table.
        LanguageDefinition::GetTable().Clear();
        LoadDefinitionEntries(LanguageDefinition::GetTable(), document.document_element(), "languages_test.xml");
    }

    OptionsMenu& Open()
    {
        // On a second call the new menu is built before the old one is released. Cases that check
        // what closing does therefore reset m_menu themselves first.
        m_menu = std::make_shared<OptionsMenu>(m_bundle.Components());
        return *m_menu;
    }

    // A button's caption moves to its inner label at its first update.
    static std::string Caption(const CompoundButton& button)
    {
        const Label* inner = button.GetInnerLabel();
        return button.GetTextKey().empty() && inner != nullptr ? inner->GetTextKey() : button.GetTextKey();
    }

    // Looks a page up by its caption key, since its index changes with the switches; -1 if the
    // page is not there.
    int FindCategory(const char* key) const
    {
        const auto& categories = m_menu->GetCategories();
        for (size_t i = 0; i < categories.size(); ++i) {
            if (Caption(*categories[i].button) == key) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    template <class Row>
    Row* FindRow(const char* category, const char* label) const
    {
        const int index = FindCategory(category);
        if (index < 0) {
            return nullptr;
        }
        for (const auto& row : m_menu->GetCategories()[static_cast<size_t>(index)].rows) {
            // A row is known by its description key, so "language_english" finds the row with
            // "language_english_desc". A missing page, a missing row and a row of another type all
            // give null.
            if (row->GetDescriptionKey() == std::string(label) + "_desc") {
                return dynamic_cast<Row*>(row.get());
            }
        }
        return nullptr;
    }

    void Step(float seconds)
    {
        // The menu is updated first and the queues after it, so work that the update leaves on a
        // queue can be picked up in the same step.
        m_time += seconds;
        m_menu->Update(FrameTime{seconds, m_time, false});
        PumpWorkQueues();
        m_queue.Pump();
    }

    // Steps until done or a few seconds of waiting on the worker have passed.
    template <class Done>
    bool StepUntil(Done&& done)
    {
        // At most 300 steps of 0.02 s, six seconds of menu time, with a 5 ms sleep in each to let
        // the worker run. The condition is checked before each step, so no step is taken if it
        // already holds.
        for (int i = 0; i < 300 && !done(); ++i) {
            Step(0.02f);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return done();
    }

    // Dereferences the instance without a check, so it is for use between SetUp and TearDown only.
    static SettingsHandler& Settings() { return *SettingsHandler::GetInstance(); }

    test::GameMenuBundle m_bundle{"OptionsMenuTest", 1920, 1080};
    PumpedWorkQueue m_queue;
    LocalizationHandler* m_localization = nullptr;
    std::shared_ptr<OptionsMenu> m_menu;
    double m_time = 0.0;
};

TEST_F(OptionsMenuTest, CategoriesFollowTheSwitchesAndTheLanguageTable)
{
    const struct
    {
        const char* switches;
        const char* languages;
        std::vector<std::string> categories;
        // Looked at only if the video page exists; the last case has none and its 0 is not
        // compared.
        size_t videoRows;
    } cases[] = {
        {"<AdvancedVideoOptions>true</AdvancedVideoOptions><InputOptions>false</InputOptions>", kEnglish,
         {"menu_options_category_game", "menu_options_category_video", "menu_options_category_sound"}, 5},
        // Video without the advanced switch: the page is there and empty.
        {"<InputOptions>false</InputOptions>", kEnglish, {"menu_options_category_game", "menu_options_category_video", "menu_options_category_sound"}, 0},
        {"<VideoOptions>false</VideoOptions><InputOptions>false</InputOptions>", "",
         {"menu_options_category_game", "menu_options_category_sound"}, 0},
    };
    for (const auto& c : cases) {
        LoadMenuValues(c.switches);
        LoadLanguages(std::string(c.languages));
        Open();
        std::vector<std::string> keys;
        for (const auto& category : m_menu->GetCategories()) {
            keys.push_back(Caption(*category.button));
        }
        EXPECT_EQ(keys, c.categories) << c.switches;
        const int video = FindCategory("menu_options_category_video");
        if (video >= 0) {
            EXPECT_EQ(m_menu->GetCategories()[static_cast<size_t>(video)].rows.size(), c.videoRows) << c.switches;
        }
        EXPECT_EQ(m_menu->GetCurrentCategory(), 0);
        EXPECT_FALSE(m_menu->IsInPanel());
    }

    // A second entry in the table is what brings up the language page, with one toggle for each
    // language.
    LoadLanguages(std::string(kEnglish) + kPseudo);
    Open();
    ASSERT_GE(FindCategory("menu_options_category_language"), 0);
    auto* english = FindRow<OptionsToggle>("menu_options_category_language", "language_english");
    auto* pseudo = FindRow<OptionsToggle>("menu_options_category_language", "language_pseudo");
    ASSERT_NE(english, nullptr);
    ASSERT_NE(pseudo, nullptr);
    m_menu->SelectCategory(FindCategory("menu_options_category_language"), false, false);
    EXPECT_TRUE(english->IsOn());
    EXPECT_FALSE(pseudo->IsOn());
    // Pressing the language that is on changes nothing.
    english->OnActivate();
    EXPECT_TRUE(english->IsOn());
    EXPECT_FALSE(OptionsMenu::IsLanguageChanging());
    EXPECT_TRUE(GetPopupQueue().empty());
}

TEST_F(OptionsMenuTest, RowsShowAndStoreTheirSettingsThroughTheirScales)
{
    Open();
    const struct
    {
        const char* category;
        const char* label;
        const char* key;
        // In order: the value put into the settings, where the slider must then stand, where it is
        // moved to, and what must be stored after that.
        float stored;
        float shown;
        float moved;
        float storedAfter;
    } sliders[] = {
        {"menu_options_category_sound", "menu_options_sound_music", "MusicVolume", 0.64f, 0.8f, 1.0f, 0.8f},
        {"menu_options_category_sound", "menu_options_sound_sound", "SoundVolume", 0.5f, 0.5f, 0.3f, 0.3f},
        {"menu_options_category_video", "menu_options_safe_area_resize", "Screen.SafeAreaScale", 0.0f, 1.0f, 0.5f,
         0.1f},
        // A margin past the slider's reach shows at its end.
        {"menu_options_category_video", "menu_options_safe_area_resize", "Screen.SafeAreaScale", 0.3f, 0.0f, 1.0f,
         0.0f},
    };
    for (const auto& c : sliders) {
        Settings().SetValue(c.key, c.stored);
        auto* row = FindRow<OptionsSlider>(c.category, c.label);
        ASSERT_NE(row, nullptr) << c.label;
        row->Refresh();
        EXPECT_NEAR(row->GetSlider()->m_value, c.shown, 1e-5f) << c.key << " " << c.stored;
        EXPECT_NEAR(Settings().GetFloat(c.key), c.stored, 1e-6f) << "a refresh stores nothing";
        // Moves the inner slider directly, without edit mode or input; the change still has to
        // reach the setting through the row's setter.
        row->GetSlider()->SetValue(c.moved, false);
        EXPECT_NEAR(Settings().GetFloat(c.key), c.storedAfter, 1e-5f) << c.key << " " << c.moved;
    }

    // The swap interval may be adaptive (2 here): only 1 shows as on; switching on stores 1.
    Settings().SetValue("Screen.VSync", int32_t{2});
    auto* vsync = FindRow<OptionsToggle>("menu_options_category_video", "menu_options_vsync");
    ASSERT_NE(vsync, nullptr);
    vsync->Refresh();
    EXPECT_FALSE(vsync->IsOn());
    vsync->OnActivate();
    EXPECT_EQ(Settings().GetInt("Screen.VSync"), 1);
    // Switching off stores 0; the adaptive 2 from before the first press does not come back.
    vsync->OnActivate();
    EXPECT_EQ(Settings().GetInt("Screen.VSync"), 0);

    // Switching on a toggle that explains itself queues its popup after storing.
    auto* skip = FindRow<OptionsToggle>("menu_options_category_game", "menu_options_skip_movement");
    ASSERT_NE(skip, nullptr);
    // Set to off first, because the popup belongs to switching on and a press on a row that is on
    // would switch it off.
    Settings().SetValue("Game.SkipMovement", int32_t{0});
    skip->Refresh();
    skip->OnActivate();
    EXPECT_TRUE(Settings().GetBool("Game.SkipMovement"));
    EXPECT_EQ(GetPopupQueue().size(), 1u);
}

TEST_F(OptionsMenuTest, CategoryColumnWrapsAndEntersThePage)
{
    Open();
    // The number of pages depends on the switches, so the last index is taken from the menu.
    const int last = static_cast<int>(m_menu->GetCategories().size()) - 1;
    UserInput input;
    const struct
    {
        const char* action;
        int expected;
    } steps[] = {{"menu_up", last}, {"menu_down", 0}, {"menu_down", 1}, {"menu_up", 0}};
    for (const auto& s : steps) {
        test::PressActions(input, {s.action}, [this](UserInput& in) { return m_menu->HandleInput(in); });
        EXPECT_EQ(m_menu->GetCurrentCategory(), s.expected) << s.action;
        EXPECT_FALSE(m_menu->IsInPanel());
    }
    test::PressActions(input, {"menu_accept"}, [this](UserInput& in) { return m_menu->HandleInput(in); });
    EXPECT_TRUE(m_menu->IsInPanel());
    const auto& page = m_menu->GetCategories()[0];
    // The category's button stays toggled while the focus is on the first row of its page.
    EXPECT_TRUE(page.button->m_toggled);
    ASSERT_FALSE(page.rows.empty());
    EXPECT_TRUE(page.rows.front()->IsFocused());
    // Cancel goes back one level at a time: the first takes the focus from the page to the column,
    // the second closes the screen.
    test::PressActions(input, {"menu_cancel"}, [this](UserInput& in) { return m_menu->HandleInput(in); });
    EXPECT_FALSE(m_menu->IsInPanel());
    EXPECT_FALSE(m_menu->IsClosing());
    test::PressActions(input, {"menu_cancel"}, [this](UserInput& in) { return m_menu->HandleInput(in); });
    // The close may be under way or already finished after the press, so either state will do.
    EXPECT_TRUE(m_menu->IsClosing() || m_menu->IsClosed());
}

TEST_F(OptionsMenuTest, ResetAnswerNoKeepsAllAndYesKeepsTheScreenAndLanguage)
{
    // Part of the reset runs through the work queues, so they have to exist before the answer is
    // given.
    CreateWorkQueues();
    Open();
    Settings().SetValue("Language.Custom", std::string("english"));
    // The first two values and the language set above must survive the reset; the other four must
    // go back to their defaults.
    const std::vector<std::pair<const char*, Variant::Value>> changed = {
        {"Screen.Fullscreen", int32_t{1}}, {"Screen.SafeAreaScale", 0.15f}, {"Game.ShowDamage", int32_t{0}},
        {"Screen.VSync", int32_t{0}},      {"MusicVolume", 0.2f},           {"Visualizer.EnableAO", int32_t{0}}};
    for (const auto& [key, value] : changed) {
        Settings().SetValue(key, value);
    }
    // Whoever applies a swap interval needs the main thread.
    std::vector<bool> onMainThread;
    // Connected after the values above were set, so only the change made by the reset is recorded.
    // The tag is held until the end of the case, as the connection lives with it.
    ConnectionTagPtr tag = Settings().GetChangedEvent("Screen.VSync").Connect([&](const Variant&) {
        onMainThread.push_back(IsMainThread());
    });

    // Answer 0 is no and leaves the changed values alone; answer 1 below is yes and starts the
    // reset.
    m_menu->OnResetAnswered(0);
    EXPECT_FALSE(m_menu->IsResetting());
    EXPECT_FALSE(Settings().GetBool("Game.ShowDamage"));
    EXPECT_NEAR(Settings().GetFloat("MusicVolume"), 0.2f, 1e-6f);

    m_menu->OnResetAnswered(1);
    EXPECT_TRUE(m_menu->IsResetting());
    // The volumes go back at once.
    EXPECT_NEAR(Settings().GetFloat("MusicVolume"), 0.64f, 1e-6f);
    // Input waits for the rest.
    UserInput input;
    // The menu reports the press as used but the category stays at 0, so input is swallowed while
    // the reset runs.
    EXPECT_TRUE(
        test::PressActions(input, {"menu_down"}, [this](UserInput& in) { return m_menu->HandleInput(in); }));
    EXPECT_EQ(m_menu->GetCurrentCategory(), 0);
    ASSERT_TRUE(StepUntil([this] { return !m_menu->IsResetting(); }));

    EXPECT_TRUE(Settings().GetBool("Game.ShowDamage"));
    EXPECT_EQ(Settings().GetInt("Screen.VSync"), 1);
    EXPECT_TRUE(Settings().GetBool("Visualizer.EnableAO"));
    // Exactly one entry, and it is true: the swap interval changed once, on the main thread.
    EXPECT_EQ(onMainThread, std::vector<bool>{true});
    EXPECT_TRUE(Settings().GetBool("Screen.Fullscreen"));
    EXPECT_NEAR(Settings().GetFloat("Screen.SafeAreaScale"), 0.15f, 1e-6f);
    EXPECT_EQ(Settings().GetString("Language.Custom"), "english");
}

TEST_F(OptionsMenuTest, ResetFinishingAfterTheMenuIsGoneLeavesItAlone)
{
    CreateWorkQueues();
    Open();
    // Not a volume, so it is not among the values that go back at once and depends on the part of
    // the reset that comes later.
    Settings().SetValue("Game.ShowDamage", int32_t{0});
    m_menu->OnResetAnswered(1);
    m_menu.reset();
    // Twenty rounds with 5 ms of sleep give the worker at least 100 ms to finish, and pumping runs
    // its completion after the menu is gone. Step cannot be used here because it updates the menu.
    for (int i = 0; i < 20; ++i) {
        PumpWorkQueues();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Nothing to refresh any more; no crash, and the values stay as they were.
    EXPECT_FALSE(Settings().GetBool("Game.ShowDamage"));
}

TEST_F(OptionsMenuTest, ClosingWritesTheSettingsOnlyWhenSomethingChanged)
{
    Open();
    // Opened and closed without a change, so no user file may appear.
    m_menu.reset();
    EXPECT_FALSE(FileHandler::FileExists(SettingsHandler::kUserFileName, FileHandler::User));

    Open();
    auto* damage = FindRow<OptionsToggle>("menu_options_category_game", "menu_options_show_damage");
    ASSERT_NE(damage, nullptr);
    damage->OnActivate();
    EXPECT_TRUE(Settings().IsDirty());
    m_menu.reset();
    EXPECT_TRUE(FileHandler::FileExists(SettingsHandler::kUserFileName, FileHandler::User));
    // Writing also clears the dirty mark, so the settings count as unchanged again.
    EXPECT_FALSE(Settings().IsDirty());
}

TEST_F(OptionsMenuTest, LanguageSwitchWaitsItsTimeThenStoresTheLanguage)
{
    CreateWorkQueues();
    LoadLanguages(std::string(kEnglish) + kPseudo);
    Open();
    auto* pseudo = FindRow<OptionsToggle>("menu_options_category_language", "language_pseudo");
    ASSERT_NE(pseudo, nullptr);
    pseudo->OnActivate();
    EXPECT_TRUE(OptionsMenu::IsLanguageChanging());
    ASSERT_EQ(GetPopupQueue().size(), 1u);
    // Holding the popup here keeps it alive after it leaves the queue, so its closed flag can
    // still be read at the end.
    const std::shared_ptr<BasicPopup> popup = GetPopupQueue().front();

    // A second choice while one runs is ignored.
    auto* english = FindRow<OptionsToggle>("menu_options_category_language", "language_english");
    // Asks the menu directly, as if English had been chosen; no second popup may be queued and the
    // switch to pseudo goes on.
    m_menu->OnLanguageSelected(true, "english");
    EXPECT_EQ(GetPopupQueue().size(), 1u);

    // Just short of the waiting time: the popup is still up and the language has not changed. The
    // next case steps 1.6 s, which is enough.
    Step(1.4f);
    EXPECT_EQ(m_localization->GetCurrentLanguage(), "english");
    EXPECT_FALSE(popup->closed);
    ASSERT_TRUE(StepUntil([] { return !OptionsMenu::IsLanguageChanging(); }));
    EXPECT_TRUE(popup->closed);
    EXPECT_EQ(m_localization->GetCurrentLanguage(), "pseudo");
    EXPECT_EQ(Settings().GetString("Language.Custom"), "pseudo");
    // The rows follow at the next update.
    m_menu->SelectCategory(FindCategory("menu_options_category_language"), false, false);
    Step(0.02f);
    EXPECT_TRUE(pseudo->IsOn());
    EXPECT_FALSE(english->IsOn());
}

TEST_F(OptionsMenuTest, ClosingDuringALanguageSwitchEndsItsWaiting)
{
    CreateWorkQueues();
    LoadLanguages(std::string(kEnglish) + kPseudo);

    // Closed while the popup waits: the popup goes and the switch is over.
    Open();
    FindRow<OptionsToggle>("menu_options_category_language", "language_pseudo")->OnActivate();
    ASSERT_EQ(GetPopupQueue().size(), 1u);
    m_menu.reset();
    // The flag is static, so the menu has to clear it when it goes; left set, it would make every
    // later menu ignore a choice of language.
    EXPECT_FALSE(OptionsMenu::IsLanguageChanging());
    EXPECT_TRUE(GetPopupQueue().empty());

    // Closed after the switch was asked for: its completion finds no menu, still
    // stores the language and clears the flags; a later menu can switch again.
    Open();
    FindRow<OptionsToggle>("menu_options_category_language", "language_pseudo")->OnActivate();
    // One step past the waiting time, so the switch has been asked for but the menu is gone before
    // its completion can reach it.
    Step(1.6f);
    m_menu.reset();
    // Only the queues are pumped, as there is no menu to update. The loop ends as soon as the
    // language is stored, or after 200 rounds if it never is.
    for (int i = 0; i < 200 && Settings().GetString("Language.Custom") != "pseudo"; ++i) {
        PumpWorkQueues();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(m_localization->GetCurrentLanguage(), "pseudo");
    EXPECT_EQ(Settings().GetString("Language.Custom"), "pseudo");
    EXPECT_FALSE(OptionsMenu::IsLanguageChanging());

    Open();
    // Pseudo is the current language by now, so English is a real change and starts a new switch.
    FindRow<OptionsToggle>("menu_options_category_language", "language_english")->OnActivate();
    EXPECT_TRUE(OptionsMenu::IsLanguageChanging());
}

TEST_F(OptionsMenuTest, InAMissionItTakesTheOptionsSlotAndBackingOutClosesIt)
{
    test::LoadTestWorldDefinitions();
    // The context is declared before the world, and the world before the interface, so each
    // outlives the one that is built on it.
    GameContext context{std::make_shared<Persistent>()};
    WorldState world{&context};
    test::UserInterfaceAccess ui(m_bundle.Components(), world);
    // Counts the calls of the close callback, to show that it runs once and not for both the press
    // and the update.
    int closed = 0;
    ASSERT_TRUE(ui.OpenOptionsMenu([&closed] { ++closed; }));
    ASSERT_NE(ui.GetMenu(UserInterface::MenuSlot::Options), nullptr);
    // Cancel on the category column closes the screen; the slot lets it go at the update.
    UserInput input;
    input.Press("menu_cancel", true);
    EXPECT_TRUE(ui.HandleInput(input));
    // The press only starts the close; after this update the callback has run and the slot is
    // empty.
    ui.Update(FrameTime{0.02f, 0.02, false});
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(ui.GetMenu(UserInterface::MenuSlot::Options), nullptr);
}

} // namespace
} // namespace zov
