// inspect_art: reads a sprite set or a rigid character the way the game does and
// prints what it holds, optionally drawing it into a PNG, for a check by hand.
//
//   inspect_art [--resources DIR] FOLDER [SPRITE --png FILE [--frame N]]
//   inspect_art [--resources DIR] FILE.irc [--png FILE [--animation NAME] [--time SECONDS]]
//
// Both are found below the bundle root. FOLDER holds spriteset.dat and atlas.lst
// (e.g. UI/ui): prints the header, then per definition its image, frame count,
// placements, descendant count, label ranges and markers (type, keys, points).
// --png draws SPRITE at frame N (default 0) from the atlas images, its markers'
// points joined in red.
//
// FILE.irc (e.g. Characters/Crew/marlow.irc): prints the frame rate, the bones
// with their parents, the quads with their bone, texture and matched shape, the
// emitters, the shapes and the animations with their key counts, lengths and key
// events. --png plays the named animation (default: the first) to SECONDS
// (default 0), draws the quads from the PNG images beside the file and the bones
// as green lines from their parents, with the root marked.
//
// Pictures are on dark grey, their origin at the drawing's bounds.

#include "FileHandler.h"
#include "NullTextureBatch.h"
#include "Paths.h"
#include "PhysicalTexture.h"
#include "PngDecoder.h"
#include "ResourcesOption.h"
#include "RgbImage.h"
#include "RigidCharacter.h"
#include "RigidCharacterDefinition.h"
#include "SpriteManager.h"
#include "SpriteSet.h"
#include "TextureHandler.h"
#include "TextureSet.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <exception>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace zov;

// Indexed by the numeric marker type, so the order must match those values. PrintSet checks the
// type against 4 before it looks here, and DrawSprite walks the same four types and treats 3, the
// polygon, as closed. A new type means changing all three places.
const char* const kMarkerTypeNames[] = {"line", "rect", "point", "polygon"};
// Has to stay a grey: MakeImage writes its low byte, 0x28, into all three channels, so the upper
// bytes never reach the picture.
constexpr uint32_t kBackground = 0x282828;
constexpr uint32_t kMarkerColour = 0xFF2020;
constexpr uint32_t kBoneColour = 0x20E020;
constexpr uint32_t kRootColour = 0xFFE020;

// Returns 2, so a script can tell a malformed command line from a failed run, for which Fail
// returns 1.
int Usage()
{
    std::cerr << "usage: inspect_art [--resources DIR] FOLDER [SPRITE --png FILE [--frame N]]\n"
                 "       inspect_art [--resources DIR] FILE.irc [--png FILE [--animation NAME] [--time SECONDS]]\n";
    return 2;
}

int Fail(const std::string& message)
{
    std::cerr << "inspect_art: " << message << '\n';
    return 1;
}

// One decoded image, RGBA rows.
struct ImagePixels
{
    // Rows lie paddedWidth * 4 bytes apart, not width * 4, and BlitQuad has to step by the padded
    // width.
    SharedByteArray pixels;
    PngImageInfo info;
};

// The bundle's PNG at path, or null when it is missing or not RGBA.
std::shared_ptr<ImagePixels> DecodeImage(const std::string& path)
{
    auto image = std::make_shared<ImagePixels>();
    // Anything but four channels is refused because BlitQuad steps four bytes per texel and reads
    // the fourth as alpha.
    if (!DecodePng(path, kPngFiller, image->pixels, image->info) || image->info.channels != 4) {
        return nullptr;
    }
    return image;
}

// Keeps every quad drawn into it.
class QuadRecorder : public NullTextureBatch
{
public:
    struct Quad
    {
        // The texture's name, copied here because it is the key under which BlitQuads later looks
        // up the pixels.
        std::string name;
        Matrix4 transform;
        fpRect source;
        uint32_t color;
        // In source pixels. It is the point of the quad that the transform's translation places.
        fpVector2 pivot;
    };
    QuadRecorder() : NullTextureBatch(1 << 20) {}
    void DrawTransformed(const Texture& texture, const Matrix4& transform, const fpRect& source, const uint32_t& color,
                         const uint32_t&, const fpVector2& pivot, uint32_t) override
    {
        // Builds the name from data and size, so it does not depend on a terminating zero.
        // Everything is copied because the quads are blitted only after the whole Draw call has
        // returned.
        quads.push_back({std::string(texture.name.data(), texture.name.size()), transform, source, color, pivot});
    }
    std::vector<Quad> quads;
};

