#include "GameScriptNodes.h"

#include "ArchiveIO.h"
#include "CurveEvaluation.h"
#include "Entity.h"
#include "GameObject.h"
#include "PropertyMap.h"
#include "ScriptNodeRegistry.h"

#include <algorithm>
#include <memory>

namespace zov {

namespace {

constexpr uint8_t kGameNodeVersion = 0;

// Writes a game node's own state field by field, in the saved order.
struct GameNodeStateWriter
{
    OutputArchive& archive;

    void Version() { ArchiveWriteVersion(archive, kGameNodeVersion); }
    void Int(int32_t value) { ArchiveWriteInt32(archive, value); }
    void Id(uint32_t value) { ArchiveWriteU32(archive, value); }
    void Float(float value) { ArchiveWriteFloat(archive, value); }
    void Bool(bool value) { ArchiveWriteBool(archive, value); }
    void Text(const std::string& value) { ArchiveWriteString(archive, value); }
    // States and curves keep their in-memory value in one byte.
    void Byte(int32_t value) { ArchiveWriteByte(archive, static_cast<uint8_t>(value)); }
    void Curve(CurveType value) { ArchiveWriteByte(archive, static_cast<uint8_t>(value)); }
};

struct GameNodeStateReader
{
    InputArchive& archive;

