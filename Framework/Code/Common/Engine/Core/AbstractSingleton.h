#pragma once

#include "Assert.h"

#include <utility>

namespace zov {

// Base of the engine's program-wide services. The engine start-up creates each
// one with CreateInstance and the shutdown deletes it with DestroyInstance, in
// the reverse order; in between GetInstance reaches it from anywhere, before and
// after it is null. Creation and deletion happen on the main thread while no
// other thread runs; GetInstance may be called from any thread in between.
template <class T>
class AbstractSingleton
{
public:
    AbstractSingleton(const AbstractSingleton&) = delete;
    AbstractSingleton& operator=(const AbstractSingleton&) = delete;

    template <class... Params>
    static T& CreateInstance(Params&&... params)
    {
        ASSERT_RELEASE(s_instance == nullptr, "Singleton created twice");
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

    // The instance, or null outside its life.
    static T* GetInstance() { return s_instance; }

protected:
    AbstractSingleton() = default;
    virtual ~AbstractSingleton() = default;

private:
    static inline T* s_instance = nullptr;
};

} // namespace zov
