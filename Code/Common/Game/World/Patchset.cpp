/*
 * Turns a level file's XML into patches, and saves and loads the part of a layer that stamped
 * rooms still need. Reading goes down from Read through ReadArea and ReadLayer to ReadTileGrid and
 * ReadEntities, which fill the layer they are handed; ReadArea then redirects script connections
 * once the layers are complete. Missing required elements throw, while tolerated content faults
 * are logged through LogContentWarning and reading goes on. The Save and Load pairs at the end are
 * a separate binary path that does not touch the XML code.
 */
#include "Patchset.h"

#include "ArchiveIO.h"
#include "Assert.h"
#include "DefinitionReaders.h"
#include "FileHandler.h"
#include "LogHandler.h"
#include "PortalIds.h"
#include "TextParse.h"
#include "TileSize.h"
#include "Xml.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <sstream>

namespace zov {

namespace {

// Written first in each record and expected again on loading. The Load methods have no branch for
// another layout, so a change to the fields needs a new version and code to read the old one.
constexpr uint8_t kLayerVersion = 0;
constexpr uint8_t kDecalVersion = 0;
constexpr uint8_t kSourceLayerVersion = 0;
// One past the last kind, so Load can reject larger values; a kind added after Kind_Character has
// to move this bound.
constexpr int32_t kDecalKinds = Patchset::Decal::Kind_Character + 1;
constexpr int32_t kRoomTypes = RoomType_Reserved + 1;
// Version, kind, id, name, position, scale, pivot, rotation, colour, animation, time scale.
constexpr uint64_t kMinDecalRecordBytes = 1 + 1 + 4 + 1 + 8 + 8 + 8 + 4 + 4 + 1 + 4;

// Content faults that are kept for old files' sake go to the log as warnings.
constexpr int kLogChannel = 0;
constexpr int kLogLevelWarning = 3;

void LogContentWarning(const std::ostringstream& message)
{
    LogMessage(kLogChannel, LogHandler::LevelType(kLogLevelWarning), message, __FILE__, __LINE__, "", "Patchsets");
}

// Walks the whole range, and for children() it counts comments and text nodes too, so callers use
// the result as a capacity to reserve and not as an exact number of elements.
template <class Count>
uint64_t CountChildren(const Count& range)
{
    return static_cast<uint64_t>(std::distance(range.begin(), range.end()));
}

int32_t ReadId(const pugi::xml_node& node, const char* name)
{
    return static_cast<int32_t>(ParseInt(Xml::RequireChild(node, name).child_value()));
}

const char* RequireText(const pugi::xml_node& node, const char* name)
{
    return Xml::RequireChild(node, name).child_value();
}

// The Value of the Property named `name` under node's Properties; null when none.
const char* FindPropertyValue(const pugi::xml_node& node, const char* name)
{
    // A node without Properties gives an empty loop, because pugixml lets a null node be queried.
    // The first Property with the name decides: without a Value it yields null, with an empty
    // Value it yields "", and callers treat these two differently.
    for (const pugi::xml_node property : node.child("Properties").children("Property")) {
        if (std::strcmp(property.child_value("Name"), name) == 0) {
            const pugi::xml_node value = property.child("Value");
            return value ? value.child_value() : nullptr;
        }
    }
    return nullptr;
}

void ReadProperties(const pugi::xml_node& entity, PropertyMap& properties)
{
    // Takes Property elements directly under the entity, unlike FindPropertyValue, which looks
    // inside a Properties element. Values are stored as strings, and a repeated name ends up with
    // its last value.
    for (const pugi::xml_node property : entity.children("Property")) {
        properties.GetOrAdd(RequireText(property, "Name")) = Variant(std::string(RequireText(property, "Value")));
    }
}

std::string SlashPath(std::string text)
{
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}

std::string WithoutExtension(std::string text)
{
    const size_t dot = text.rfind('.');
    const size_t slash = text.find_last_of("/\\");
    // The dot has to come after the last slash of either kind, so "a/b.png" becomes "a/b" while
    // "a.b/c" stays whole.
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
        text.erase(dot);
    }
    return text;
}

// How a tile row ends: all numbers read, or where the reading of the grid stops.
enum class RowEnd
{
    Complete,
    Malformed,
};

// Counts the numbers of a row the way its reader separates them: runs of other
// characters between runs of spaces.
int64_t CountRowNumbers(const char* text)
{
    int64_t count = 0;
    bool inNumber = false;
    for (const char* c = text; *c != '\0'; ++c) {
        const bool space = *c == ' ';
        // A number is counted where it begins, so extra spaces do not matter here: "1 2  3 "
        // counts as 3. The stricter separator rule is applied later by ReadTileRow.
        if (!space && !inNumber) {
            ++count;
        }
        inNumber = !space;
    }
    return count;
}

// Reads up to width numbers into cells. A row with another count of numbers stores
// nothing; a character other than a digit where a number starts, or a separator other
// than one space, stops after the numbers before it. Values keep their low 8 bits;
// wrapped is set when one was above 255.
RowEnd ReadTileRow(const char* text, int32_t width, uint8_t* cells, bool& wrapped)
{
    // Checked before any cell is written, which also keeps the loop below within the row's width
    // cells.
    if (CountRowNumbers(text) != width) {
        return RowEnd::Malformed;
    }
    const char* c = text;
    for (int32_t i = 0; i < width; ++i) {
        if (*c < '0' || *c > '9') {
            return RowEnd::Malformed;
        }
        // Two running values are kept: value is cut to 8 bits at each digit, and full stops
        // growing at 1000 so that a long run of digits cannot overflow it. For "300", value goes
        // 3, 30, 44 and full goes 3, 30, 300, so 44 is stored and wrapped is set.
        uint32_t value = 0;
        uint32_t full = 0;
        for (; *c >= '0' && *c <= '9'; ++c) {
            value = (value * 10 + static_cast<uint32_t>(*c - '0')) & 0xFFu;
            full = std::min<uint32_t>(full * 10 + static_cast<uint32_t>(*c - '0'), 1000u);
        }
        cells[i] = static_cast<uint8_t>(value);
        wrapped = wrapped || full > 255;
        if (i + 1 < width) {
            // c[1] is looked at only when c[0] is a space, so the test does not read past the
            // terminator.
            if (c[0] != ' ' || c[1] == ' ') {
                return RowEnd::Malformed;
            }
            ++c;
        }
    }
    return *c == '\0' ? RowEnd::Complete : RowEnd::Malformed;
}

} // namespace

