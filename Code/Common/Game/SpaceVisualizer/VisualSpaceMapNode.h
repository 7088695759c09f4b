#pragma once

#include "FontLayout.h"
#include "Texture.h"
#include "fpRect.h"
#include "fpVector2.h"
#include "mapped_const_string_ref.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zov {

class ParticleEffect;
class RigidCharacter;

// The drawn state of one node of the space map: its icon, its character hovering above
// it, its glows, the reputation row and the reputation gate.
//
// It names its node by id and looks it up in the context's graph each time: the graph's
// nodes die at its next Load (a territory change), while a visual may live on until the
// next rebuild. Made by the SpaceVisualizer, which alone writes it.
class VisualSpaceMapNode
{
public:
    // A particle effect of the node; attached ones sit on the character and take its
    // depth, the others (the glow, the bar's ping) sit on the node.
    struct Effect
    {
        std::shared_ptr<ParticleEffect> effect;
        bool attached = false;
    };

    // A small texture placed at the node position + offset (centred there).
    struct InfoIcon
    {
        Texture texture;
        fpVector2 offset;
        fpVector2 anchor;
        float depth = 0.0f;
    };

    static constexpr float kIconDepth = 60.0f;

    explicit VisualSpaceMapNode(int32_t nodeId) : m_nodeId(nodeId) {}

    // The culling box moved to the node's position.
    fpRect GetWorldBox(const fpVector2& nodePosition) const;

    int32_t m_nodeId;
    // May be empty: the node draws no character.
    std::shared_ptr<RigidCharacter> m_character;
    std::string m_animation;
    // Offset of the hover wave, so neighbouring nodes do not bob in step.
    float m_phase = 0.0f;
    mapped_const_string_ref m_characterName;
    std::vector<Effect> m_effects;
    // Relative to the node position.
    fpRect m_cullBox;
    // The reputation gate's number; empty without a gate.
    FontLayoutPtr m_label;
    Texture m_icon;
    float m_iconScale = 1.0f;
    float m_iconDepth = kIconDepth;
    // The next update rebuilds the info icons and the label.
    bool m_forceUpdate = true;
    std::vector<InfoIcon> m_infoIcons;
};

} // namespace zov
