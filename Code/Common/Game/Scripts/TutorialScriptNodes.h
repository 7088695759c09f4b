#pragma once

#include "ScriptNodeTargeted.h"

#include <cstdint>
#include <string>

namespace zov {

// Script nodes of the tutorials and the player's input: tutorial texts, buttons
// and locators, forced moves, freezing input and suppressing actions.
// Their state and archives are in GameScriptNodes.cpp; what each does to the world
// is its callback in ../Simulators/ScriptSimulator_Nodes.cpp, sections "Tutorials" and "Input".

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

class ScriptNodeIsInputFrozen : public ScriptNode_CallbackAlways
{
public:
    void ReadProperties(const PropertyMap& properties) override;
};

class ScriptNodeIsTouchOrMouse : public ScriptNode_CallbackAlways
{
public:
    void ReadProperties(const PropertyMap& properties) override;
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

} // namespace zov
