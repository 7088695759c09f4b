/*
 * Holds the shipped action content against the code that uses it. The first test scans the rule
 * sources for refusal ids and looks them up in the language file; the other two mount the
 * Resources folder with a fresh user folder, load definition group 3 and walk the filled tables.
 * Mounting has to come before the load, and the animation machines have to be built before one can
 * be created by name. Lower bounds on counts keep the loops from passing on empty data.
 */
#include "ActionDefinition.h"
#include "AnimationDefinition.h"
#include "AnimationMarkerDefinition.h"
#include "BehaviorMachine.h"
#include "ConfigFile.h"
#include "DefinitionLoader.h"
#include "GameObjectDefinition.h"
#include "TempBundle.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>

namespace zov {
namespace {

namespace fs = std::filesystem;

fs::path BundleDir()
{
    return test::SourceDir() / "Resources" / "Bundle";
}

// Takes the text before the first tab of each line as a key, skipping empty lines and those that
// start with '#'. A line without a tab counts as a key in full. If the file cannot be opened the
// set is empty, so the lookups fail instead of passing unnoticed.
std::set<std::string> ActionTextKeys()
{
    std::set<std::string> keys;
    std::ifstream file(BundleDir() / "Language" / "english_actions.csv");
    for (std::string line; std::getline(file, line);) {
        if (!line.empty() && line[0] != '#') {
            keys.insert(line.substr(0, line.find('\t')));
        }
    }
    return keys;
}

// The refusals the action rules show name their texts in code: each needs a line.
TEST(ActionSampleContent, EveryRefusalTheRulesNameHasItsText)
{
    const std::set<std::string> keys = ActionTextKeys();
    // Matches only complete string literals, quotes included; group 1 is the id without the
    // quotes. An id put together at run time would not be found by this scan.
    const std::regex refusal("\"(action_disabled_[a-z_]+)\"");
    std::set<std::string> named;
    // Looks only at the folder itself, not at subfolders, and throws if the folder does not exist.
    for (const fs::directory_entry& entry : fs::directory_iterator(test::SourceDir() / "Code/Common/Game/Actions")) {
        std::ifstream file(entry.path());
        // The match iterators point into this string, so it has to be a named variable that
        // outlives the loop below.
        const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        for (std::sregex_iterator match(text.begin(), text.end(), refusal), end; match != end; ++match) {
            named.insert((*match)[1].str());
        }
    }
    // Without this floor, a changed way of writing the ids would leave the set empty and the loop
    // below would check nothing.
    EXPECT_GE(named.size(), 5u) << "the scan found the rules' refusals";
    for (const std::string& key : named) {
        EXPECT_TRUE(keys.count(key)) << key;
    }
}

// The shipped files load through the real group load: the actions the rules and the
// action registry name are there with their texts and select sound, and every machine,
// among them the one the door object names, builds.
TEST(ActionSampleContent, LoadsAndBuildsEveryMachineItNames)
{
    test::TempBundle::MountFolder(test::SourceDir() / "Resources", test::FreshTempDir("ActionSampleContent") / "User");
    // The references are taken before the group load and read after it, so the load has to fill
    // these same tables.
    const DefinitionTable<ActionDefinition>& actions = ActionDefinition::GetTable();
    const DefinitionTable<AnimationDefinition>& animations = AnimationDefinition::GetTable();
    const DefinitionTable<AnimationMarkerDefinition>& markers = AnimationMarkerDefinition::GetTable();
    const DefinitionTable<GameObjectDefinition>& objects = GameObjectDefinition::GetTable();
    ASSERT_NO_THROW(LoadDefinitionGroup(3));

    // Only the first pair spells out its type; the element type of the list is deduced from it and
    // the other braces convert to it.
    for (const auto& [name, actionClass] :
         {std::pair{"walk", "Walk"}, {"attack", "FreeFire"}, {"guard", "Guard"}, {"heal", "Heal"}, {"melee", "Melee"}}) {
        // Stops the test here when an action is missing, so that Get below is reached only with a
        // name that exists.
        ASSERT_NE(actions.Find(name), nullptr) << name;
        EXPECT_STREQ(actions.Get(name).m_class.c_str(), actionClass);
    }
    const std::set<std::string> keys = ActionTextKeys();
    std::set<std::string> sounds;
    for (size_t i = 0; i < actions.GetCount(); ++i) {
        const ActionDefinition& action = actions.GetAt(i);
        EXPECT_TRUE(keys.count(action.m_localizedNameId.c_str())) << action.GetName();
        EXPECT_TRUE(keys.count(action.m_localizedDescId.c_str())) << action.GetName();
        EXPECT_TRUE(keys.count(action.m_localizedVerbId.c_str())) << action.GetName();
        sounds.insert(action.m_selectSound.c_str());
    }
    // Comparing the whole set says two things at once: there is at least one action, and no action
    // uses another select sound.
    EXPECT_EQ(sounds, std::set<std::string>{"action_select"});

    // The select sound, and the dodge sound the melee rules play.
    pugi::xml_document bank;
    ASSERT_TRUE(bank.load_file((BundleDir() / "Audio" / "sounds.xml").c_str()));
    for (const char* name : {"action_select", "evade_01"}) {
        // A missing node gives a null node in pugixml, and searching in that is allowed, so one
        // check on the cue covers the whole chain.
        const pugi::xml_node cue =
            bank.child("SoundBank").child("AudioCues").find_child_by_attribute("Cue", "Name", name);
        ASSERT_TRUE(cue) << name;
        EXPECT_TRUE(fs::exists(BundleDir() / "Audio" / "Sounds" / cue.attribute("Dir").value() /
                               (std::string(cue.attribute("File").value()) + ".wav")))
            << name;
    }

    EXPECT_GE(markers.GetCount(), 1u);

    // One machine per definition is expected. The count must match before machines are created by
    // name below.
    ASSERT_EQ(BuildAnimationMachines(), animations.GetCount());
    ASSERT_NE(objects.Find("door_plain"), nullptr);
    size_t animated = 0;
    for (size_t i = 0; i < objects.GetCount(); ++i) {
        const mapped_const_string_ref animation = objects.GetAt(i).m_visuals.m_animation;
        // Objects may go without an animation; those are skipped, and the count afterwards makes
        // sure that at least one object was really tried.
        if (!animation.empty()) {
            ++animated;
            EXPECT_NE(CreateAnimationMachine(animation.c_str()), nullptr) << objects.GetAt(i).GetName();
        }
    }
    EXPECT_GE(animated, 1u);

    std::shared_ptr<BehaviorMachine> door = CreateAnimationMachine("door");
    EXPECT_EQ(door->GetName(), "Closed");
    // A signal is followed by an update before the new state is read. The second signal arrives
    // while the door is still in Opening and takes it back to Closed.
    door->Signal("activate");
    door->Update();
    EXPECT_EQ(door->GetName(), "Opening");
    door->Signal("deactivate");
    door->Update();
    EXPECT_EQ(door->GetName(), "Closed");
}

// Every action's own input is bound by the shipped controls, and a player whose controls
// file was written by the defaults before those bindings (1.1) gets them on the next
// start while keeping the keys they changed.
TEST(ActionSampleContent, ActionInputsReachPlayersWithOlderControlsFiles)
{
    const fs::path user = test::FreshTempDir("ActionSampleContentControls") / "User";
    fs::create_directories(user);
    {
        // Binary mode keeps the line ends exactly as written here. The inner block closes the
        // stream, so the complete file is on disk before the folder is mounted.
        std::ofstream saved(user / "controls.cfg", std::ios::binary);
        saved << "version = 1.1\r\nmenu_accept = Key.K\r\nselect_action_1 = Key.1";
    }
    test::TempBundle::MountFolder(test::SourceDir() / "Resources", user);
    ASSERT_NO_THROW(LoadDefinitionGroup(3));

    const std::shared_ptr<ConfigFile> controls = ConfigFile::Open("controls.cfg", "Config", false);
    std::string value;
    // HasKey also hands the bound value back through its second argument.
    ASSERT_TRUE(controls->HasKey("menu_accept", value));
    EXPECT_EQ(value, "Key.K") << "the player's own binding stays";
    const DefinitionTable<ActionDefinition>& actions = ActionDefinition::GetTable();
    size_t bound = 0;
    for (size_t i = 0; i < actions.GetCount(); ++i) {
        const std::string input = actions.GetAt(i).m_inputAction.c_str();
        if (!input.empty()) {
            ++bound;
            // The order matters: value is looked at only after HasKey has found the key, so a
            // value left from the previous action is never taken for this one's.
            EXPECT_TRUE(controls->HasKey(input, value) && !value.empty()) << actions.GetAt(i).GetName() << " " << input;
        }
    }
    EXPECT_GE(bound, 3u) << "walk, attack and guard name their inputs";
}

} // namespace
} // namespace zov