// m_path is set before Read runs because the warnings and the size assertion name it.
Patchset::Patchset(const std::string& path) : m_path(path)
{
    Xml::FileInputDocument document(path, FileHandler::Bundle);
    Read(document.GetRoot());
}

Patchset::Patchset(const pugi::xml_node& root, const std::string& path) : m_path(path)
{
    Read(root);
}

const Patchset::Patch* Patchset::FindPatch(std::string_view name) const
{
    // The map changes only while the constructor reads, so a returned pointer stays valid for as
    // long as the patchset lives.
    const auto found = m_patches.find(name);
    return found == m_patches.end() ? nullptr : &found->second;
}

void Patchset::Read(const pugi::xml_node& root)
{
    m_name = RequireText(root, "Name");
    const auto areas = root.child("Areas").children("Area");
    // Counts "wip_" and repeated areas as well, so the reserved room may be larger than needed but
    // not too small.
    m_patches.reserve(CountChildren(areas));
    for (const pugi::xml_node area : areas) {
        ReadArea(area);
    }
}

void Patchset::ReadArea(const pugi::xml_node& area)
{
    const std::string name = RequireText(area, "Name");
    // Work in progress stays in the file but out of the game.
    if (name.rfind("wip_", 0) == 0) {
        return;
    }
    if (m_patches.find(name) != m_patches.end()) {
        std::ostringstream message;
        message << m_path << ": area " << name << " appears again; its layers join the earlier one";
        LogContentWarning(message);
    }
    // Creates the patch or returns the earlier one of that name. For a repeated area the layers
    // and proxy ids are added to the existing ones, while environment and room are replaced by
    // those of the later area.
    Patch& patch = m_patches[name];
    patch.patchset = this;
    patch.name = name;
    const char* environment = FindPropertyValue(area, "Environment");
    // "default" stands in when the property or its Value is missing; a Value that is present but
    // empty stays empty.
    patch.environment = InternString(environment ? environment : "default");
    const char* room = FindPropertyValue(area, "Room");
    patch.room = InternString(room ? room : "");

    const pugi::xml_node layers = area.child("Layers");
    patch.layers.reserve(patch.layers.size() + CountChildren(layers.children()));
    for (const pugi::xml_node element : layers.children()) {
        // Comments and stray text between the layers are children too and must not become layers.
        if (element.type() == pugi::node_element) {
            patch.layers.push_back(ReadLayer(element, patch));
        }
    }

    // Scripts cannot hold the player: connections to a proxy stand for the player.
    for (const std::shared_ptr<Layer>& layer : patch.layers) {
        // Has to wait until the area's layers are all read, since a script in one layer may
        // connect to a proxy that appears in a later one.
        for (ScriptEntity& script : layer->scriptEntities) {
            for (ScriptConnection& connection : script.connections) {
                if (std::find(patch.playerProxyIds.begin(), patch.playerProxyIds.end(), connection.targetId) !=
                    patch.playerProxyIds.end()) {
                    connection.targetId = -1;
                }
            }
        }
    }
}

