#pragma once

#include "ConstantSoundInfo.h"
#include "DefinitionBase.h"
#include "DefinitionTable.h"
#include "mapped_const_string_ref.h"

#include <cstdint>
#include <vector>

namespace zov {

// A world effect: particle effects played together, with a spawn sound and a looping sound.
class EffectDefinition : public DefinitionBase_AutoDecl<EffectDefinition>
{
public:
    // Definitions/effects.xml, entries Effect keyed by their Name child, group 2 (the
    // front-end menus show effects too).
    static DefinitionTable<EffectDefinition>& GetTable();

    // Reads over the current values; every ParticleEffect child appends to the template's.
    void Read(const pugi::xml_node& node) override;

    // Where a particle effect is drawn relative to the tiles.
    enum Ordering : int32_t
    {
        kInFront = 0,
        kBehindTiles = 1,
        kBehind = 2,
    };

    // Bits of ParticleEntry::m_flags, each read from the attribute of the same name.
    enum ParticleFlag : uint8_t
    {
        kIsLit = 0x01,
        kIsLight = 0x02,
        kHideOnDisable = 0x04,
        kForceRestart = 0x08,
        kIgnoreRotation = 0x10,
        kDontMirror = 0x20,
        kScaleToParent = 0x40,
        kUseSmokeOverlay = 0x80,
    };

    struct ParticleEntry
    {
        mapped_const_string_ref m_particleEffect;
        int32_t m_ordering = kInFront;
        uint8_t m_flags = 0;
        bool operator==(const ParticleEntry&) const = default;
    };

    mapped_const_string_ref m_spawnSound;
    mapped_const_string_ref m_filterGroup;
    ConstantSoundInfo m_constantSound;
    bool m_ignoreRotation = false;
    bool m_center = false;
    bool m_requireBone = false;
    std::vector<ParticleEntry> m_particleEffects;
};

} // namespace zov
