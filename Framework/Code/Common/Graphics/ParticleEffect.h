#pragma once

#include "ParticleCommon.h"
#include "QuadPlacement.h"
#include "Texture.h"
#include "fpVector2.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace zov {

class AssetHandler;
class ITextureBatch;
class ParticleDefinitionTable;
class TextureSet;
struct FrameTime;
struct Matrix4;
struct ParticleDefinition;

// The engine's particle quality: effects whose definition asks for a higher
// level are neither updated nor drawn. Starts at 2; the game follows its
// setting into it. Main thread only.
extern int32_t ParticleQualityLevel;

struct ParticleState
{
    float x = 0.0f;
    float y = 0.0f;
    float rotation = 0.0f; // radians
    float scale = 1.0f;
    float age = 0.0f; // seconds
};

struct ParticleVelocity
{
    float vx = 0.0f;
    float vy = 0.0f;
    float spin = 0.0f; // radians per second
};

// Min x, min y, max x, max y; inverted infinities when empty.
struct ParticleBounds
{
    float minX;
    float minY;
    float maxX;
    float maxY;

    static ParticleBounds Empty();
    bool IsEmpty() const { return minX > maxX || minY > maxY; }
    void Widen(const ParticleBounds& other);
};

// One live effect of a definition: it owns its particles and one child effect
// per child definition, all sharing one ParticleCommon. The particles are
// three parallel vectors of plain records of equal length.
//
// The effect keeps its definition's table alive, so it stays valid however
// long its owner holds it. Main thread only.
class ParticleEffect
{
public:
    ParticleEffect(std::shared_ptr<const ParticleDefinitionTable> table, const ParticleDefinition& definition,
                   AssetHandler* handler, std::shared_ptr<const TextureSet> textures,
                   std::shared_ptr<ParticleCommon> common);
    ~ParticleEffect();

    ParticleEffect(const ParticleEffect&) = delete;
    ParticleEffect& operator=(const ParticleEffect&) = delete;

    void Update(const FrameTime& time);
    void Update(float dt);
    // Adds the effect's quads to the batch's open pass; M applies after the
    // effect's own transform.
    void Draw(ITextureBatch& batch);
    void Draw(ITextureBatch& batch, const Matrix4& transform);

    // True once nothing more will be emitted or drawn by the effect and its
    // children. A stopped effect whose particles never die never finishes.
    bool IsFinished() const;
    // Empties particles and children and zeroes the timers and offset.
    void Reset();
    // Moves every live particle, the children's too, by delta (the owner's space).
    void Translate(const fpVector2& delta);
    // Starts a new emission, looks the texture up and (re)makes the children.
    void Start();

    bool IsEmitting() const;

    ParticleCommon& GetCommon() { return *m_common; }
    const std::shared_ptr<ParticleCommon>& GetCommonPointer() const { return m_common; }
    const ParticleDefinition& GetDefinition() const { return *m_definition; }
    const std::vector<std::shared_ptr<ParticleEffect>>& GetChildren() const { return m_children; }
    const std::vector<ParticleState>& GetParticles() const { return m_states; }
    const std::vector<ParticleVelocity>& GetVelocities() const { return m_velocities; }
    const std::vector<float>& GetLifetimes() const { return m_lifetimes; }
    // The quads of the last Draw, the drawn children's included.
    const ParticleBounds& GetBounds() const { return m_bounds; }
    const Texture& GetTexture() const { return m_texture; }

    // Subtracted from the emitter position at emission and added back when
    // drawn; the world presentation writes it; children take their parent's.
    fpVector2 offset;

private:
    void ResetEmission();
    void Emit(float dt);
    void SpawnParticle(const fpVector2& point, const fpVector2& velocity, float baseAngle, float t);
    void RemoveParticle(size_t index);
    void DrawParticles(ITextureBatch& batch, const Matrix4& transform);
    fpVector2 Turbulence(const ParticleState& particle, float scale, float speed) const;
    float GetMirrorFactor() const { return m_common->mirrored ? -1.0f : 1.0f; }
    float GetCycleFraction() const;
    bool IsVisibleAtQuality() const;

    std::shared_ptr<const ParticleDefinitionTable> m_table;
    const ParticleDefinition* m_definition;
    AssetHandler* m_handler;
    std::shared_ptr<const TextureSet> m_textures;
    std::shared_ptr<ParticleCommon> m_common;

    ParticleBounds m_bounds = ParticleBounds::Empty();
    double m_totalTime = 0.0;
    float m_spawnDelay = 0.0f;
    float m_cycleTime = 0.0f;
    float m_spawnAccumulator = 0.0f;
    int32_t m_emittedCount = 0;
    int32_t m_targetCount = 0;
    std::vector<std::shared_ptr<ParticleEffect>> m_children;
    std::vector<ParticleState> m_states;
    std::vector<ParticleVelocity> m_velocities;
    std::vector<float> m_lifetimes;
    Texture m_texture;
    // The quads of the last draw, handed to the batch as one run; kept for
    // its storage.
    std::vector<QuadPlacement> m_quads;
};

} // namespace zov
