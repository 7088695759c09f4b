/*
 * Simulates and draws a tree of live particle effects. Start draws the emission count and delay,
 * looks up the texture and builds one child per child definition. Update then emits, integrates
 * velocity, position and age, removes dead particles and goes on to the children, while Draw turns
 * the survivors into quads and bounds. States, velocities and lifetimes are inserted and removed
 * at the same index, so one index means one particle in all three vectors. The whole tree reads
 * its position, rotation, scale and stopped flag from one shared ParticleCommon.
 */
#include "ParticleEffect.h"

#include "Angles.h"
#include "FrameTime.h"
#include "ITextureBatch.h"
#include "Matrix4.h"
#include "ParticleDefinition.h"
#include "ParticleDefinitionTable.h"
#include "Random.h"
#include "SimplexNoise.h"
#include "SinCos.h"
#include "TextureSet.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace zov {

int32_t ParticleQualityLevel = 2;

namespace {

constexpr float kParticleDegreesToRadians = 6.2831855f / 360.0f;
constexpr int kMaxParticlesPerUpdate = 100;

// A parameter with a spread gives a new random value on each call, so a quantity that must stay
// fixed for one particle, such as its lifetime or initial scale, is evaluated once in
// SpawnParticle and stored.
float EvaluateParticle(const ParticleParameter& parameter, float t, float age)
{
    return ParticleParameter::Evaluate(parameter, t, age);
}

// Treats each byte as a fraction of 255: 0xFF leaves the other colour's channel as it is, and 0x80
// times 0x80 gives 128 * 128 / 255 = 64, rounded down. The result never exceeds 255, so no channel
// spills into the next.
uint32_t MultiplyParticleColors(uint32_t a, uint32_t b)
{
    uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t channel = ((a >> shift) & 0xFFu) * ((b >> shift) & 0xFFu) / 255u;
        result |= channel << shift;
    }
    return result;
}

} // namespace

ParticleBounds ParticleBounds::Empty()
{
    // Infinities this way round lose the comparisons in Widen, so the first real box replaces them
    // and widening by an empty box changes nothing.
    const float inf = std::numeric_limits<float>::infinity();
    return {inf, inf, -inf, -inf};
}

void ParticleBounds::Widen(const ParticleBounds& other)
{
    minX = std::min(minX, other.minX);
    minY = std::min(minY, other.minY);
    maxX = std::max(maxX, other.maxX);
    maxY = std::max(maxY, other.maxY);
}

// The definition is kept as a plain pointer, so it must belong to table, whose shared pointer
// keeps it alive; a child's definition lies inside its parent's. A null common gives the effect
// one of its own.
ParticleEffect::ParticleEffect(std::shared_ptr<const ParticleDefinitionTable> table,
                               const ParticleDefinition& definition, AssetHandler* handler,
                               std::shared_ptr<const TextureSet> textures, std::shared_ptr<ParticleCommon> common)
    : m_table(std::move(table))
    , m_definition(&definition)
    , m_handler(handler)
    , m_textures(std::move(textures))
    , m_common(common ? std::move(common) : std::make_shared<ParticleCommon>())
{
}

ParticleEffect::~ParticleEffect() = default;

bool ParticleEffect::IsVisibleAtQuality() const
{
    return m_definition->qualityLevel <= ParticleQualityLevel;
}

// Only an emitterLoop of 0 makes Emit wrap m_cycleTime. With other values the fraction runs past
// 1: 3 seconds into a life of 2 gives 1.5. A life of 0 or less gives 0 instead of dividing by it.
float ParticleEffect::GetCycleFraction() const
{
    return m_definition->emitterLife > 0.0f ? m_cycleTime / m_definition->emitterLife : 0.0f;
}

// Leaves the shared ParticleCommon and the texture alone. The target count and delay are drawn
// again only by Start, which also rebuilds the dropped children, so call Start before updating the
// effect again.
void ParticleEffect::Reset()
{
    m_states.clear();
    m_velocities.clear();
    m_lifetimes.clear();
    m_children.clear();
    m_totalTime = 0.0;
    m_spawnDelay = 0.0f;
    m_cycleTime = 0.0f;
    m_spawnAccumulator = 0.0f;
    m_emittedCount = 0;
    m_targetCount = 0;
    offset = fpVector2();
    m_bounds = ParticleBounds::Empty();
}

