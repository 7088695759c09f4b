/*
 * Reads world effects from XML: the settings of the effect as a whole, then one entry per particle
 * effect with its flags and drawing order. Two constant tables map the attribute names to flag
 * bits and the ordering words to enum values, so the reading loop names no single flag.
 */
#include "EffectDefinition.h"

#include "DefinitionReaders.h"
#include "Xml.h"

#include <pugixml.hpp>

#include <array>

namespace zov {

namespace {

constexpr Keyword kOrderings[] = {
    {"in_front", EffectDefinition::kInFront},
    {"behind_tiles", EffectDefinition::kBehindTiles},
    {"behind", EffectDefinition::kBehind},
};

struct FlagAttribute
{
    const char* name;
    uint8_t bit;
};

// The eight flags fill every bit of the uint8_t, so a ninth needs a wider type here and in
// ParticleEntry as well as a larger array.
constexpr std::array<FlagAttribute, 8> kFlagAttributes = {{
    {"IsLit", EffectDefinition::kIsLit},
    {"IsLight", EffectDefinition::kIsLight},
    {"HideOnDisable", EffectDefinition::kHideOnDisable},
    {"ForceRestart", EffectDefinition::kForceRestart},
    {"IgnoreRotation", EffectDefinition::kIgnoreRotation},
    {"DontMirror", EffectDefinition::kDontMirror},
    {"ScaleToParent", EffectDefinition::kScaleToParent},
    {"UseSmokeOverlay", EffectDefinition::kUseSmokeOverlay},
}};

} // namespace

DefinitionTable<EffectDefinition>& EffectDefinition::GetTable()
{
    static DefinitionTable<EffectDefinition> table("EffectDefinitions", "Effect", "Name", "Definitions/effects.xml", 2);
    return table;
}

void EffectDefinition::Read(const pugi::xml_node& node)
{
    m_spawnSound = Xml::ReadChildName(node, "SpawnSound", m_spawnSound);
    m_filterGroup = Xml::ReadChildName(node, "FilterGroup", m_filterGroup);
    // This applies to the effect; the IgnoreRotation attribute of a ParticleEffect is kept apart,
    // in that entry's flags.
    m_ignoreRotation = Xml::ReadChildBool(node, "IgnoreRotation", m_ignoreRotation);
    m_center = Xml::ReadChildBool(node, "Center", m_center);
    m_requireBone = Xml::ReadChildBool(node, "RequireBone", m_requireBone);
    m_constantSound.Read(Xml::Child(node, "ConstantSound"));

    for (const pugi::xml_node particle : node.children("ParticleEffect")) {
        ParticleEntry& entry = m_particleEffects.emplace_back();
        entry.m_particleEffect = InternString(particle.child_value());
        for (const FlagAttribute& flag : kFlagAttributes) {
            // A missing attribute counts as false and sets no bit. IsLit and DontMirror together
            // give 0x01 | 0x20 = 0x21.
            if (Xml::ReadAttributeBool(particle, flag.name, false)) {
                entry.m_flags |= flag.bit;
            }
        }
        // An unknown word keeps the ordering it had.
        entry.m_ordering =
            Xml::ReadAttributeKeyword(particle, "Ordering", kOrderings, entry.m_ordering, entry.m_ordering);
    }
}

} // namespace zov
