#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace zov::test {

// One node of a space-map file written by a test or benchmark; an empty name is left
// out (the reader then names the node after its id), as are an empty encounter and a
// gate of 0.
struct SpaceMapNodeText
{
    SpaceMapNodeText(int32_t idValue, std::string nameValue, float xValue = 0.0f, float yValue = 0.0f,
                     std::string encounterValue = "", int32_t requiredReputationValue = 0)
        : id(idValue)
        , name(std::move(nameValue))
        , x(xValue)
        , y(yValue)
        , encounter(std::move(encounterValue))
        , requiredReputation(requiredReputationValue)
    {
    }

    int32_t id = 0;
    std::string name;
    float x = 0.0f;
    float y = 0.0f;
    std::string encounter;
    int32_t requiredReputation = 0;
};

// The text of a ".ge" graph file with these nodes and edges (pairs of node ids).
inline std::string SpaceMapFileText(const std::vector<SpaceMapNodeText>& nodes,
                                    const std::vector<std::pair<int32_t, int32_t>>& edges)
{
    std::string xml = "<Graph><Nodes>";
    for (const SpaceMapNodeText& node : nodes) {
        xml += "<Node><Id>" + std::to_string(node.id) + "</Id><Position>" + std::to_string(node.x) + ";" +
               std::to_string(node.y) + "</Position>";
        if (!node.name.empty()) {
            xml += "<Name>" + node.name + "</Name>";
        }
        if (!node.encounter.empty()) {
            xml += "<Encounter>" + node.encounter + "</Encounter>";
        }
        if (node.requiredReputation != 0) {
            xml += "<RequiredReputation>" + std::to_string(node.requiredReputation) + "</RequiredReputation>";
        }
        xml += "</Node>";
    }
    xml += "</Nodes><Edges>";
    for (const auto& [first, second] : edges) {
        xml += "<Edge First='" + std::to_string(first) + "' Second='" + std::to_string(second) + "'/>";
    }
    return xml + "</Edges></Graph>";
}

} // namespace zov::test