std::shared_ptr<Patchset::Layer> Patchset::ReadLayer(const pugi::xml_node& element, Patch& patch)
{
    auto layer = std::make_shared<Layer>();
    layer->name = Xml::ReadChildString(element, "Name", layer->name);
    layer->depth = Xml::ReadChildFloat(element, "Depth", 0.0f);
    const char* portal = FindPropertyValue(element, "Portal");
    // Without a portal text, portalIds keeps its initial 0.
    if (portal && *portal != '\0') {
        layer->portalIds = ParsePortalIds(portal);
    }
    const char* deck = FindPropertyValue(element, "Deck");
    layer->deck = deck ? deck : "";

    // Layers of another element name skip this block, so their tiles stay null and their
    // tileOffset keeps its default.
    if (std::strcmp(element.name(), "TileLayer") == 0) {
        layer->tileset = Xml::ReadChildString(element, "Tileset", layer->tileset);
        layer->mapSize = Xml::ReadChildIntVector2(element, "TileMapSize", layer->mapSize);
        layer->tileSize = Xml::ReadChildIntVector2(element, "TileSize", layer->tileSize);
        layer->tileOffset = Xml::ReadChildIntVector2(element, "TileOffset", layer->tileOffset);
        for (const pugi::xml_node mapping : element.child("TileMappings").children("Mapping")) {
            layer->tileMappings.push_back(TileMapping{InternString(mapping.attribute("Name").value()),
                                                      Xml::ReadAttributeBool(mapping, "FlipX", false),
                                                      Xml::ReadAttributeBool(mapping, "FlipY", false)});
        }
        ReadTileGrid(element, *layer, patch);
    }
    // Comes after the fields above because entities copy the layer's depth and are shifted by its
    // tileOffset.
    ReadEntities(element.child("Entities"), *layer, patch);
    return layer;
}

