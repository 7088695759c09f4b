#pragma once

#include <map>
#include <string>

namespace zov {

// The fixed points at which the engine calls into the platform. A platform
// with an online service or special threads would act here; the desktop
// platform has neither, so most hooks do nothing and keep no state. The
// debugger probe (IsDebuggerAttached) lives with the release assertions.

// Called by every thread the program starts, on that thread, as it starts:
// kind 1 from the program entry and the work-queue workers, 0 from the music
// driver's thread.
void OnThreadStart(int kind);
// Called by the engine's pre-initialisation, on the main thread.
void InitPlatformEarly();
// Called by the engine start-up once the start-up definitions are loaded.
void InitPlatformServices();

// The fatal-error alert: titled with the application's title, the message and
// one "OK" button. Modal: returns after the user closed it. Main thread only.
void ShowErrorDialog(const std::string& message);

// An analytics event of a platform without an online service: nothing is sent.
void ReportAnalyticsEvent(const std::string& name);
void ReportAnalyticsEvent(const std::string& name, const std::map<std::string, std::string>& parameters);

} // namespace zov
