/*
 * Implements script nodes that turn their inputs, elapsed time or a stored setting into a true or
 * false output. A node is created through the registry, takes its configuration in ReadProperties,
 * and then does its work in Evaluate, which keeps any progress in the node's own fields. Nothing
 * here remembers the previous input, so an input that reads true on successive runs acts on each
 * of them. Nodes with fields save and restore them, progress included, through a Fields template
 * shared by Write and Read. The setting nodes also share state with the rest of the program
 * through the SettingsHandler instance.
 */
#include "GenericScriptNodes.h"

#include "LogHandler.h"
#include "PropertyMap.h"
#include "ScriptNodeFields.h"
#include "ScriptNodeRegistry.h"
#include "SettingsHandler.h"

#include <algorithm>
#include <memory>
#include <sstream>

namespace zov {

namespace {

// One version covers every node that is saved here, and Write and Read pass the same one. Changing
// it therefore touches all of these node types, not just the one whose fields changed.
constexpr uint8_t kGenericNodeVersion = 0;
constexpr int kGenericNodeLogChannel = 0;
constexpr int kGenericNodeLogWarning = 3;

// Returning the base pointer gives every instantiation the same signature, so the registry can
// take any of them as a plain function pointer.
template <class Node>
std::unique_ptr<ScriptNode> MakeGenericNode()
{
    return std::make_unique<Node>();
}

} // namespace

// ---- Always -----------------------------------------------------------------

void ScriptNodeAlways::ReadProperties(const PropertyMap& properties)
{
    m_count = properties.GetInt("Trigger Count", 0);
    MarkPolled();
}

void ScriptNodeAlways::Evaluate(EvalContext& context)
{
    // Negative means used up. It needs its own value because 0 already means no limit.
    if (m_count < 0) {
        SetOutput(false, context);
        return;
    }
    if (m_count > 0) {
        // The last tick jumps from 1 to -1, since stepping to 0 would make the node fire forever.
        // A count of 3 goes 3, 2, 1, -1: three true ticks, then false.
        m_count = m_count == 1 ? -1 : m_count - 1;
    }
    SetOutput(true, context);
}

// The order of calls in a Fields function is the order of the values in the archive, so reordering
// them changes the saved layout.
template <class Archiver>
void ScriptNodeAlways::Fields(Archiver& io)
{
    io.Int(m_count);
}

void ScriptNodeAlways::Write(OutputArchive& archive) const
{
    WriteScriptNodeFields(*this, archive, kGenericNodeVersion);
}

void ScriptNodeAlways::Read(InputArchive& archive)
{
    ReadScriptNodeFields(*this, archive, kGenericNodeVersion);
}

// ---- Toggle -----------------------------------------------------------------

void ScriptNodeToggle::ReadProperties(const PropertyMap& properties)
{
    // This is only the starting state. The first true input inverts it, so a node that starts on
    // goes off.
    m_on = properties.GetBool("On", false);
    m_toggleable = properties.GetBool("Toggleable", true);
    m_toggled = false;
}

void ScriptNodeToggle::Evaluate(EvalContext& context)
{
    // A toggleable node held true flips on every run: from off, three such runs give on, off, on.
    // A node that is not toggleable stops after the first flip because m_toggled stays set.
    if (AnyInputTrue(context) && (m_toggleable || !m_toggled)) {
        m_on = !m_on;
        m_toggled = true;
    }
    SetOutput(m_on, context);
}

template <class Archiver>
void ScriptNodeToggle::Fields(Archiver& io)
{
    // The order differs from the declaration in the class. The three values are all bools, so a
    // swapped pair would not differ in type.
    io.Bool(m_toggleable);
    io.Bool(m_on);
    io.Bool(m_toggled);
}

void ScriptNodeToggle::Write(OutputArchive& archive) const
{
    WriteScriptNodeFields(*this, archive, kGenericNodeVersion);
}

void ScriptNodeToggle::Read(InputArchive& archive)
{
    ReadScriptNodeFields(*this, archive, kGenericNodeVersion);
}

// ---- Comment ----------------------------------------------------------------

void ScriptNodeComment::ReadProperties(const PropertyMap& properties)
{
    m_text = properties.GetString("Comment", std::string());
}

void ScriptNodeComment::Evaluate(EvalContext& context)
{
    SetOutput(AnyInputTrue(context), context);
}

template <class Archiver>
void ScriptNodeComment::Fields(Archiver& io)
{
    io.Text(m_text);
}

void ScriptNodeComment::Write(OutputArchive& archive) const
{
    WriteScriptNodeFields(*this, archive, kGenericNodeVersion);
}

void ScriptNodeComment::Read(InputArchive& archive)
{
    ReadScriptNodeFields(*this, archive, kGenericNodeVersion);
}

// ---- Delay ------------------------------------------------------------------

void ScriptNodeDelay::ReadProperties(const PropertyMap& properties)
{
    m_delay = properties.GetFloat("Delay", 1.0f);
    m_remaining = 0.0f;
    m_running = false;
}

void ScriptNodeDelay::Evaluate(EvalContext& context)
{
    const bool input = AnyInputTrue(context);
    bool output = false;
    if (input || m_running) {
        // A true input during a countdown starts it over from the full delay, and no second
        // countdown is queued.
        if (input) {
            m_remaining = m_delay;
        }
        m_running = true;
        if (m_remaining > 0.0f) {
            // Time is taken off in the same run that saw the input. With a delay of 1.0 and ticks
            // of 0.25, an input on run 1 leaves 0.75, and the pulse comes on run 4.
            m_remaining -= context.Dt();
            if (m_remaining <= 0.0f) {
                // Clearing both fields returns the node to idle, so the pulse lasts one run and
                // the next needs a new input.
                m_remaining = 0.0f;
                m_running = false;
                output = true;
            }
        }
    }
    SetOutput(output, context);
}

template <class Archiver>
void ScriptNodeDelay::Fields(Archiver& io)
{
    io.Float(m_remaining);
    io.Float(m_delay);
    io.Bool(m_running);
}

void ScriptNodeDelay::Write(OutputArchive& archive) const
{
    WriteScriptNodeFields(*this, archive, kGenericNodeVersion);
}

void ScriptNodeDelay::Read(InputArchive& archive)
{
    ReadScriptNodeFields(*this, archive, kGenericNodeVersion);
}

// ---- Cooldown ---------------------------------------------------------------

void ScriptNodeCooldown::ReadProperties(const PropertyMap& properties)
{
    m_cooldown = properties.GetFloat("Cooldown", 1.0f);
    // A positive Start holds back the first pulse by that much time; with 0 the first true input
    // can pass at once.
    m_remaining = properties.GetFloat("Start", 0.0f);
}

void ScriptNodeCooldown::Evaluate(EvalContext& context)
{
    // Time runs down whether or not there is an input. Clamping lands the value on exactly 0,
    // which the equality test below depends on.
    m_remaining = std::max(m_remaining - context.Dt(), 0.0f);
    bool output = false;
    // An input that arrives during the cooldown is dropped, not remembered. With a cooldown of 1.0
    // and ticks of 0.25, an input held true passes on run 1 and next on run 5.
    if (m_remaining == 0.0f && AnyInputTrue(context)) {
        m_remaining = m_cooldown;
        output = true;
    }
    SetOutput(output, context);
}

template <class Archiver>
void ScriptNodeCooldown::Fields(Archiver& io)
{
    io.Float(m_remaining);
    io.Float(m_cooldown);
}

void ScriptNodeCooldown::Write(OutputArchive& archive) const
{
    WriteScriptNodeFields(*this, archive, kGenericNodeVersion);
}

void ScriptNodeCooldown::Read(InputArchive& archive)
{
    ReadScriptNodeFields(*this, archive, kGenericNodeVersion);
}

// ---- Settings ---------------------------------------------------------------

void ScriptNodeSettingSet::ReadProperties(const PropertyMap& properties)
{
    m_key = properties.GetString("Setting", std::string());
    m_value = properties.GetString("Value", std::string());
}

void ScriptNodeSettingSet::Evaluate(EvalContext& context)
{
    const bool input = AnyInputTrue(context);
    if (input) {
        if (SettingsHandler* settings = SettingsHandler::GetInstance()) {
            settings->SetValue(m_key, Variant::Value(m_value));
        }
    }
    // The output follows the input even when there was no settings instance to write to, so the
    // nodes after this one still run their course.
    SetOutput(input, context);
}

template <class Archiver>
void ScriptNodeSettingSet::Fields(Archiver& io)
{
    io.Text(m_key);
    io.Text(m_value);
}

void ScriptNodeSettingSet::Write(OutputArchive& archive) const
{
    WriteScriptNodeFields(*this, archive, kGenericNodeVersion);
}

void ScriptNodeSettingSet::Read(InputArchive& archive)
{
    ReadScriptNodeFields(*this, archive, kGenericNodeVersion);
}

void ScriptNodeSettingIncrease::ReadProperties(const PropertyMap& properties)
{
    m_key = properties.GetString("Setting", std::string());
}

void ScriptNodeSettingIncrease::Evaluate(EvalContext& context)
{
    const bool input = AnyInputTrue(context);
    if (input) {
        if (SettingsHandler* settings = SettingsHandler::GetInstance()) {
            // This is a read followed by a write, done on each run with a true input: an input
            // held for five runs adds five.
            settings->SetValue(m_key, Variant::Value(static_cast<int32_t>(settings->GetInt(m_key) + 1)));
        }
    }
    SetOutput(input, context);
}

template <class Archiver>
void ScriptNodeSettingIncrease::Fields(Archiver& io)
{
    io.Text(m_key);
}

void ScriptNodeSettingIncrease::Write(OutputArchive& archive) const
{
    WriteScriptNodeFields(*this, archive, kGenericNodeVersion);
}

void ScriptNodeSettingIncrease::Read(InputArchive& archive)
{
    ReadScriptNodeFields(*this, archive, kGenericNodeVersion);
}

void ScriptNodeSettingEquals::ReadProperties(const PropertyMap& properties)
{
    m_key = properties.GetString("Setting", std::string());
    m_value = properties.GetString("Value", std::string());
}

void ScriptNodeSettingEquals::Evaluate(EvalContext& context)
{
    bool output = false;
    if (AnyInputTrue(context)) {
        const SettingsHandler* settings = SettingsHandler::GetInstance();
        // The order matters: the null test guards both calls, and the key test makes a missing key
        // give false without comparing it, whatever the text is.
        output = settings != nullptr && settings->HasKey(m_key) && settings->ValueEquals(m_key, m_value);
    }
    SetOutput(output, context);
}

template <class Archiver>
void ScriptNodeSettingEquals::Fields(Archiver& io)
{
    io.Text(m_key);
    io.Text(m_value);
}

void ScriptNodeSettingEquals::Write(OutputArchive& archive) const
{
    WriteScriptNodeFields(*this, archive, kGenericNodeVersion);
}

void ScriptNodeSettingEquals::Read(InputArchive& archive)
{
    ReadScriptNodeFields(*this, archive, kGenericNodeVersion);
}

// ---- Once -------------------------------------------------------------------

void ScriptNodeOnce::Evaluate(EvalContext& context)
{
    bool output = false;
    // The flag is set in the same run that gives the pulse and is saved with the node, so a node
    // restored after firing stays silent.
    if (!m_fired && AnyInputTrue(context)) {
        m_fired = true;
        output = true;
    }
    SetOutput(output, context);
}

template <class Archiver>
void ScriptNodeOnce::Fields(Archiver& io)
{
    io.Bool(m_fired);
}

void ScriptNodeOnce::Write(OutputArchive& archive) const
{
    WriteScriptNodeFields(*this, archive, kGenericNodeVersion);
}

void ScriptNodeOnce::Read(InputArchive& archive)
{
    ReadScriptNodeFields(*this, archive, kGenericNodeVersion);
}

// ---- Alternate --------------------------------------------------------------

void ScriptNodeAlternate::ReadProperties(const PropertyMap& properties)
{
    // Here 0 means endless rotation and a negative value means finished, so a negative Times from
    // data makes a node that never routes anything.
    m_times = properties.GetInt("Times", 0);
    m_skipEmpty = properties.GetBool("SkipEmpty", true);
    const int32_t start = properties.GetInt("Start", 0);
    // current indexes the four lists: a start from data outside them would read past.
    m_current = std::clamp(start, 0, kListCount - 1);
    // A bad start is reported but does not stop the load: 7 becomes 3 and -2 becomes 0, each with
    // a warning that names the node.
    if (m_current != start) {
        std::ostringstream message;
        message << "Alternate node '" << m_name << "': Start " << start << " is outside 0 to 3, using " << m_current;
        LogMessage(kGenericNodeLogChannel, LogHandler::LevelType(kGenericNodeLogWarning), message, __FILE__, __LINE__,
                   "", "Scripts");
    }
}

void ScriptNodeAlternate::Advance()
{
    // Each step from list 3 back to list 0 uses up one of the times. With Times 2 and no empty
    // lists, the fourth activation leaves 1 and the eighth leaves -1.
    m_current = (m_current + 1) % kListCount;
    if (m_current == 0 && m_times > 0) {
        m_times = m_times == 1 ? -1 : m_times - 1;
    }
}

void ScriptNodeAlternate::Evaluate(EvalContext& context)
{
    int32_t chosen = -1;
    if (m_times >= 0 && AnyInputTrue(context)) {
        if (m_skipEmpty && m_lists[m_current].empty()) {
            // The bound of four steps ends the search when every list is empty. Skipping goes
            // through Advance, so a wrap made while skipping counts against m_times as well.
            for (int32_t i = 0; i < kListCount && m_lists[m_current].empty(); ++i) {
                Advance();
            }
            if (m_lists[m_current].empty()) {
                // With nothing to route to, the node finishes for good, even if Times was 0.
                m_times = -1;
            }
        }
        // Tested again because skipping may have used the last wrap. With lists 2 and 3 empty and
        // Times 1, the third activation wraps to list 0, finishes the node and chooses nothing.
        if (m_times >= 0) {
            // The choice is stored before Advance moves on, so list 3 still gets its activation on
            // the wrap that finishes the node.
            chosen = m_current;
            Advance();
        }
    }
    // All four lists are written on every run, so the list chosen last time is set back to false;
    // after the node has finished, all of them get false.
    for (int32_t list = 0; list < kListCount; ++list) {
        PropagateOutput(list == chosen, context, m_lists[list]);
    }
}

template <class Archiver>
void ScriptNodeAlternate::Fields(Archiver& io)
{
    io.Int(m_current);
    io.Int(m_times);
    io.Bool(m_skipEmpty);
    for (std::vector<uint32_t>& list : m_lists) {
        io.Links(list);
    }
}

void ScriptNodeAlternate::Write(OutputArchive& archive) const
{
    WriteScriptNodeFields(*this, archive, kGenericNodeVersion);
}

void ScriptNodeAlternate::Read(InputArchive& archive)
{
    ReadScriptNodeFields(*this, archive, kGenericNodeVersion);
    // Restoring bypasses the clamp in ReadProperties, so the range is checked again here before
    // m_current can index m_lists.
    ArchiveCheck(archive, m_current >= 0 && m_current < kListCount, "Invalid ScriptNodeAlternate index");
}

bool ScriptNodeAlternate::LinksBelow(size_t linkCount) const
{
    const auto below = [linkCount](uint32_t link) { return link < linkCount; };
    // The base check does not know about m_lists, so the four lists are tested here too. A link
    // equal to linkCount already fails, as valid indexes end one below it.
    return ScriptNode::LinksBelow(linkCount) && std::all_of(m_lists.begin(), m_lists.end(), [&](const auto& list) {
               return std::all_of(list.begin(), list.end(), below);
           });
}

// ---- Gates ------------------------------------------------------------------

void ScriptNodeAnd::Evaluate(EvalContext& context)
{
    // Starting from true means that a node with no inputs outputs true. After the first false
    // input, the remaining ones are not read.
    bool all = true;
    for (size_t i = 0; i < m_inputs.size(); ++i) {
        all = all && InputValue(i);
    }
    SetOutput(all, context);
}

void ScriptNodeOr::Evaluate(EvalContext& context)
{
    SetOutput(AnyInputTrue(context), context);
}

void ScriptNodeNot::Evaluate(EvalContext& context)
{
    // True only when no input is true, so with several inputs this is a NOR, and with none it
    // outputs true.
    bool any = false;
    for (size_t i = 0; i < m_inputs.size(); ++i) {
        any = any || InputValue(i);
    }
    SetOutput(!any, context);
}

void ScriptNodeXor::Evaluate(EvalContext& context)
{
    bool odd = false;
    for (size_t i = 0; i < m_inputs.size(); ++i) {
        // Each true input flips the result and each false one leaves it: two true inputs give
        // false, three give true, and no inputs give false.
        odd = odd != InputValue(i);
    }
    SetOutput(odd, context);
}

void RegisterGenericScriptNodes()
{
    // The strings are the names the types are registered under, separate from the class names, so
    // a class can be renamed without changing its string.
    RegisterScriptNode("Always", &MakeGenericNode<ScriptNodeAlways>);
    RegisterScriptNode("Toggle", &MakeGenericNode<ScriptNodeToggle>);
    RegisterScriptNode("Comment", &MakeGenericNode<ScriptNodeComment>);
    RegisterScriptNode("Delay", &MakeGenericNode<ScriptNodeDelay>);
    RegisterScriptNode("Cooldown", &MakeGenericNode<ScriptNodeCooldown>);
    RegisterScriptNode("SettingSet", &MakeGenericNode<ScriptNodeSettingSet>);
    RegisterScriptNode("SettingIncrease", &MakeGenericNode<ScriptNodeSettingIncrease>);
    RegisterScriptNode("SettingEquals", &MakeGenericNode<ScriptNodeSettingEquals>);
    RegisterScriptNode("Once", &MakeGenericNode<ScriptNodeOnce>);
    RegisterScriptNode("Alternate", &MakeGenericNode<ScriptNodeAlternate>);
    RegisterScriptNode("And", &MakeGenericNode<ScriptNodeAnd>);
    RegisterScriptNode("Or", &MakeGenericNode<ScriptNodeOr>);
    RegisterScriptNode("Not", &MakeGenericNode<ScriptNodeNot>);
    RegisterScriptNode("Xor", &MakeGenericNode<ScriptNodeXor>);
}

} // namespace zov