// Fills the quad's pixels by mapping each one back into its image (nearest
// texel), the packed colour applied and blended over what is there.
void BlitQuad(tools::Image& image, const fpVector2& origin, const QuadRecorder::Quad& quad, const ImagePixels& source)
{
    // Points are row vectors: m[0], m[1] is where the x axis goes, m[4], m[5] the y axis, and
    // m[12], m[13] the translation.
    const float* m = quad.transform.m;
    const float det = m[0] * m[5] - m[1] * m[4];
    // A quad scaled flat has no inverse and covers no area, and the mapping below would divide by
    // zero.
    if (std::fabs(det) < 1e-12f) {
        return;
    }
    const fpVector2 corners[4] = {{0, 0}, {quad.source.w, 0}, {0, quad.source.h}, {quad.source.w, quad.source.h}};
    float lowX = 1e30f, lowY = 1e30f, highX = -1e30f, highY = -1e30f;
    for (const fpVector2& c : corners) {
        const float lx = c.x - quad.pivot.x, ly = c.y - quad.pivot.y;
        // Bounds the transformed quad in picture pixels. A 10 x 6 quad with pivot (5, 3), no
        // rotation, translation (20, 20) and origin (0, 0) spans 15 to 25 across and 17 to 23
        // down.
        const float wx = lx * m[0] + ly * m[4] + m[12] - origin.x, wy = lx * m[1] + ly * m[5] + m[13] - origin.y;
        lowX = std::min(lowX, wx), lowY = std::min(lowY, wy), highX = std::max(highX, wx), highY = std::max(highY, wy);
    }
    const int stride = source.info.paddedWidth * 4;
    // The box is clipped to the picture here, and this is what keeps the writes to image.rgb in
    // range.
    for (int y = std::max(0, int(lowY)); y < std::min(image.height, int(std::ceil(highY))); ++y) {
        for (int x = std::max(0, int(lowX)); x < std::min(image.width, int(std::ceil(highX))); ++x) {
            // Samples at the pixel's centre, then undoes translation, rotation and scale, and adds
            // the pivot back. In the 10 x 6 example, pixel 15 gives dx = 15.5 - 20 = -4.5 and lx =
            // -4.5 + 5 = 0.5, which is the first texel column.
            const float dx = x + 0.5f + origin.x - m[12], dy = y + 0.5f + origin.y - m[13];
            const float lx = (dx * m[5] - dy * m[4]) / det + quad.pivot.x;
            const float ly = (dy * m[0] - dx * m[1]) / det + quad.pivot.y;
            // The box around a rotated quad also holds pixels outside the quad. The far edges are
            // excluded, so two quads that share an edge do not both paint the pixels along it.
            if (lx < 0 || ly < 0 || lx >= quad.source.w || ly >= quad.source.h) {
                continue;
            }
            const int tx = int(quad.source.x + lx), ty = int(quad.source.y + ly);
            // Rectangles come from text or from the character file and may reach past the decoded
            // image, so each texel is checked before it is read.
            if (tx < 0 || ty < 0 || tx >= source.info.paddedWidth || ty >= source.info.paddedHeight) {
                continue;
            }
            const uint8_t* texel = source.pixels.get() + size_t(ty) * stride + size_t(tx) * 4;
            // The top byte of the packed colour is its alpha; red, green and blue follow from the
            // lowest byte up, as the shift by 8 * c below shows.
            const float alpha = texel[3] / 255.0f * float(quad.color >> 24) / 255.0f;
            uint8_t* out = &image.rgb[(size_t(y) * image.width + x) * 3];
            for (int c = 0; c < 3; ++c) {
                const float tint = float((quad.color >> (8 * c)) & 0xFF) / 255.0f;
                const float value = texel[c] / 255.0f * tint * (texel[3] / 255.0f);
                // The packed colour's alpha reduces only what lies beneath, not the tint. An
                // opaque white texel with colour 0x00FFFFFF therefore adds to the background: 255
                // + 40 = 295, which the clamp holds at 255 instead of letting the byte conversion
                // overflow.
                out[c] = uint8_t(std::clamp((value + out[c] / 255.0f * (1 - alpha)) * 255.0f, 0.0f, 255.0f));
            }
        }
    }
}

