#pragma once

#include "CurveType.h"
#include "ScriptNode_WithCallback.h"

#include <cstdint>
#include <string>

namespace zov {

// The forty node types through which a level script watches and changes the mission.
// Each holds its parameters (from ReadProperties) and a little state; what it does to
// the world is its callback, bound by the script simulator. Fields are zero and both
// callbacks empty when the registry makes a node; ReadProperties sets the defaults.
// Targets are entity ids, 0 until SetTarget.
//
// Curve fields hold the saved byte as it was read (0 to 255): they are never used as an
// index, and a value past the twelve curves evaluates to 0, keeping a camera move at its
// start.

// A node aimed at one entity: SetTarget records the entity's id.
template <class Base>
class ScriptNodeTargeted : public Base
{
public:
    void SetTarget(Entity& entity, const Patchset::ScriptConnection& connection) override;

    uint32_t m_target = 0;
};

extern template class ScriptNodeTargeted<ScriptNode_WithCallback>;
extern template class ScriptNodeTargeted<ScriptNode_CallbackAlways>;
extern template class ScriptNodeTargeted<ScriptNode_CallbackOnAnyTrueInput>;

// Enable and Disable share their fields.
class ScriptNodeSetEnabled : public ScriptNodeTargeted<ScriptNode_CallbackOnAnyTrueInput>
{
public:
    void ReadProperties(const PropertyMap& properties) override;
    void Write(OutputArchive& archive) const override;
    void Read(InputArchive& archive) override;
    template <class Archiver>
    void Fields(Archiver& io);

    bool m_silent = false;
};

// Watches a game object's activations; SetTarget also records its activation counter.
class ScriptNodeOnActivate : public ScriptNode_CallbackAlways
{
public:
    void ReadProperties(const PropertyMap& properties) override;
    void SetTarget(Entity& entity, const Patchset::ScriptConnection& connection) override;
    void Write(OutputArchive& archive) const override;
    void Read(InputArchive& archive) override;
    template <class Archiver>
    void Fields(Archiver& io);

    int32_t m_triggerCount = 0;
    uint32_t m_target = 0;
    int32_t m_counterSeen = 0;
};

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

class ScriptNodeActivate : public ScriptNodeTargeted<ScriptNode_CallbackOnAnyTrueInput>
{
public:
    void Write(OutputArchive& archive) const override;
    void Read(InputArchive& archive) override;
    template <class Archiver>
    void Fields(Archiver& io);
};

class ScriptNodeEnable : public ScriptNodeSetEnabled
{
};

class ScriptNodeDisable : public ScriptNodeSetEnabled
{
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

class ScriptNodeAlarm : public ScriptNode_CallbackOnAnyTrueInput
{
public:
};

class ScriptNodeConversation : public ScriptNode_WithCallback
{
public:
    void ReadProperties(const PropertyMap& properties) override;
    void Evaluate(EvalContext& context) override;
    void Write(OutputArchive& archive) const override;
    void Read(InputArchive& archive) override;
    template <class Archiver>
    void Fields(Archiver& io);

    std::string m_conversationName;
    bool m_started = false;
    bool m_waiting = false;
};

class ScriptNodeCrew : public ScriptNodeTargeted<ScriptNode_CallbackOnAnyTrueInput>
{
public:
    void Write(OutputArchive& archive) const override;
    void Read(InputArchive& archive) override;
    template <class Archiver>
    void Fields(Archiver& io);
};

class ScriptNodeEndTurn : public ScriptNode_CallbackOnAnyTrueInput
{
public:
};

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

class ScriptNodeSpeak : public ScriptNode_CallbackOnAnyTrueInput
{
public:
    void ReadProperties(const PropertyMap& properties) override;
    void Write(OutputArchive& archive) const override;
    void Read(InputArchive& archive) override;
    template <class Archiver>
    void Fields(Archiver& io);

    std::string m_localizationLine;
};

// A shape object names the place, an actor the mover; other entities are ignored.
class ScriptNodeMoveTo : public ScriptNode_CallbackOnAnyTrueInput
{
public:
    void SetTarget(Entity& entity, const Patchset::ScriptConnection& connection) override;
    void Write(OutputArchive& archive) const override;
    void Read(InputArchive& archive) override;
    template <class Archiver>
    void Fields(Archiver& io);

    uint32_t m_moverId = 0;
    uint32_t m_placeId = 0;
};

class ScriptNodeTutorial : public ScriptNode_CallbackOnAnyTrueInput
{
public:
    void ReadProperties(const PropertyMap& properties) override;
    void Write(OutputArchive& archive) const override;
    void Read(InputArchive& archive) override;
    template <class Archiver>
    void Fields(Archiver& io);

