#pragma once

#include "BackdropTransform.h"
#include "BlendMode.h"
#include "DefinitionBase.h"
#include "DefinitionTable.h"
#include "fpVector2.h"
#include "mapped_const_string_ref.h"

#include <string>
#include <utility>
#include <vector>

namespace zov {

// The animated background behind menus and missions (menus name theirs, "default" by
// default): background layers, placements of backdrop bodies and particle effects.
class BackdropDefinition : public DefinitionBase_AutoDecl<BackdropDefinition>
{
public:
    struct Layer
    {
        std::string m_assetName;
        // Tiled over the screen; otherwise stretched.
        bool m_tiled = false;
        BlendMode m_blend = kBlendOpaque;
        bool operator==(const Layer&) const = default;
    };

    struct Effect
    {
        mapped_const_string_ref m_name;
        fpVector2 m_offset{0.0f, 0.0f};
        bool operator==(const Effect&) const = default;
    };

    // Definitions/backdrops.xml, entries Backdrop keyed by their Name child, group 2.
    static DefinitionTable<BackdropDefinition>& GetTable();

    // Background layers append to the template's; a StaticBackground with an AssetName
    // replaces the static layer; body transforms edit the entry of their Name (elements
    // without a name, like layers without an AssetName, are skipped); Effects append
    // unless Inherit is false.
    void Read(const pugi::xml_node& node) override;

    // The placement of a body in this backdrop, or null when it has none.
    const BackdropTransform* FindBodyTransform(const mapped_const_string_ref& body) const;

    // Drawn behind everything, in document order.
    std::vector<Layer> m_backgrounds;
    Layer m_staticBackground;
    // Body name and placement, in the order the names first appeared.
    std::vector<std::pair<mapped_const_string_ref, BackdropTransform>> m_bodyTransforms;
    std::vector<Effect> m_effects;
};

} // namespace zov
