// Writes arbitrary bytes as the user's settings file and as a profile file,
// loads them into a store that declares a setting of every type and
// persistence, and saves the result. A file that does not read is an expected
// result (the load returns false); anything the sanitizers see is a bug.

#include "FileHandler.h"
#include "FuzzBundle.h"
#include "SettingsHandler.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

// Compiled in a batch with the other targets: its names stay in here.
namespace SettingsFileFuzzTarget {

namespace {

zov::SettingsHandler* g_settings = nullptr;

void Declare(zov::SettingsHandler& settings)
{
    using namespace zov;
    const int persistence[] = {SettingsTemporary, SettingsPersistent, SettingsPermanent, SettingsProfile,
                               SettingsUnknownPersistence};
    for (int bits : persistence) {
        const std::string area = "P" + std::to_string(bits) + ".";
        settings.Register(area + "Int", "", Variant(int32_t(3)), bits, SettingsPublic);
        settings.Register(area + "Float", "", Variant(0.5f), bits, SettingsPublic);
        settings.Register(area + "String", "", Variant("text"), bits, SettingsPublic);
        settings.Register(area + "Vec2", "", Variant(fpVector2(1, 2)), bits, SettingsPublic);
        settings.Register(area + "Vec3", "", Variant(fpVector3(1, 2, 3)), bits, SettingsPublic);
        settings.Register(area + "Rect", "", Variant(fpRect(1, 2, 3, 4)), bits, SettingsPublic);
        settings.Register(area + "Color", "", Variant(Color4(1, 0, 0, 1)), bits, SettingsPublic);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    zov::fuzz::FuzzBundle::Open("SettingsFileFuzz", {});
    g_settings = &zov::SettingsHandler::CreateInstance();
    Declare(*g_settings);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!zov::FileHandler::WriteFile("settings.xml", data, size) ||
        !zov::FileHandler::WriteFile("profile.xml", data, size)) {
        std::abort();
    }
    g_settings->LoadUserSettings();
    g_settings->LoadProfile("profile.xml");
    (void)g_settings->GetInt("P2.Int");
    (void)g_settings->GetFloat("P2.Float");
    (void)g_settings->GetString("P4.String");
    (void)g_settings->GetVector2("P8.Vec2");
    g_settings->Save("saved.xml", ~0, false);
    g_settings->ResetToDefaults(~0);
    return 0;
}

} // namespace SettingsFileFuzzTarget
