#pragma once

#include "Event.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zov {

// The program's leaderboards, declared by Definitions/leaderboards.xml, and
// score submission to them. The system only describes and forwards: each
// declared board and each accepted score is announced through an event for a
// platform's online service to pick up (none listens on this platform).
//
// Threading: main thread only.
class LeaderboardSystem
{
public:
    enum Sort : int32_t
    {
        SortOther = 0,
        SortAscending = 1,
        SortDescending = 2,
    };

    enum Display : int32_t
    {
        DisplayOther = 0,
        DisplayNumeric = 1,
        DisplaySeconds = 2,
        DisplayMilliseconds = 3,
    };

    struct Leaderboard
    {
        std::string name;
        int32_t sort = SortAscending;
        int32_t display = DisplayNumeric;
        int32_t additionalFieldCount = 0;
    };

    struct Submission
    {
        int32_t score = 0;
        std::vector<int32_t> additionalFields;
        int32_t extra = 0;
    };

    LeaderboardSystem() = delete;

    // Fired with the board's name as each board is read.
    static Event<const std::string&> LeaderboardDeclared;
    // Fired with the board and the submission for every accepted score.
    static Event<const Leaderboard&, const Submission&> ScoreSubmitted;

    // Reads the file and declares its boards in document order: every child
    // element of the document element is one board (attributes Name, Sort,
    // Display, AdditionalFieldCount); a later board of a name replaces the
    // earlier one. Boards declared by an earlier Load are forgotten first.
    // Any error throws AssertReleaseError "Could not load leaderboards
    // definition, <reason>"; the boards read before it stay declared.
    static void Load();

    // Announces the score when a board of that name is declared; any other
    // name is ignored.
    static void SubmitScore(const std::string& boardName, int32_t score, const std::vector<int32_t>& additionalFields,
                            int32_t extra);

    // The declared board of that name, or null. Valid until the next Load.
    static const Leaderboard* Find(const std::string& boardName);
};

} // namespace zov
