#include "PlatformHooks.h"

#include "Dialogs.h"
#include "PlatformFolders.h"

namespace zov {

void OnThreadStart(int /*kind*/) {}

void InitPlatformEarly() {}

void InitPlatformServices() {}

void ShowErrorDialog(const std::string& message)
{
    ShowMessageBox(GetApplicationTitle(), message, "OK");
}

void ReportAnalyticsEvent(const std::string& name)
{
    ReportAnalyticsEvent(name, {});
}

void ReportAnalyticsEvent(const std::string& name, const std::map<std::string, std::string>& parameters)
{
    if (name.empty()) {
        return;
    }
    // The text a service would send; this platform has none, so it is dropped.
    std::string text;
    for (const auto& [key, value] : parameters) {
        text += " {" + key + ", " + value + "}";
    }
    static_cast<void>(text);
}

} // namespace zov
