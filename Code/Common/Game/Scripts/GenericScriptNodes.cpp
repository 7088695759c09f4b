#include "GenericScriptNodes.h"

#include "ArchiveIO.h"
#include "LogHandler.h"
#include "PropertyMap.h"
#include "ScriptNodeRegistry.h"
#include "SettingsHandler.h"

#include <algorithm>
#include <memory>
#include <sstream>

namespace zov {

namespace {

constexpr uint8_t kGenericNodeVersion = 0;
constexpr int kGenericNodeLogChannel = 0;
constexpr int kGenericNodeLogWarning = 3;

void GenericNodeReadLinks(InputArchive& archive, std::vector<uint32_t>& links)
{
    const uint64_t count = ArchiveReadCount(archive, 4);
    links.resize(count);
    ArchiveReadBytes(archive, links.data(), count * 4);
}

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
    if (m_count < 0) {
        SetOutput(false, context);
        return;
    }
    if (m_count > 0) {
        m_count = m_count == 1 ? -1 : m_count - 1;
    }
    SetOutput(true, context);
}

void ScriptNodeAlways::Write(OutputArchive& archive) const
{
    ScriptNode::Write(archive);
    ArchiveWriteVersion(archive, kGenericNodeVersion);
    ArchiveWriteInt32(archive, m_count);
}

void ScriptNodeAlways::Read(InputArchive& archive)
{
    ScriptNode::Read(archive);
    ArchiveReadVersion(archive, kGenericNodeVersion);
    ArchiveReadInt32(archive, m_count);
}

// ---- Toggle -----------------------------------------------------------------

void ScriptNodeToggle::ReadProperties(const PropertyMap& properties)
{
    m_on = properties.GetBool("On", false);
    m_toggleable = properties.GetBool("Toggleable", true);
    m_toggled = false;
}

void ScriptNodeToggle::Evaluate(EvalContext& context)
{
    if (AnyInputTrue(context) && (m_toggleable || !m_toggled)) {
        m_on = !m_on;
        m_toggled = true;
    }
    SetOutput(m_on, context);
}

void ScriptNodeToggle::Write(OutputArchive& archive) const
{
    ScriptNode::Write(archive);
    ArchiveWriteVersion(archive, kGenericNodeVersion);
    ArchiveWriteBool(archive, m_toggleable);
    ArchiveWriteBool(archive, m_on);
    ArchiveWriteBool(archive, m_toggled);
}

void ScriptNodeToggle::Read(InputArchive& archive)
{
    ScriptNode::Read(archive);
    ArchiveReadVersion(archive, kGenericNodeVersion);
    ArchiveReadBool(archive, m_toggleable);
    ArchiveReadBool(archive, m_on);
    ArchiveReadBool(archive, m_toggled);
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

void ScriptNodeComment::Write(OutputArchive& archive) const
{
    ScriptNode::Write(archive);
    ArchiveWriteVersion(archive, kGenericNodeVersion);
    ArchiveWriteString(archive, m_text);
}

void ScriptNodeComment::Read(InputArchive& archive)
{
    ScriptNode::Read(archive);
    ArchiveReadVersion(archive, kGenericNodeVersion);
    ArchiveReadStdString(archive, m_text);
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
        if (input) {
            m_remaining = m_delay;
        }
        m_running = true;
        if (m_remaining > 0.0f) {
            m_remaining -= context.Dt();
            if (m_remaining <= 0.0f) {
                m_remaining = 0.0f;
                m_running = false;
                output = true;
            }
        }
    }
    SetOutput(output, context);
}

void ScriptNodeDelay::Write(OutputArchive& archive) const
{
    ScriptNode::Write(archive);
    ArchiveWriteVersion(archive, kGenericNodeVersion);
    ArchiveWriteFloat(archive, m_remaining);
    ArchiveWriteFloat(archive, m_delay);
    ArchiveWriteBool(archive, m_running);
}

void ScriptNodeDelay::Read(InputArchive& archive)
{
    ScriptNode::Read(archive);
    ArchiveReadVersion(archive, kGenericNodeVersion);
    ArchiveReadFloat(archive, m_remaining);
    ArchiveReadFloat(archive, m_delay);
    ArchiveReadBool(archive, m_running);
}

// ---- Cooldown ---------------------------------------------------------------

void ScriptNodeCooldown::ReadProperties(const PropertyMap& properties)
{
    m_cooldown = properties.GetFloat("Cooldown", 1.0f);
    m_remaining = properties.GetFloat("Start", 0.0f);
}

void ScriptNodeCooldown::Evaluate(EvalContext& context)
{
    m_remaining = std::max(m_remaining - context.Dt(), 0.0f);
    bool output = false;
    if (m_remaining == 0.0f && AnyInputTrue(context)) {
        m_remaining = m_cooldown;
        output = true;
    }
    SetOutput(output, context);
}

void ScriptNodeCooldown::Write(OutputArchive& archive) const
{
    ScriptNode::Write(archive);
    ArchiveWriteVersion(archive, kGenericNodeVersion);
    ArchiveWriteFloat(archive, m_remaining);
    ArchiveWriteFloat(archive, m_cooldown);
}

void ScriptNodeCooldown::Read(InputArchive& archive)
{
    ScriptNode::Read(archive);
    ArchiveReadVersion(archive, kGenericNodeVersion);
    ArchiveReadFloat(archive, m_remaining);
    ArchiveReadFloat(archive, m_cooldown);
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
    SetOutput(input, context);
}

void ScriptNodeSettingSet::Write(OutputArchive& archive) const
{
    ScriptNode::Write(archive);
    ArchiveWriteVersion(archive, kGenericNodeVersion);
    ArchiveWriteString(archive, m_key);
    ArchiveWriteString(archive, m_value);
}

void ScriptNodeSettingSet::Read(InputArchive& archive)
{
    ScriptNode::Read(archive);
    ArchiveReadVersion(archive, kGenericNodeVersion);
    ArchiveReadStdString(archive, m_key);
    ArchiveReadStdString(archive, m_value);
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
            settings->SetValue(m_key, Variant::Value(static_cast<int32_t>(settings->GetInt(m_key) + 1)));
        }
    }
    SetOutput(input, context);
}

