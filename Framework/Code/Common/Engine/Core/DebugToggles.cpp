/*
 * Keeps named flags in one table guarded by a mutex. DeclareDebugToggle creates entries, while the
 * other two functions only look them up, so a name must be declared before it can be raised.
 */
#include "DebugToggles.h"

#include <map>
#include <memory>
#include <mutex>

namespace zov {

namespace {

struct ToggleTable
{
    std::mutex mutex;
    // Boxed so that the flags keep their address.
    std::map<std::string, std::unique_ptr<std::atomic<bool>>, std::less<>> flags;
};

ToggleTable& GetTable()
{
    static ToggleTable table;
    return table;
}

// The caller must hold the table's mutex, since another thread may be inserting.
std::atomic<bool>* FindFlag(ToggleTable& table, const std::string& name)
{
    const auto found = table.flags.find(name);
    return found != table.flags.end() ? found->second.get() : nullptr;
}

} // namespace

std::atomic<bool>& DeclareDebugToggle(const std::string& name)
{
    ToggleTable& table = GetTable();
    std::lock_guard<std::mutex> lock(table.mutex);
    // Indexing adds a null entry for a new name, filled below; declaring a name again returns the
    // same flag with its value untouched.
    std::unique_ptr<std::atomic<bool>>& flag = table.flags[name];
    if (!flag) {
        flag = std::make_unique<std::atomic<bool>>(false);
    }
    return *flag;
}

bool RaiseDebugToggle(const std::string& name)
{
    ToggleTable& table = GetTable();
    std::lock_guard<std::mutex> lock(table.mutex);
    std::atomic<bool>* flag = FindFlag(table, name);
    if (flag == nullptr) {
        return false;
    }
    flag->store(true);
    return true;
}

bool IsDebugToggleOn(const std::string& name)
{
    ToggleTable& table = GetTable();
    std::lock_guard<std::mutex> lock(table.mutex);
    const std::atomic<bool>* flag = FindFlag(table, name);
    return flag != nullptr && flag->load();
}

} // namespace zov
