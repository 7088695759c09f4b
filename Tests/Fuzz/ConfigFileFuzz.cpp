// Reads arbitrary text as a user's configuration and a defaults text (split at
// the first NUL byte), decides and merges them as opening a configuration does,
// and walks, edits and writes the result. Nothing here may fail: every text is
// a valid configuration, most of its lines just are no entries.

#include "ConfigFile.h"
#include "StringHelpers.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

// Compiled in a batch with the other targets: its names stay in here.
namespace ConfigFileFuzzTarget {

namespace {

void Require(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find('\0');
    const std::string userText = input.substr(0, split);
    const std::string defaultText = split == std::string::npos ? std::string() : input.substr(split + 1);

    auto user = std::make_shared<zov::ConfigFile>("controls.cfg");
    user->SetLines(zov::SplitLines(userText));
    auto defaults = std::make_shared<zov::ConfigFile>("controls.cfg");
    defaults->SetLines(zov::SplitLines(defaultText));
    const int32_t defaultLineCount = defaults->GetLineCount();

    const std::shared_ptr<zov::ConfigFile> result = zov::ConfigFile::Reconcile(user, defaults);
    Require(result == user || result == defaults);
    if (result == defaults) {
        // A merge only rewrites lines of the defaults.
        Require(result->GetLineCount() == defaultLineCount);
    }

    std::string key;
    std::string value;
    for (int32_t i = -1; i <= result->GetLineCount(); ++i) {
        if (result->GetEntry(i, key, value)) {
            std::string found;
            Require(result->FindKey(key, found) >= 0);
        }
    }
    const zov::ConfigFile::Version version = result->ReadVersion();
    if (!key.empty()) {
        result->SetValue(key, value + "x", -1);
        result->SetValue(key + "new", value, result->GetLineCount() / 2);
    }
    result->SetVersion({version.m_major, version.m_minor});
    (void)result->GetText();
    return 0;
}

} // namespace ConfigFileFuzzTarget
