#pragma once

#include <exception>
#include <string>
#include <utility>

namespace zov {

// An error that ends the program: the program entry closes the window, shows
// the text in the error dialog and returns -1. Thrown by the entry's own
// checks and handlers and by the engine's error sink outside a state call.
class MainError : public std::exception
{
public:
    explicit MainError(std::string message) : m_message(std::move(message)) {}

    const char* what() const noexcept override { return m_message.c_str(); }

private:
    std::string m_message;
};

} // namespace zov