    void Version() { ArchiveReadVersion(archive, kGameNodeVersion); }
    void Int(int32_t& value) { ArchiveReadInt32(archive, value); }
    void Id(uint32_t& value) { ArchiveReadU32(archive, value); }
    void Float(float& value) { ArchiveReadFloat(archive, value); }
    void Bool(bool& value) { ArchiveReadBool(archive, value); }
    void Text(std::string& value) { ArchiveReadStdString(archive, value); }
    void Byte(int32_t& value) { ArchiveReadByteAsInt(archive, value); }
    // Read without a range test: the field is never an index (see MovementAt).
    void Curve(CurveType& value) { ArchiveReadByteAsInt(archive, value); }
};

template <class Node>
std::unique_ptr<ScriptNode> MakeGameNode()
{
    return std::make_unique<Node>();
}

} // namespace

// ---- Enable and Disable -------------------------------------------------------

void ScriptNodeSetEnabled::ReadProperties(const PropertyMap& properties)
{
    m_silent = properties.GetBool("Silent", false);
}

void ScriptNodeSetEnabled::SetTarget(Entity& entity, const Patchset::ScriptConnection&)
{
    m_target = entity.m_id;
}

void ScriptNodeSetEnabled::Write(OutputArchive& archive) const
{
    ScriptNode::Write(archive);
    GameNodeStateWriter out{archive};
    out.Version();
    out.Id(m_target);
    out.Bool(m_silent);
}

void ScriptNodeSetEnabled::Read(InputArchive& archive)
{
    ScriptNode::Read(archive);
    GameNodeStateReader in{archive};
    in.Version();
    in.Id(m_target);
    in.Bool(m_silent);
}

// ---- OnActivate -----------------------------------------------------------------

void ScriptNodeOnActivate::ReadProperties(const PropertyMap& properties)
{
    m_triggerCount = properties.GetInt("Trigger Count", 0);
    MarkPolled();
}

void ScriptNodeOnActivate::SetTarget(Entity& entity, const Patchset::ScriptConnection&)
{
    m_target = entity.m_id;
    // Only game objects count activations; anything else starts from none seen.
    m_counterSeen = entity.GetType() == EntityType::GameObject
                        ? static_cast<int32_t>(static_cast<GameObject&>(entity).m_activation.count)
                        : 0;
}

void ScriptNodeOnActivate::Write(OutputArchive& archive) const
{
    ScriptNode::Write(archive);
    GameNodeStateWriter out{archive};
    out.Version();
    out.Int(m_triggerCount);
    out.Id(m_target);
    out.Int(m_counterSeen);
}

void ScriptNodeOnActivate::Read(InputArchive& archive)
{
    ScriptNode::Read(archive);
    GameNodeStateReader in{archive};
    in.Version();
    in.Int(m_triggerCount);
    in.Id(m_target);
    in.Int(m_counterSeen);
}

// ---- OnEnter --------------------------------------------------------------------

void ScriptNodeOnEnter::ReadProperties(const PropertyMap& properties)
{
    m_triggerCount = properties.GetInt("Trigger Count", 0);
    m_inArea = properties.GetBool("InArea", false);
    m_insideLatch = false;
    MarkPolled();
}

void ScriptNodeOnEnter::SetTarget(Entity& entity, const Patchset::ScriptConnection&)
{
    m_target = entity.m_id;
}

void ScriptNodeOnEnter::Write(OutputArchive& archive) const
{
    ScriptNode::Write(archive);
    GameNodeStateWriter out{archive};
    out.Version();
    out.Int(m_triggerCount);
    out.Bool(m_inArea);
    out.Id(m_target);
    out.Bool(m_insideLatch);
}

void ScriptNodeOnEnter::Read(InputArchive& archive)
{
    ScriptNode::Read(archive);
    GameNodeStateReader in{archive};
    in.Version();
    in.Int(m_triggerCount);
    in.Bool(m_inArea);
    in.Id(m_target);
    in.Bool(m_insideLatch);
}

// ---- Activate -------------------------------------------------------------------

void ScriptNodeActivate::SetTarget(Entity& entity, const Patchset::ScriptConnection&)
{
    m_target = entity.m_id;
}

void ScriptNodeActivate::Write(OutputArchive& archive) const
{
    ScriptNode::Write(archive);
    GameNodeStateWriter out{archive};
    out.Version();
    out.Id(m_target);
}

void ScriptNodeActivate::Read(InputArchive& archive)
{
    ScriptNode::Read(archive);
    GameNodeStateReader in{archive};
    in.Version();
    in.Id(m_target);
}

// ---- SetActivationBlock ---------------------------------------------------------

void ScriptNodeSetActivationBlock::ReadProperties(const PropertyMap& properties)
{
    m_activationBlock = properties.GetBool("ActivationBlock", true);
}

void ScriptNodeSetActivationBlock::SetTarget(Entity& entity, const Patchset::ScriptConnection&)
{
    m_target = entity.m_id;
}

void ScriptNodeSetActivationBlock::Write(OutputArchive& archive) const
{
    ScriptNode::Write(archive);
    GameNodeStateWriter out{archive};
    out.Version();
    out.Id(m_target);
    out.Bool(m_activationBlock);
}

void ScriptNodeSetActivationBlock::Read(InputArchive& archive)
{
    ScriptNode::Read(archive);
    GameNodeStateReader in{archive};
    in.Version();
    in.Id(m_target);
    in.Bool(m_activationBlock);
}

// ---- Alarm ----------------------------------------------------------------------

// ---- Conversation ---------------------------------------------------------------

void ScriptNodeConversation::ReadProperties(const PropertyMap& properties)
{
    m_conversationName = properties.GetString("ConversationName", std::string());
    m_started = false;
    m_waiting = false;
}

void ScriptNodeConversation::Evaluate(EvalContext& context)
{
    if (AnyInputTrue(context)) {
        m_started = false;
        SetOutput(CallCallback(), context);
        return;
    }
    SetOutput((m_started || m_waiting) && CallCallback(), context);
}

void ScriptNodeConversation::Write(OutputArchive& archive) const
{
    ScriptNode::Write(archive);
    GameNodeStateWriter out{archive};
    out.Version();
    out.Bool(m_started);
    out.Bool(m_waiting);
    out.Text(m_conversationName);
}

void ScriptNodeConversation::Read(InputArchive& archive)
{
    ScriptNode::Read(archive);
    GameNodeStateReader in{archive};
    in.Version();
    in.Bool(m_started);
    in.Bool(m_waiting);
    in.Text(m_conversationName);
}

// ---- Crew -----------------------------------------------------------------------

void ScriptNodeCrew::SetTarget(Entity& entity, const Patchset::ScriptConnection&)
{
    m_target = entity.m_id;
}

void ScriptNodeCrew::Write(OutputArchive& archive) const
{
    ScriptNode::Write(archive);
    GameNodeStateWriter out{archive};
    out.Version();
    out.Id(m_target);
}

void ScriptNodeCrew::Read(InputArchive& archive)
{
    ScriptNode::Read(archive);
    GameNodeStateReader in{archive};
    in.Version();
    in.Id(m_target);
}

// ---- EndTurn --------------------------------------------------------------------

// ---- Spawn ----------------------------------------------------------------------

void ScriptNodeSpawn::ReadProperties(const PropertyMap& properties)
{
    m_type = properties.GetString("Type", std::string());
    m_settle = properties.GetBool("Settle", true);
    m_alert = properties.GetBool("Alert", true);
}

void ScriptNodeSpawn::SetTarget(Entity& entity, const Patchset::ScriptConnection&)
{
    m_target = entity.m_id;
}

void ScriptNodeSpawn::Write(OutputArchive& archive) const
{
    ScriptNode::Write(archive);
    GameNodeStateWriter out{archive};
    out.Version();
    out.Id(m_target);
    out.Text(m_type);
    out.Bool(m_settle);
    out.Bool(m_alert);
}

void ScriptNodeSpawn::Read(InputArchive& archive)
{
    ScriptNode::Read(archive);
    GameNodeStateReader in{archive};
    in.Version();
    in.Id(m_target);
    in.Text(m_type);
    in.Bool(m_settle);
    in.Bool(m_alert);
}

// ---- Speak ----------------------------------------------------------------------

void ScriptNodeSpeak::ReadProperties(const PropertyMap& properties)
{
    m_localizationLine = properties.GetString("LocalizationLine", std::string());
}

void ScriptNodeSpeak::Write(OutputArchive& archive) const
{
    ScriptNode::Write(archive);
    GameNodeStateWriter out{archive};
    out.Version();
    out.Text(m_localizationLine);
}

void ScriptNodeSpeak::Read(InputArchive& archive)
{
    ScriptNode::Read(archive);
    GameNodeStateReader in{archive};
    in.Version();
    in.Text(m_localizationLine);
}

// ---- MoveTo ---------------------------------------------------------------------

void ScriptNodeMoveTo::SetTarget(Entity& entity, const Patchset::ScriptConnection&)
{
    if (entity.GetType() == EntityType::ShapeObject) {
        m_placeId = entity.m_id;
    } else if (entity.GetType() == EntityType::GameObject && entity.IsActor()) {
        m_moverId = entity.m_id;
    }
}

void ScriptNodeMoveTo::Write(OutputArchive& archive) const
{
    ScriptNode::Write(archive);
    GameNodeStateWriter out{archive};
    out.Version();
    out.Id(m_moverId);
    out.Id(m_placeId);
}

void ScriptNodeMoveTo::Read(InputArchive& archive)
{
    ScriptNode::Read(archive);
    GameNodeStateReader in{archive};
    in.Version();
    in.Id(m_moverId);
    in.Id(m_placeId);
}

// ---- Tutorial -------------------------------------------------------------------

void ScriptNodeTutorial::ReadProperties(const PropertyMap& properties)
{
    m_tutorial = properties.GetString("Tutorial", std::string());
}

void ScriptNodeTutorial::Write(OutputArchive& archive) const
{
    ScriptNode::Write(archive);
    GameNodeStateWriter out{archive};
    out.Version();
    out.Text(m_tutorial);
}

void ScriptNodeTutorial::Read(InputArchive& archive)
{
    ScriptNode::Read(archive);
    GameNodeStateReader in{archive};
    in.Version();
    in.Text(m_tutorial);
}

// ---- TutorialButtons ------------------------------------------------------------

void ScriptNodeTutorialButtons::Write(OutputArchive& archive) const
{
    ScriptNode::Write(archive);
    GameNodeStateWriter out{archive};
    out.Version();
}

void ScriptNodeTutorialButtons::Read(InputArchive& archive)
{
    ScriptNode::Read(archive);
    GameNodeStateReader in{archive};
    in.Version();
}

// ---- TutorialLocator ------------------------------------------------------------

void ScriptNodeTutorialLocator::ReadProperties(const PropertyMap& properties)
{
    m_tutorial = properties.GetString("Tutorial", std::string());
}

void ScriptNodeTutorialLocator::SetTarget(Entity& entity, const Patchset::ScriptConnection&)
{
    m_target = entity.m_id;
}

void ScriptNodeTutorialLocator::Write(OutputArchive& archive) const
{
    ScriptNode::Write(archive);
    GameNodeStateWriter out{archive};
    out.Version();
    out.Text(m_tutorial);
    out.Id(m_target);
}

void ScriptNodeTutorialLocator::Read(InputArchive& archive)
{
    ScriptNode::Read(archive);
    GameNodeStateReader in{archive};
    in.Version();
    in.Text(m_tutorial);
    in.Id(m_target);
}

// ---- SkipIntro ------------------------------------------------------------------

void ScriptNodeSkipIntro::SetTarget(Entity& entity, const Patchset::ScriptConnection&)
{
    m_target = entity.m_id;
}

void ScriptNodeSkipIntro::Write(OutputArchive& archive) const
{
    ScriptNode::Write(archive);
    GameNodeStateWriter out{archive};
    out.Version();
    out.Id(m_target);
}

void ScriptNodeSkipIntro::Read(InputArchive& archive)
{
    ScriptNode::Read(archive);
    GameNodeStateReader in{archive};
    in.Version();
    in.Id(m_target);
}

// ---- ShowIndicator --------------------------------------------------------------

void ScriptNodeShowIndicator::ReadProperties(const PropertyMap& properties)
{
    m_action = properties.GetString("Action", std::string());
    m_text = properties.GetString("Text", std::string());
}

void ScriptNodeShowIndicator::Write(OutputArchive& archive) const
{
    ScriptNode::Write(archive);
    GameNodeStateWriter out{archive};
    out.Version();
    out.Text(m_action);
    out.Text(m_text);
}

void ScriptNodeShowIndicator::Read(InputArchive& archive)
{
    ScriptNode::Read(archive);
    GameNodeStateReader in{archive};
    in.Version();
    in.Text(m_action);
    in.Text(m_text);
}

// ---- ShowCard -------------------------------------------------------------------

void ScriptNodeShowCard::ReadProperties(const PropertyMap& properties)
{
    m_card = properties.GetString("Card", std::string());
    m_showing = false;
}

void ScriptNodeShowCard::Evaluate(EvalContext& context)
{
    SetOutput((AnyInputTrue(context) || m_showing) && CallCallback(), context);
}

void ScriptNodeShowCard::Write(OutputArchive& archive) const
{
    ScriptNode::Write(archive);
    GameNodeStateWriter out{archive};
    out.Version();
    out.Text(m_card);
    out.Bool(m_showing);
}

void ScriptNodeShowCard::Read(InputArchive& archive)
{
    ScriptNode::Read(archive);
    GameNodeStateReader in{archive};
    in.Version();
    in.Text(m_card);
    in.Bool(m_showing);
}

// ---- ShowBanner -----------------------------------------------------------------

void ScriptNodeShowBanner::ReadProperties(const PropertyMap& properties)
{
    m_header = properties.GetString("Header", std::string());
    m_text = properties.GetString("Text", std::string());
    m_banner = properties.GetString("Banner", std::string());
}

void ScriptNodeShowBanner::Write(OutputArchive& archive) const
{
    ScriptNode::Write(archive);
    GameNodeStateWriter out{archive};
    out.Version();
    out.Text(m_header);
    out.Text(m_text);
    out.Text(m_banner);
}

void ScriptNodeShowBanner::Read(InputArchive& archive)
{
    ScriptNode::Read(archive);
    GameNodeStateReader in{archive};
    in.Version();
    in.Text(m_header);
    in.Text(m_text);
    in.Text(m_banner);
}

// ---- CameraTarget ---------------------------------------------------------------

void ScriptNodeCameraTarget::ReadProperties(const PropertyMap& properties)
{
    m_duration = properties.GetFloat("Duration", 1.0f);
    m_waitTime = properties.GetFloat("WaitTime", 1.0f);
    m_return = properties.GetBool("Return", true);
    m_triggerAtTarget = properties.GetBool("TriggerAtTarget", false);
    m_movement = ParseCurveType(properties.GetString("Movement", "SmoothStep").c_str());
    m_state = 0;
    m_fired = false;
}

void ScriptNodeCameraTarget::SetTarget(Entity& entity, const Patchset::ScriptConnection&)
{
    m_target = entity.m_id;
}

void ScriptNodeCameraTarget::Evaluate(EvalContext& context)
{
    if (m_state != 3 && (AnyInputTrue(context) || m_state > 0)) {
        const bool result = CallCallback();
        bool output = false;
        if (!m_fired && result) {
            m_fired = true;
            output = true;
        }
        SetOutput(output, context);
        return;
    }
    // The run is over (or never began): re-arm for the next one.
    m_fired = false;
    m_state = 0;
    SetOutput(false, context);
}

float ScriptNodeCameraTarget::MovementAt(float t) const
{
    return EvaluateCurve(m_movement, t);
}

void ScriptNodeCameraTarget::Write(OutputArchive& archive) const
{
    ScriptNode::Write(archive);
    GameNodeStateWriter out{archive};
    out.Version();
    out.Byte(m_state);
    out.Float(m_duration);
    out.Float(m_waitTime);
    out.Bool(m_return);
    out.Bool(m_triggerAtTarget);
    out.Id(m_target);
    out.Curve(m_movement);
    out.Bool(m_fired);
}

void ScriptNodeCameraTarget::Read(InputArchive& archive)
{
    ScriptNode::Read(archive);
    GameNodeStateReader in{archive};
    in.Version();
    in.Byte(m_state);
    in.Float(m_duration);
    in.Float(m_waitTime);
    in.Bool(m_return);
    in.Bool(m_triggerAtTarget);
    in.Id(m_target);
    in.Curve(m_movement);
    in.Bool(m_fired);
    ArchiveCheck(archive, m_state < 4, "Invalid ScriptNodeCameraTarget state");
}

// ---- CameraReturn ---------------------------------------------------------------

void ScriptNodeCameraReturn::ReadProperties(const PropertyMap& properties)
{
    m_duration = properties.GetFloat("Duration", 1.0f);
    m_triggerAfter = properties.GetBool("TriggerAfter", false);
    m_movement = ParseCurveType(properties.GetString("Movement", "SmoothStep").c_str());
    m_state = 0;
    m_fired = false;
}

void ScriptNodeCameraReturn::Evaluate(EvalContext& context)
{
    if (m_state != 2 && (AnyInputTrue(context) || m_state > 0)) {
        const bool result = CallCallback();
        bool output = false;
        if (!m_fired && result) {
            m_fired = true;
            output = true;
        }
        SetOutput(output, context);
        return;
    }
    // The run is over (or never began): re-arm for the next one.
    m_fired = false;
    m_state = 0;
    SetOutput(false, context);
}

float ScriptNodeCameraReturn::MovementAt(float t) const
{
    return EvaluateCurve(m_movement, t);
}

void ScriptNodeCameraReturn::Write(OutputArchive& archive) const
{
    ScriptNode::Write(archive);
    GameNodeStateWriter out{archive};
    out.Version();
    out.Byte(m_state);
    out.Float(m_duration);
    out.Bool(m_triggerAfter);
    out.Curve(m_movement);
    out.Bool(m_fired);
}

void ScriptNodeCameraReturn::Read(InputArchive& archive)
{
    ScriptNode::Read(archive);
    GameNodeStateReader in{archive};
    in.Version();
    in.Byte(m_state);
    in.Float(m_duration);
    in.Bool(m_triggerAfter);
    in.Curve(m_movement);
    in.Bool(m_fired);
    ArchiveCheck(archive, m_state < 3, "Invalid ScriptNodeCameraReturn state");
}

// ---- CameraShake ----------------------------------------------------------------

void ScriptNodeCameraShake::ReadProperties(const PropertyMap& properties)
{
    m_strength = properties.GetFloat("Strength", 10.0f);
    m_duration = properties.GetFloat("Duration", 2.0f);
    m_interpolation = ParseCurveType(properties.GetString("Interpolation", "Linear").c_str());
    m_remaining = -1.0f;
}

void ScriptNodeCameraShake::Evaluate(EvalContext& context)
{
    if (m_remaining > 0.0f) {
        m_remaining = std::max(m_remaining - context.Dt(), 0.0f);
        SetOutput(CallCallback(), context);
        return;
    }
    if (AnyInputTrue(context)) {
        SetOutput(CallCallback(), context);
        return;
    }
    m_remaining = -1.0f;
    SetOutput(false, context);
}

float ScriptNodeCameraShake::InterpolationAt(float t) const
{
    return EvaluateCurve(m_interpolation, t);
}

void ScriptNodeCameraShake::Write(OutputArchive& archive) const
{
    ScriptNode::Write(archive);
    GameNodeStateWriter out{archive};
    out.Version();
    out.Float(m_remaining);
    out.Float(m_strength);
    out.Float(m_duration);
    out.Curve(m_interpolation);
}

void ScriptNodeCameraShake::Read(InputArchive& archive)
{
    ScriptNode::Read(archive);
    GameNodeStateReader in{archive};
    in.Version();
    in.Float(m_remaining);
    in.Float(m_strength);
    in.Float(m_duration);
    in.Curve(m_interpolation);
}

// ---- SuppressAction -------------------------------------------------------------

void ScriptNodeSuppressAction::ReadProperties(const PropertyMap& properties)
{
    m_action = properties.GetString("Action", std::string());
    m_suppress = properties.GetBool("Suppress", true);
}

void ScriptNodeSuppressAction::Write(OutputArchive& archive) const
{
    ScriptNode::Write(archive);
    GameNodeStateWriter out{archive};
    out.Version();
    out.Text(m_action);
    out.Bool(m_suppress);
}

void ScriptNodeSuppressAction::Read(InputArchive& archive)
{
    ScriptNode::Read(archive);
    GameNodeStateReader in{archive};
    in.Version();
    in.Text(m_action);
    in.Bool(m_suppress);
}

// ---- ForceMove ------------------------------------------------------------------

void ScriptNodeForceMove::ReadProperties(const PropertyMap& properties)
{
    m_tutorial = properties.GetString("Tutorial", std::string());
    m_state = 0;
    MarkPolled();
}

void ScriptNodeForceMove::SetTarget(Entity& entity, const Patchset::ScriptConnection&)
{
    m_target = entity.m_id;
}

void ScriptNodeForceMove::Evaluate(EvalContext& context)
{
    if (m_state == 0 && AnyInputTrue(context)) {
        m_state = 1;
    }
    SetOutput(CallCallback(), context);
}

void ScriptNodeForceMove::Write(OutputArchive& archive) const
{
    ScriptNode::Write(archive);
    GameNodeStateWriter out{archive};
    out.Version();
    out.Byte(m_state);
    out.Text(m_tutorial);
    out.Id(m_target);
}

void ScriptNodeForceMove::Read(InputArchive& archive)
{
    ScriptNode::Read(archive);
    GameNodeStateReader in{archive};
    in.Version();
    in.Byte(m_state);
    in.Text(m_tutorial);
    in.Id(m_target);
    ArchiveCheck(archive, m_state < 4, "Invalid ScriptNodeForceMove state");
}

// ---- Sound ----------------------------------------------------------------------

void ScriptNodeSound::ReadProperties(const PropertyMap& properties)
{
    m_sound = properties.GetString("Sound", std::string());
    m_volume = properties.GetFloat("Volume", 1.0f);
    m_pitch = properties.GetFloat("Pitch", 1.0f);
}

void ScriptNodeSound::SetTarget(Entity& entity, const Patchset::ScriptConnection&)
{
    m_target = entity.m_id;
}

void ScriptNodeSound::Write(OutputArchive& archive) const
{
    ScriptNode::Write(archive);
    GameNodeStateWriter out{archive};
    out.Version();
    out.Text(m_sound);
    out.Float(m_volume);
    out.Float(m_pitch);
    out.Id(m_target);
}

void ScriptNodeSound::Read(InputArchive& archive)
{
    ScriptNode::Read(archive);
    GameNodeStateReader in{archive};
    in.Version();
    in.Text(m_sound);
    in.Float(m_volume);
    in.Float(m_pitch);
    in.Id(m_target);
}

// ---- Music ----------------------------------------------------------------------

void ScriptNodeMusic::ReadProperties(const PropertyMap& properties)
{
    m_music = properties.GetString("Music", std::string());
}

void ScriptNodeMusic::Write(OutputArchive& archive) const
{
    ScriptNode::Write(archive);
    GameNodeStateWriter out{archive};
    out.Version();
    out.Text(m_music);
}

void ScriptNodeMusic::Read(InputArchive& archive)
{
    ScriptNode::Read(archive);
    GameNodeStateReader in{archive};
    in.Version();
    in.Text(m_music);
}

// ---- FreezeInput ----------------------------------------------------------------

void ScriptNodeFreezeInput::ReadProperties(const PropertyMap& properties)
{
    m_freezeCamera = properties.GetBool("FreezeCamera", true);
    m_duration = properties.GetFloat("Duration", 0.0f);
    m_active = false;
    m_remaining = 0.0f;
}

void ScriptNodeFreezeInput::Evaluate(EvalContext& context)
{
    float left = 0.0f;
    if (AnyInputTrue(context)) {
        m_active = true;
        m_remaining = m_duration;
        CallCallback();
        left = m_remaining;
    } else if (!m_active) {
        SetOutput(false, context);
        return;
    } else {
        left = m_remaining;
    }
    if (left > 0.0f) {
        m_remaining = left - context.Dt();
        if (m_remaining <= 0.0f) {
            m_remaining = 0.0f;
            m_active = false;
            CallCallback();
            left = 0.0f;
        } else {
            left = m_remaining;
        }
    }
    if (left <= 0.0f) {
        m_active = false;
        SetOutput(true, context);
        return;
    }
    SetOutput(false, context);
}

void ScriptNodeFreezeInput::Write(OutputArchive& archive) const
{
    ScriptNode::Write(archive);
    GameNodeStateWriter out{archive};
    out.Version();
    out.Bool(m_freezeCamera);
    out.Float(m_duration);
    out.Bool(m_active);
    out.Float(m_remaining);
}

void ScriptNodeFreezeInput::Read(InputArchive& archive)
{
    ScriptNode::Read(archive);
    GameNodeStateReader in{archive};
    in.Version();
    in.Bool(m_freezeCamera);
    in.Float(m_duration);
    in.Bool(m_active);
    in.Float(m_remaining);
}

// ---- UnfreezeInput --------------------------------------------------------------

// ---- OnScreen -------------------------------------------------------------------

void ScriptNodeOnScreen::ReadProperties(const PropertyMap& properties)
{
    m_ignoreFog = properties.GetBool("IgnoreFog", true);
    MarkPolled();
}

void ScriptNodeOnScreen::SetTarget(Entity& entity, const Patchset::ScriptConnection&)
{
    m_target = entity.m_id;
}

void ScriptNodeOnScreen::Write(OutputArchive& archive) const
{
    ScriptNode::Write(archive);
    GameNodeStateWriter out{archive};
    out.Version();
    out.Bool(m_ignoreFog);
    out.Id(m_target);
}

void ScriptNodeOnScreen::Read(InputArchive& archive)
{
    ScriptNode::Read(archive);
    GameNodeStateReader in{archive};
    in.Version();
    in.Bool(m_ignoreFog);
    in.Id(m_target);
}

// ---- OnDamaged ------------------------------------------------------------------

void ScriptNodeOnDamaged::ReadProperties(const PropertyMap& properties)
{
    m_targetHitPoints = properties.GetFloat("TargetHitPoints", 0.0f);
    m_triggered = false;
    MarkPolled();
}

void ScriptNodeOnDamaged::SetTarget(Entity& entity, const Patchset::ScriptConnection&)
{
    m_target = entity.m_id;
}

void ScriptNodeOnDamaged::Write(OutputArchive& archive) const
{
    ScriptNode::Write(archive);
    GameNodeStateWriter out{archive};
    out.Version();
    out.Bool(m_triggered);
    out.Id(m_target);
    out.Float(m_targetHitPoints);
}

void ScriptNodeOnDamaged::Read(InputArchive& archive)
{
    ScriptNode::Read(archive);
    GameNodeStateReader in{archive};
    in.Version();
    in.Bool(m_triggered);
    in.Id(m_target);
    in.Float(m_targetHitPoints);
}

// ---- SetAnimation ---------------------------------------------------------------

void ScriptNodeSetAnimation::ReadProperties(const PropertyMap& properties)
{
    m_animation = properties.GetString("Animation", std::string());
}

void ScriptNodeSetAnimation::SetTarget(Entity& entity, const Patchset::ScriptConnection&)
{
    m_target = entity.m_id;
}

void ScriptNodeSetAnimation::Write(OutputArchive& archive) const
{
    ScriptNode::Write(archive);
    GameNodeStateWriter out{archive};
    out.Version();
    out.Id(m_target);
    out.Text(m_animation);
}

void ScriptNodeSetAnimation::Read(InputArchive& archive)
{
    ScriptNode::Read(archive);
    GameNodeStateReader in{archive};
    in.Version();
    in.Id(m_target);
    in.Text(m_animation);
}

// ---- ObjectiveDone --------------------------------------------------------------

void ScriptNodeObjectiveDone::ReadProperties(const PropertyMap& properties)
{
    m_objective = properties.GetString("Target", std::string());
}

void ScriptNodeObjectiveDone::Write(OutputArchive& archive) const
{
    ScriptNode::Write(archive);
    GameNodeStateWriter out{archive};
    out.Version();
    out.Text(m_objective);
}

void ScriptNodeObjectiveDone::Read(InputArchive& archive)
{
    ScriptNode::Read(archive);
    GameNodeStateReader in{archive};
    in.Version();
    in.Text(m_objective);
}

// ---- IsAiming -------------------------------------------------------------------

void ScriptNodeIsAiming::ReadProperties(const PropertyMap&)
{
    MarkPolled();
}

// ---- IsFacing -------------------------------------------------------------------

void ScriptNodeIsFacing::ReadProperties(const PropertyMap&)
{
    MarkPolled();
}

void ScriptNodeIsFacing::SetTarget(Entity& entity, const Patchset::ScriptConnection&)
{
    m_target = entity.m_id;
}

void ScriptNodeIsFacing::Write(OutputArchive& archive) const
{
    ScriptNode::Write(archive);
    GameNodeStateWriter out{archive};
    out.Version();
    out.Id(m_target);
}

void ScriptNodeIsFacing::Read(InputArchive& archive)
{
    ScriptNode::Read(archive);
    GameNodeStateReader in{archive};
    in.Version();
    in.Id(m_target);
}

// ---- IsTouchOrMouse -------------------------------------------------------------

void ScriptNodeIsTouchOrMouse::ReadProperties(const PropertyMap&)
{
    MarkPolled();
}

// ---- HasRecruited ---------------------------------------------------------------

void ScriptNodeHasRecruited::ReadProperties(const PropertyMap& properties)
{
    m_crew = properties.GetString("Crew", std::string());
    MarkPolled();
}

void ScriptNodeHasRecruited::Write(OutputArchive& archive) const
{
    ScriptNode::Write(archive);
    GameNodeStateWriter out{archive};
    out.Version();
    out.Text(m_crew);
}

void ScriptNodeHasRecruited::Read(InputArchive& archive)
{
    ScriptNode::Read(archive);
    GameNodeStateReader in{archive};
    in.Version();
    in.Text(m_crew);
}

// ---- IsInputFrozen --------------------------------------------------------------

void ScriptNodeIsInputFrozen::ReadProperties(const PropertyMap&)
{
    MarkPolled();
}

// ---- AwaitControl ---------------------------------------------------------------

void ScriptNodeAwaitControl::ReadProperties(const PropertyMap&)
{
    m_waiting = false;
}

void ScriptNodeAwaitControl::Evaluate(EvalContext& context)
{
    if (!m_waiting && !AnyInputTrue(context)) {
        SetOutput(false, context);
        return;
    }
    m_waiting = true;
    bool output = false;
    if (CallCallback()) {
        m_waiting = false;
        output = true;
    }
    SetOutput(output, context);
}

void ScriptNodeAwaitControl::Write(OutputArchive& archive) const
{
    ScriptNode::Write(archive);
    GameNodeStateWriter out{archive};
    out.Version();
    out.Bool(m_waiting);
}

void ScriptNodeAwaitControl::Read(InputArchive& archive)
{
    ScriptNode::Read(archive);
    GameNodeStateReader in{archive};
    in.Version();
    in.Bool(m_waiting);
}

// ---- OnNewRound -----------------------------------------------------------------

void ScriptNodeOnNewRound::ReadProperties(const PropertyMap&)
{
    m_lastRound = -1;
}

void ScriptNodeOnNewRound::Write(OutputArchive& archive) const
{
    ScriptNode::Write(archive);
    GameNodeStateWriter out{archive};
    out.Version();
    out.Int(m_lastRound);
}

void ScriptNodeOnNewRound::Read(InputArchive& archive)
{
    ScriptNode::Read(archive);
    GameNodeStateReader in{archive};
    in.Version();
    in.Int(m_lastRound);
}

void RegisterGameScriptNodes()
{
    RegisterScriptNode("OnActivate", &MakeGameNode<ScriptNodeOnActivate>);
    RegisterScriptNode("OnEnter", &MakeGameNode<ScriptNodeOnEnter>);
    RegisterScriptNode("Activate", &MakeGameNode<ScriptNodeActivate>);
    RegisterScriptNode("Enable", &MakeGameNode<ScriptNodeEnable>);
    RegisterScriptNode("Disable", &MakeGameNode<ScriptNodeDisable>);
    RegisterScriptNode("SetActivationBlock", &MakeGameNode<ScriptNodeSetActivationBlock>);
    RegisterScriptNode("Alarm", &MakeGameNode<ScriptNodeAlarm>);
    RegisterScriptNode("Conversation", &MakeGameNode<ScriptNodeConversation>);
    RegisterScriptNode("Crew", &MakeGameNode<ScriptNodeCrew>);
    RegisterScriptNode("EndTurn", &MakeGameNode<ScriptNodeEndTurn>);
    RegisterScriptNode("Spawn", &MakeGameNode<ScriptNodeSpawn>);
    RegisterScriptNode("Speak", &MakeGameNode<ScriptNodeSpeak>);
    RegisterScriptNode("MoveTo", &MakeGameNode<ScriptNodeMoveTo>);
    RegisterScriptNode("Tutorial", &MakeGameNode<ScriptNodeTutorial>);
    RegisterScriptNode("TutorialButtons", &MakeGameNode<ScriptNodeTutorialButtons>);
    RegisterScriptNode("TutorialLocator", &MakeGameNode<ScriptNodeTutorialLocator>);
    RegisterScriptNode("SkipIntro", &MakeGameNode<ScriptNodeSkipIntro>);
    RegisterScriptNode("ShowIndicator", &MakeGameNode<ScriptNodeShowIndicator>);
    RegisterScriptNode("ShowCard", &MakeGameNode<ScriptNodeShowCard>);
    RegisterScriptNode("ShowBanner", &MakeGameNode<ScriptNodeShowBanner>);
    RegisterScriptNode("CameraTarget", &MakeGameNode<ScriptNodeCameraTarget>);
    RegisterScriptNode("CameraReturn", &MakeGameNode<ScriptNodeCameraReturn>);
    RegisterScriptNode("CameraShake", &MakeGameNode<ScriptNodeCameraShake>);
    RegisterScriptNode("SuppressAction", &MakeGameNode<ScriptNodeSuppressAction>);
    RegisterScriptNode("ForceMove", &MakeGameNode<ScriptNodeForceMove>);
    RegisterScriptNode("Sound", &MakeGameNode<ScriptNodeSound>);
    RegisterScriptNode("Music", &MakeGameNode<ScriptNodeMusic>);
    RegisterScriptNode("FreezeInput", &MakeGameNode<ScriptNodeFreezeInput>);
    RegisterScriptNode("UnfreezeInput", &MakeGameNode<ScriptNodeUnfreezeInput>);
    RegisterScriptNode("OnScreen", &MakeGameNode<ScriptNodeOnScreen>);
    RegisterScriptNode("OnDamaged", &MakeGameNode<ScriptNodeOnDamaged>);
    RegisterScriptNode("SetAnimation", &MakeGameNode<ScriptNodeSetAnimation>);
    RegisterScriptNode("ObjectiveDone", &MakeGameNode<ScriptNodeObjectiveDone>);
    RegisterScriptNode("IsAiming", &MakeGameNode<ScriptNodeIsAiming>);
    RegisterScriptNode("IsFacing", &MakeGameNode<ScriptNodeIsFacing>);
    RegisterScriptNode("IsTouchOrMouse", &MakeGameNode<ScriptNodeIsTouchOrMouse>);
    RegisterScriptNode("HasRecruited", &MakeGameNode<ScriptNodeHasRecruited>);
    RegisterScriptNode("IsInputFrozen", &MakeGameNode<ScriptNodeIsInputFrozen>);
    RegisterScriptNode("AwaitControl", &MakeGameNode<ScriptNodeAwaitControl>);
    RegisterScriptNode("OnNewRound", &MakeGameNode<ScriptNodeOnNewRound>);
}

} // namespace zov