// A background-filled picture covering bounds plus a pixel on each side; origin
// is the world point of its top-left corner.
tools::Image MakeImage(fpRect bounds, fpVector2& origin)
{
    // Empty bounds still give a picture, at least one pixel plus the border on each side.
    bounds.w = std::max(bounds.w, 1.0f);
    bounds.h = std::max(bounds.h, 1.0f);
    // Rounds up before adding the border, so bounds 10.2 wide make a picture 11 + 2 = 13 pixels
    // wide.
    tools::Image image{int32_t(std::ceil(bounds.w)) + 2, int32_t(std::ceil(bounds.h)) + 2, {}};
    image.rgb.assign(size_t(image.width) * image.height * 3, uint8_t(kBackground));
    // Callers subtract this from world positions before they draw. The one pixel shift puts the
    // bounds' own corner at (1, 1).
    origin = {bounds.x - 1, bounds.y - 1};
    return image;
}

// Blits the recorded quads whose image pixelsOf knows.
template <typename PixelsOf>
void BlitQuads(tools::Image& image, const fpVector2& origin, const QuadRecorder& recorder, const PixelsOf& pixelsOf)
{
    // Goes in recorded order, so later quads cover earlier ones just as they were drawn.
    for (const auto& quad : recorder.quads) {
        const auto found = pixelsOf.find(quad.name);
        // A name can be missing, or present with a null image when its PNG could not be decoded
        // (see ReadAtlases). Such quads are left out and the rest are still drawn.
        if (found != pixelsOf.end() && found->second) {
            BlitQuad(image, origin, quad, *found->second);
        }
    }
}

// quadCount is the number of quads recorded, so it includes those BlitQuads left out for want of
// an image.
int WriteImage(const tools::Image& image, size_t quadCount, const std::string& path)
{
    if (!tools::WritePng(image, path)) {
        return Fail("cannot write " + path);
    }
    std::cout << "drew " << quadCount << " quad(s) into " << path << " (" << image.width << " x " << image.height
              << ")\n";
    return 0;
}

// --- sprite sets

// The regions the folder's atlas list names, each with the pixels it lies in.
struct AtlasRegions
{
    // A deque because adding at its end never moves the strings already held. In a vector, growth
    // would leave the names borrowed by earlier Textures dangling.
    std::deque<std::string> names; // the Textures borrow these
    // All regions of one atlas share one decoded image, which is null when its PNG could not be
    // decoded.
    std::map<std::string, std::shared_ptr<ImagePixels>> pixelsOf;
    // InspectSprites moves this into the parsed sprite set, after which it is null; names and
    // pixelsOf stay behind for drawing.
    std::unique_ptr<TextureSet> set = std::make_unique<TextureSet>();
};

AtlasRegions ReadAtlases(const std::string& folder)
{
    AtlasRegions regions;
    std::vector<std::string> lines;
    FileHandler::ReadLines(JoinPath(folder, std::string("atlas.lst")), lines, FileHandler::Bundle, false);
    if (lines.empty() || lines.front() != "atlases:") {
        return regions; // plain image lists are not drawn
    }
    // One empty texture stands behind every region. Drawing here needs only the names and
    // rectangles, as the pixels come from pixelsOf.
    auto image = std::make_shared<PhysicalTexture>();
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::string atlas = JoinPath(folder, RemoveExtension(lines[i]));
        // May be null. The regions are still added to the set, so only the drawing goes without
        // them.
        const std::shared_ptr<ImagePixels> pixels = DecodeImage(atlas + ".png");
        std::vector<std::string> description;
        FileHandler::ReadLines(atlas + ".txt", description, FileHandler::Bundle, false);
        for (const std::string& line : description) {
            std::istringstream words(line);
            std::string name, equals;
            float x = 0, y = 0, w = 0, h = 0;
            // Accepts lines such as "button = 0 0 32 16" and skips the rest. A name with a space
            // in it fails too, since its second word lands in equals.
            if (!(words >> name >> equals >> x >> y >> w >> h) || equals != "=") {
                continue;
            }
            // The Texture has to borrow the string stored in the deque, not the local name, which
            // is gone after this pass of the loop.
            const std::string& kept = regions.names.emplace_back(name);
            regions.set->Add(kept, Texture(image, fpRect{x, y, w, h}, kept));
            regions.pixelsOf[kept] = pixels;
        }
    }
    return regions;
}

