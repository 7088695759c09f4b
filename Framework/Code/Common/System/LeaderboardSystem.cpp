/*
 * Keeps the declared leaderboards in a map by name and passes scores on as events. Load empties
 * the map and fills it from the XML file, announcing the boards one by one; SubmitScore looks a
 * board up and fires ScoreSubmitted with it. Load has to come first, as scores for a name not in
 * the map are dropped.
 */
#include "LeaderboardSystem.h"

#include "Assert.h"
#include "DefinitionReaders.h"
#include "FileHandler.h"
#include "Xml.h"

#include <pugixml.hpp>

#include <array>
#include <exception>
#include <unordered_map>

namespace zov {

Event<const std::string&> LeaderboardSystem::LeaderboardDeclared;
Event<const LeaderboardSystem::Leaderboard&, const LeaderboardSystem::Submission&> LeaderboardSystem::ScoreSubmitted;

namespace {

constexpr const char* kLeaderboardsFile = "Definitions/leaderboards.xml";

constexpr std::array<Keyword, 2> kSortWords{{
    {"Ascending", LeaderboardSystem::SortAscending},
    {"Descending", LeaderboardSystem::SortDescending},
}};

constexpr std::array<Keyword, 3> kDisplayWords{{
    {"Numeric", LeaderboardSystem::DisplayNumeric},
    {"Seconds", LeaderboardSystem::DisplaySeconds},
    {"Milliseconds", LeaderboardSystem::DisplayMilliseconds},
}};

// Created on first use and empty until Load, so Find returns null before then.
std::unordered_map<std::string, LeaderboardSystem::Leaderboard>& GetBoards()
{
    static std::unordered_map<std::string, LeaderboardSystem::Leaderboard> boards;
    return boards;
}

void ReadBoards()
{
    Xml::FileInputDocument document(kLeaderboardsFile, FileHandler::Bundle);
    for (const pugi::xml_node node : document.GetRoot().children()) {
        // Comments and text between the boards are nodes too and are passed over.
        if (node.type() != pugi::node_element) {
            continue;
        }
        LeaderboardSystem::Leaderboard board;
        board.name = Xml::RequireAttribute(node, "Name").value();
        board.sort = Xml::ReadAttributeKeyword(node, "Sort", kSortWords, board.sort, LeaderboardSystem::SortOther);
        board.display =
            Xml::ReadAttributeKeyword(node, "Display", kDisplayWords, board.display, LeaderboardSystem::DisplayOther);
        board.additionalFieldCount = Xml::ReadAttributeInt(node, "AdditionalFieldCount", 0);
        // Stored before the event, so a listener can already Find the board. The event gets the
        // name from the local copy, not from the map.
        GetBoards()[board.name] = board;
        LeaderboardSystem::LeaderboardDeclared.Emit(board.name);
    }
}

} // namespace

void LeaderboardSystem::Load()
{
    // Ends the life of the records that earlier Find calls pointed to.
    GetBoards().clear();
    try {
        ReadBoards();
    } catch (const std::exception& error) {
        ASSERT_RELEASE(false, "Could not load leaderboards definition, " << error.what());
    }
}

void LeaderboardSystem::SubmitScore(const std::string& boardName, int32_t score,
                                    const std::vector<int32_t>& additionalFields, int32_t extra)
{
    const Leaderboard* board = Find(boardName);
    if (!board) {
        return;
    }
    // A copy: a listener may Load again, which replaces the record.
    const Leaderboard declared = *board;
    ScoreSubmitted.Emit(declared, Submission{score, additionalFields, extra});
}

// Adding other boards does not move a record in the map, so the pointer holds until the map is
// cleared.
const LeaderboardSystem::Leaderboard* LeaderboardSystem::Find(const std::string& boardName)
{
    const auto& boards = GetBoards();
    const auto found = boards.find(boardName);
    return found == boards.end() ? nullptr : &found->second;
}

} // namespace zov
