#pragma once

#include "EntityVisuals.h"
#include "Matrix4.h"
#include "fpRect.h"
#include "fpVector2.h"

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace zov {

struct Matrix4x3;

// The arithmetic of the world renderer's per-step visual updates, apart from the
// records and the world so each rule can be checked on its own. The Visualizer's update
// steps feed them from the mission. Main thread only, like those steps.

// The health a bar shows and the seconds it stays up. Off the view the bar snaps to
// the real value; on it, the value drains or fills at half the maximum per second
// (a full bar in 2 s) and keeps the bar up 1.5 s past the change; hold keeps it up
// at least 0.5 s. An object without hit points to show (a maximum of 0 or less) has
// no bar: its value snaps and its timer stays 0.
void StepHealthBar(float& shownHealth, float& barTimer, int32_t hitPoints, int32_t maxHitPoints, bool visible,
                   bool hold, float dt);

// The culling box of a game object, relative to its draw position: the character's
// local bounds (or the collision box without a character) joined with the strip of the
// health bar and one text line under the collision box.
fpRect GetGameObjectCullBox(const fpRect& characterBounds, const fpRect& collisionBox, float lineHeight);

// The world transform of a physical object's texture quad: its local transform, then
// the body's rotation by angle and the move to its draw position (row vectors).
Matrix4 GetPhysicalObjectTransform(const Matrix4x3& local, float angle, const fpVector2& drawPosition);

// The quad of a rope from start to end, as wide as the texture region and repeating
// the region once per region height of length: corners start + n, end + n, start - n,
// end - n, n being the half-width normal.
struct RopeQuad
{
    fpVector2 positions[4];
    fpVector2 uvs[4];
};
RopeQuad GetRopeQuad(const fpVector2& start, const fpVector2& end, float regionWidth, float regionHeight,
                     float textureWidth);

// Where the current-actor marker goes for a view: on the border of the view inset by
// 60 units (plus the safe area), pointing from the middle towards an actor outside it;
// at the actor's draw position, unrotated, for one inside.
struct ActorMarkerPlacement
{
    fpVector2 position;
    float rotation = 0.0f;
};
fpRect GetActorMarkerInset(const fpRect& view, float safeAreaScale);
ActorMarkerPlacement PlaceActorMarker(const fpRect& view, float safeAreaScale, const fpVector2& actorCentre,
                                      const fpVector2& actorDrawPosition);
// The marker shows only for the player's own actor while it may still act: not while
// it performs an action (action state 2) nor once it has no actions left.
float GetActorMarkerAlpha(bool playerFaction, int32_t actionState, int32_t actionsLeft);

// The aim-blocked icon: a timer wrapping at 2 s, a pulse added to its scale and a
// level 0-255 held in all four bytes of its packed colour.
struct AimIconFlags
{
    bool evaluated = false; // the shot's line has been tested
    bool clear = false;     // and nothing blocks it
    bool aiming = false;
    bool firing = false;
};
void AdvanceAimIconTimer(float& timer, float dt);
// The pulse pops to 1 while a tested shot is blocked and shrinks at 3 per second
// otherwise; the level moves 900 per second towards 255 while aiming at a blocked
// shot, towards 0 while aiming at a clear one, and drops to 0 at once otherwise.
void StepAimIcon(float& pulse, uint32_t& colour, const AimIconFlags& flags, float dt);
inline uint32_t GetAimIconLevel(uint32_t colour)
{
    return colour >> 24;
}

// A beam outlives its pair by this long.
constexpr float kShieldBeamFadeTime = 0.15f;
using ShieldPair = std::pair<uint32_t, uint32_t>;
// Finds an entity's centre by id; false leaves the centre as it was.
using EntityCentreLookup = std::function<bool(uint32_t id, fpVector2& centre)>;
// Merges the sorted (generator id, actor id) pairs into the sorted links in one pass:
// new pairs get a link, present ones age and follow their ends (a pair that came back
// while its link faded is shown in full again), links whose pair left fade and go.
void MergeShieldBeamLinks(std::vector<ShieldBeamLink>& links, const std::vector<ShieldPair>& pairs, float dt,
                          const EntityCentreLookup& findCentre);

// The letterbox mode for the world's blocking level and encounter state: none below
// level 2, thick bars while an encounter is pending or active, normal ones otherwise.
int32_t GetLetterboxMode(int32_t blockingLevel, int32_t encounterState);

} // namespace zov
