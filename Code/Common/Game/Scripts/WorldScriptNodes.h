/*
 * Holds the data of nodes that watch or change entities, while inherited code runs them. No type
 * here overrides Evaluate: those built on ScriptNode_CallbackAlways ask their callback on each
 * run, those built on ScriptNode_CallbackOnAnyTrueInput only when an input is true. The callback
 * receives the node itself and works from the members that ReadProperties and SetTarget have
 * filled.
 */
#pragma once

#include "ScriptNodeTargeted.h"

#include <cstdint>
#include <string>

namespace zov {

// Script nodes about the world's objects and places: enabling, activating and
// animating objects, watching their activations, damage, areas and the screen,
// spawning, moving actors to a place, sounds at a target.
// Their state and archives are in GameScriptNodes.cpp; what each does to the world
// is its callback in ../Simulators/ScriptSimulator_Nodes.cpp, sections "Objects" and "Places".

// Enable and Disable share their fields.
class ScriptNodeSetEnabled : public ScriptNodeTargeted<ScriptNode_CallbackOnAnyTrueInput>
{
public:
    void ReadProperties(const PropertyMap& properties) override;
    void Write(OutputArchive& archive) const override;
    // ScriptSystem::Read makes a node by name and then calls this, not ReadProperties or
    // SetTarget, so a member left out of Fields comes back with its initial value.
    void Read(InputArchive& archive) override;
    template <class Archiver>
    void Fields(Archiver& io);

    bool m_silent = false;
};

// Adds no code of its own: callbacks are bound by type name, and the name is what tells this node
// from ScriptNodeDisable.
class ScriptNodeEnable : public ScriptNodeSetEnabled
{
};

class ScriptNodeDisable : public ScriptNodeSetEnabled
{
};

// Takes no parameters, so the ReadProperties of ScriptNode, which reads nothing, stays in force.
class ScriptNodeActivate : public ScriptNodeTargeted<ScriptNode_CallbackOnAnyTrueInput>
{
public:
    // Needed although the class adds no member: ScriptNodeTargeted has no Write of its own, and
    // the base one does not store m_target.
    void Write(OutputArchive& archive) const override;
    void Read(InputArchive& archive) override;
    template <class Archiver>
    void Fields(Archiver& io);
};

class ScriptNodeSetActivationBlock : public ScriptNodeTargeted<ScriptNode_CallbackOnAnyTrueInput>
{
public:
    void ReadProperties(const PropertyMap& properties) override;
    void Write(OutputArchive& archive) const override;
    void Read(InputArchive& archive) override;
    template <class Archiver>
    void Fields(Archiver& io);

    bool m_activationBlock = false;
};

class ScriptNodeSetAnimation : public ScriptNodeTargeted<ScriptNode_CallbackOnAnyTrueInput>
{
public:
    void ReadProperties(const PropertyMap& properties) override;
    void Write(OutputArchive& archive) const override;
    void Read(InputArchive& archive) override;
    template <class Archiver>
    void Fields(Archiver& io);

    // The node's own copy, so it does not depend on the level data staying loaded.
    std::string m_animation;
};

// Watches a game object's activations; SetTarget also records its activation counter.
class ScriptNodeOnActivate : public ScriptNode_CallbackAlways
{
public:
    void ReadProperties(const PropertyMap& properties) override;
    // ScriptNodeTargeted would record the id alone; here the counter is taken at the same moment.
    // With a count of 4 at connection, a later 5 can be told from what was already there.
    void SetTarget(Entity& entity, const Patchset::ScriptConnection& connection) override;
    void Write(OutputArchive& archive) const override;
    void Read(InputArchive& archive) override;
    template <class Archiver>
    void Fields(Archiver& io);

    int32_t m_triggerCount = 0;
    uint32_t m_target = 0;
    int32_t m_counterSeen = 0;
};

// Evaluate remembers nothing between runs. What the callback must know from one tick to the next
// has to be kept in members such as these, which it can change because it gets the node by
// non-const reference.
class ScriptNodeOnDamaged : public ScriptNodeTargeted<ScriptNode_CallbackAlways>
{
public:
    void ReadProperties(const PropertyMap& properties) override;
    void Write(OutputArchive& archive) const override;
    void Read(InputArchive& archive) override;
    template <class Archiver>
    void Fields(Archiver& io);

    float m_targetHitPoints = 0.0f;
    bool m_triggered = false;
};

// Telling an entry from mere presence takes knowledge of an earlier run, so this node carries
// state where ScriptNodeOnScreen has just a parameter.
class ScriptNodeOnEnter : public ScriptNodeTargeted<ScriptNode_CallbackAlways>
{
public:
    void ReadProperties(const PropertyMap& properties) override;
    void Write(OutputArchive& archive) const override;
    void Read(InputArchive& archive) override;
    template <class Archiver>
    void Fields(Archiver& io);

    int32_t m_triggerCount = 0;
    bool m_inArea = false;
    bool m_insideLatch = false;
};

// The output follows the callback on each run, so a true can fall back to false in the next tick.
class ScriptNodeOnScreen : public ScriptNodeTargeted<ScriptNode_CallbackAlways>
{
public:
    void ReadProperties(const PropertyMap& properties) override;
    void Write(OutputArchive& archive) const override;
    void Read(InputArchive& archive) override;
    template <class Archiver>
    void Fields(Archiver& io);

    bool m_ignoreFog = false;
};

// As with other watch nodes, if no link leads in, it runs only while it is on the graph's polled
// list.
class ScriptNodeIsFacing : public ScriptNodeTargeted<ScriptNode_CallbackAlways>
{
public:
    void ReadProperties(const PropertyMap& properties) override;
    void Write(OutputArchive& archive) const override;
    void Read(InputArchive& archive) override;
    template <class Archiver>
    void Fields(Archiver& io);
};

// The inherited Evaluate has no latch: an input that is true in ticks 5, 6 and 7 calls the
// callback three times. Limiting that is up to the callback or the nodes that feed this one.
class ScriptNodeSpawn : public ScriptNodeTargeted<ScriptNode_CallbackOnAnyTrueInput>
{
public:
    void ReadProperties(const PropertyMap& properties) override;
    void Write(OutputArchive& archive) const override;
    void Read(InputArchive& archive) override;
    template <class Archiver>
    void Fields(Archiver& io);

    std::string m_type;
    bool m_settle = false;
    bool m_alert = false;
};

// A shape object names the place, an actor the mover; other entities are ignored.
class ScriptNodeMoveTo : public ScriptNode_CallbackOnAnyTrueInput
{
public:
    // Called per connection; the kind of entity picks the field, so the place and the mover may be
    // connected in either order.
    void SetTarget(Entity& entity, const Patchset::ScriptConnection& connection) override;
    void Write(OutputArchive& archive) const override;
    void Read(InputArchive& archive) override;
    template <class Archiver>
    void Fields(Archiver& io);

    // Ids can be saved and cannot dangle as pointers to entities would.
    uint32_t m_moverId = 0;
    uint32_t m_placeId = 0;
};

class ScriptNodeSound : public ScriptNodeTargeted<ScriptNode_CallbackOnAnyTrueInput>
{
public:
    void ReadProperties(const PropertyMap& properties) override;
    void Write(OutputArchive& archive) const override;
    void Read(InputArchive& archive) override;
    template <class Archiver>
    void Fields(Archiver& io);

    std::string m_sound;
    // Saved bodies hold no field names, so swapping volume and pitch in Fields would load one as
    // the other from an existing save.
    float m_volume = 0.0f;
    float m_pitch = 0.0f;
};

} // namespace zov
