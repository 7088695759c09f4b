#pragma once

#include "Entity.h"
#include "fpVector2.h"
#include "mapped_const_string_ref.h"

#include <cstdint>
#include <memory>
#include <string>

namespace zov {

class EffectDefinition;

// A placed or spawned effect. Level effects are started, stopped and toggled by script
// events; spawned ones may follow a bone of a target entity. Only effects marked saved
// go into the entity stream.
class Effect : public Entity
{
public:
    // The definition must not be null.
    explicit Effect(std::shared_ptr<const EffectDefinition> definition);
    ~Effect() override;

    // Takes the events of a level-placed effect: it starts active only without an event
    // or toggle event, is permanent when it has none of the three, and is saved.
    void SetLevelEvents(std::string event, std::string offEvent, std::string toggleEvent);

    void Save(OutputArchive& archive) const override;
    // A loaded effect that waits for an event starts inactive.
    void Load(InputArchive& archive) override;

    const EffectDefinition& GetDefinition() const { return *m_definition; }

    std::string m_event;
    std::string m_offEvent;
    std::string m_toggleEvent;
    uint32_t m_target = 0; // entity id, 0 none
    mapped_const_string_ref m_bone;
    float m_angle = 0.0f;
    // The depth it was spawned with (a level effect's "Depth"): where it is drawn and
    // which fog hides it. Saved in the record's value field.
    float m_depth = 0.0f;
    fpVector2 m_scale{1.0f, 1.0f};
    bool m_permanent = false;
    bool m_saved = false;
    bool m_ended = false;
    bool m_active = true;
    bool m_restart = false;
    // Stop emitting: detached with a stop, or a muzzle effect whose actor does not aim.
    bool m_suspended = false;
    bool m_keptWhenEnded = false;
    // Its particles are drawn mirrored: a level effect placed by a mirrored marker.
    // Saved as the record's eighth flag.
    bool m_mirrored = false;
    // Drawn over the fog of war (glows while loot is detected); not saved.
    bool m_visibleThroughFog = false;
    // Its particles run only while near the view: set for the level's own effects,
    // which stay for the whole mission. Spawned ones run on to their end wherever they
    // are, since the rules remove them once they have finished. Not saved: a loaded
    // effect is a level effect (only those are saved) and is culled again.
    bool m_culled = false;

private:
    std::shared_ptr<const EffectDefinition> m_definition;
};

} // namespace zov
