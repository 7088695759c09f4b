#include "PlatformComponents.h"

namespace zov {

PlatformComponents::PlatformComponents(IInputHandler* inputHandler) : m_inputHandler(inputHandler) {}

PlatformComponents::~PlatformComponents() = default;

} // namespace zov
