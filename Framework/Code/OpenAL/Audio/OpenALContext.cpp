/*
 * Keeps one OpenAL device and its context in two pointers that are set together and cleared
 * together. CreateOpenALContext finds a device, creates the context and then publishes both under
 * a mutex; CloseOpenALContext takes them down under the same mutex. LockOpenALContext hands that
 * mutex to other threads, which can so hold off both changes while they use OpenAL. The two query
 * functions read the pointers without locking, so a thread other than the main one has to hold the
 * lock around them.
 */
#include "OpenALContext.h"

#include "Assert.h"
#include "SettingsHandler.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <string>
#include <vector>

namespace zov {

namespace {

ALCdevice* g_device = nullptr;
ALCcontext* g_context = nullptr;

std::mutex& ContextMutex()
{
    static std::mutex mutex;
    return mutex;
}

// OpenAL's list form: NUL-terminated names ended by an empty one; null is empty.
std::vector<std::string> SplitDeviceList(const ALCchar* list)
{
    std::vector<std::string> names;
    while (list != nullptr && *list != '\0') {
        names.emplace_back(list);
        // The extra 1 steps over the terminating NUL. For "A", "BC" and the closing empty name the
        // pointer moves by 2, then by 3, and stops.
        list += names.back().size() + 1;
    }
    return names;
}

ALCdevice* TryOpen(const std::string& name)
{
    return alcOpenDevice(name.c_str());
}

ALCdevice* TryOpenEach(const ALCchar* single, const ALCchar* list)
{
    if (single != nullptr && *single != '\0') {
        if (ALCdevice* device = TryOpen(single)) {
            return device;
        }
    }
    for (const std::string& name : SplitDeviceList(list)) {
        if (ALCdevice* device = TryOpen(name)) {
            return device;
        }
    }
    return nullptr;
}

ALCdevice* OpenOutputDevice()
{
    // Driver tests open the device without the settings store: the default device then.
    const SettingsHandler* settings = SettingsHandler::TryGet();
    const std::string named = settings != nullptr ? settings->GetString("Audio.OutputDevice") : std::string();
    if (!named.empty()) {
        if (ALCdevice* device = TryOpen(named)) {
            return device;
        }
    }
    if (ALCdevice* device = alcOpenDevice(nullptr)) {
        return device;
    }
    // The names from this extension may be queried only where it is present; the plain specifiers
    // below are the fallback.
    if (alcIsExtensionPresent(nullptr, "ALC_ENUMERATE_ALL_EXT") == ALC_TRUE) {
        if (ALCdevice* device = TryOpenEach(alcGetString(nullptr, ALC_DEFAULT_ALL_DEVICES_SPECIFIER),
                                            alcGetString(nullptr, ALC_ALL_DEVICES_SPECIFIER))) {
            return device;
        }
    }
    // With a null device, ALC_DEVICE_SPECIFIER yields the list of names rather than the name of
    // one open device.
    return TryOpenEach(alcGetString(nullptr, ALC_DEFAULT_DEVICE_SPECIFIER),
                       alcGetString(nullptr, ALC_DEVICE_SPECIFIER));
}

} // namespace

bool CreateOpenALContext()
{
    // A repeated call succeeds at once, without reading the settings again.
    if (g_device != nullptr) {
        return true;
    }
    // Driver tests open the device without the settings store: audio is then on.
    const SettingsHandler* settings = SettingsHandler::TryGet();
    if (settings != nullptr && settings->GetBool("Audio.Disabled")) {
        return false;
    }
    ALCdevice* device = OpenOutputDevice();
    if (device == nullptr) {
        return false;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (context == nullptr) {
        // The device is not yet in g_device, so CloseOpenALContext could not release it later.
        alcCloseDevice(device);
        ASSERT_RELEASE(false, "Failed to create OpenAL context.");
    }
    // Taken only after the device and context exist, so other threads do not wait while devices
    // are being tried.
    const std::lock_guard lock(ContextMutex());
    g_device = device;
    g_context = context;
    alcMakeContextCurrent(context);
    // Drops any pending error, so that a later check does not report it as its own.
    alGetError();
    alDistanceModel(AL_NONE);
    return true;
}

void CloseOpenALContext()
{
    if (g_device == nullptr) {
        return;
    }
    const std::lock_guard lock(ContextMutex());
    // The order matters: the context is released before it is destroyed, and a device can be
    // closed only once its contexts are gone.
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(g_context);
    alcCloseDevice(g_device);
    g_context = nullptr;
    g_device = nullptr;
}

std::unique_lock<std::mutex> LockOpenALContext()
{
    return std::unique_lock(ContextMutex());
}

bool IsOpenALContextOpen()
{
    return g_context != nullptr;
}

int64_t GetOpenALDeviceClock()
{
    if (g_device == nullptr || alcIsExtensionPresent(g_device, "ALC_SOFT_device_clock") != ALC_TRUE) {
        return -1;
    }
    const auto getInteger64 =
        reinterpret_cast<LPALCGETINTEGER64VSOFT>(alcGetProcAddress(g_device, "alcGetInteger64vSOFT"));
    if (getInteger64 == nullptr) {
        return -1;
    }
    // Stays -1 if the query fails without writing a value.
    ALCint64SOFT clock = -1;
    getInteger64(g_device, ALC_DEVICE_CLOCK_SOFT, 1, &clock);
    return clock;
}

} // namespace zov
