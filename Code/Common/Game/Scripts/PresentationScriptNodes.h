#pragma once

#include "CurveType.h"
#include "ScriptNodeTargeted.h"

#include <cstdint>
#include <string>

namespace zov {

// Script nodes that show or play something: speech, indicators, banners, cards,
// music, conversations, and the camera's moves and shakes.
// Their state and archives are in GameScriptNodes.cpp; what each does to the world
// is its callback in ../Simulators/ScriptSimulator_Nodes.cpp, sections "Presentation" and "Camera".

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

} // namespace zov
