#include "TestEnvironment.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <set>
#include <string>
#include <vector>

namespace zov {
namespace {

// The cards a new player needs before the first turn: how boarding works and how turns
// are taken. They hang on the first mission's start room, the one room the generator
// places in every ship of that mission (its instance room fits only where space is
// left), and which it fills with any of the room's patches.
const char* const kIntroCards[] = {"card_boarding", "card_turns"};

std::vector<std::string> StartRooms(const char* encounter)
{
    pugi::xml_document document;
    const std::string path = (test::SourceDir() / "Resources/Bundle/Definitions/encounters.xml").string();
    EXPECT_TRUE(document.load_file(path.c_str())) << path;
    std::vector<std::string> rooms;
    const std::string query =
        std::string("//Encounter[Name='") + encounter + "']/GeneratorDefinition/StartRoom";
    for (const pugi::xpath_node& name : document.select_nodes(query.c_str())) {
        rooms.emplace_back(name.node().child_value());
    }
    return rooms;
}

TEST(FirstMissionIntroContent, EveryPatchOfItsStartRoomShowsBothCards)
{
    const std::vector<std::string> rooms = StartRooms("encounter_first");
    ASSERT_FALSE(rooms.empty());
    for (const std::string& room : rooms) {
        pugi::xml_document patches;
        const std::string path = (test::SourceDir() / "Resources/Bundle/Patchsets/rooms" / (room + ".le")).string();
        ASSERT_TRUE(patches.load_file(path.c_str())) << path;
        const pugi::xpath_node_set areas = patches.select_nodes("//Areas/Area");
        ASSERT_GE(areas.size(), 2u) << room;
        for (const pugi::xpath_node& area : areas) {
            SCOPED_TRACE(room + " / " + area.node().child_value("Name"));
            std::set<std::string> cards;
            for (const pugi::xpath_node& node :
                 area.node().select_nodes(".//ScriptEntity[Definition='ShowCard']/Property[Name='Card']/Value")) {
                cards.insert(node.node().child_value());
            }
            for (const char* card : kIntroCards) {
                EXPECT_EQ(cards.count(card), 1u) << card;
            }
            // The turns card waits for a new round: the chain starts from an always-on node.
            EXPECT_TRUE(area.node().select_node(".//ScriptEntity[Definition='OnNewRound']")) << "no round trigger";
        }
    }
}

} // namespace
} // namespace zov
