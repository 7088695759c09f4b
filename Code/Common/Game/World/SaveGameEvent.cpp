#include "SaveGameEvent.h"

namespace zov {

Event<SaveGameFrequency> SaveGameEvent;

} // namespace zov