void PrintSet(const SpriteSet& set)
{
    std::cout << "frame rate " << set.GetFrameRate() << ", header " << set.GetHeaderA() << ' ' << set.GetHeaderB()
              << ", " << set.GetDefinitions().size() << " definition(s)" << (set.IsTruncated() ? ", TRUNCATED" : "")
              << '\n';
    for (const SpriteDefinition& definition : set.GetDefinitions()) {
        std::cout << definition.name << ": image '" << definition.textureName << "' offset ("
                  << definition.imageOffset.x << ", " << definition.imageOffset.y << "), " << definition.frameCount
                  << " frame(s), " << definition.placementCount << " placement(s), " << definition.descendantCount
                  << " descendant(s)\n";
        const SpritePlacement* placements = set.GetPlacements(definition);
        for (uint32_t i = 0; i < definition.placementCount; ++i) {
            const SpritePlacement& p = placements[i];
            std::cout << "  child " << p.instanceName << " = " << p.definitionName << " at (" << p.position.x << ", "
                      << p.position.y << ") frames " << p.firstFrame << ".." << p.lastFrame << ", " << p.keyCount
                      << " key(s)\n";
        }
        for (const auto& [frame, label] : definition.labels) {
            const SpriteLabelRange& range = definition.labelRanges.at(label);
            std::cout << "  label " << label << " at " << frame << ": " << range.first << ".." << range.last << '\n';
        }
        for (const auto& marker : definition.markers) {
            // The type is checked because it comes from the file and may lie beyond the name
            // table.
            std::cout << "  marker " << marker->name << " ("
                      << (marker->type < 4 ? kMarkerTypeNames[marker->type] : "unknown") << "), " << marker->keys.size()
                      << " key(s):";
            for (size_t i = 0; i < marker->GetPointCount(); ++i) {
                const fpVector2 point = marker->GetPoint(i);
                std::cout << " (" << point.x << ", " << point.y << ')';
            }
            std::cout << '\n';
        }
    }
}

int DrawSprite(const std::shared_ptr<SpriteManager>& manager, const AtlasRegions& atlases, const std::string& name,
               int frame, const std::string& path)
{
    SpritePtr sprite = manager->CreateSprite(name);
    if (!sprite) {
        return Fail("no sprite " + name);
    }
    // A negative frame becomes 0; cast directly it would wrap to a huge unsigned number.
    sprite->frame = static_cast<uint32_t>(std::max(frame, 0));
    // Has to come after the frame is set and before the bounds, quads and markers are taken, so
    // that they all belong to the same frame. The step of zero lets no time pass.
    sprite->UpdateAll(0.0f);
    fpRect bounds = sprite->GetWorldBounds();
    // Moves the bounds by the sprite's own position, so that they cover the place where its quads
    // are drawn.
    bounds.x += sprite->position.x;
    bounds.y += sprite->position.y;
    fpVector2 origin;
    tools::Image image = MakeImage(bounds, origin);
    QuadRecorder recorder;
    sprite->Draw(recorder);
    BlitQuads(image, origin, recorder, atlases.pixelsOf);
    for (int type = 0; type < 4; ++type) {
        std::multimap<std::string, Sprite::MarkerPoints> markers;
        sprite->CollectMarkers(uint8_t(type), markers, true, true);
        for (const auto& [markerName, points] : markers) {
            // Only a polygon gets a closing segment. Three points give 0-1 and 1-2 for other
            // types, and also 2-0 for a polygon, where the modulo wraps the index. With no points
            // the condition fails at once, so the modulo never sees a zero size.
            for (size_t i = 0; i + 1 < points.size() + (type == 3 ? 1 : 0); ++i) {
                const fpVector2 a = points[i] - origin, b = points[(i + 1) % points.size()] - origin;
                image.Line(a.x, a.y, b.x, b.y, kMarkerColour);
            }
            // A single point has no segment to show it, so it is set as one pixel.
            if (points.size() == 1) {
                image.Set(int(points[0].x - origin.x), int(points[0].y - origin.y), kMarkerColour);
            }
        }
    }
    return WriteImage(image, recorder.quads.size(), path);
}

