// Input scripts (-inputscript) over arbitrary text: parsing refuses bad lines with a
// message each and keeps the rest; the kept entries are in update order, and taking
// them at rising update numbers (steps chosen by the input) hands out each one once.

#include "InputScript.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

// Compiled in a batch with the other targets: its names stay in here.
namespace InputScriptFuzzTarget {

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace zov;
    std::vector<std::string> refusals;
    InputScript script = InputScript::Parse(std::string(reinterpret_cast<const char*>(data), size), refusals);
    const std::vector<InputScript::Entry> entries = script.GetEntries();
    for (size_t i = 1; i < entries.size(); ++i) {
        if (entries[i].update < entries[i - 1].update) {
            std::abort();
        }
    }

    // Updates rise by steps drawn from the input's bytes (0 meets an update twice, a
    // big one skips many), then one last call takes whatever is left.
    std::vector<InputScript::Entry> taken;
    uint64_t update = 0;
    for (size_t i = 0; i < 2 * entries.size() + 4 && !script.IsDone(); ++i) {
        for (const InputScript::Entry& entry : script.TakeDue(update)) {
            if (entry.update > update) {
                std::abort();
            }
            taken.push_back(entry);
        }
        const uint8_t step = size == 0 ? 1 : data[i % size] % 4;
        update += step == 3 ? 1000 : step;
    }
    for (const InputScript::Entry& entry : script.TakeDue(UINT64_MAX)) {
        taken.push_back(entry);
    }
    if (!script.IsDone() || taken.size() != entries.size() || !script.TakeDue(UINT64_MAX).empty()) {
        std::abort();
    }
    for (size_t i = 0; i < taken.size(); ++i) {
        if (taken[i].update != entries[i].update || taken[i].action != entries[i].action) {
            std::abort();
        }
    }
    return 0;
}

} // namespace InputScriptFuzzTarget
