#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace zov::test {

// Sets (or, given no value, unsets) an environment variable for the life of the
// object and restores what was there before. Not thread-safe: use it only while
// the test runs no other thread.
class ScopedEnvironmentVariable
{
public:
    ScopedEnvironmentVariable(std::string name, const std::optional<std::string>& value) : m_name(std::move(name))
    {
        if (const char* old = std::getenv(m_name.c_str())) {
            m_previous = old;
        }
        Apply(value);
    }

    ~ScopedEnvironmentVariable() { Apply(m_previous); }

    ScopedEnvironmentVariable(const ScopedEnvironmentVariable&) = delete;
    ScopedEnvironmentVariable& operator=(const ScopedEnvironmentVariable&) = delete;

private:
    void Apply(const std::optional<std::string>& value)
    {
        if (value) {
            setenv(m_name.c_str(), value->c_str(), 1);
        } else {
            unsetenv(m_name.c_str());
        }
    }

    std::string m_name;
    std::optional<std::string> m_previous;
};

} // namespace zov::test