int InspectSprites(const std::vector<std::string>& args)
{
    int frame = 0;
    // The arguments are positional: one for printing, four for drawing, six with a frame. --frame
    // is accepted only after --png FILE.
    if (args.size() == 6 && args[4] == "--frame") {
        frame = std::atoi(args[5].c_str());
    } else if (args.size() != 1 && args.size() != 4) {
        return Usage();
    }
    // More than one argument means four or six by now, so args[2] exists.
    if (args.size() > 1 && args[2] != "--png") {
        return Usage();
    }
    const std::string path = JoinPath(args[0], std::string("spriteset.dat"));
    SharedByteArray bytes;
    const uint32_t size = FileHandler::ReadFile(path, bytes, FileHandler::Bundle, false);
    // An empty file counts as unreadable, since size 0 is the only sign of failure checked.
    if (size == 0) {
        return Fail("cannot read " + path);
    }
    // Declared before the set and the manager and so destroyed after them, because the textures
    // moved into the set borrow names from it.
    AtlasRegions atlases = ReadAtlases(args[0]);
    std::string error;
    auto set = SpriteSet::Parse(bytes.get(), size, path, std::move(atlases.set), &error);
    if (!set) {
        return Fail(error);
    }
    PrintSet(*set);
    if (args.size() == 1) {
        return 0;
    }
    auto manager = std::make_shared<SpriteManager>();
    manager->Assign(set);
    return DrawSprite(manager, atlases, args[1], frame, args[3]);
}

// --- rigid characters

// Texture names as the file lists them (the definition keeps only the loaded textures).
std::vector<std::string> ReadTextureNames(const uint8_t* bytes, size_t byteCount)
{
    std::vector<std::string> names;
    size_t pos = 0;
    // Walks chunks of a four-byte tag, a four-byte payload size and the payload. A tail too short
    // for a chunk header ends the walk.
    while (pos + 8 <= byteCount) {
        uint32_t size = 0;
        // Copied rather than read through a cast pointer, because a chunk may start at an
        // unaligned offset.
        std::memcpy(&size, bytes + pos + 4, 4);
        const size_t payload = pos + 8;
        if (std::memcmp(bytes + pos, "TEX", 3) == 0 && payload + 2 <= byteCount) {
            size_t at = payload + 2;
            // Low byte first: bytes 05 01 give 5 + 256 = 261.
            const uint16_t count = uint16_t(bytes[payload] | bytes[payload + 1] << 8);
            for (uint16_t i = 0; i < count && at + 2 <= byteCount; ++i) {
                const size_t length = size_t(bytes[at] | bytes[at + 1] << 8);
                at += 2;
                // A name that runs past the end of the data stops the list, keeping the names read
                // so far.
                if (at + length > byteCount) {
                    break;
                }
                names.emplace_back(reinterpret_cast<const char*>(bytes + at), length);
                at += length;
            }
        }
        // Moves on by the header even when size is 0, so the loop cannot stall: a chunk at 0 with
        // size 12 leads to offset 20. A size beyond the data simply ends the loop.
        pos = payload + size;
    }
    return names;
}

void PrintCharacter(const std::string& path, const RigidCharacterData& data, const std::vector<std::string>& textures)
{
    std::cout << path << ": " << data.frameRate << " frames per second\n";
    std::cout << "bones (" << data.bones.size() << ")\n";
    for (size_t b = 0; b < data.bones.size(); ++b) {
        std::cout << "  " << b << " " << data.bones[b].name;
        // Bone 0 is the root, so its parent index is not used as one.
        if (b != 0) {
            std::cout << " under " << data.bones[data.bones[b].parent].name;
        }
        std::cout << "\n";
    }
    std::cout << "quads (" << data.quads.size() << ")\n";
    for (const RigidQuad& quad : data.quads) {
        // A texture index beyond the names that were read is printed as a number, and a negative
        // shape index means the quad has no shape.
        std::cout << "  " << quad.name << " on " << data.bones[quad.bone].name << ", texture "
                  << (quad.texture < textures.size() ? textures[quad.texture] : std::to_string(quad.texture))
                  << ", shape " << (quad.shape >= 0 ? data.shapes[size_t(quad.shape)].name.c_str() : "-") << "\n";
    }
    std::cout << "emitters (" << data.emitters.size() << ")\n";
    for (const RigidEmitter& emitter : data.emitters) {
        std::cout << "  " << emitter.name << " on " << data.bones[emitter.bone].name;
        for (const RigidProperty& property : emitter.properties) {
            std::cout << ", " << property.key << "=" << property.value;
        }
        std::cout << "\n";
    }
    std::cout << "shapes (" << data.shapes.size() << ")\n";
    for (const RigidShape& shape : data.shapes) {
        // shape.bone also carries the kUnreferencedBit flag, so it must not be used as an index
        // directly; GetBone supplies the index.
        std::cout << "  " << shape.name << " on " << data.bones[shape.GetBone()].name << ", " << shape.points.size()
                  << " points" << ((shape.bone & RigidShape::kUnreferencedBit) != 0 ? ", no quad" : "") << "\n";
    }
    std::cout << "animations (" << data.animations.size() << ")\n";
    for (const RigidAnimation& animation : data.animations) {
        std::cout << "  " << animation.name << ": " << animation.keyCount << " keys, " << animation.length << " s";
        for (uint32_t k = 0; k < animation.keyCount; ++k) {
            // All animations share one key array, each owning keyCount entries from firstKey. With
            // firstKey 10, k = 2 reads entry 12 but is printed as key 2.
            const RigidKey& key = data.keys[animation.firstKey + k];
            if (!key.eventName.empty()) {
                std::cout << ", key " << k << " \"" << key.eventName << "\"";
            }
        }
        std::cout << "\n";
    }
}

