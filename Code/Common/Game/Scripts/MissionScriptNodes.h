#pragma once

#include "ScriptNodeTargeted.h"

#include <cstdint>
#include <string>

namespace zov {

// Script nodes about the mission's actors, turns and campaign: crew, the alarm,
// ending a turn, new rounds, waiting for control, recruits and objectives.
// Their state and archives are in GameScriptNodes.cpp; what each does to the world
// is its callback in ../Simulators/ScriptSimulator_Nodes.cpp, sections "Actors and turns" and "Campaign".

class ScriptNodeCrew : public ScriptNodeTargeted<ScriptNode_CallbackOnAnyTrueInput>
{
public:
    void Write(OutputArchive& archive) const override;
    void Read(InputArchive& archive) override;
    template <class Archiver>
    void Fields(Archiver& io);
};

class ScriptNodeSkipIntro : public ScriptNodeTargeted<ScriptNode_CallbackOnAnyTrueInput>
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

class ScriptNodeAlarm : public ScriptNode_CallbackOnAnyTrueInput
{
public:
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

class ScriptNodeIsAiming : public ScriptNode_CallbackAlways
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

} // namespace zov