    std::string m_tutorial;
};

class ScriptNodeTutorialButtons : public ScriptNode_CallbackOnAnyTrueInput
{
public:
    void Write(OutputArchive& archive) const override;
    void Read(InputArchive& archive) override;
    template <class Archiver>
    void Fields(Archiver& io);
};

class ScriptNodeTutorialLocator : public ScriptNodeTargeted<ScriptNode_CallbackOnAnyTrueInput>
{
public:
    void ReadProperties(const PropertyMap& properties) override;
    void Write(OutputArchive& archive) const override;
    void Read(InputArchive& archive) override;
    template <class Archiver>
    void Fields(Archiver& io);

    std::string m_tutorial;
};

class ScriptNodeSkipIntro : public ScriptNodeTargeted<ScriptNode_CallbackOnAnyTrueInput>
{
public:
    void Write(OutputArchive& archive) const override;
    void Read(InputArchive& archive) override;
    template <class Archiver>
    void Fields(Archiver& io);
};

class ScriptNodeShowIndicator : public ScriptNode_CallbackOnAnyTrueInput
{
public:
    void ReadProperties(const PropertyMap& properties) override;
    void Write(OutputArchive& archive) const override;
    void Read(InputArchive& archive) override;
    template <class Archiver>
    void Fields(Archiver& io);

    std::string m_action;
    std::string m_text;
};

class ScriptNodeShowCard : public ScriptNode_WithCallback
{
public:
    void ReadProperties(const PropertyMap& properties) override;
    void Evaluate(EvalContext& context) override;
    void Write(OutputArchive& archive) const override;
    void Read(InputArchive& archive) override;
    template <class Archiver>
    void Fields(Archiver& io);

    std::string m_card;
    bool m_showing = false;
};

class ScriptNodeShowBanner : public ScriptNode_CallbackOnAnyTrueInput
{
public:
    void ReadProperties(const PropertyMap& properties) override;
    void Write(OutputArchive& archive) const override;
    void Read(InputArchive& archive) override;
    template <class Archiver>
    void Fields(Archiver& io);

    std::string m_header;
    std::string m_text;
    std::string m_banner;
};

// State 0 idle, 1 moving to the target, 2 returning, 3 finished; the callback advances it.
class ScriptNodeCameraTarget : public ScriptNodeTargeted<ScriptNode_WithCallback>
{
public:
    void ReadProperties(const PropertyMap& properties) override;
    void Evaluate(EvalContext& context) override;
    void Write(OutputArchive& archive) const override;
    // A state byte past the machine's last state fails with "Invalid ScriptNodeCameraTarget state".
    void Read(InputArchive& archive) override;
    template <class Archiver>
    void Fields(Archiver& io);
    // The movement curve at progress t; 0 for a curve byte past the twelve curves.
    float MovementAt(float t) const;

    float m_duration = 0.0f;
    float m_waitTime = 0.0f;
    bool m_return = false;
    bool m_triggerAtTarget = false;
    CurveType m_movement = CurveType::Linear;
    int32_t m_state = 0;
    bool m_fired = false;
};

// State 0 idle, 1 moving back, 2 finished; the callback advances it.
class ScriptNodeCameraReturn : public ScriptNode_WithCallback
{
public:
    void ReadProperties(const PropertyMap& properties) override;
    void Evaluate(EvalContext& context) override;
    void Write(OutputArchive& archive) const override;
    // A state byte past the machine's last state fails with "Invalid ScriptNodeCameraReturn state".
    void Read(InputArchive& archive) override;
    template <class Archiver>
    void Fields(Archiver& io);
    // The movement curve at progress t; 0 for a curve byte past the twelve curves.
    float MovementAt(float t) const;

    float m_duration = 0.0f;
    bool m_triggerAfter = false;
    CurveType m_movement = CurveType::Linear;
    int32_t m_state = 0;
    bool m_fired = false;
};

class ScriptNodeCameraShake : public ScriptNode_WithCallback
{
public:
    void ReadProperties(const PropertyMap& properties) override;
    void Evaluate(EvalContext& context) override;
    void Write(OutputArchive& archive) const override;
    void Read(InputArchive& archive) override;
    template <class Archiver>
    void Fields(Archiver& io);
    // The interpolation curve at progress t; 0 for a curve byte past the twelve curves.
    float InterpolationAt(float t) const;

    float m_strength = 0.0f;
    float m_duration = 0.0f;
    CurveType m_interpolation = CurveType::Linear;
    float m_remaining = 0.0f;
};

class ScriptNodeSuppressAction : public ScriptNode_CallbackOnAnyTrueInput
{
public:
    void ReadProperties(const PropertyMap& properties) override;
    void Write(OutputArchive& archive) const override;
    void Read(InputArchive& archive) override;
    template <class Archiver>
    void Fields(Archiver& io);