void Patchset::ReadTileGrid(const pugi::xml_node& element, Layer& layer, const Patch& patch) const
{
    // Widened to 64 bits so the product cannot overflow before it is checked: 100000 by 100000 is
    // 10000000000, which does not fit in 32 bits but is compared correctly here and refused.
    const int64_t width = layer.mapSize.x;
    const int64_t height = layer.mapSize.y;
    // A damaged size must not ask for a huge or negative grid.
    ASSERT_RELEASE(width >= 0 && height >= 0 && width * height <= kMaxTileMapCells,
                   m_path << ": area " << patch.name << " has an invalid TileMapSize " << width << ";" << height);
    // The trailing parentheses zero the array, so rows that are absent or come after a malformed
    // one read as tile 0.
    layer.tiles = SharedByteArray(new uint8_t[static_cast<size_t>(width * height)]());

    int32_t row = 0;
    bool wrapped = false;
    for (const pugi::xml_node element_row : element.child("Tiles").children("Row")) {
        // Rows beyond the declared height would be written past the end of the array, so they are
        // ignored.
        if (row >= height) {
            break;
        }
        // Rows lie one after another: with a width of 10, row 3 starts at cell 30.
        uint8_t* cells = layer.tiles.get() + static_cast<size_t>(row) * static_cast<size_t>(width);
        if (ReadTileRow(element_row.child_value(), layer.mapSize.x, cells, wrapped) == RowEnd::Malformed) {
            std::ostringstream message;
            message << m_path << ": area " << patch.name << ", layer " << layer.name << ": tile row " << row
                    << " is malformed; it and the rows after it read as empty";
            LogContentWarning(message);
            break;
        }
        ++row;
    }
    // wrapped gathers over the rows, which gives one warning for the layer instead of one for each
    // number.
    if (wrapped) {
        std::ostringstream message;
        message << m_path << ": area " << patch.name << ", layer " << layer.name
                << ": tile numbers above 255 keep only their low 8 bits";
        LogContentWarning(message);
    }
}

void Patchset::ReadEntities(const pugi::xml_node& entities, Layer& layer, Patch& patch) const
{
    // The tile offset is subtracted, in world units: with tiles of 120 x 60, an offset of (2, 3)
    // moves positions by (-240, -180).
    const fpVector2 offset(-kTileWidth * static_cast<float>(layer.tileOffset.x),
                           -kTileHeight * static_cast<float>(layer.tileOffset.y));
    auto shifted = [&](const pugi::xml_node& node, const char* name) {
        const fpVector2 position = ParseVector2(RequireText(node, name));
        return fpVector2(position.x + offset.x, position.y + offset.y);
    };

    const uint64_t customCount = CountChildren(entities.children("CustomEntity"));
    const uint64_t shapeCount = CountChildren(entities.children("ShapeEntity"));
    layer.customEntities.reserve(customCount);
    layer.shapeEntities.reserve(shapeCount);
    // The remainder also includes decals and other nodes, so this is an upper bound for the
    // scripts.
    layer.scriptEntities.reserve(CountChildren(entities.children()) - customCount - shapeCount);

    // Starts again at 0 for each layer, so decal ids are unique within a layer but repeat between
    // layers.
    int32_t decalId = 0;
    for (const pugi::xml_node node : entities.children()) {
        const char* kind = node.name();
        if (std::strcmp(kind, "CustomEntity") == 0) {
            const int32_t id = ReadId(node, "Id");
            const char* definition = RequireText(node, "Definition");
            // Handled before the other fields are required, so a proxy needs just an Id and a
            // Definition. ReadArea uses the collected ids afterwards.
            if (std::strcmp(definition, "player_proxy") == 0) {
                patch.playerProxyIds.push_back(id);
                continue;
            }
            CustomEntity entity;
            entity.name = RequireText(node, "Name");
            entity.id = id;
            entity.position = shifted(node, "Position");
            entity.scale = ReadXmlVector2(node, "Scale", entity.scale);
            entity.depth = layer.depth;
            entity.rotation = Xml::ReadChildFloat(node, "Rotation", 0.0f);
            entity.definition = InternString(definition);
            ReadProperties(node, entity.properties);
            layer.customEntities.push_back(std::move(entity));
        } else if (std::strcmp(kind, "ShapeEntity") == 0) {
            ShapeEntity shape;
            shape.name = RequireText(node, "Name");
            shape.id = ReadId(node, "Id");
            shape.position = shifted(node, "Position");
            const std::string_view form = RequireText(node, "Shape");
            // Any other form stays a point, and its ShapeDataValue is not read.
            if (form == "Rectangle") {
                shape.shape = ShapeEntity::Shape_Rectangle;
                shape.size = ParseVector2(RequireText(node, "ShapeDataValue"));
            }
            layer.shapeEntities.push_back(std::move(shape));
        } else if (std::strcmp(kind, "ScriptEntity") == 0) {
            ScriptEntity script;
            script.id = ReadId(node, "Id");
            script.name = RequireText(node, "Name");
            script.definition = InternString(RequireText(node, "Definition"));
            script.area = ParseRect(RequireText(node, "Area"));
            // Shifts the corner of the area; its width and height are unaffected by the tile
            // offset.
            script.area.x += offset.x;
            script.area.y += offset.y;
            for (const pugi::xml_node connection : node.child("Connections").children("Connection")) {
                script.connections.push_back(ScriptConnection{RequireText(connection, "SourceContact"),
                                                              RequireText(connection, "TargetContact"),
                                                              ReadId(connection, "TargetId")});
            }
            ReadProperties(node, script.properties);
            layer.scriptEntities.push_back(std::move(script));
        } else if (std::strcmp(kind, "TextureEntity") == 0 || std::strcmp(kind, "RigidCharacterEntity") == 0) {
            Decal decal;
            decal.id = decalId--;
            decal.position = shifted(node, "Position");
            decal.scale = ReadXmlVector2(node, "Scale", decal.scale);
            decal.rotation = Xml::ReadChildFloat(node, "Rotation", 0.0f);
            if (const pugi::xml_node colour = node.child("Color")) {
                decal.colour = ParseColorBytes(colour.child_value());
            }
            if (std::strcmp(kind, "RigidCharacterEntity") == 0) {
                decal.kind = Decal::Kind_Character;
                // The character file keeps its extension, whereas a texture's AssetName loses it
                // below.
                decal.name = InternString(SlashPath(RequireText(node, "RigidCharacter")));
                decal.animation = InternString(Xml::ReadChildString(node, "Animation", "Idle"));
                decal.timeScale = Xml::ReadChildFloat(node, "TimeScale", 1.0f);
            } else {
                decal.kind = Decal::Kind_Texture;
                const fpRect origin = ParseRect(RequireText(node, "Origin"));
                const fpVector2 size = ParseVector2(RequireText(node, "Size"));
                // Origin's w and h are fractions of the size, added to its x and y. With x and y
                // 0, w and h 0.5 and a size of 100 by 40, the pivot is (50, 20).
                decal.pivot = fpVector2(origin.x + origin.w * size.x, origin.y + origin.h * size.y);
                decal.name = InternString(SlashPath(WithoutExtension(RequireText(node, "AssetName"))));
            }
            layer.decals.push_back(decal);
        }
    }
}

