#pragma once

#include "ColorKey.h"
#include "ParticleParameter.h"
#include "mapped_const_string_ref.h"

#include <pugixml.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zov {

// The scratch state of reading one particle-effect file: the parameters of the
// effect being read, by name (a later one of a name replaces an earlier one).
struct ParticleParseContext
{
    std::unordered_map<std::string_view, pugi::xml_node> parameters;
    // Nesting of the effect being read: children past kMaxParticleNesting are refused.
    int depth = 0;
};

// Authored effects nest two or three deep; a file nesting further is refused
// rather than read by an ever deeper recursion.
constexpr int kMaxParticleNesting = 16;

// One effect of a particle-effect file: the emitter's timing and shape, the
// look and motion of its particles, and child effects that run beside it.
// Immutable once its table is loaded; live effects point at it.
struct ParticleDefinition
{
    mapped_const_string_ref name;
    bool group = false; // emits nothing itself, only carries children
    std::string texture;
    int32_t qualityLevel = 0;
    fpVector2 textureAnchor{0.5f, 0.5f};
    int32_t textureCellsX = 1;
    int32_t textureCellsY = 1;
    int32_t sortMode = 0;
    int32_t blendMode = 1; // a BlendMode: 0 opaque, 1 alpha, 2 additive
    float textureFrameTime = 0.5f;
    float emitterLife = 1.0f;
    int32_t emitterLoop = 0;

    ParticleParameter emitterSpawnDelay{0.0f};
    ParticleParameter emitterSpawnRate{10.0f};
    int32_t emitterCount = 0;
    int32_t emitterCountRandom = 0;
    ParticleParameter emitterDirection{0.0f};
    ParticleParameter emitterRange{360.0f};
    ParticleParameter emitterOffsetX{0.0f};
    ParticleParameter emitterOffsetY{0.0f};
    ParticleParameter emitterInitialSpeed{50.0f};
    ParticleParameter emitterInitialRotation{0.0f};
    ParticleParameter emitterInitialRotationSpeed{0.0f};
    ParticleParameter emitterInitialScale{1.0f};
    ParticleParameter particleLife{1.0f};

    bool particleInfinite = false;
    bool particleOrientToVelocity = false;
    bool particleRelativeToParent = false;

    ColorKeyList particleColor = DefaultColor();

    ParticleParameter particleGravityScale{0.0f};
    ParticleParameter particleAccelerationX{0.0f};
    ParticleParameter particleAccelerationY{0.0f};
    ParticleParameter particleAccelerationAngular{0.0f};
    ParticleParameter particleAirResistance{0.0f};
    ParticleParameter particleTurn{0.0f};
    ParticleParameter particleScale{1.0f};
    ParticleParameter particleScaleX{1.0f};
    ParticleParameter particleScaleY{1.0f};
    ParticleParameter particleTurbulenceStrength{0.0f};
    ParticleParameter particleTurbulenceScale{1.0f};
    ParticleParameter particleTurbulenceSpeed{1.0f};

    std::vector<ParticleDefinition> children;

    // Opaque white fading to transparent white over the particle's life.
    static ColorKeyList DefaultColor();

    // True when the file gave an EmitterCount (a limit per cycle).
    bool HasEmitterCount() const { return emitterCount != 0 || emitterCountRandom != 0; }

    // Fills this definition from a ParticleEffect element, children included.
    // Data faults throw AssertReleaseError ("Missing node: ..." for a required
    // element, "Particle effects nested too deeply: ..." past kMaxParticleNesting).
    void Read(const pugi::xml_node& element, ParticleParseContext& context);

    // The parameter element of that name of the effect being read, or null.
    static pugi::xml_node FindParameter(const ParticleParseContext& context, const char* name);
};

} // namespace zov