void ScriptNodeSettingIncrease::Write(OutputArchive& archive) const
{
    ScriptNode::Write(archive);
    ArchiveWriteVersion(archive, kGenericNodeVersion);
    ArchiveWriteString(archive, m_key);
}

void ScriptNodeSettingIncrease::Read(InputArchive& archive)
{
    ScriptNode::Read(archive);
    ArchiveReadVersion(archive, kGenericNodeVersion);
    ArchiveReadStdString(archive, m_key);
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
        output = settings != nullptr && settings->HasKey(m_key) && settings->ValueEquals(m_key, m_value);
    }
    SetOutput(output, context);
}

void ScriptNodeSettingEquals::Write(OutputArchive& archive) const
{
    ScriptNode::Write(archive);
    ArchiveWriteVersion(archive, kGenericNodeVersion);
    ArchiveWriteString(archive, m_key);
    ArchiveWriteString(archive, m_value);
}

void ScriptNodeSettingEquals::Read(InputArchive& archive)
{
    ScriptNode::Read(archive);
    ArchiveReadVersion(archive, kGenericNodeVersion);
    ArchiveReadStdString(archive, m_key);
    ArchiveReadStdString(archive, m_value);
}

// ---- Once -------------------------------------------------------------------

void ScriptNodeOnce::Evaluate(EvalContext& context)
{
    bool output = false;
    if (!m_fired && AnyInputTrue(context)) {
        m_fired = true;
        output = true;
    }
    SetOutput(output, context);
}

void ScriptNodeOnce::Write(OutputArchive& archive) const
{
    ScriptNode::Write(archive);
    ArchiveWriteVersion(archive, kGenericNodeVersion);
    ArchiveWriteBool(archive, m_fired);
}

void ScriptNodeOnce::Read(InputArchive& archive)
{
    ScriptNode::Read(archive);
    ArchiveReadVersion(archive, kGenericNodeVersion);
    ArchiveReadBool(archive, m_fired);
}

// ---- Alternate --------------------------------------------------------------

void ScriptNodeAlternate::ReadProperties(const PropertyMap& properties)
{
    m_times = properties.GetInt("Times", 0);
    m_skipEmpty = properties.GetBool("SkipEmpty", true);
    const int32_t start = properties.GetInt("Start", 0);
    // current indexes the four lists: a start from data outside them would read past.
    m_current = std::clamp(start, 0, kListCount - 1);
    if (m_current != start) {
        std::ostringstream message;
        message << "Alternate node '" << m_name << "': Start " << start << " is outside 0 to 3, using " << m_current;
        LogMessage(kGenericNodeLogChannel, LogHandler::LevelType(kGenericNodeLogWarning), message, __FILE__, __LINE__,
                   "", "Scripts");
    }
}

void ScriptNodeAlternate::Advance()
{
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
            for (int32_t i = 0; i < kListCount && m_lists[m_current].empty(); ++i) {
                Advance();
            }
            if (m_lists[m_current].empty()) {
                m_times = -1;
            }
        }
        if (m_times >= 0) {
            chosen = m_current;
            Advance();
        }
    }
    for (int32_t list = 0; list < kListCount; ++list) {
        PropagateOutput(list == chosen, context, m_lists[list]);
    }
}

void ScriptNodeAlternate::Write(OutputArchive& archive) const
{
    ScriptNode::Write(archive);
    ArchiveWriteVersion(archive, kGenericNodeVersion);
    ArchiveWriteInt32(archive, m_current);
    ArchiveWriteInt32(archive, m_times);
    ArchiveWriteBool(archive, m_skipEmpty);
    for (const std::vector<uint32_t>& list : m_lists) {
        ArchiveWriteVarint(archive, list.size());
        for (const uint32_t link : list) {
            ArchiveWriteU32(archive, link);
        }
    }
}

void ScriptNodeAlternate::Read(InputArchive& archive)
{
    ScriptNode::Read(archive);
    ArchiveReadVersion(archive, kGenericNodeVersion);
    ArchiveReadInt32(archive, m_current);
    ArchiveReadInt32(archive, m_times);
    ArchiveReadBool(archive, m_skipEmpty);
    for (std::vector<uint32_t>& list : m_lists) {
        GenericNodeReadLinks(archive, list);
    }
    ArchiveCheck(archive, m_current >= 0 && m_current < kListCount, "Invalid ScriptNodeAlternate index");
}

bool ScriptNodeAlternate::LinksBelow(size_t linkCount) const
{
    const auto below = [linkCount](uint32_t link) { return link < linkCount; };
    return ScriptNode::LinksBelow(linkCount) && std::all_of(m_lists.begin(), m_lists.end(), [&](const auto& list) {
               return std::all_of(list.begin(), list.end(), below);
           });
}

// ---- Gates ------------------------------------------------------------------

void ScriptNodeAnd::Evaluate(EvalContext& context)
{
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
        odd = odd != InputValue(i);
    }
    SetOutput(odd, context);
}

void RegisterGenericScriptNodes()
{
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
