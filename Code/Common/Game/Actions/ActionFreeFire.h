#pragma once

#include "Action.h"
#include "DamageInfo.h"
#include "RunningAverage.h"
#include "fpVector2.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace zov {

class WeaponDefinition;

// The shooting action, class "FreeFire". While selected the actor holds its weapon up;
// the player aims it by dragging the aim handle, by a stick or by the movement keys, an
// AI actor turns to its order's angle, and a fire request fires the shot through the
// aiming rules. Bursts glide the aim over planned angles between their shots; a weapon
// with ammunition may fire again in the same use (only the first shot spends the
// action); a charging weapon spends one use charging and fires at the next.
//
// Angles are the actor's aim angles: relative to its facing, 0 level, positive down,
// kept inside +-kAimLimit. Main thread only.
class ActionFreeFire : public Action
{
public:
    explicit ActionFreeFire(std::shared_ptr<const ActionDefinition> definition);
    ~ActionFreeFire() override;

    bool CanUse(ActorContext& context) override;
    void OnSelect(ActionContext& context) override;
    bool HandleInput(UserInput& input, ActionContext& context) override;
    void Confirm(ActionContext& context) override;
    void OnActionButton(ActionContext& context) override;
    void UpdateSelected(const FrameTime& time, ActionContext& context) override;
    void Perform(const FrameTime& time, ActionContext& context) override;
    void OnEnd(ActionContext& context) override;

    // The damage the action adds to every shot: its definition's Damage.
    virtual DamageInfo GetShotDamage(ActionContext& context) const;

    bool CanPointerAim(ActionContext& context) const;
    // Puts the aim handle 500 units out along the target aim, unless the player placed it.
    void ResetAimPoint(ActionContext& context) const;
    void ShowAimGuide(ActionContext& context) const;
    void RemoveMuzzleEffect(ActionContext& context);
    void NextBurstAngle(ActionContext& context);
    // The entity an AI actor's Fire order aims at; 0 for player actors and other orders.
    uint32_t GetFireTargetId(ActionContext& context) const;

    // The weapon, the fire request, the shot's aim and the burst; not this frame's input.
    void WriteState(OutputArchive& archive) const override;
    void ReadState(InputArchive& archive) override;

    // pi/2 less a hair: straight up or down would leave the facing undefined.
    static constexpr float kAimLimit = 1.5697963f;
    // A fire request is dropped when it has waited this long, in seconds.
    static constexpr float kFireRequestTimeout = 0.5f;
    static constexpr float kAimHandleRadius = 65.0f;
    static constexpr int32_t kStickSamples = 10;

    // The definition's "Weapon" at first; used instead of the actor's weapon when set.
    std::string m_weaponOverride;
    float m_fireRequestAge = std::numeric_limits<float>::infinity();
    // From selection and after every shot until the aim animation has come up.
    bool m_waitingForAim = true;
    // Ammunition remains for another shot of the same use.
    bool m_reaim = false;
    // This frame's inputs: key aim (positive turns down), stick vector, edge pan.
    float m_keyAim = 0.0f;
    fpVector2 m_stickAim{0.0f, 0.0f};
    fpVector2 m_lastPointerWorld{0.0f, 0.0f};
    fpVector2 m_edgePan{0.0f, 0.0f};
    RunningAverage m_stickAngles{kStickSamples};
    // The burst: seconds to its next shot, shots left, where the aim glides and how fast,
    // and the planned angles of the later shots.
    float m_burstTimer = 0.0f;
    int32_t m_burstShots = 1;
    float m_burstTargetAngle = 0.0f;
    float m_burstAngleSpeed = 0.0f;
    int32_t m_burstIndex = 0;
    std::vector<float> m_burstAngles;
    float m_aimSensitivity = 0.0f;
    std::string m_muzzleEffect;
    uint32_t m_muzzleEffectId = 0;
    // The device of the last input: pointer aiming follows the mouse.
    bool m_usingMouseAndKeyboard = false;

private:
    // The weapon the action fires now: the override, else the actor's; null when unknown.
    const WeaponDefinition* FindWeapon(const Actor& actor) const;
    float GetBurstInterval(const Actor& actor, const WeaponDefinition& weapon) const;
    void PlanBurst(Actor& actor, const WeaponDefinition& weapon);
    void UpdatePlayerAim(float dt, ActionContext& context);
    void UpdateStickAim(float dt, ActionContext& context);
    void UpdateAIAim(float dt, ActionContext& context);
    void ClearAimInput();
};

} // namespace zov
