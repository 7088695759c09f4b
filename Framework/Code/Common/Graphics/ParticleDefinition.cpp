/*
 * Fills a particle definition from its XML element and then, recursively, the definitions of its
 * nested effects. Read first indexes the element's parameters by name in the context, and the
 * helpers look them up there and fall back to defaults for those that are absent. All effects of
 * one read share that index, so an effect takes its own values before it descends into its
 * children, which overwrite it. Colours are premultiplied to suit the blend mode as part of
 * reading.
 */
#include "ParticleDefinition.h"

#include "Assert.h"
#include "Paths.h"
#include "TextParse.h"
#include "Xml.h"

#include <algorithm>
#include <climits>
#include <iterator>
#include <string>

namespace zov {

namespace {

// Strips spaces and tabs, but not line breaks. The result is a view into the argument's characters
// and owns nothing; blank input gives an empty view.
std::string_view TrimParticleToken(std::string_view text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    const size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// The fallback counts as a whole and only when the parameter is absent. A parameter that is
// present starts from a fresh result, so it inherits no spread or curve from the fallback, and it
// must have a Value element or the read throws.
ParticleParameter ReadParticleParameter(const ParticleParseContext& context, const char* name,
                                        const ParticleParameter& fallback)
{
    const pugi::xml_node element = ParticleDefinition::FindParameter(context, name);
    if (!element) {
        return fallback;
    }
    ParticleParameter result;
    result.base = static_cast<float>(ParseFloat(Xml::RequireChild(element, "Value").child_value()));
    // Only the first sub-parameter counts.
    const pugi::xml_node sub = element.child("Parameters").child("Parameter");
    if (!sub) {
        return result;
    }
    const std::string_view kind = sub.child("Name").child_value();
    if (kind == "Random") {
        result.spread = Xml::ReadChildFloat(sub, "Value", 0.0f);
    } else if (kind == "GraphEmitter" || kind == "GraphParticle") {
        Curve curve = Curve::Parse(Xml::RequireChild(sub, "Value").child_value());
        // A curve without keys is not stored, which leaves the parameter with its base value
        // alone, as if no graph had been given.
        if (!curve.keys.empty()) {
            auto shared = std::make_shared<const Curve>(std::move(curve));
            (kind == "GraphEmitter" ? result.emitterCurve : result.particleCurve) = std::move(shared);
        }
    }
    return result;
}

ColorKeyList ReadParticleColors(const ParticleParseContext& context)
{
    const pugi::xml_node element = ParticleDefinition::FindParameter(context, "ParticleColor");
    ColorKeyList keys;
    if (element) {
        const std::string_view text = element.child("Value").child_value();
        size_t start = 0;
        // Entries read "time:colour" and are separated by semicolons. For a text of seven
        // characters such as "0:a;1:b", the first entry ends at 3, the second starts at 4 and ends
        // at 7, and start becomes 8, which ends the loop. A trailing semicolon adds no entry, one
        // without a colon is skipped, and keys keep the file's order.
        while (start < text.size()) {
            size_t end = text.find(';', start);
            if (end == std::string_view::npos) {
                end = text.size();
            }
            const std::string_view entry = text.substr(start, end - start);
            const size_t colon = entry.find(':');
            if (colon != std::string_view::npos) {
                // Copied into strings because the parsers take C strings, and a view into the
                // middle of the text has no terminator at its own end.
                const std::string time(TrimParticleToken(entry.substr(0, colon)));
                const std::string colour(TrimParticleToken(entry.substr(colon + 1)));
                keys.push_back({static_cast<float>(ParseFloat(time.c_str())), ParseColorBytes(colour.c_str())});
            }
            start = end + 1;
        }
    }
    // Covers both an absent parameter and a text without a usable entry, so the list returned is
    // never empty.
    if (keys.empty()) {
        keys = ParticleDefinition::DefaultColor();
    }
    return keys;
}

// Limits before narrowing, as a plain cast could turn a large count negative: 3000000000 becomes
// 2147483647 here.
int32_t ClampParticleInt(int64_t value)
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

} // namespace

// These keys are not premultiplied yet; when they stand in for missing colours, Read treats them
// like keys from the file.
ColorKeyList ParticleDefinition::DefaultColor()
{
    return {{0.0f, 0xFFFFFFFFu}, {1.0f, 0x00FFFFFFu}};
}

// The null node returned for an unknown name can be used without a check, since pugixml gives
// further null nodes and empty strings from it.
pugi::xml_node ParticleDefinition::FindParameter(const ParticleParseContext& context, const char* name)
{
    const auto found = context.parameters.find(name);
    return found == context.parameters.end() ? pugi::xml_node() : found->second;
}

void ParticleDefinition::Read(const pugi::xml_node& element, ParticleParseContext& context)
{
    if (const pugi::xml_node nameNode = element.child("Name")) {
        name = InternString(nameNode.child_value());
    }
    group = std::string_view(Xml::RequireChild(element, "Declaration").child_value()) == "Group";

    // Without this, parameters of the parent or of an earlier sibling would show through wherever
    // this effect leaves one out.
    context.parameters.clear();
    for (const pugi::xml_node parameter : element.child("Parameters").children("Parameter")) {
        // The keys are views into the XML document's own text, so the document must stay loaded
        // and unchanged while the context is in use.
        context.parameters[parameter.child("Name").child_value()] = parameter;
    }

    // The literal fallbacks passed to these readers repeat the member initialisers of the struct;
    // change both together.
    const auto readInt = [&](const char* key, int fallback) {
        return Xml::ReadChildInt(FindParameter(context, key), "Value", fallback);
    };
    const auto readFloat = [&](const char* key, float fallback) {
        return Xml::ReadChildFloat(FindParameter(context, key), "Value", fallback);
    };
    const auto readBool = [&](const char* key) {
        return Xml::ReadChildBool(FindParameter(context, key), "Value", false);
    };

    if (const pugi::xml_node textureNode = FindParameter(context, "Texture").child("Value")) {
        texture = std::string(RemoveExtension(const_string_range(std::string_view(textureNode.child_value()))));
    }
    qualityLevel = readInt("QualityLevel", 0);
    textureAnchor = fpVector2(readFloat("TextureAnchorX", 0.5f), readFloat("TextureAnchorY", 0.5f));
    textureCellsX = readInt("TextureCellsX", 1);
    textureCellsY = readInt("TextureCellsY", 1);
    textureFrameTime = readFloat("TextureFrameTime", 0.5f);
    sortMode = readInt("SortMode", 0);
    emitterLife = readFloat("EmitterLife", 1.0f);
    emitterLoop = readInt("EmitterLoop", 0);
    particleInfinite = readBool("ParticleInfinite");
    particleOrientToVelocity = readBool("ParticleOrientToVelocity");
    particleRelativeToParent = readBool("ParticleRelativeToParent");

    if (const pugi::xml_node count = FindParameter(context, "EmitterCount")) {
        emitterCount = ClampParticleInt(ParseInt(Xml::RequireChild(count, "Value").child_value()));
        // Unlike ReadParticleParameter, this finds a Random sub-parameter in any position, even
        // behind a graph.
        const pugi::xpath_node random = count.select_node("Parameters/Parameter[Name='Random']/Value");
        emitterCountRandom = random ? ClampParticleInt(ParseInt(random.node().child_value())) : 0;
    }

    // Built once from the member initialisers, so the defaults of the parameters below are stated
    // in the struct alone.
    static const ParticleDefinition defaults;
    emitterSpawnDelay = ReadParticleParameter(context, "EmitterSpawnDelay", defaults.emitterSpawnDelay);
    emitterSpawnRate = ReadParticleParameter(context, "EmitterSpawnRate", defaults.emitterSpawnRate);
    emitterDirection = ReadParticleParameter(context, "EmitterDirection", defaults.emitterDirection);
    emitterRange = ReadParticleParameter(context, "EmitterRange", defaults.emitterRange);
    emitterOffsetX = ReadParticleParameter(context, "EmitterOffsetX", defaults.emitterOffsetX);
    emitterOffsetY = ReadParticleParameter(context, "EmitterOffsetY", defaults.emitterOffsetY);
    emitterInitialSpeed = ReadParticleParameter(context, "EmitterInitialSpeed", defaults.emitterInitialSpeed);
    emitterInitialRotation = ReadParticleParameter(context, "EmitterInitialRotation", defaults.emitterInitialRotation);
    emitterInitialRotationSpeed =
        ReadParticleParameter(context, "EmitterInitialRotationSpeed", defaults.emitterInitialRotationSpeed);
    emitterInitialScale = ReadParticleParameter(context, "EmitterInitialScale", defaults.emitterInitialScale);
    particleLife = ReadParticleParameter(context, "ParticleLife", defaults.particleLife);
    particleGravityScale = ReadParticleParameter(context, "ParticleGravityScale", defaults.particleGravityScale);
    particleAccelerationX = ReadParticleParameter(context, "ParticleAccelerationX", defaults.particleAccelerationX);
    particleAccelerationY = ReadParticleParameter(context, "ParticleAccelerationY", defaults.particleAccelerationY);
    particleAccelerationAngular =
        ReadParticleParameter(context, "ParticleAccelerationAngular", defaults.particleAccelerationAngular);
    particleAirResistance = ReadParticleParameter(context, "ParticleAirResistance", defaults.particleAirResistance);
    particleTurn = ReadParticleParameter(context, "ParticleTurn", defaults.particleTurn);
    particleScale = ReadParticleParameter(context, "ParticleScale", defaults.particleScale);
    particleScaleX = ReadParticleParameter(context, "ParticleScaleX", defaults.particleScaleX);
    particleScaleY = ReadParticleParameter(context, "ParticleScaleY", defaults.particleScaleY);
    particleTurbulenceStrength =
        ReadParticleParameter(context, "ParticleTurbulenceStrength", defaults.particleTurbulenceStrength);
    particleTurbulenceScale =
        ReadParticleParameter(context, "ParticleTurbulenceScale", defaults.particleTurbulenceScale);
    particleTurbulenceSpeed =
        ReadParticleParameter(context, "ParticleTurbulenceSpeed", defaults.particleTurbulenceSpeed);

    particleColor = ReadParticleColors(context);
    // Must follow the reading of the colours, which it changes in place. The file's numbering
    // differs from the stored one: 3 in the file is stored as 2, additive.
    switch (readInt("BlendMode", 1)) {
    case 0:
        blendMode = 0;
        break;
    case 1:
        blendMode = 1;
        PremultiplyColorKeys(particleColor, true);
        break;
    case 3:
        blendMode = 2;
        PremultiplyColorKeys(particleColor, false);
        break;
    default:
        // Any other value, 2 included, draws opaque with the colours as written.
        blendMode = 0;
        break;
    }

    const pugi::xml_node childList = element.child("Children");
    children.clear();
    // Counts every node under Children, so it may reserve too much but never too little, and
    // children already read are not moved as the list grows.
    children.reserve(static_cast<size_t>(std::distance(childList.begin(), childList.end())));
    if (childList.child("ParticleEffect")) {
        // Checked before descending, and only if there is a child effect to read. Starting from
        // depth 0, an effect at depth 15 may still have children; one at depth 16 loads only
        // without them.
        ASSERT_RELEASE(context.depth < kMaxParticleNesting, "Particle effects nested too deeply: " << name);
    }
    ++context.depth;
    for (const pugi::xml_node child : childList.children("ParticleEffect")) {
        children.emplace_back();
        // The child is read in place; its own nested effects go into its own list, so this
        // reference stays valid throughout the recursion.
        children.back().Read(child, context);
    }
    --context.depth;
}

} // namespace zov
