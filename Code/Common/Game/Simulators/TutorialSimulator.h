#pragma once

#include "PromptLine.h"
#include "fpVector2.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zov {

class Actor;
class TutorialDefinition;
struct FrameTime;
struct TutorialIndicatorInfo;
class Simulator;
class WorldState;

// On-screen guidance of the tutorial missions: control prompts, indicators per input
// device, action highlights, the end-turn hint and the popups over an actor. It draws
// nothing: it hands lines and entries to the HUD and queues "actorEffect" steps.
// Its fields only remember what was last shown. Main thread only.
class TutorialSimulator
{
public:
    // Both outlive the member.
    TutorialSimulator(Simulator& simulator, WorldState& world);
    TutorialSimulator(const TutorialSimulator&) = delete;
    TutorialSimulator& operator=(const TutorialSimulator&) = delete;
    void Update(const FrameTime& time);

    // When the campaign asks for it, switches popups back on and forgets the shown ones.
    void ResetTutorialPopupsIfRequested();
    // Queues the popup over the actor when it may still be shown; true when queued.
    bool TryShowActorPopup(Actor& actor, std::string_view popupName);
    // Tries the popups of the actor's active modifiers; queues at most one.
    void TryShowModifierPopups(Actor& actor);
    // The basic control prompts of the current actor.
    void ShowControlPrompts();
    // The tutorial's first indicator for the current device, in the indicator bar.
    void ShowIndicator(std::string_view tutorialName);
    // The tutorial's free-fire aiming indicators at the aim point.
    void ShowAimIndicators(std::string_view tutorialName);
    // The tutorial's plain indicators at the anchor (world units).
    void ShowIndicatorsAt(std::string_view tutorialName, const fpVector2& anchor);
    // The tutorial's at-target indicators (else its plain ones) at the anchor.
    void ShowTargetIndicators(std::string_view tutorialName, const fpVector2& anchor);
    // The end-turn hint; once per update by the actor action rules.
    void UpdateEndTurnHint();

    bool CanShowTutorial() const;

    // The device type of the latest input (InputDeviceType values); the mission's input
    // hands it over.
    void SetInputDeviceType(int32_t type) { m_inputDeviceType = type; }
    int32_t GetInputDeviceType() const { return m_inputDeviceType; }

private:
    bool MarkTutorialShown(const TutorialIndicatorInfo& indicator, const TutorialDefinition& definition);
    bool HighlightAbility(std::string_view name);
    // The current actor when it exists and lives; else null.
    Actor* GetLiveCurrentActor() const;
    // A live, active actor of another faction overlaps the square around the aim point.
    bool AimsAtEnemy(const Actor& actor) const;
    bool IsPlayerActor(const Actor& actor) const;
    // Hands the lines to the strip: plain when none was placed, on target when all were,
    // else positioned at the last offset.
    void SubmitLines(const std::vector<PromptLine>& lines, bool anyPlaced, bool allPlaced, const fpVector2& at,
                     bool changed);
    void ShowIndicatorList(const TutorialDefinition& definition, const std::vector<TutorialIndicatorInfo>& indicators,
                           const fpVector2& anchor, bool checkHighlight);

    int32_t m_lastFlavor = 0;
    std::string m_lastTutorial;
    int32_t m_endTurnFlavor = 0;
    Simulator& m_simulator;
    WorldState& m_world;
    std::vector<PromptLine> m_aimPrompts;
    std::vector<PromptLine> m_movePrompts;
    bool m_endTurnHighlight = false;
    int32_t m_inputDeviceType = 0;
};

} // namespace zov