uint8_t Patchset::Layer::GetTile(int32_t x, int32_t y) const
{
    // The null test matters for layers restored from a save too: Load brings back mapSize but not
    // the grid, so a valid-looking coordinate can meet null tiles.
    if (!tiles || x < 0 || y < 0 || x >= mapSize.x || y >= mapSize.y) {
        return 0;
    }
    // In a grid 10 wide, column 3 of row 2 is cell 3 + 2 * 10 = 23.
    return tiles[static_cast<size_t>(x) + static_cast<size_t>(y) * static_cast<size_t>(mapSize.x)];
}

void Patchset::Decal::Save(OutputArchive& archive) const
{
    // The order of these writes is the record's layout, and Load has to read the same fields in
    // the same order.
    ArchiveWriteVersion(archive, kDecalVersion);
    ArchiveWriteByte(archive, static_cast<uint8_t>(kind));
    ArchiveWriteInt32(archive, id);
    ArchiveWriteCString(archive, name);
    ArchiveWriteFixed64(archive, position);
    ArchiveWriteFixed64(archive, scale);
    ArchiveWriteFixed64(archive, pivot);
    ArchiveWriteFloat(archive, rotation);
    ArchiveWriteU32(archive, colour);
    ArchiveWriteCString(archive, animation);
    ArchiveWriteFloat(archive, timeScale);
}

