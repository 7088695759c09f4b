/*
 * Keeps the input handler as a plain pointer and takes over the back ends by move.
 */
#include "PlatformComponents.h"

#include <utility>

namespace zov {

PlatformComponents::PlatformComponents(IInputHandler* inputHandler, PlatformBackends backends)
    : m_inputHandler(inputHandler), m_backends(std::move(backends))
{
}

PlatformComponents::~PlatformComponents() = default;

} // namespace zov
