#include "IInputHandler.h"

namespace zov {

IInputHandler::~IInputHandler() = default;

} // namespace zov
