#pragma once

#include "GameObject.h"

#include <memory>
#include <string>

namespace zov {

// A game object that gives something when looted.
class Loot : public GameObject
{
public:
    explicit Loot(std::shared_ptr<const GameObjectDefinition> definition);
    ~Loot() override;

    void Save(OutputArchive& archive) const override;
    void Load(InputArchive& archive) override;

    // The name of what it gives, compared by the loot rules with the campaign's records.
    std::string m_content;
};

} // namespace zov
