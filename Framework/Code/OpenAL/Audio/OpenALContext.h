#pragma once

#include <cstdint>
#include <mutex>

namespace zov {

// The process-wide OpenAL output device and context used by the sound player
// and the music driver. Both are null until CreateOpenALContext succeeds and
// again after CloseOpenALContext. Main thread.

// Opens the output device and makes a context current on it, with OpenAL's
// distance attenuation off (positions give only a direction). Returns false,
// leaving no device, when the setting Audio.Disabled is true or no device
// opens: the program then runs silently. Devices are tried in this order: the
// one named by Audio.OutputDevice (when not empty), the default device, then
// every device OpenAL enumerates. A device that opens but yields no context
// is closed again and raises AssertReleaseError "Failed to create OpenAL context.".
bool CreateOpenALContext();

// Releases the context and closes the device; nothing when none is open.
void CloseOpenALContext();

// True between a successful CreateOpenALContext and CloseOpenALContext.
bool IsOpenALContextOpen();

// Held by a thread other than the main one for as long as it checks that the
// context is current and talks to OpenAL: the context is not created or closed
// under it. Never take a lock of the caller's after this one is released and
// before it is taken again in the other order (the music driver takes its own
// mutex inside it).
std::unique_lock<std::mutex> LockOpenALContext();

// How much sound the open device has mixed, in nanoseconds: a clock that runs
// with the output, not with the wall. -1 without a device or where OpenAL
// does not report it.
int64_t GetOpenALDeviceClock();

} // namespace zov
