/*
 * Reads a backdrop's layers, body placements and effects over what the object already holds, and
 * finds a body's placement by name. Layers are first read into a temporary, so an element without
 * an asset never reaches the members. Placements sit in a vector that is searched linearly, which
 * keeps the order in which names first appeared.
 */
#include "BackdropDefinition.h"

#include "BlendModeNames.h"
#include "DefinitionReaders.h"
#include "Xml.h"

#include <algorithm>
#include <cstring>

namespace zov {

namespace {

// A layer element with a non-empty AssetName; false (layer untouched) without one.
bool ReadLayer(const pugi::xml_node& element, BackdropDefinition::Layer& layer)
{
    // For a missing attribute or a null element pugixml gives an empty string, not null, so the
    // dereference below holds and both cases count as no layer.
    const char* assetName = element.attribute("AssetName").value();
    if (*assetName == '\0') {
        return false;
    }
    layer.m_assetName = assetName;
    // Only the exact word "tile" tiles; other text or no attribute gives a stretched layer.
    layer.m_tiled = std::strcmp(element.attribute("ScaleMode").value(), "tile") == 0;
    layer.m_blend = ParseBlendMode(element.attribute("BlendMode").value());
    return true;
}

} // namespace

DefinitionTable<BackdropDefinition>& BackdropDefinition::GetTable()
{
    static DefinitionTable<BackdropDefinition> table("BackdropDefinitions", "Backdrop", "Name",
                                                     "Definitions/backdrops.xml", 2);
    return table;
}

void BackdropDefinition::Read(const pugi::xml_node& node)
{
    for (const pugi::xml_node element : Xml::Child(node, "Backgrounds").children()) {
        if (element.type() != pugi::node_element) {
            continue;
        }
        Layer layer;
        if (ReadLayer(element, layer)) {
            m_backgrounds.push_back(std::move(layer));
        }
    }

    Layer fixed;
    // The static layer is replaced as a whole: a new one without ScaleMode is stretched even if
    // the layer it replaces was tiled.
    if (ReadLayer(Xml::Child(node, "StaticBackground"), fixed)) {
        m_staticBackground = std::move(fixed);
    }

    for (const pugi::xml_node element : Xml::Child(node, "BodyTransforms").children()) {
        const char* name = element.attribute("Name").value();
        if (element.type() != pugi::node_element || *name == '\0') {
            continue;
        }
        const mapped_const_string_ref body = InternRecent(name);
        auto found = std::find_if(m_bodyTransforms.begin(), m_bodyTransforms.end(),
                                  [&body](const auto& entry) { return entry.first == body; });
        if (found == m_bodyTransforms.end()) {
            // Here found is the end, so this appends. The returned iterator must be kept because
            // growing the vector can invalidate the old one.
            found = m_bodyTransforms.insert(found, {body, BackdropTransform()});
        }
        // Edits the entry in place: if one element sets Depth to 2 and a later one of the same
        // name gives only Scale, the depth stays 2.
        found->second.Read(element);
    }

    if (const pugi::xml_node effects = Xml::Child(node, "Effects")) {
        // Clearing comes before the loop, so it drops only effects held from before and not those
        // listed in this element.
        if (!Xml::ReadAttributeBool(effects, "Inherit", true)) {
            m_effects.clear();
        }
        for (const pugi::xml_node effect : effects.children("Effect")) {
            m_effects.push_back({InternRecent(effect.child_value()),
                                 Xml::ReadAttributeVector2(effect, "Offset", fpVector2(0.0f, 0.0f))});
        }
    }
}

// The pointer leads into m_bodyTransforms, so a later Read that adds a body can invalidate it.
const BackdropTransform* BackdropDefinition::FindBodyTransform(const mapped_const_string_ref& body) const
{
    for (const auto& entry : m_bodyTransforms) {
        if (entry.first == body) {
            return &entry.second;
        }
    }
    return nullptr;
}

} // namespace zov