// Leaves m_cycleTime alone, because Emit calls this right after wrapping it and the remainder
// belongs to the new cycle.
void ParticleEffect::ResetEmission()
{
    const ParticleDefinition& definition = *m_definition;
    m_spawnAccumulator = 0.0f;
    m_emittedCount = 0;
    const int32_t random = definition.emitterCountRandom;
    if (random != 0) {
        // A negative spread is the same spread; the 64-bit sum cannot wrap.
        const int32_t span = random == INT32_MIN ? INT32_MAX : std::abs(random);
        const int64_t drawn =
            static_cast<int64_t>(definition.emitterCount) + GetPresentationRandom().NextIntRange(-span, span);
        m_targetCount = static_cast<int32_t>(std::clamp<int64_t>(drawn, INT32_MIN, INT32_MAX));
    } else {
        m_targetCount = definition.emitterCount;
    }
    m_spawnDelay = EvaluateParticle(definition.emitterSpawnDelay, 0.0f, 0.0f);
}

void ParticleEffect::Start()
{
    ResetEmission();
    m_texture = Texture();
    if (m_textures) {
        m_textures->FindTexture(const_string_range(m_definition->texture), m_texture);
    }
    const std::vector<ParticleDefinition>& childDefinitions = m_definition->children;
    // Children are made anew when their number differs from the definitions, as on the first Start
    // or after Reset; otherwise they restart in place and keep their live particles.
    if (m_children.size() != childDefinitions.size()) {
        m_children.clear();
        m_children.reserve(childDefinitions.size());
        for (const ParticleDefinition& child : childDefinitions) {
            auto effect = std::make_shared<ParticleEffect>(m_table, child, m_handler, m_textures, m_common);
            effect->Start();
            m_children.push_back(std::move(effect));
        }
    } else {
        for (const auto& child : m_children) {
            child->Start();
        }
    }
}

// Ignores the spawn delay and the stopped flag, so an effect still waiting counts as emitting and
// callers check stopped themselves. An emitterLoop of 1 goes on past emitterLife; with 0, Emit
// wraps the cycle time once it passes that life.
bool ParticleEffect::IsEmitting() const
{
    const ParticleDefinition& definition = *m_definition;
    if (!(definition.emitterLife > 0.0f)) {
        return false;
    }
    if (definition.HasEmitterCount() && m_emittedCount >= m_targetCount) {
        return false;
    }
    return m_cycleTime < definition.emitterLife || definition.emitterLoop == 1;
}

bool ParticleEffect::IsFinished() const
{
    // A group emits nothing itself, so only its children decide. Otherwise stopping overrides both
    // ongoing emission and infinite particles, but the live particles still have to run out.
    if (!m_definition->group) {
        if (!m_common->stopped && (IsEmitting() || m_definition->particleInfinite)) {
            return false;
        }
        if (!m_states.empty()) {
            return false;
        }
    }
    return std::all_of(m_children.begin(), m_children.end(), [](const auto& child) { return child->IsFinished(); });
}

void ParticleEffect::Update(const FrameTime& time)
{
    Update(time.m_step);
}

void ParticleEffect::Translate(const fpVector2& delta)
{
    for (ParticleState& state : m_states) {
        state.x += delta.x;
        state.y += delta.y;
    }
    for (const std::shared_ptr<ParticleEffect>& child : m_children) {
        child->Translate(delta);
    }
}

