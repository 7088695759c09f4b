/*
 * Sets up script nodes from named properties, links them to entities and evaluates the ones that
 * stay busy over several evaluations, leaving the effect on the game to a callback. ReadProperties
 * takes the settings and resets the run state, SetTarget keeps an entity's id, and Evaluate turns
 * inputs, timers and the callback's answer into the output. Fields lists a node's archived members
 * once, and Write and Read both work from that list, so a run saved halfway goes on after loading.
 * RegisterGameScriptNodes ties the script names to factories and has to run before nodes are
 * created by name.
 */
#include "GameScriptNodes.h"

#include "CurveEvaluation.h"
#include "Entity.h"
#include "GameObject.h"
#include "PropertyMap.h"
#include "ScriptNodeFields.h"
#include "ScriptNodeRegistry.h"

#include <algorithm>
#include <memory>

namespace zov {

namespace {

// One version number shared by the Write and Read methods below. Raising it for one node raises it
// for the others here too, so a change to a single Fields list has to be weighed against archives
// of the whole group.
constexpr uint8_t kGameNodeVersion = 0;

// CameraTarget and CameraReturn: while a run is on (started by a true input, until the
// callback moves the state to finished) the callback advances it and the output pulses
// once, on its first true answer; once the run is over the node re-arms for the next.
void EvaluateCameraRun(ScriptNode_WithCallback& node, EvalContext& context, int32_t& state, bool& fired,
                       int32_t finishedState)
{
    // State 0 is idle and needs a true input; a state above 0 keeps the run going after the input
    // has dropped. The finished state is excluded first because it is above 0 as well, and without
    // that test the run would never end. If the callback leaves the state at 0, the run lasts just
    // as long as the input stays true.
    if (state != finishedState && (node.AnyInputTrue(context) || state > 0)) {
        // The state parameter refers to the node's own member, so a change made during the
        // callback shows up in the test above at the next evaluation. The evaluation in which the
        // run becomes finished can therefore still pulse the output.
        const bool result = node.CallCallback();
        bool output = false;
        // The callback may go on answering true for the rest of the run; the fired flag turns that
        // into a single pulse. For answers false, true, true the output is false, true, false.
        if (!fired && result) {
            fired = true;
            output = true;
        }
        node.SetOutput(output, context);
        return;
    }
    // Reached when idle or finished. Re-arming takes an evaluation of its own with a false output,
    // so an input held true starts the next run one evaluation later. With a finished state of 3,
    // that is: state 3 gives false and becomes 0, then the next true input calls the callback
    // again.
    fired = false;
    state = 0;
    node.SetOutput(false, context);
}

// Gives the node classes one common factory signature, so that a plain function pointer to it can
// be handed to the registry. The caller owns the new node.
template <class Node>
std::unique_ptr<ScriptNode> MakeGameNode()
{
    return std::make_unique<Node>();
}

} // namespace

// Keeps the id and not the entity's address, which lets Fields archive the link. The connection's
// own data is not used, and linking a second entity replaces the first.
template <class Base>
void ScriptNodeTargeted<Base>::SetTarget(Entity& entity, const Patchset::ScriptConnection&)
{
    this->m_target = entity.m_id;
}

// The member above is defined in this source file, so other files can link against it just for the
// bases instantiated here. A targeted node over a further base needs its own line.
template class ScriptNodeTargeted<ScriptNode_WithCallback>;
template class ScriptNodeTargeted<ScriptNode_CallbackAlways>;
template class ScriptNodeTargeted<ScriptNode_CallbackOnAnyTrueInput>;

// ---- Enable and Disable -------------------------------------------------------

void ScriptNodeSetEnabled::ReadProperties(const PropertyMap& properties)
{
    m_silent = properties.GetBool("Silent", false);
}

// The order of these calls is the order of the values in the archive, for writing and reading
// alike. Swapping, adding or dropping a call changes the layout, and data written earlier under
// the same version would then be read into the wrong members.
template <class Archiver>
void ScriptNodeSetEnabled::Fields(Archiver& io)
{
    io.Id(m_target);
    io.Bool(m_silent);
}

void ScriptNodeSetEnabled::Write(OutputArchive& archive) const
{
    WriteScriptNodeFields(*this, archive, kGameNodeVersion);
}

// Overwrites the members listed in Fields with the archived values, so what ReadProperties or
// SetTarget put there before does not survive a load.
void ScriptNodeSetEnabled::Read(InputArchive& archive)
{
    ReadScriptNodeFields(*this, archive, kGameNodeVersion);
}

// ---- OnActivate -----------------------------------------------------------------

void ScriptNodeOnActivate::ReadProperties(const PropertyMap& properties)
{
    m_triggerCount = properties.GetInt("Trigger Count", 0);
    MarkPolled();
}

// Takes the activation count reached so far as already seen, so an object activated twice before
// it was linked starts from 2 and those two do not count as new. The type test has to come before
// the cast, because the count exists just on game objects.
void ScriptNodeOnActivate::SetTarget(Entity& entity, const Patchset::ScriptConnection&)
{
    m_target = entity.m_id;
    // Only game objects count activations; anything else starts from none seen.
    m_counterSeen = entity.GetType() == EntityType::GameObject
                        ? static_cast<int32_t>(static_cast<GameObject&>(entity).m_activation.count)
                        : 0;
}

// The seen count is archived next to the target id. Without it a loaded node would lose track of
// which activations it had already taken into account.
template <class Archiver>
void ScriptNodeOnActivate::Fields(Archiver& io)
{
    io.Int(m_triggerCount);
    io.Id(m_target);
    io.Int(m_counterSeen);
}

void ScriptNodeOnActivate::Write(OutputArchive& archive) const
{
    WriteScriptNodeFields(*this, archive, kGameNodeVersion);
}

void ScriptNodeOnActivate::Read(InputArchive& archive)
{
    ReadScriptNodeFields(*this, archive, kGameNodeVersion);
}

// ---- OnEnter --------------------------------------------------------------------

void ScriptNodeOnEnter::ReadProperties(const PropertyMap& properties)
{
    m_triggerCount = properties.GetInt("Trigger Count", 0);
    m_inArea = properties.GetBool("InArea", false);
    // The latch is run state and not a property, so it is cleared here and restored by Read when
    // the node comes from an archive.
    m_insideLatch = false;
    MarkPolled();
}

// Settings and run state are stored together: the latch goes last, so a node saved while it was
// set does not start over as if nobody had been inside.
template <class Archiver>
void ScriptNodeOnEnter::Fields(Archiver& io)
{
    io.Int(m_triggerCount);
    io.Bool(m_inArea);
    io.Id(m_target);
    io.Bool(m_insideLatch);
}

void ScriptNodeOnEnter::Write(OutputArchive& archive) const
{
    WriteScriptNodeFields(*this, archive, kGameNodeVersion);
}

void ScriptNodeOnEnter::Read(InputArchive& archive)
{
    ReadScriptNodeFields(*this, archive, kGameNodeVersion);
}

// ---- Activate -------------------------------------------------------------------

template <class Archiver>
void ScriptNodeActivate::Fields(Archiver& io)
{
    io.Id(m_target);
}

void ScriptNodeActivate::Write(OutputArchive& archive) const
{
    WriteScriptNodeFields(*this, archive, kGameNodeVersion);
}

void ScriptNodeActivate::Read(InputArchive& archive)
{
    ReadScriptNodeFields(*this, archive, kGameNodeVersion);
}

// ---- SetActivationBlock ---------------------------------------------------------

void ScriptNodeSetActivationBlock::ReadProperties(const PropertyMap& properties)
{
    // Without the property the node sets the block; a script that wants to lift it has to say
    // false explicitly.
    m_activationBlock = properties.GetBool("ActivationBlock", true);
}

template <class Archiver>
void ScriptNodeSetActivationBlock::Fields(Archiver& io)
{
    io.Id(m_target);
    io.Bool(m_activationBlock);
}

void ScriptNodeSetActivationBlock::Write(OutputArchive& archive) const
{
    WriteScriptNodeFields(*this, archive, kGameNodeVersion);
}

void ScriptNodeSetActivationBlock::Read(InputArchive& archive)
{
    ReadScriptNodeFields(*this, archive, kGameNodeVersion);
}

// ---- Alarm ----------------------------------------------------------------------

// ---- Conversation ---------------------------------------------------------------

void ScriptNodeConversation::ReadProperties(const PropertyMap& properties)
{
    m_conversationName = properties.GetString("ConversationName", std::string());
    m_started = false;
    m_waiting = false;
}

// A true input starts or restarts the conversation, and without one the callback goes on being
// called as long as a conversation is started or waiting. The callback's answer becomes the output
// directly, so unlike the camera nodes there is no limit to one pulse here.
void ScriptNodeConversation::Evaluate(EvalContext& context)
{
    if (AnyInputTrue(context)) {
        // Cleared before the callback runs, so that the callback meets a fresh start even if an
        // earlier conversation was still going. The waiting flag is left as it was.
        m_started = false;
        SetOutput(CallCallback(), context);
        return;
    }
    // The flags are tested first and short-circuit the call: an idle node gives false without
    // touching the callback. Neither flag is raised in Evaluate, so a conversation outlives its
    // input only once one of them has been set during the callback or elsewhere.
    SetOutput((m_started || m_waiting) && CallCallback(), context);
}

// Both progress flags are archived, since after a load they alone decide whether the callback is
// still called when no input is true.
template <class Archiver>
void ScriptNodeConversation::Fields(Archiver& io)
{
    io.Bool(m_started);
    io.Bool(m_waiting);
    io.Text(m_conversationName);
}

void ScriptNodeConversation::Write(OutputArchive& archive) const
{
    WriteScriptNodeFields(*this, archive, kGameNodeVersion);
}

void ScriptNodeConversation::Read(InputArchive& archive)
{
    ReadScriptNodeFields(*this, archive, kGameNodeVersion);
}

// ---- Crew -----------------------------------------------------------------------

template <class Archiver>
void ScriptNodeCrew::Fields(Archiver& io)
{
    io.Id(m_target);
}

void ScriptNodeCrew::Write(OutputArchive& archive) const
{
    WriteScriptNodeFields(*this, archive, kGameNodeVersion);
}

void ScriptNodeCrew::Read(InputArchive& archive)
{
    ReadScriptNodeFields(*this, archive, kGameNodeVersion);
}

// ---- EndTurn --------------------------------------------------------------------

// ---- Spawn ----------------------------------------------------------------------

void ScriptNodeSpawn::ReadProperties(const PropertyMap& properties)
{
    m_type = properties.GetString("Type", std::string());
    // Settling and alerting are both on unless the script turns them off, so leaving a property
    // out is not the same as setting it to false.
    m_settle = properties.GetBool("Settle", true);
    m_alert = properties.GetBool("Alert", true);
}

template <class Archiver>
void ScriptNodeSpawn::Fields(Archiver& io)
{
    io.Id(m_target);
    io.Text(m_type);
    io.Bool(m_settle);
    io.Bool(m_alert);
}

void ScriptNodeSpawn::Write(OutputArchive& archive) const
{
    WriteScriptNodeFields(*this, archive, kGameNodeVersion);
}

void ScriptNodeSpawn::Read(InputArchive& archive)
{
    ReadScriptNodeFields(*this, archive, kGameNodeVersion);
}

// ---- Speak ----------------------------------------------------------------------

void ScriptNodeSpeak::ReadProperties(const PropertyMap& properties)
{
    m_localizationLine = properties.GetString("LocalizationLine", std::string());
}

template <class Archiver>
void ScriptNodeSpeak::Fields(Archiver& io)
{
    io.Text(m_localizationLine);
}

void ScriptNodeSpeak::Write(OutputArchive& archive) const
{
    WriteScriptNodeFields(*this, archive, kGameNodeVersion);
}

void ScriptNodeSpeak::Read(InputArchive& archive)
{
    ReadScriptNodeFields(*this, archive, kGameNodeVersion);
}

// ---- MoveTo ---------------------------------------------------------------------

void ScriptNodeMoveTo::SetTarget(Entity& entity, const Patchset::ScriptConnection&)
{
    // The node takes two links and tells them apart by the entity's kind, so the order in which
    // they are made does not matter. A shape is the place, an actor is the mover. Other entities,
    // including game objects that are not actors, are ignored, and a second link of the same kind
    // replaces the first.
    if (entity.GetType() == EntityType::ShapeObject) {
        m_placeId = entity.m_id;
    } else if (entity.GetType() == EntityType::GameObject && entity.IsActor()) {
        m_moverId = entity.m_id;
    }
}

// The mover comes before the place. Both are plain ids, so swapping the two calls would still read
// without an error but send the roles to the wrong entities.
template <class Archiver>
void ScriptNodeMoveTo::Fields(Archiver& io)
{
    io.Id(m_moverId);
    io.Id(m_placeId);
}

void ScriptNodeMoveTo::Write(OutputArchive& archive) const
{
    WriteScriptNodeFields(*this, archive, kGameNodeVersion);
}

void ScriptNodeMoveTo::Read(InputArchive& archive)
{
    ReadScriptNodeFields(*this, archive, kGameNodeVersion);
}

// ---- Tutorial -------------------------------------------------------------------

void ScriptNodeTutorial::ReadProperties(const PropertyMap& properties)
{
    m_tutorial = properties.GetString("Tutorial", std::string());
}

template <class Archiver>
void ScriptNodeTutorial::Fields(Archiver& io)
{
    io.Text(m_tutorial);
}

void ScriptNodeTutorial::Write(OutputArchive& archive) const
{
    WriteScriptNodeFields(*this, archive, kGameNodeVersion);
}

void ScriptNodeTutorial::Read(InputArchive& archive)
{
    ReadScriptNodeFields(*this, archive, kGameNodeVersion);
}

// ---- TutorialButtons ------------------------------------------------------------

template <class Archiver>
void ScriptNodeTutorialButtons::Fields(Archiver&)
{
}

// The node's field list is empty, yet it goes through the same versioned helper as the others, so
// Write and Read stay a matching pair and fields can be added later in one place.
void ScriptNodeTutorialButtons::Write(OutputArchive& archive) const
{
    WriteScriptNodeFields(*this, archive, kGameNodeVersion);
}

void ScriptNodeTutorialButtons::Read(InputArchive& archive)
{
    ReadScriptNodeFields(*this, archive, kGameNodeVersion);
}

// ---- TutorialLocator ------------------------------------------------------------

void ScriptNodeTutorialLocator::ReadProperties(const PropertyMap& properties)
{
    m_tutorial = properties.GetString("Tutorial", std::string());
}

// The text comes before the target id here, whereas some other nodes store the id first. Each
// node's list sets its own layout, so one cannot be copied from another without breaking existing
// archives.
template <class Archiver>
void ScriptNodeTutorialLocator::Fields(Archiver& io)
{
    io.Text(m_tutorial);
    io.Id(m_target);
}

void ScriptNodeTutorialLocator::Write(OutputArchive& archive) const
{
    WriteScriptNodeFields(*this, archive, kGameNodeVersion);
}

void ScriptNodeTutorialLocator::Read(InputArchive& archive)
{
    ReadScriptNodeFields(*this, archive, kGameNodeVersion);
}

// ---- SkipIntro ------------------------------------------------------------------

template <class Archiver>
void ScriptNodeSkipIntro::Fields(Archiver& io)
{
    io.Id(m_target);
}

void ScriptNodeSkipIntro::Write(OutputArchive& archive) const
{
    WriteScriptNodeFields(*this, archive, kGameNodeVersion);
}

void ScriptNodeSkipIntro::Read(InputArchive& archive)
{
    ReadScriptNodeFields(*this, archive, kGameNodeVersion);
}

// ---- ShowIndicator --------------------------------------------------------------

void ScriptNodeShowIndicator::ReadProperties(const PropertyMap& properties)
{
    m_action = properties.GetString("Action", std::string());
    m_text = properties.GetString("Text", std::string());
}

template <class Archiver>
void ScriptNodeShowIndicator::Fields(Archiver& io)
{
    io.Text(m_action);
    io.Text(m_text);
}

void ScriptNodeShowIndicator::Write(OutputArchive& archive) const
{
    WriteScriptNodeFields(*this, archive, kGameNodeVersion);
}

void ScriptNodeShowIndicator::Read(InputArchive& archive)
{
    ReadScriptNodeFields(*this, archive, kGameNodeVersion);
}

// ---- ShowCard -------------------------------------------------------------------

void ScriptNodeShowCard::ReadProperties(const PropertyMap& properties)
{
    m_card = properties.GetString("Card", std::string());
    // A node freshly set up has no card on display. After a load, Read puts the archived value
    // back instead.
    m_showing = false;
}

// Calls the callback while an input is true or a card is showing, and outputs its answer. With
// neither, the callback is skipped and the output is false. An input held true calls it again at
// each evaluation, so the callback has to cope with being called while the card is already up.
void ScriptNodeShowCard::Evaluate(EvalContext& context)
{
    SetOutput((AnyInputTrue(context) || m_showing) && CallCallback(), context);
}

template <class Archiver>
void ScriptNodeShowCard::Fields(Archiver& io)
{
    io.Text(m_card);
    io.Bool(m_showing);
}

void ScriptNodeShowCard::Write(OutputArchive& archive) const
{
    WriteScriptNodeFields(*this, archive, kGameNodeVersion);
}

void ScriptNodeShowCard::Read(InputArchive& archive)
{
    ReadScriptNodeFields(*this, archive, kGameNodeVersion);
}

// ---- ShowBanner -----------------------------------------------------------------

void ScriptNodeShowBanner::ReadProperties(const PropertyMap& properties)
{
    m_header = properties.GetString("Header", std::string());
    m_text = properties.GetString("Text", std::string());
    m_banner = properties.GetString("Banner", std::string());
}

template <class Archiver>
void ScriptNodeShowBanner::Fields(Archiver& io)
{
    io.Text(m_header);
    io.Text(m_text);
    io.Text(m_banner);
}

void ScriptNodeShowBanner::Write(OutputArchive& archive) const
{
    WriteScriptNodeFields(*this, archive, kGameNodeVersion);
}

void ScriptNodeShowBanner::Read(InputArchive& archive)
{
    ReadScriptNodeFields(*this, archive, kGameNodeVersion);
}

// ---- CameraTarget ---------------------------------------------------------------

void ScriptNodeCameraTarget::ReadProperties(const PropertyMap& properties)
{
    m_duration = properties.GetFloat("Duration", 1.0f);
    m_waitTime = properties.GetFloat("WaitTime", 1.0f);
    m_return = properties.GetBool("Return", true);
    m_triggerAtTarget = properties.GetBool("TriggerAtTarget", false);
    // The curve name is parsed once here, and MovementAt and the archive work from the parsed
    // type. Without the property the movement follows SmoothStep.
    m_movement = ParseCurveType(properties.GetString("Movement", "SmoothStep").c_str());
    // State and fired flag belong together: a leftover fired flag with state 0 would swallow the
    // pulse if the first evaluation already had a true input, as the flag is otherwise cleared in
    // an idle or finished evaluation.
    m_state = 0;
    m_fired = false;
}

void ScriptNodeCameraTarget::Evaluate(EvalContext& context)
{
    // State 3 ends a run here, so 0 is idle and 1 and 2 are running. The limit in Read has to
    // change along with this number.
    EvaluateCameraRun(*this, context, m_state, m_fired, 3);
}

// Gives the curve's value at t. The argument is passed on as it is, so keeping it within the
// curve's range is up to the caller.
float ScriptNodeCameraTarget::MovementAt(float t) const
{
    return EvaluateCurve(m_movement, t);
}

// The fired flag is archived along with the state. If it were left out, a run loaded after its
// pulse would pulse a second time on the callback's next true answer.
template <class Archiver>
void ScriptNodeCameraTarget::Fields(Archiver& io)
{
    io.Byte(m_state);
    io.Float(m_duration);
    io.Float(m_waitTime);
    io.Bool(m_return);
    io.Bool(m_triggerAtTarget);
    io.Id(m_target);
    io.Curve(m_movement);
    io.Bool(m_fired);
}

void ScriptNodeCameraTarget::Write(OutputArchive& archive) const
{
    WriteScriptNodeFields(*this, archive, kGameNodeVersion);
}

void ScriptNodeCameraTarget::Read(InputArchive& archive)
{
    ReadScriptNodeFields(*this, archive, kGameNodeVersion);
    // The check has to follow the reading, as the state holds the archived value only from then
    // on. It accepts 0 to 3; a larger number would pass for a running state in EvaluateCameraRun,
    // which ends a run on exactly 3.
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
    // The run has one state fewer than CameraTarget's: 0 is idle, 1 is running and 2 is finished.
    EvaluateCameraRun(*this, context, m_state, m_fired, 2);
}

float ScriptNodeCameraReturn::MovementAt(float t) const
{
    return EvaluateCurve(m_movement, t);
}

template <class Archiver>
void ScriptNodeCameraReturn::Fields(Archiver& io)
{
    io.Byte(m_state);
    io.Float(m_duration);
    io.Bool(m_triggerAfter);
    io.Curve(m_movement);
    io.Bool(m_fired);
}

void ScriptNodeCameraReturn::Write(OutputArchive& archive) const
{
    WriteScriptNodeFields(*this, archive, kGameNodeVersion);
}

void ScriptNodeCameraReturn::Read(InputArchive& archive)
{
    ReadScriptNodeFields(*this, archive, kGameNodeVersion);
    // The bound is one above the finished state 2 passed in Evaluate, so 0, 1 and 2 are accepted.
    // The two numbers have to be kept in step.
    ArchiveCheck(archive, m_state < 3, "Invalid ScriptNodeCameraReturn state");
}

// ---- CameraShake ----------------------------------------------------------------

void ScriptNodeCameraShake::ReadProperties(const PropertyMap& properties)
{
    m_strength = properties.GetFloat("Strength", 10.0f);
    m_duration = properties.GetFloat("Duration", 2.0f);
    m_interpolation = ParseCurveType(properties.GetString("Interpolation", "Linear").c_str());
    // A negative value stands for no shake. It differs from 0, which Evaluate leaves behind in the
    // evaluation where a shake runs out.
    m_remaining = -1.0f;
}

// While time remains, the node counts it down and calls the callback, whatever the inputs say, so
// a true input cannot restart a shake halfway. Once the time is used up, a true input calls the
// callback again. Evaluate itself never loads the duration into the remaining time; that has to
// happen during the callback or elsewhere for the countdown to start.
void ScriptNodeCameraShake::Evaluate(EvalContext& context)
{
    if (m_remaining > 0.0f) {
        // The clamp makes the last step land on exactly 0. With 0.05 s left and a step of 0.1 s
        // the result is 0 and not -0.05, and the callback still gets this one call at the end of
        // the shake. It runs after the subtraction and so sees the new time.
        m_remaining = std::max(m_remaining - context.Dt(), 0.0f);
        SetOutput(CallCallback(), context);
        return;
    }
    if (AnyInputTrue(context)) {
        SetOutput(CallCallback(), context);
        return;
    }
    // With the time used up and no true input the node goes back to idle, turning the 0 of a
    // finished shake into -1.
    m_remaining = -1.0f;
    SetOutput(false, context);
}

float ScriptNodeCameraShake::InterpolationAt(float t) const
{
    return EvaluateCurve(m_interpolation, t);
}

// The remaining time is stored too, so a shake saved halfway resumes with the time it had left.
template <class Archiver>
void ScriptNodeCameraShake::Fields(Archiver& io)
{
    io.Float(m_remaining);
    io.Float(m_strength);
    io.Float(m_duration);
    io.Curve(m_interpolation);
}

void ScriptNodeCameraShake::Write(OutputArchive& archive) const
{
    WriteScriptNodeFields(*this, archive, kGameNodeVersion);
}

void ScriptNodeCameraShake::Read(InputArchive& archive)
{
    ReadScriptNodeFields(*this, archive, kGameNodeVersion);
}

// ---- SuppressAction -------------------------------------------------------------

void ScriptNodeSuppressAction::ReadProperties(const PropertyMap& properties)
{
    m_action = properties.GetString("Action", std::string());
    m_suppress = properties.GetBool("Suppress", true);
}

template <class Archiver>
void ScriptNodeSuppressAction::Fields(Archiver& io)
{
    io.Text(m_action);
    io.Bool(m_suppress);
}

void ScriptNodeSuppressAction::Write(OutputArchive& archive) const
{
    WriteScriptNodeFields(*this, archive, kGameNodeVersion);
}

void ScriptNodeSuppressAction::Read(InputArchive& archive)
{
    ReadScriptNodeFields(*this, archive, kGameNodeVersion);
}

// ---- ForceMove ------------------------------------------------------------------

void ScriptNodeForceMove::ReadProperties(const PropertyMap& properties)
{
    m_tutorial = properties.GetString("Tutorial", std::string());
    m_state = 0;
    MarkPolled();
}

// The callback is called at each evaluation, with or without a true input, and its answer is the
// output. The input matters only in state 0, where it moves the node to 1; from then on a held or
// repeated input changes nothing. Evaluate makes no other state change, so later states have to be
// set during the callback or elsewhere.
void ScriptNodeForceMove::Evaluate(EvalContext& context)
{
    if (m_state == 0 && AnyInputTrue(context)) {
        m_state = 1;
    }
    SetOutput(CallCallback(), context);
}

template <class Archiver>
void ScriptNodeForceMove::Fields(Archiver& io)
{
    io.Byte(m_state);
    io.Text(m_tutorial);
    io.Id(m_target);
}

void ScriptNodeForceMove::Write(OutputArchive& archive) const
{
    WriteScriptNodeFields(*this, archive, kGameNodeVersion);
}

void ScriptNodeForceMove::Read(InputArchive& archive)
{
    ReadScriptNodeFields(*this, archive, kGameNodeVersion);
    // Accepts the states 0 to 3. The test runs after the fields are read because it is the
    // archived state that needs checking.
    ArchiveCheck(archive, m_state < 4, "Invalid ScriptNodeForceMove state");
}

// ---- Sound ----------------------------------------------------------------------

void ScriptNodeSound::ReadProperties(const PropertyMap& properties)
{
    m_sound = properties.GetString("Sound", std::string());
    m_volume = properties.GetFloat("Volume", 1.0f);
    m_pitch = properties.GetFloat("Pitch", 1.0f);
}

template <class Archiver>
void ScriptNodeSound::Fields(Archiver& io)
{
    io.Text(m_sound);
    io.Float(m_volume);
    io.Float(m_pitch);
    io.Id(m_target);
}

void ScriptNodeSound::Write(OutputArchive& archive) const
{
    WriteScriptNodeFields(*this, archive, kGameNodeVersion);
}

void ScriptNodeSound::Read(InputArchive& archive)
{
    ReadScriptNodeFields(*this, archive, kGameNodeVersion);
}

// ---- Music ----------------------------------------------------------------------

void ScriptNodeMusic::ReadProperties(const PropertyMap& properties)
{
    m_music = properties.GetString("Music", std::string());
}

template <class Archiver>
void ScriptNodeMusic::Fields(Archiver& io)
{
    io.Text(m_music);
}

void ScriptNodeMusic::Write(OutputArchive& archive) const
{
    WriteScriptNodeFields(*this, archive, kGameNodeVersion);
}

void ScriptNodeMusic::Read(InputArchive& archive)
{
    ReadScriptNodeFields(*this, archive, kGameNodeVersion);
}

// ---- FreezeInput ----------------------------------------------------------------

void ScriptNodeFreezeInput::ReadProperties(const PropertyMap& properties)
{
    m_freezeCamera = properties.GetBool("FreezeCamera", true);
    // A duration of 0, the default, makes Evaluate skip the countdown and output true in the same
    // evaluation as the input.
    m_duration = properties.GetFloat("Duration", 0.0f);
    m_active = false;
    m_remaining = 0.0f;
}

// Starts or restarts a timed freeze on a true input and outputs true in the evaluation where it
// ends. With a duration of 1.0 and steps of 0.4, one true input leaves 0.6, then 0.2, then 0 with
// a true output, and false after that. An input held true reloads the full duration each time, so
// a duration longer than the step does not run out until the input drops.
void ScriptNodeFreezeInput::Evaluate(EvalContext& context)
{
    float left = 0.0f;
    if (AnyInputTrue(context)) {
        m_active = true;
        m_remaining = m_duration;
        CallCallback();
        // Read back after the callback and not taken from the duration, so a change the callback
        // makes to the remaining time counts.
        left = m_remaining;
    } else if (!m_active) {
        SetOutput(false, context);
        return;
    } else {
        left = m_remaining;
    }
    if (left > 0.0f) {
        // The step is taken off in the starting evaluation as well, so a duration no longer than
        // one step begins and ends in a single evaluation.
        m_remaining = left - context.Dt();
        if (m_remaining <= 0.0f) {
            m_remaining = 0.0f;
            // Cleared before the second callback call, which lets the callback tell the end of the
            // freeze from its start by the active flag.
            m_active = false;
            CallCallback();
            left = 0.0f;
        } else {
            left = m_remaining;
        }
    }
    // Reached with nothing left either after the countdown ran out or straight from a duration of
    // 0. In the second case the callback has been called once, with the node active, and gets no
    // closing call; the flag is cleared here so the true output does not repeat without a new
    // input.
    if (left <= 0.0f) {
        m_active = false;
        SetOutput(true, context);
        return;
    }
    SetOutput(false, context);
}

// The active flag and the remaining time are needed as a pair: active with the time lost would end
// the freeze at the first evaluation after loading.
template <class Archiver>
void ScriptNodeFreezeInput::Fields(Archiver& io)
{
    io.Bool(m_freezeCamera);
    io.Float(m_duration);
    io.Bool(m_active);
    io.Float(m_remaining);
}

void ScriptNodeFreezeInput::Write(OutputArchive& archive) const
{
    WriteScriptNodeFields(*this, archive, kGameNodeVersion);
}

void ScriptNodeFreezeInput::Read(InputArchive& archive)
{
    ReadScriptNodeFields(*this, archive, kGameNodeVersion);
}

// ---- UnfreezeInput --------------------------------------------------------------

// ---- OnScreen -------------------------------------------------------------------

void ScriptNodeOnScreen::ReadProperties(const PropertyMap& properties)
{
    m_ignoreFog = properties.GetBool("IgnoreFog", true);
    MarkPolled();
}

template <class Archiver>
void ScriptNodeOnScreen::Fields(Archiver& io)
{
    io.Bool(m_ignoreFog);
    io.Id(m_target);
}

void ScriptNodeOnScreen::Write(OutputArchive& archive) const
{
    WriteScriptNodeFields(*this, archive, kGameNodeVersion);
}

void ScriptNodeOnScreen::Read(InputArchive& archive)
{
    ReadScriptNodeFields(*this, archive, kGameNodeVersion);
}

// ---- OnDamaged ------------------------------------------------------------------

void ScriptNodeOnDamaged::ReadProperties(const PropertyMap& properties)
{
    m_targetHitPoints = properties.GetFloat("TargetHitPoints", 0.0f);
    m_triggered = false;
    MarkPolled();
}

// The triggered flag is archived with the target and the threshold, so a node that had already
// triggered does not come back from a load as untriggered.
template <class Archiver>
void ScriptNodeOnDamaged::Fields(Archiver& io)
{
    io.Bool(m_triggered);
    io.Id(m_target);
    io.Float(m_targetHitPoints);
}

void ScriptNodeOnDamaged::Write(OutputArchive& archive) const
{
    WriteScriptNodeFields(*this, archive, kGameNodeVersion);
}

void ScriptNodeOnDamaged::Read(InputArchive& archive)
{
    ReadScriptNodeFields(*this, archive, kGameNodeVersion);
}

// ---- SetAnimation ---------------------------------------------------------------

void ScriptNodeSetAnimation::ReadProperties(const PropertyMap& properties)
{
    m_animation = properties.GetString("Animation", std::string());
}

template <class Archiver>
void ScriptNodeSetAnimation::Fields(Archiver& io)
{
    io.Id(m_target);
    io.Text(m_animation);
}

void ScriptNodeSetAnimation::Write(OutputArchive& archive) const
{
    WriteScriptNodeFields(*this, archive, kGameNodeVersion);
}

void ScriptNodeSetAnimation::Read(InputArchive& archive)
{
    ReadScriptNodeFields(*this, archive, kGameNodeVersion);
}

// ---- ObjectiveDone --------------------------------------------------------------

void ScriptNodeObjectiveDone::ReadProperties(const PropertyMap& properties)
{
    // The property is called "Target" but holds the objective's name as text. It is not an entity
    // link, which is why Fields archives it with Text and not with Id.
    m_objective = properties.GetString("Target", std::string());
}

template <class Archiver>
void ScriptNodeObjectiveDone::Fields(Archiver& io)
{
    io.Text(m_objective);
}

void ScriptNodeObjectiveDone::Write(OutputArchive& archive) const
{
    WriteScriptNodeFields(*this, archive, kGameNodeVersion);
}

void ScriptNodeObjectiveDone::Read(InputArchive& archive)
{
    ReadScriptNodeFields(*this, archive, kGameNodeVersion);
}

// ---- IsAiming -------------------------------------------------------------------

void ScriptNodeIsAiming::ReadProperties(const PropertyMap&)
{
    // There are no settings to take from the properties; the method is used here just for marking
    // the node.
    MarkPolled();
}

// ---- IsFacing -------------------------------------------------------------------

void ScriptNodeIsFacing::ReadProperties(const PropertyMap&)
{
    MarkPolled();
}

template <class Archiver>
void ScriptNodeIsFacing::Fields(Archiver& io)
{
    io.Id(m_target);
}

void ScriptNodeIsFacing::Write(OutputArchive& archive) const
{
    WriteScriptNodeFields(*this, archive, kGameNodeVersion);
}

void ScriptNodeIsFacing::Read(InputArchive& archive)
{
    ReadScriptNodeFields(*this, archive, kGameNodeVersion);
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

template <class Archiver>
void ScriptNodeHasRecruited::Fields(Archiver& io)
{
    io.Text(m_crew);
}

void ScriptNodeHasRecruited::Write(OutputArchive& archive) const
{
    WriteScriptNodeFields(*this, archive, kGameNodeVersion);
}

void ScriptNodeHasRecruited::Read(InputArchive& archive)
{
    ReadScriptNodeFields(*this, archive, kGameNodeVersion);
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

// Remembers a true input until the callback answers true, then outputs true for that evaluation
// and goes back to idle. A single true input with answers false, false, true gives outputs false,
// false, true. If the first answer is already true, the output follows in the same evaluation.
void ScriptNodeAwaitControl::Evaluate(EvalContext& context)
{
    if (!m_waiting && !AnyInputTrue(context)) {
        SetOutput(false, context);
        return;
    }
    // Latched before the callback is called, so the wait goes on at later evaluations even when
    // the input has dropped.
    m_waiting = true;
    bool output = false;
    if (CallCallback()) {
        // Releasing the latch ends the wait. If the input is still true, the next evaluation
        // begins a new one.
        m_waiting = false;
        output = true;
    }
    SetOutput(output, context);
}

// The latch is archived because the input that started the wait may be long gone by the time of a
// load, and nothing else would resume it.
template <class Archiver>
void ScriptNodeAwaitControl::Fields(Archiver& io)
{
    io.Bool(m_waiting);
}

void ScriptNodeAwaitControl::Write(OutputArchive& archive) const
{
    WriteScriptNodeFields(*this, archive, kGameNodeVersion);
}

void ScriptNodeAwaitControl::Read(InputArchive& archive)
{
    ReadScriptNodeFields(*this, archive, kGameNodeVersion);
}

// ---- OnNewRound -----------------------------------------------------------------

void ScriptNodeOnNewRound::ReadProperties(const PropertyMap&)
{
    // -1 is the starting value for no round seen yet; a load replaces it with the archived round.
    m_lastRound = -1;
}

template <class Archiver>
void ScriptNodeOnNewRound::Fields(Archiver& io)
{
    io.Int(m_lastRound);
}

void ScriptNodeOnNewRound::Write(OutputArchive& archive) const
{
    WriteScriptNodeFields(*this, archive, kGameNodeVersion);
}

void ScriptNodeOnNewRound::Read(InputArchive& archive)
{
    ReadScriptNodeFields(*this, archive, kGameNodeVersion);
}

// Stores factory pointers under the names used in scripts and creates no nodes itself. The names
// are plain strings kept apart from the class names, so renaming a class is harmless while
// changing a string breaks the scripts that use it. A new node class needs a line here before it
// can be created by name.
void RegisterGameScriptNodes()
{
    RegisterScriptNode("OnActivate", &MakeGameNode<ScriptNodeOnActivate>);
    RegisterScriptNode("OnEnter", &MakeGameNode<ScriptNodeOnEnter>);
    RegisterScriptNode("Activate", &MakeGameNode<ScriptNodeActivate>);
    // Enable and Disable are two registered classes, while their settings and archive code are
    // written once in ScriptNodeSetEnabled.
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