// The file's images, decoded by their names beside it as the texture handler finds them.
struct CharacterImages
{
    // A deque for the same reason as in AtlasRegions: the stored names must not move while
    // Textures borrow them.
    std::deque<std::string> names; // the Textures borrow these
    std::map<std::string, std::shared_ptr<ImagePixels>> pixelsOf;
};

// A copy of the definition whose textures are the images beside the file, sized
// as the images are; the texture handler needs a GL context.
std::shared_ptr<const RigidCharacterDefinition> WithImages(const std::string& path,
                                                           const RigidCharacterDefinition& definition,
                                                           const std::vector<std::string>& textureNames,
                                                           CharacterImages& images)
{
    // Works on a copy, as the definition passed in is const and stays as it was loaded.
    RigidCharacterData data = definition.GetData();
    const auto physical = std::make_shared<PhysicalTexture>();
    // Names and textures are paired by index, so ReadTextureNames must keep the file's order. The
    // shorter of the two lists sets the limit.
    for (size_t i = 0; i < data.textures.size() && i < textureNames.size(); ++i) {
        const std::string& name = images.names.emplace_back(
            StripTextureExtension(NormalizePath(JoinPath(GetDirectory(path), textureNames[i]))));
        std::shared_ptr<ImagePixels> pixels = DecodeImage(name + ".png");
        if (!pixels) {
            std::cerr << "inspect_art: no RGBA image " << name << ".png, its quads are left out\n";
            continue;
        }
        // Uses the image's real size rather than the padded one, which matters only for stepping
        // through the rows. The name given here is the one the recorder reports and the key stored
        // in pixelsOf.
        data.textures[i] = Texture(physical, fpRect{0, 0, pixels->info.width, pixels->info.height}, name);
        images.pixelsOf[name] = std::move(pixels);
    }
    auto copy = std::make_shared<RigidCharacterDefinition>();
    copy->Assign(std::move(data));
    return copy;
}

int DrawCharacter(const std::shared_ptr<const RigidCharacterDefinition>& definition, const CharacterImages& images,
                  const std::string& animation, float time, const std::string& path)
{
    RigidCharacter character(definition);
    const RigidCharacterData& data = definition->GetData();
    // Checked before playing, so a misspelt name is reported instead of drawing some other pose.
    if (!animation.empty() && definition->FindAnimation(animation) < 0) {
        return Fail("no animation " + animation);
    }
    if (!data.animations.empty()) {
        AnimationPlayRequest request;
        request.name = animation.empty() ? std::string(data.animations.front().name.c_str()) : animation;
        character.player.Play(request);
        std::cout << "animation " << request.name << " at " << time << " s\n";
    }
    // The whole time passes in one step, after Play, so the pose is the one at that time counted
    // from the animation's start.
    character.Update(time);
    fpRect bounds = character.GetBounds(RigidCharacter::kAllMask);
    float lowX = bounds.x, lowY = bounds.y, highX = bounds.x + bounds.w, highY = bounds.y + bounds.h;
    // Bones may lie outside the quads' bounds, so their positions (row 3 of each matrix) widen the
    // picture to fit the bone lines.
    for (const Matrix4x3& bone : character.bones) {
        lowX = std::min(lowX, bone.At(3, 0)), lowY = std::min(lowY, bone.At(3, 1));
        highX = std::max(highX, bone.At(3, 0)), highY = std::max(highY, bone.At(3, 1));
    }
    fpVector2 origin;
    // Two more pixels on each side leave room for the root's cross, which reaches two pixels out.
    // For x from -10 to 30 the bounds start at -12 and are 44 wide, so the picture is 46 wide and
    // -10 falls in column 3.
    tools::Image image = MakeImage(fpRect{lowX - 2, lowY - 2, highX - lowX + 4, highY - lowY + 4}, origin);
    QuadRecorder recorder;
    character.Draw(recorder);
    BlitQuads(image, origin, recorder, images.pixelsOf);
    // Starts at 1 because the root has no parent to draw a line from.
    for (size_t b = 1; b < character.bones.size(); ++b) {
        const Matrix4x3& from = character.bones[data.bones[b].parent];
        const Matrix4x3& to = character.bones[b];
        image.Line(from.At(3, 0) - origin.x, from.At(3, 1) - origin.y, to.At(3, 0) - origin.x, to.At(3, 1) - origin.y,
                   kBoneColour);
    }
    // Drawn last, so the root's mark stays visible over the quads and bone lines.
    if (!character.bones.empty()) {
        const int rootX = int(std::lround(character.bones[0].At(3, 0) - origin.x));
        const int rootY = int(std::lround(character.bones[0].At(3, 1) - origin.y));
        for (int d = -2; d <= 2; ++d) {
            image.Set(rootX + d, rootY, kRootColour);
            image.Set(rootX, rootY + d, kRootColour);
        }
    }
    return WriteImage(image, recorder.quads.size(), path);
}