void ParticleEffect::Update(float dt)
{
    // The negated comparison also rejects a NaN step. Returning here freezes the children too,
    // whatever their own quality level.
    if (!(dt > 0.0f) || !IsVisibleAtQuality()) {
        return;
    }
    const ParticleDefinition& definition = *m_definition;
    const ParticleCommon& common = *m_common;
    m_totalTime += dt;
    // Emission comes before the loop below, so a particle born in this call is already moved and
    // aged by the full dt.
    if (!common.stopped) {
        Emit(dt);
    }

    const float t = GetCycleFraction();
    const float m = GetMirrorFactor();
    for (size_t i = 0; i < m_states.size();) {
        ParticleState& state = m_states[i];
        ParticleVelocity& velocity = m_velocities[i];
        const float lifetime = m_lifetimes[i];
        // A particle born with no life is at its end.
        const float a = lifetime > 0.0f ? state.age / lifetime : 1.0f;

        // Kept so that the position can move by the average of old and new velocity: going from 0
        // to 10 in a step of 0.1 moves the particle 0.5.
        const fpVector2 oldVelocity(velocity.vx, velocity.vy);
        const float g = EvaluateParticle(definition.particleGravityScale, t, a);
        fpVector2 v = oldVelocity;
        v.x += (EvaluateParticle(definition.particleAccelerationX, t, a) + common.gravity.x * g * 100.0f) * dt;
        v.y += (EvaluateParticle(definition.particleAccelerationY, t, a) + common.gravity.y * g * 100.0f) * dt;

        const float resistance = EvaluateParticle(definition.particleAirResistance, t, a);
        if (resistance != 0.0f) {
            // Drag slows a component at most to 0, never reverses it.
            for (float* c : {&v.x, &v.y}) {
                // A velocity of 10 with resistance 3 and a dt of 0.5 would lose 15; the clamp
                // makes that 10, which stops it exactly.
                const float loss = resistance * *c * dt;
                *c -= std::clamp(loss, -std::fabs(*c), std::fabs(*c));
            }
        }
        const float turn = EvaluateParticle(definition.particleTurn, t, a);
        if (turn != 0.0f) {
            v = RotateVector(v, m * turn * kParticleDegreesToRadians);
        }
        const float strength = EvaluateParticle(definition.particleTurbulenceStrength, t, a);
        if (strength != 0.0f) {
            const fpVector2 n = Turbulence(state, EvaluateParticle(definition.particleTurbulenceScale, t, a) * 0.01f,
                                           EvaluateParticle(definition.particleTurbulenceSpeed, t, a) * 0.1f);
            // At a step of 1/60 the factor dt * 60 is 1, and shorter or longer steps scale the
            // push in proportion.
            v.x += n.x * strength * dt * 60.0f;
            v.y += n.y * strength * dt * 60.0f;
        }
        velocity.vx = v.x;
        velocity.vy = v.y;
        state.x += (oldVelocity.x + v.x) * 0.5f * dt;
        state.y += (oldVelocity.y + v.y) * 0.5f * dt;

        if (definition.particleOrientToVelocity) {
            // The quarter turn makes rotation 0 stand for motion towards negative y, matching the
            // -90 degrees in Emit's launch angle.
            state.rotation = std::atan2(v.y, v.x) + 1.5707964f;
        } else {
            velocity.spin +=
                m * EvaluateParticle(definition.particleAccelerationAngular, t, a) * kParticleDegreesToRadians * dt;
            state.rotation += velocity.spin * dt;
        }

        state.age += dt;
        if (state.age >= lifetime) {
            if (definition.particleInfinite) {
                // Keeps the overshoot: with a lifetime of 2, an age of 2.1 goes on at 0.1.
                state.age -= lifetime;
            } else {
                // Another particle may now occupy index i and still needs its step, so the loop
                // continues without advancing. The state and velocity references must not be used
                // after this call.
                RemoveParticle(i);
                continue;
            }
        }
        ++i;
    }

    for (const auto& child : m_children) {
        // Passed down before the child's update, because the child's Emit subtracts it from the
        // spawn position.
        child->offset = offset;
        child->Update(dt);
    }
}

