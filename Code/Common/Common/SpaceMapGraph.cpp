#include "SpaceMapGraph.h"

#include "DefinitionReaders.h"
#include "EncounterDefinition.h"
#include "FileHandler.h"
#include "LogHandler.h"
#include "TextParse.h"
#include "Xml.h"

#include <algorithm>
#include <memory>
#include <pugixml.hpp>
#include <sstream>

namespace zov {

namespace {

constexpr int kSpaceMapLogChannel = 0;
// Bad content below the fatal level: the map loads without the broken part.
constexpr int kSpaceMapLogLevelError = 4;

} // namespace

void SpaceMapGraph::Load(const std::string& mapName)
{
    m_mapName = mapName;
    m_nodeIndex.clear();
    m_nodes.clear();
    m_nodeCount = 0;
    m_edges.clear();

    // The base file first, then the variants by name: their order decides node order,
    // route ties and which of two equal ids wins, so it must not follow the file index.
    std::vector<std::string> paths{"SpaceMaps/" + mapName + ".ge"};
    FileHandler::FindFiles("SpaceMaps", mapName + "_*.ge", paths, true, FileHandler::Bundle);
    std::sort(paths.begin() + 1, paths.end());
    // All documents are opened before any is merged, as the asset cache would: a file
    // that cannot be read leaves the graph empty rather than half a map.
    std::vector<std::unique_ptr<Xml::FileInputDocument>> documents;
    documents.reserve(paths.size());
    for (const std::string& path : paths) {
        documents.push_back(std::make_unique<Xml::FileInputDocument>(path, FileHandler::Bundle));
    }
    for (size_t i = 0; i < documents.size(); ++i) {
        Read(documents[i]->GetRoot(), paths[i]);
    }
    RebuildIndex();
}

void SpaceMapGraph::Read(const pugi::xml_node& root, std::string_view fileName)
{
    if (const pugi::xml_node nodes = root.child("Nodes")) {
        size_t count = 0;
        for (pugi::xml_node element = nodes.child("Node"); element; element = element.next_sibling("Node")) {
            ++count;
        }
        const size_t first = m_nodes.size();
        m_nodes.resize(first + count);
        m_nodeCount = static_cast<int32_t>(m_nodes.size());
        size_t index = first;
        for (pugi::xml_node element = nodes.child("Node"); element; element = element.next_sibling("Node")) {
            ReadNode(m_nodes[index++], element, fileName);
        }
    }
    if (const pugi::xml_node edges = root.child("Edges")) {
        for (pugi::xml_node element = edges.child("Edge"); element; element = element.next_sibling("Edge")) {
            m_edges.push_back(
                {Xml::ReadAttributeInt(element, "First", 0), Xml::ReadAttributeInt(element, "Second", 0)});
        }
    }
}

void SpaceMapGraph::ReadNode(SpaceMapNode& node, const pugi::xml_node& element, std::string_view fileName)
{
    node.id = Xml::ReadChildInt(element, "Id", 0);
    node.position = ReadXmlVector2(element, "Position", fpVector2{0.0f, 0.0f});
    node.name = Xml::ReadChildString(element, "Name", std::to_string(node.id));
    node.encounter = Xml::ReadChildString(element, "Encounter", "");
    node.requiredReputation = Xml::ReadChildInt(element, "RequiredReputation", 0);
    const EncounterDefinition* encounter = nullptr;
    if (!node.encounter.empty()) {
        encounter = EncounterDefinition::GetTable().Find(node.encounter);
        if (encounter == nullptr) {
            // One misspelt name must not cost the whole map: the node stays, as a plain place.
            std::ostringstream message;
            message << fileName << ": node " << node.id << " names the unknown encounter '" << node.encounter
                    << "'; it has none";
            LogMessage(kSpaceMapLogChannel, LogHandler::LevelType(kSpaceMapLogLevelError), message, __FILE__,
                       __LINE__, "", "SpaceMaps");
            node.encounter.clear();
        }
    }
    node.fileEncounter = node.encounter;
    node.requiresReputation = node.requiredReputation > 0;
    node.isTarvoMission = encounter != nullptr && encounter->m_missionType == 1;
}

void SpaceMapGraph::RebuildIndex()
{
    m_nodeIndex.clear();
    for (SpaceMapNode& node : m_nodes) {
        m_nodeIndex[node.id] = &node;
    }
    RebuildNeighbours();
}

void SpaceMapGraph::RebuildNeighbours()
{
    // Built once per Load so that a search does not scan every edge at each node.
    // Nodes sharing an id share its edges, as GetEdges gives them.
    std::unordered_map<int32_t, std::vector<uint32_t>> nodesById;
    for (size_t i = 0; i < m_nodes.size(); ++i) {
        nodesById[m_nodes[i].id].push_back(static_cast<uint32_t>(i));
    }
    const auto indexOf = [this](int32_t id) -> int64_t {
        const SpaceMapNode* node = FindNode(id);
        return node ? node - m_nodes.data() : -1;
    };
    // Two passes over the edges: count each node's neighbours, then fill them in order.
    m_neighbourStart.assign(m_nodes.size() + 1, 0);
    const auto forEachEnd = [&](auto&& visit) {
        for (const SpaceMapEdge& edge : m_edges) {
            const int64_t second = indexOf(edge.second);
            if (const auto found = nodesById.find(edge.first); found != nodesById.end() && second >= 0) {
                for (const uint32_t node : found->second) {
                    visit(node, static_cast<uint32_t>(second));
                }
            }
            if (edge.second == edge.first) {
                continue;
            }
            const int64_t first = indexOf(edge.first);
            if (const auto found = nodesById.find(edge.second); found != nodesById.end() && first >= 0) {
                for (const uint32_t node : found->second) {
                    visit(node, static_cast<uint32_t>(first));
                }
            }
        }
    };
    forEachEnd([this](uint32_t node, uint32_t) { ++m_neighbourStart[node + 1]; });
    for (size_t i = 1; i < m_neighbourStart.size(); ++i) {
        m_neighbourStart[i] += m_neighbourStart[i - 1];
    }
    m_neighbours.assign(m_neighbourStart.back(), 0);
    std::vector<uint32_t> fill(m_neighbourStart.begin(), m_neighbourStart.end() - 1);
    forEachEnd([&](uint32_t node, uint32_t other) { m_neighbours[fill[node]++] = other; });
}

std::span<const uint32_t> SpaceMapGraph::GetNeighbours(size_t nodeIndex) const
{
    // Every stored neighbour lies below the indexed count; a list that has shrunk since
    // (a failed Load) answers nothing rather than positions past its end.
    if (nodeIndex + 1 >= m_neighbourStart.size() || m_neighbourStart.size() - 1 > m_nodes.size()) {
        return {};
    }
    return std::span<const uint32_t>(m_neighbours)
        .subspan(m_neighbourStart[nodeIndex], m_neighbourStart[nodeIndex + 1] - m_neighbourStart[nodeIndex]);
}

SpaceMapNode* SpaceMapGraph::FindNode(int32_t id) const
{
    const auto found = m_nodeIndex.find(id);
    return found == m_nodeIndex.end() ? nullptr : found->second;
}

SpaceMapNode* SpaceMapGraph::FindNodeByName(const std::string& name)
{
    for (SpaceMapNode& node : m_nodes) {
        if (node.name == name) {
            return &node;
        }
    }
    return nullptr;
}

std::vector<SpaceMapEdge> SpaceMapGraph::GetEdges(int32_t id) const
{
    std::vector<SpaceMapEdge> result;
    for (const SpaceMapEdge& edge : m_edges) {
        if (edge.first == id || edge.second == id) {
            result.push_back(edge);
        }
    }
    return result;
}

std::vector<SpaceMapEdge> SpaceMapGraph::GetEdgesFrom(int32_t id) const
{
    std::vector<SpaceMapEdge> result;
    for (const SpaceMapEdge& edge : m_edges) {
        if (edge.first == id) {
            result.push_back(edge);
        }
    }
    return result;
}

SpaceMapNode* SpaceMapGraph::GetOtherEnd(const SpaceMapNode& node, const SpaceMapEdge& edge) const
{
    return FindNode(edge.first == node.id ? edge.second : edge.first);
}

void SpaceMapGraph::BuildExits(const std::vector<ExitDestination>& exits)
{
    for (const ExitDestination& exit : exits) {
        if (const SpaceMapNode* node = FindNodeByName(exit.m_fromNode)) {
            m_exits[node->id] = exit;
        }
    }
}

const SpaceMapGraph::ExitDestination* SpaceMapGraph::FindExit(int32_t nodeId) const
{
    const auto found = m_exits.find(nodeId);
    return found == m_exits.end() ? nullptr : &found->second;
}

SpaceMapNode* SpaceMapGraph::FindExitNodeTo(const std::string& territory, bool fallback) const
{
    for (const auto& [nodeId, exit] : m_exits) {
        if (exit.m_toTerritory == territory) {
            return FindNode(nodeId);
        }
    }
    if (fallback && !m_exits.empty()) {
        return FindNode(m_exits.begin()->first);
    }
    return nullptr;
}

} // namespace zov
