#pragma once

#include "fpVector2.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace zov {

class Pointer;
class Simulator;
class WorldState;
struct FrameTime;

struct PointerKeyHash
{
    size_t operator()(const std::pair<std::string, int32_t>& key) const noexcept
    {
        return std::hash<std::string>()(key.first) * 31u + static_cast<size_t>(key.second);
    }
};

// The world pointers: a pointer lives in the pointer table only while some rule asks for
// it on every update. It ticks late in the update, so requests made earlier in
// the same update keep their pointers. Main thread only.
class PointerSimulator
{
public:
    // The pointers by key: a name (id 0) or an entity id (empty name).
    using PointerTable = std::unordered_map<std::pair<std::string, int32_t>, std::unique_ptr<Pointer>, PointerKeyHash>;

    PointerSimulator(Simulator& simulator, WorldState& world);
    ~PointerSimulator();

    PointerSimulator(const PointerSimulator&) = delete;
    PointerSimulator& operator=(const PointerSimulator&) = delete;

    // Keeps the pointer of the key (a name, or an entity id) shown at position this
    // update. A pointer of another definition is replaced only by one of higher
    // "Priority". With announce, a new pointer plays its sound and grows from its start
    // scale; without, it appears at full size. Ignored while a tarvo mission's encounter
    // is not running, after the mission is complete and during an "evac" step. The
    // definition name must exist.
    void ShowPointer(std::string_view name, const fpVector2& position, std::string_view definition, bool announce);
    void ShowPointer(uint32_t entityId, const fpVector2& position, std::string_view definition, bool announce);

    // Copies the camera into every pointer, updates it, and erases those not asked for
    // since the last update (after that last update).
    void Update(const FrameTime& time);

    const PointerTable& GetPointers() const { return m_pointers; }

private:
    void ShowPointer(std::pair<std::string, int32_t> key, const fpVector2& position, std::string_view definition,
                     bool announce);
    bool IsSuppressed() const;

    Simulator& m_simulator;
    WorldState& m_world;
    PointerTable m_pointers;
};

} // namespace zov