int InspectCharacter(const std::vector<std::string>& args)
{
    std::string png, animation;
    float time = 0.0f;
    // Options come as name and value pairs in any order, and a repeated one takes its last value.
    for (size_t i = 1; i < args.size(); i += 2) {
        if (i + 1 >= args.size()) {
            return Usage();
        }
        if (args[i] == "--png") {
            png = args[i + 1];
        } else if (args[i] == "--animation") {
            animation = args[i + 1];
        } else if (args[i] == "--time") {
            char* end = nullptr;
            time = std::strtof(args[i + 1].c_str(), &end);
            // Refuses text without a number, trailing characters, infinities, NaN and negative
            // times. "1.5s" stops at the "s" and so gives the usage text.
            if (end == args[i + 1].c_str() || *end != '\0' || !std::isfinite(time) || time < 0) {
                return Usage();
            }
        } else {
            return Usage();
        }
    }
    if (png.empty() && args.size() > 1) {
        return Usage(); // --animation and --time only say what to draw
    }
    const std::string& path = args[0];
    SharedByteArray bytes;
    const uint32_t size = FileHandler::ReadFile(path, bytes, FileHandler::Bundle, false);
    if (size == 0) {
        return Fail("cannot read " + path);
    }
    RigidCharacterDefinition definition;
    try {
        definition.LoadFromMemory(path, bytes.get(), size, nullptr);
    } catch (const RigidCharacterDefinitionException& error) {
        // Handled here so the message names the file; other exceptions go on to main.
        return Fail(path + ": " + error.what());
    }
    if (!definition.IsLoaded()) {
        return Fail(path + ": failed");
    }
    // Reads the same bytes a second time, because the names are needed both for printing and for
    // finding the images.
    const std::vector<std::string> textureNames = ReadTextureNames(bytes.get(), size);
    PrintCharacter(path, definition.GetData(), textureNames);
    if (png.empty()) {
        return 0;
    }
    CharacterImages images;
    // images is passed by reference and WithImages fills it before DrawCharacter's body runs,
    // whichever argument is evaluated first. It also outlives the copied definition, whose
    // textures borrow its names.
    return DrawCharacter(WithImages(path, definition, textureNames, images), images, animation, time, png);
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    // Has to run before args[0] is examined and before FileHandler::Init: it takes its option out
    // of args, leaving the path in front.
    tools::TakeResourcesOption(args);
    // The rfind from position 0 is a starts-with test, so an option in the path's place gives the
    // usage text.
    if (args.empty() || args[0].rfind("--", 0) == 0) {
        return Usage();
    }
    try {
        FileHandler::Init("Bundle");
        const std::string& path = args[0];
        // The ending is matched case-sensitively and needs something before it, so a bare ".irc"
        // is taken as a sprite folder.
        const bool character = path.size() > 4 && path.compare(path.size() - 4, 4, ".irc") == 0;
        return character ? InspectCharacter(args) : InspectSprites(args);
    } catch (const std::exception& error) {
        return Fail(error.what());
    }
}