    std::string m_action;
    bool m_suppress = false;
};

// State 0 idle, 1 requested, 2 waiting for the move, 3 done.
class ScriptNodeForceMove : public ScriptNodeTargeted<ScriptNode_WithCallback>
{
public:
    void ReadProperties(const PropertyMap& properties) override;
    void Evaluate(EvalContext& context) override;
    void Write(OutputArchive& archive) const override;
    // A state byte past the machine's last state fails with "Invalid ScriptNodeForceMove state".
    void Read(InputArchive& archive) override;
    template <class Archiver>
    void Fields(Archiver& io);

    std::string m_tutorial;
    int32_t m_state = 0;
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
    float m_volume = 0.0f;
    float m_pitch = 0.0f;
};

class ScriptNodeMusic : public ScriptNode_CallbackOnAnyTrueInput
{
public:
    void ReadProperties(const PropertyMap& properties) override;
    void Write(OutputArchive& archive) const override;
    void Read(InputArchive& archive) override;
    template <class Archiver>
    void Fields(Archiver& io);

    std::string m_music;
};

// Freezes input for a duration; the callback is called when the freeze starts and when it runs out.
class ScriptNodeFreezeInput : public ScriptNode_CallbackOnAnyTrueInput
{
public:
    void ReadProperties(const PropertyMap& properties) override;
    void Evaluate(EvalContext& context) override;
    void Write(OutputArchive& archive) const override;
    void Read(InputArchive& archive) override;
    template <class Archiver>
    void Fields(Archiver& io);

    bool m_freezeCamera = false;
    float m_duration = 0.0f;
    bool m_active = false;
    float m_remaining = 0.0f;
};

class ScriptNodeUnfreezeInput : public ScriptNode_CallbackOnAnyTrueInput
{
public:
};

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

class ScriptNodeSetAnimation : public ScriptNodeTargeted<ScriptNode_CallbackOnAnyTrueInput>
{
public:
    void ReadProperties(const PropertyMap& properties) override;
    void Write(OutputArchive& archive) const override;
    void Read(InputArchive& archive) override;
    template <class Archiver>
    void Fields(Archiver& io);

    std::string m_animation;
};

class ScriptNodeObjectiveDone : public ScriptNode_CallbackOnAnyTrueInput
{
public:
    void ReadProperties(const PropertyMap& properties) override;
    void Write(OutputArchive& archive) const override;
    void Read(InputArchive& archive) override;
    template <class Archiver>
    void Fields(Archiver& io);

    std::string m_objective;
};

class ScriptNodeIsAiming : public ScriptNode_CallbackAlways
{
public:
    void ReadProperties(const PropertyMap& properties) override;
};

class ScriptNodeIsFacing : public ScriptNodeTargeted<ScriptNode_CallbackAlways>
{
public:
    void ReadProperties(const PropertyMap& properties) override;
    void Write(OutputArchive& archive) const override;
    void Read(InputArchive& archive) override;
    template <class Archiver>
    void Fields(Archiver& io);
};

class ScriptNodeIsTouchOrMouse : public ScriptNode_CallbackAlways
{
public:
    void ReadProperties(const PropertyMap& properties) override;
};

class ScriptNodeHasRecruited : public ScriptNode_CallbackAlways
{
public:
    void ReadProperties(const PropertyMap& properties) override;
    void Write(OutputArchive& archive) const override;
    void Read(InputArchive& archive) override;
    template <class Archiver>
    void Fields(Archiver& io);

    std::string m_crew;
};

class ScriptNodeIsInputFrozen : public ScriptNode_CallbackAlways
{
public:
    void ReadProperties(const PropertyMap& properties) override;
};

class ScriptNodeAwaitControl : public ScriptNode_CallbackOnAnyTrueInput
{
public:
    void ReadProperties(const PropertyMap& properties) override;
    void Evaluate(EvalContext& context) override;
    void Write(OutputArchive& archive) const override;
    void Read(InputArchive& archive) override;
    template <class Archiver>
    void Fields(Archiver& io);

    bool m_waiting = false;
};

class ScriptNodeOnNewRound : public ScriptNode_CallbackOnAnyTrueInput
{
public:
    void ReadProperties(const PropertyMap& properties) override;
    void Write(OutputArchive& archive) const override;
    void Read(InputArchive& archive) override;
    template <class Archiver>
    void Fields(Archiver& io);

    int32_t m_lastRound = 0;
};

// Registers the forty types; a name already present keeps its first creator.
void RegisterGameScriptNodes();

} // namespace zov