void Patchset::Decal::Load(InputArchive& archive)
{
    ArchiveReadVersion(archive, kDecalVersion);
    ArchiveReadByteAsInt(archive, kind);
    ArchiveReadInt32(archive, id);
    ArchiveReadString(archive, name);
    ArchiveReadFixed64(archive, position);
    ArchiveReadFixed64(archive, scale);
    ArchiveReadFixed64(archive, pivot);
    ArchiveReadFloat(archive, rotation);
    ArchiveReadU32(archive, colour);
    ArchiveReadString(archive, animation);
    ArchiveReadFloat(archive, timeScale);
    // kDecalKinds is 2, so a kind of 2 or more is refused here, before Layer::Load adds the decal
    // to its list.
    ArchiveCheck(archive, kind < kDecalKinds, "Invalid decal type");
}

void Patchset::Layer::Save(OutputArchive& archive) const
{
    ArchiveWriteVersion(archive, kLayerVersion);
    ArchiveWriteString(archive, name);
    ArchiveWriteString(archive, tileset);
    ArchiveWriteFloat(archive, depth);
    ArchiveWriteFixed64(archive, mapSize);
    ArchiveWriteFixed64(archive, tileSize);
    ArchiveWriteFixed64(archive, tileOffset);
    // The decals sit between tileOffset and portalIds, each as a record with its own version.
    ArchiveWriteVector(archive, decals, [](OutputArchive& out, const Decal& decal) { decal.Save(out); });
    ArchiveWriteFixed64(archive, portalIds);
}

void Patchset::Layer::Load(InputArchive& archive)
{
    ArchiveReadVersion(archive, kLayerVersion);
    ArchiveReadStdString(archive, name);
    ArchiveReadStdString(archive, tileset);
    ArchiveReadFloat(archive, depth);
    ArchiveReadFixed64(archive, mapSize);
    ArchiveReadFixed64(archive, tileSize);
    ArchiveReadFixed64(archive, tileOffset);
    // The minimum adds up to 44 bytes, counting one byte each for an empty name and animation. It
    // must not exceed the smallest record Decal::Save can write.
    const uint64_t count = ArchiveReadCount(archive, kMinDecalRecordBytes);
    // Drops decals the layer already held, so loading replaces them instead of appending.
    decals.clear();
    decals.reserve(count);
    for (uint64_t i = 0; i < count; ++i) {
        Decal decal;
        decal.Load(archive);
        decals.push_back(decal);
    }
    ArchiveReadFixed64(archive, portalIds);
}

const char* RoomTypeName(int32_t roomType)
{
    // Indexed by the RoomType value, so the names must keep the enum's order, and a new type needs
    // both a name here and a matching kRoomTypes.
    static const char* const kNames[] = {"main_route", "connector", "annex", "instance", "filler", "reserved"};
    if (roomType < 0 || roomType >= kRoomTypes) {
        return "";
    }
    return kNames[roomType];
}

void SourceLayer::Save(OutputArchive& archive) const
{
    ArchiveWriteVersion(archive, kSourceLayerVersion);
    // The lambda supplies the layer's body, so the fields stored are those chosen by Layer::Save;
    // stamp index, position and room type follow per source layer.
    ArchiveWriteShared(archive, layer, [](OutputArchive& out, const Patchset::Layer& body) { body.Save(out); });
    ArchiveWriteInt32(archive, stampIndex);
    ArchiveWriteFixed64(archive, tilePosition);
    ArchiveWriteByte(archive, static_cast<uint8_t>(roomType));
}

void SourceLayer::Load(InputArchive& archive)
{
    ArchiveReadVersion(archive, kSourceLayerVersion);
    ArchiveReadShared(archive, layer, [](InputArchive& in, Patchset::Layer& body) { body.Load(in); });
    ArchiveReadInt32(archive, stampIndex);
    ArchiveReadFixed64(archive, tilePosition);
    ArchiveReadByteAsInt(archive, roomType);
    // kRoomTypes is 6, so 5 is the largest value accepted. The fields have already been assigned
    // when this check fails.
    ArchiveCheck(archive, roomType < kRoomTypes, "Invalid SourceLayer room type");
}

} // namespace zov
