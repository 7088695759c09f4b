#pragma once

#include "Assert.h"

#include <atomic>
#include <string>
#include <typeinfo>
#include <utility>

namespace zov {

// Base of the engine's program-wide services. The engine start-up creates each
// one with CreateInstance and the shutdown deletes it with DestroyInstance, in
// the reverse order; in between GetInstance reaches it from anywhere. Asking
// for it outside that life is a programmer mistake; code that legitimately
// runs without the service (tools, tests, shutdown order) asks TryGet and says
// why. Creation and deletion happen on the main thread while no other thread
// runs; both accessors may be called from any thread in between.
template <class T>
class AbstractSingleton
{
public:
    AbstractSingleton(const AbstractSingleton&) = delete;
    AbstractSingleton& operator=(const AbstractSingleton&) = delete;

    template <class... Params>
    static T& CreateInstance(Params&&... params)
    {
        if (!ASSERT_PROGRAMMER(s_instance == nullptr, "Singleton created twice")) {
            return *s_instance; // release builds keep the first one
        }
        s_instance = new T(std::forward<Params>(params)...);
        return *s_instance;
    }

    // Deletes the instance; nothing when there is none.
    static void DestroyInstance()
    {
        T* instance = s_instance;
        s_instance = nullptr;
        delete instance;
    }

    // The instance; it must exist. Release builds log a missing one and return
    // null, so a caller's null check there is only the release path's way on.
    // The defaults name the caller (std::source_location is not there under
    // every compiler we build with).
    static T* GetInstance(const char* file = __builtin_FILE(), int line = __builtin_LINE())
    {
        if (s_instance == nullptr) {
            // Per accessor, not per caller: release builds log the first miss of each service.
            static std::atomic<bool> reported{false};
            ReportProgrammerError(file, line, "GetInstance() != nullptr",
                                  std::string("Service used outside its life: ") + typeid(T).name(), reported);
        }
        return s_instance;
    }

    // The instance, or null outside its life.
    static T* TryGet() { return s_instance; }

protected:
    AbstractSingleton() = default;
    virtual ~AbstractSingleton() = default;

private:
    static inline T* s_instance = nullptr;
};

} // namespace zov