void ParticleEffect::Emit(float dt)
{
    const ParticleDefinition& definition = *m_definition;
    const ParticleCommon& common = *m_common;
    if (definition.group || !(definition.emitterLife > 0.0f)) {
        return;
    }
    // The step that uses up the delay counts in full below: with 0.05 left and a dt of 0.1, the
    // whole 0.1 goes into the cycle time.
    if (m_spawnDelay > 0.0f) {
        m_spawnDelay -= dt;
        if (m_spawnDelay > 0.0f) {
            return;
        }
    }
    // rateScale stretches the time earned for spawning but not the cycle: at 2, a dt of 0.1 earns
    // 0.2 while m_cycleTime advances by 0.1.
    m_spawnAccumulator += common.rateScale * dt;
    m_cycleTime += dt;
    if (m_cycleTime > definition.emitterLife && definition.emitterLoop == 0) {
        // A cycle of life 2 that reaches 2.3 restarts at 0.3, with a new count, target and delay.
        m_cycleTime = std::fmod(m_cycleTime, definition.emitterLife);
        ResetEmission();
        // The new cycle waits out its own delay before its first particle.
        if (m_spawnDelay > 0.0f) {
            return;
        }
    }
    if (!IsEmitting()) {
        return;
    }

    const float t = GetCycleFraction();
    const float m = GetMirrorFactor();
    Random& random = GetPresentationRandom();
    for (int emitted = 0; emitted < kMaxParticlesPerUpdate; ++emitted) {
        const float rate = EvaluateParticle(definition.emitterSpawnRate, t, 0.0f);
        // A rate of 0 or less makes the interval 0, so particles come in a burst that only the
        // target count, the end of emission or the cap per update stops. A count of 250 then takes
        // three updates: 100, 100 and 50.
        const float interval = rate > 0.0f ? 1.0f / rate : 0.0f;
        if (m_spawnAccumulator < interval || !IsEmitting()) {
            break;
        }
        const bool relative = definition.particleRelativeToParent;
        // Relative particles start at the origin, unrotated, because DrawParticles applies the
        // current position and rotation to all of them. The others fix the emitter position at
        // birth, less the offset that DrawParticles adds back.
        const fpVector2 point =
            relative ? fpVector2() : fpVector2(common.position.x - offset.x, common.position.y - offset.y);
        const float baseAngle = relative ? 0.0f : common.rotation;
        const float range = EvaluateParticle(definition.emitterRange, t, 0.0f);
        const float u = random.NextFloatRange(-range * 0.5f, range * 0.5f);
        // Direction 0 launches towards negative y and direction 90 towards positive x. Mirroring
        // negates the angle before the base rotation is added, which turns negative y into
        // positive y and keeps x.
        const float angle =
            (u + EvaluateParticle(definition.emitterDirection, t, 0.0f) - 90.0f) * kParticleDegreesToRadians * m +
            baseAngle;
        const float speed = EvaluateParticle(definition.emitterInitialSpeed, t, 0.0f);
        SpawnParticle(point, fpVector2(std::cos(angle) * speed, std::sin(angle) * speed), baseAngle, t);
        // The unused time carries over: 0.25 earned at an interval of 0.1 spawns two particles and
        // leaves 0.05 for the next update.
        m_spawnAccumulator -= interval;
        ++m_emittedCount;
    }
}

void ParticleEffect::SpawnParticle(const fpVector2& point, const fpVector2& velocity, float baseAngle, float t)
{
    const ParticleDefinition& definition = *m_definition;
    const float m = GetMirrorFactor();
    const float lifetime = EvaluateParticle(definition.particleLife, t, 0.0f);

    size_t index = m_states.size();
    // Picks the insertion index by comparing live ages with the new lifetime. For ages 3, 1, 0.5
    // and a lifetime of 2, sortMode 2 takes the first smaller age, index 1, and sortMode 1 the
    // last, index 2. If none is smaller, mode 2 inserts at the front and mode 1 appends. Blend
    // mode 2 and other sort modes append.
    if (definition.blendMode != 2) {
        if (definition.sortMode == 2) {
            const auto younger = std::find_if(m_states.begin(), m_states.end(),
                                              [lifetime](const ParticleState& s) { return s.age < lifetime; });
            index = younger == m_states.end() ? 0 : static_cast<size_t>(younger - m_states.begin());
        } else if (definition.sortMode == 1) {
            for (size_t i = m_states.size(); i-- > 0;) {
                if (m_states[i].age < lifetime) {
                    index = i;
                    break;
                }
            }
        }
    }

    ParticleState state;
    state.x = point.x + EvaluateParticle(definition.emitterOffsetX, t, 0.0f);
    state.y = point.y + EvaluateParticle(definition.emitterOffsetY, t, 0.0f);
    state.rotation =
        m * EvaluateParticle(definition.emitterInitialRotation, t, 0.0f) * kParticleDegreesToRadians + baseAngle;
    state.scale = EvaluateParticle(definition.emitterInitialScale, t, 0.0f);
    state.age = 0.0f;
    ParticleVelocity motion;
    motion.vx = velocity.x;
    motion.vy = velocity.y;
    motion.spin = m * EvaluateParticle(definition.emitterInitialRotationSpeed, t, 0.0f) * kParticleDegreesToRadians;

    // The three inserts must use the same index, or velocities and lifetimes would pass to the
    // wrong particles.
    const auto offsetIndex = static_cast<std::ptrdiff_t>(index);
    m_states.insert(m_states.begin() + offsetIndex, state);
    m_velocities.insert(m_velocities.begin() + offsetIndex, motion);
    m_lifetimes.insert(m_lifetimes.begin() + offsetIndex, lifetime);
}

