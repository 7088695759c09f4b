#pragma once

#include <cstdint>

namespace zov {

// The campaign's three save slots, one per player profile. The engine makes
// the one instance at start-up (through the game's hooks), hands it to the
// services' bundle and deletes it at shutdown.
//
// This unit holds the object's life and the current slot; probing the slot
// files comes with the world save.
class SaveSlots
{
public:
    static constexpr int32_t kSlotCount = 3;

    // Current slot 0.
    SaveSlots();
    ~SaveSlots();

    SaveSlots(const SaveSlots&) = delete;
    SaveSlots& operator=(const SaveSlots&) = delete;

    // After the start-up definitions are loaded; nothing to do.
    bool Init();
    // The debug request to refresh the slots; nothing to do.
    void Refresh();

    int32_t GetCurrentIndex() const { return m_current; }

private:
    int32_t m_current = 0;
};

} // namespace zov
