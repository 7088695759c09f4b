// Reads arbitrary bytes as a settings declaration file, then saves the store
// and reads the saved file back. A file that does not load is the release
// error "Could not read settings definition ..." (expected); anything the
// sanitizers see is a bug.

#include "Assert.h"
#include "FileHandler.h"
#include "FuzzBundle.h"
#include "SettingsHandler.h"

#include <cstddef>
#include <cstdint>

// Compiled in a batch with the other targets: its names stay in here.
namespace SettingsDeclarationFuzzTarget {

namespace {

const zov::fuzz::FuzzBundle* g_bundle = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_bundle = &zov::fuzz::FuzzBundle::Open("SettingsDeclarationFuzz", {{"Definitions/settings.xml", "<Settings/>"}});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    g_bundle->Write("Definitions/settings.xml", data, size);
    zov::SettingsHandler& settings = zov::SettingsHandler::CreateInstance();
    try {
        settings.LoadDeclarations("Definitions/settings.xml");
    } catch (const zov::AssertReleaseError&) {
    }
    settings.Save("settings.xml", ~0, false);
    settings.ResetToDefaults(~0);
    settings.LoadUserSettings();
    settings.SaveProfile("profile.xml", false);
    settings.LoadProfile("profile.xml");
    zov::SettingsHandler::DestroyInstance();
    return 0;
}

} // namespace SettingsDeclarationFuzzTarget
