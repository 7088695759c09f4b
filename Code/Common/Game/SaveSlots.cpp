#include "SaveSlots.h"

namespace zov {

SaveSlots::SaveSlots() = default;

SaveSlots::~SaveSlots() = default;

bool SaveSlots::Init()
{
    return true;
}

void SaveSlots::Refresh() {}

} // namespace zov