void ParticleEffect::RemoveParticle(size_t index)
{
    // Where SpawnParticle just appends, order does not matter, so the last particle fills the gap
    // without shifting the rest. The sorted modes need the erase below to keep their order.
    if (m_definition->blendMode == 2 || m_definition->sortMode == 0) {
        m_states[index] = m_states.back();
        m_velocities[index] = m_velocities.back();
        m_lifetimes[index] = m_lifetimes.back();
        m_states.pop_back();
        m_velocities.pop_back();
        m_lifetimes.pop_back();
        return;
    }
    const auto offsetIndex = static_cast<std::ptrdiff_t>(index);
    m_states.erase(m_states.begin() + offsetIndex);
    m_velocities.erase(m_velocities.begin() + offsetIndex);
    m_lifetimes.erase(m_lifetimes.begin() + offsetIndex);
}

// Samples noise at the four corners of a square around the scaled position and returns left minus
// right and low y minus high y, so the push points towards lower noise. Values of 1 on both left
// corners and 0 on the right give (2, 0). The third coordinate moves with m_totalTime, so the
// field changes even for a particle at rest.
fpVector2 ParticleEffect::Turbulence(const ParticleState& particle, float scale, float speed) const
{
    const float x = particle.x * scale;
    const float y = particle.y * scale;
    const float z = static_cast<float>(speed * m_totalTime);
    const float first = SimplexNoise(x - 1.0f, y - 1.0f, z);
    const float second = SimplexNoise(x + 1.0f, y - 1.0f, z);
    const float third = SimplexNoise(x - 1.0f, y + 1.0f, z);
    const float fourth = SimplexNoise(x + 1.0f, y + 1.0f, z);
    return fpVector2(first + third - second - fourth, first + second - third - fourth);
}

void ParticleEffect::Draw(ITextureBatch& batch)
{
    Draw(batch, Matrix4::Identity());
}

void ParticleEffect::Draw(ITextureBatch& batch, const Matrix4& transform)
{
    if (!IsVisibleAtQuality()) {
        return;
    }
    m_bounds = ParticleBounds::Empty();
    DrawParticles(batch, transform);
    // Children follow their parent in reverse order, so the first child's quads are added last.
    for (auto child = m_children.rbegin(); child != m_children.rend(); ++child) {
        // A hidden child's Draw returns before refreshing its bounds, so without this check bounds
        // from an earlier draw could be merged in.
        if ((*child)->IsVisibleAtQuality()) {
            (*child)->Draw(batch, transform);
            m_bounds.Widen((*child)->m_bounds);
        }
    }
}

