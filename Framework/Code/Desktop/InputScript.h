#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zov {

// A scripted sequence of player inputs for unattended runs (the smoke test):
// one entry per line, "<update number> <input action name> [x y]". At that
// update the program moves the pointer to window pixel (x, y) when given,
// then presses a key or mouse button bound to the action and releases it
// one update later, through the same event road as a real player.
//
// Blank lines and lines beginning with '#' are skipped. A line that does not
// read is refused with a message naming its number and kept out of the
// script; the others stay. Entries run in the order of their update numbers,
// lines of one update in file order. Whether the action is bound is only
// known when it is due (the bindings load after the command line).
class InputScript
{
public:
    struct Entry
    {
        uint64_t update = 0;
        std::string action;
        bool hasPointer = false;
        int32_t x = 0;
        int32_t y = 0;
    };

    // Reads the text; each refused line adds one message to `refusals`.
    static InputScript Parse(const std::string& text, std::vector<std::string>& refusals);

    const std::vector<Entry>& GetEntries() const { return m_entries; }
    // The entries not yet taken whose update number is at most `update`, in
    // order; an entry whose update has passed unseen is still given once.
    std::vector<Entry> TakeDue(uint64_t update);
    bool IsDone() const { return m_next >= m_entries.size(); }

private:
    std::vector<Entry> m_entries;
    size_t m_next = 0;
};

} // namespace zov
