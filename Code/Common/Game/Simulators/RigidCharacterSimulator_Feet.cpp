#include "RigidCharacterSimulator.h"

namespace zov {
} // namespace zov