void ParticleEffect::DrawParticles(ITextureBatch& batch, const Matrix4& transform)
{
    if (!m_texture.texture || m_states.empty()) {
        return;
    }
    const ParticleDefinition& definition = *m_definition;
    const ParticleCommon& common = *m_common;

    Matrix4 effect = Matrix4::Identity();
    if (definition.particleRelativeToParent) {
        const float c = std::cos(common.rotation);
        const float s = std::sin(common.rotation);
        effect.m[0] = c;
        effect.m[1] = s;
        effect.m[4] = -s;
        effect.m[5] = c;
        effect.m[12] = common.position.x;
        effect.m[13] = common.position.y;
    } else {
        effect.m[12] = offset.x;
        effect.m[13] = offset.y;
    }
    Matrix4 world;
    Matrix4::Multiply(world, effect, transform);

    const float t = GetCycleFraction();
    const fpRect& textureRect = m_texture.rect;
    const int64_t cellsX = definition.textureCellsX;
    const int64_t cellsY = definition.textureCellsY;
    // A frame time of 0 counts as not animated, which keeps the division below valid.
    const bool animated = cellsX > 0 && cellsY > 0 && cellsX * cellsY > 1 && definition.textureFrameTime != 0.0f;
    const float anchorX = definition.textureAnchor.x;
    const float anchorY = definition.textureAnchor.y;

    m_quads.clear();
    for (size_t i = 0; i < m_states.size(); ++i) {
        const ParticleState& state = m_states[i];
        const float lifetime = m_lifetimes[i];
        const float a = lifetime > 0.0f ? state.age / lifetime : 1.0f;

        // common.scale enlarges each quad but not the distances between particles, since the
        // effect matrix carries no scale.
        const float size = state.scale * common.scale * EvaluateParticle(definition.particleScale, t, a);
        const float w = EvaluateParticle(definition.particleScaleX, t, a) * size;
        const float h = EvaluateParticle(definition.particleScaleY, t, a) * size;
        const uint32_t color = MultiplyParticleColors(EvaluateColorKeys(definition.particleColor, a), common.color);

        fpRect source = textureRect;
        if (animated) {
            // With 4 by 2 cells and a frame time of 0.1, an age of 0.55 gives frame 5, which is
            // column 1 of row 1.
            const double frames = std::floor(static_cast<double>(state.age) / definition.textureFrameTime);
            const double cellCount = static_cast<double>(cellsX * cellsY);
            // A non-finite or negative frame count shows the first cell.
            double wrapped = std::isfinite(frames) ? std::fmod(frames, cellCount) : 0.0;
            if (wrapped < 0.0) {
                wrapped += cellCount;
            }
            const int64_t cell = std::clamp<int64_t>(static_cast<int64_t>(wrapped), 0, cellsX * cellsY - 1);
            source.w = textureRect.w / static_cast<float>(cellsX);
            source.h = textureRect.h / static_cast<float>(cellsY);
            source.x = textureRect.x + static_cast<float>(cell % cellsX) * source.w;
            source.y = textureRect.y + static_cast<float>(cell / cellsX) * source.h;
        }

        const float r = state.rotation;
        float sr = 0.0f;
        float cr = 1.0f;
        if (r != 0.0f) {
            SinCos(r, sr, cr);
        }
        QuadPlacement& quad = m_quads.emplace_back();
        quad.position = fpVector2(state.x, state.y);
        quad.scale = fpVector2(w, h);
        quad.pivot = fpVector2(source.w * anchorX, source.h * anchorY);
        quad.angle = r;
        quad.z = common.depth;
        quad.source = source;
        quad.color = color;

        // The quad's axes and origin after the effect's transform, for the bounds.
        const float ax = w * cr * world.m[0] + w * sr * world.m[4];
        const float ay = w * cr * world.m[1] + w * sr * world.m[5];
        const float bx = -sr * h * world.m[0] + cr * h * world.m[4];
        const float by = -sr * h * world.m[1] + cr * h * world.m[5];
        const float cx = state.x * world.m[0] + state.y * world.m[4] + common.depth * world.m[8] + world.m[12];
        const float cy = state.x * world.m[1] + state.y * world.m[5] + common.depth * world.m[9] + world.m[13];
        // Distance from the pivot to the farther edge: an anchor of 0.5 gives half the width, an
        // anchor of 0 all of it. The box is therefore symmetric about the pivot and may be larger
        // than the quad, but it contains the quad at any rotation.
        const float hx = (std::fabs(anchorX - 0.5f) + 0.5f) * source.w;
        const float hy = (std::fabs(anchorY - 0.5f) + 0.5f) * source.h;
        const float ex = std::fabs(bx) * hy + std::fabs(ax) * hx;
        const float ey = std::fabs(by) * hy + std::fabs(ay) * hx;
        m_bounds.Widen({cx - ex, cy - ey, cx + ex, cy + ey});
    }
    // The quads are handed over untransformed together with world, which is why the bounds above
    // apply that matrix themselves.
    batch.AddQuads(m_texture, m_quads, &world);
}

} // namespace zov
