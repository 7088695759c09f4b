#pragma once

#include "ScriptNode.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zov {

// The fourteen node types that know nothing of the game world: timers, counters,
// latches, boolean gates, a rotating router and three settings-store nodes. Each writes
// its output every time it runs. Fields are public so the script builder and tests can
// set them; ReadProperties resets the run-time ones.

// True every tick while count is 0; a positive count fires that many ticks, a negative
// one never.
class ScriptNodeAlways : public ScriptNode
{
public:
    void ReadProperties(const PropertyMap& properties) override;
    void Evaluate(EvalContext& context) override;
    void Write(OutputArchive& archive) const override;
    void Read(InputArchive& archive) override;
    template <class Archiver>
    void Fields(Archiver& io);

    int32_t m_count = 0;
};

// Flips on a true input; with toggleable false it flips once at most.
class ScriptNodeToggle : public ScriptNode
{
public:
    void ReadProperties(const PropertyMap& properties) override;
    void Evaluate(EvalContext& context) override;
    void Write(OutputArchive& archive) const override;
    void Read(InputArchive& archive) override;
    template <class Archiver>
    void Fields(Archiver& io);

    bool m_on = false;
    bool m_toggleable = true;
    bool m_toggled = false;
};

// Passes a true input through; the text only documents the graph.
class ScriptNodeComment : public ScriptNode
{
public:
    void ReadProperties(const PropertyMap& properties) override;
    void Evaluate(EvalContext& context) override;
    void Write(OutputArchive& archive) const override;
    void Read(InputArchive& archive) override;
    template <class Archiver>
    void Fields(Archiver& io);

    std::string m_text;
};

// One true pulse when the countdown begun at the last true input reaches 0. Counts
// only on ticks it runs.
class ScriptNodeDelay : public ScriptNode
{
public:
    void ReadProperties(const PropertyMap& properties) override;
    void Evaluate(EvalContext& context) override;
    void Write(OutputArchive& archive) const override;
    void Read(InputArchive& archive) override;
    template <class Archiver>
    void Fields(Archiver& io);

    float m_delay = 1.0f;
    float m_remaining = 0.0f;
    bool m_running = false;
};

// Passes a true input when the cooldown has run out, then starts it again.
class ScriptNodeCooldown : public ScriptNode
{
public:
    void ReadProperties(const PropertyMap& properties) override;
    void Evaluate(EvalContext& context) override;
    void Write(OutputArchive& archive) const override;
    void Read(InputArchive& archive) override;
    template <class Archiver>
    void Fields(Archiver& io);

    float m_cooldown = 1.0f;
    float m_remaining = 0.0f;
};

// On a true input, sets the key to the text value.
class ScriptNodeSettingSet : public ScriptNode
{
public:
    void ReadProperties(const PropertyMap& properties) override;
    void Evaluate(EvalContext& context) override;
    void Write(OutputArchive& archive) const override;
    void Read(InputArchive& archive) override;
    template <class Archiver>
    void Fields(Archiver& io);

    std::string m_key;
    std::string m_value;
};

// On a true input, adds one to the key read as an int.
class ScriptNodeSettingIncrease : public ScriptNode
{
public:
    void ReadProperties(const PropertyMap& properties) override;
    void Evaluate(EvalContext& context) override;
    void Write(OutputArchive& archive) const override;
    void Read(InputArchive& archive) override;
    template <class Archiver>
    void Fields(Archiver& io);

    std::string m_key;
};

// True on a true input while the key exists and its value equals the text.
class ScriptNodeSettingEquals : public ScriptNode
{
public:
    void ReadProperties(const PropertyMap& properties) override;
    void Evaluate(EvalContext& context) override;
    void Write(OutputArchive& archive) const override;
    void Read(InputArchive& archive) override;
    template <class Archiver>
    void Fields(Archiver& io);

    std::string m_key;
    std::string m_value;
};

// True on the first true input only.
class ScriptNodeOnce : public ScriptNode
{
public:
    void Evaluate(EvalContext& context) override;
    void Write(OutputArchive& archive) const override;
    void Read(InputArchive& archive) override;
    template <class Archiver>
    void Fields(Archiver& io);

    bool m_fired = false;
};

// Routes successive activations to its four output lists in turn; it never writes the
// base outputs list. Times > 0 ends the node (times -1) on the times-th wrap to list 0.
class ScriptNodeAlternate : public ScriptNode
{
public:
    static constexpr int32_t kListCount = 4;

    void ReadProperties(const PropertyMap& properties) override;
    void Evaluate(EvalContext& context) override;
    void Write(OutputArchive& archive) const override;
    // A saved current outside 0 to 3 is corrupt ("Invalid ScriptNodeAlternate index").
    void Read(InputArchive& archive) override;
    bool LinksBelow(size_t linkCount) const override;
    template <class Archiver>
    void Fields(Archiver& io);

    int32_t m_times = 0;
    bool m_skipEmpty = true;
    int32_t m_current = 0; // always 0 to 3: it indexes the lists
    std::array<std::vector<uint32_t>, kListCount> m_lists;

private:
    void Advance();
};

class ScriptNodeAnd : public ScriptNode
{
public:
    void Evaluate(EvalContext& context) override;
};

class ScriptNodeOr : public ScriptNode
{
public:
    void Evaluate(EvalContext& context) override;
};

class ScriptNodeNot : public ScriptNode
{
public:
    void Evaluate(EvalContext& context) override;
};

// True when an odd number of inputs are true.
class ScriptNodeXor : public ScriptNode
{
public:
    void Evaluate(EvalContext& context) override;
};

// Registers the fourteen types; a name already present keeps its first creator.
void RegisterGenericScriptNodes();

} // namespace zov
