#pragma once

#include "GameObject.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace zov {

// A game object that joins rooms; the rule simulators keep the rooms' door lists in step
// with its active state.
class Door : public GameObject
{
public:
    struct RoomReference
    {
        uint32_t tileMap = 0;
        uint32_t room = 0;
        bool operator==(const RoomReference&) const = default;
    };

    explicit Door(std::shared_ptr<const GameObjectDefinition> definition);
    ~Door() override;

    void Save(OutputArchive& archive) const override;
    void Load(InputArchive& archive) override;

    bool m_dockingDoor = false;
    bool m_opensOnAlarm = false;
    std::vector<RoomReference> m_rooms;
};

} // namespace zov
