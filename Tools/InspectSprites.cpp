// inspect_sprites: reads a sprite set the way the game does and prints what it
// holds, optionally drawing one sprite into a PNG, for a check by hand.
//
//   inspect_sprites [--resources DIR] FOLDER [SPRITE --png FILE [--frame N]]
//
// FOLDER holds spriteset.dat and atlas.lst below the bundle root (e.g. UI/ui).
// Prints the header, then per definition its image, frame count, placements,
// descendant count, label ranges and markers (type, keys, points). --png draws
// SPRITE at frame N (default 0) from the atlas images, on dark grey, with its
// markers' points joined in red; the picture's origin is the sprite's bounds'.

#include "FileHandler.h"
#include "NullTextureBatch.h"
#include "Paths.h"
#include "PhysicalTexture.h"
#include "PngDecoder.h"
#include "ResourcesOption.h"
#include "RgbImage.h"
#include "SpriteManager.h"
#include "SpriteSet.h"
#include "TextureSet.h"

#include <cmath>
#include <cstdio>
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

// Reads a folder's atlas list and sprite set, prints every definition, and on request rasterises
// one sprite on the CPU. main reads the atlases first because the parser takes over their texture
// set, while the decoded pixels and region names stay behind in AtlasRegions. For a picture, the
// sprite draws into a recorder instead of a real batch, and each recorded quad finds its pixels
// again by region name. The quads are blended in the order they were drawn, and marker lines go on
// top. AtlasRegions has to outlive the parsed set, whose textures borrow its names.
const char* const kMarkerTypeNames[] = {"line", "rect", "point", "polygon"};

int Usage()
{
    std::cerr << "usage: inspect_sprites [--resources DIR] FOLDER [SPRITE --png FILE [--frame N]]\n";
    return 2;
}

// One atlas image, decoded to RGBA rows.
struct AtlasPixels
{
    SharedByteArray pixels;
    // The padded width and height are what BlitQuad uses for the row stride and the texel limits.
    PngImageInfo info;
};

// The regions the folder's atlas list names, each with the pixels it lies in.
struct AtlasRegions
{
    std::deque<std::string> names; // the Textures borrow these
    // Keyed by region name; a null value means the atlas image could not be decoded or is not
    // four-channel, and DrawPng then skips its quads.
    std::map<std::string, std::shared_ptr<AtlasPixels>> pixelsOf;
    std::unique_ptr<TextureSet> set = std::make_unique<TextureSet>();
};

// Registers every region with the texture set even when its image fails to decode, so the set can
// still be parsed and printed without pixels.
AtlasRegions ReadAtlases(const std::string& folder)
{
    AtlasRegions regions;
    std::vector<std::string> lines;
    FileHandler::ReadLines(JoinPath(folder, std::string("atlas.lst")), lines, FileHandler::Bundle, false);
    if (lines.empty() || lines.front() != "atlases:") {
        // The texture set is already allocated here, so main can hand it to the parser even though
        // it is empty.
        return regions; // plain image lists are not drawn
    }
    // One shared texture object stands in for all atlases: nothing here is drawn through it, as
    // the pixels are looked up in pixelsOf.
    auto image = std::make_shared<PhysicalTexture>();
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::string atlas = JoinPath(folder, RemoveExtension(lines[i]));
        auto pixels = std::make_shared<AtlasPixels>();
        // Four channels are required because BlitQuad steps four bytes a texel and reads alpha
        // from the fourth.
        if (!DecodePng(atlas + ".png", 0, pixels->pixels, pixels->info) || pixels->info.channels != 4) {
            pixels.reset();
        }
        std::vector<std::string> description;
        FileHandler::ReadLines(atlas + ".txt", description, FileHandler::Bundle, false);
        for (const std::string& line : description) {
            std::istringstream words(line);
            std::string name, equals;
            float x = 0, y = 0, w = 0, h = 0;
            // A region line reads "name = x y w h"; lines of another form are skipped, and words
            // after the fourth number are ignored.
            if (!(words >> name >> equals >> x >> y >> w >> h) || equals != "=") {
                continue;
            }
            // Growing a deque at its end leaves references to its elements valid, so the borrowed
            // names hold. In a vector, a reallocation would leave the textures with dangling
            // names.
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
            // The type is checked before it indexes the four names, so an unlisted value prints as
            // "unknown".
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

// Keeps every quad the sprite hands over.
class QuadRecorder : public NullTextureBatch
{
public:
    struct Quad
    {
        std::string name;
        Matrix4 transform;
        fpRect source;
        uint32_t color;
        fpVector2 pivot;
    };
    QuadRecorder() : NullTextureBatch(1 << 20) {}
    // The name is copied by pointer and length into a string of its own, so a quad does not depend
    // on the texture after the call. Quads are appended in call order, which DrawPng relies on for
    // overlap.
    void DrawTransformed(const Texture& texture, const Matrix4& transform, const fpRect& source, const uint32_t& color,
                         const uint32_t&, const fpVector2& pivot, uint32_t) override
    {
        quads.push_back({std::string(texture.name.data(), texture.name.size()), transform, source, color, pivot});
    }
    std::vector<Quad> quads;
};

// Fills the quad's pixels by mapping each one back into the atlas (nearest
// texel), the packed colour applied and blended over what is there.
void BlitQuad(tools::Image& image, const fpVector2& origin, const QuadRecorder::Quad& quad, const AtlasPixels& atlas)
{
    const float* m = quad.transform.m;
    // The determinant of the 2D part of the transform. A quad squashed to zero area has no inverse
    // to map pixels back with and covers nothing, so it is left out.
    const float det = m[0] * m[5] - m[1] * m[4];
    if (std::fabs(det) < 1e-12f) {
        return;
    }
    const fpVector2 corners[4] = {{0, 0}, {quad.source.w, 0}, {0, quad.source.h}, {quad.source.w, quad.source.h}};
    // The box around the four transformed corners limits the pixels to visit; a rotated quad does
    // not fill it, so each pixel is still tested against the source rectangle below.
    float lowX = 1e30f, lowY = 1e30f, highX = -1e30f, highY = -1e30f;
    for (const fpVector2& c : corners) {
        const float lx = c.x - quad.pivot.x, ly = c.y - quad.pivot.y;
        const float wx = lx * m[0] + ly * m[4] + m[12] - origin.x, wy = lx * m[1] + ly * m[5] + m[13] - origin.y;
        lowX = std::min(lowX, wx), lowY = std::min(lowY, wy), highX = std::max(highX, wx), highY = std::max(highY, wy);
    }
    const int stride = atlas.info.paddedWidth * 4;
    for (int y = std::max(0, int(lowY)); y < std::min(image.height, int(std::ceil(highY))); ++y) {
        for (int x = std::max(0, int(lowX)); x < std::min(image.width, int(std::ceil(highX))); ++x) {
            // Samples at the pixel's centre and undoes the transform. With no rotation or scale,
            // pivot x 5, translation 20 and origin 10, pixel 5 gives dx = 5.5 + 10 - 20 = -4.5 and
            // lx = 0.5, the first texel column.
            const float dx = x + 0.5f + origin.x - m[12], dy = y + 0.5f + origin.y - m[13];
            const float lx = (dx * m[5] - dy * m[4]) / det + quad.pivot.x;
            const float ly = (dy * m[0] - dx * m[1]) / det + quad.pivot.y;
            if (lx < 0 || ly < 0 || lx >= quad.source.w || ly >= quad.source.h) {
                continue;
            }
            const int tx = int(quad.source.x + lx), ty = int(quad.source.y + ly);
            // A region may reach past its image, so the texel is checked against the decoded size
            // before the pointer is formed.
            if (tx < 0 || ty < 0 || tx >= atlas.info.paddedWidth || ty >= atlas.info.paddedHeight) {
                continue;
            }
            const uint8_t* texel = atlas.pixels.get() + size_t(ty) * stride + size_t(tx) * 4;
            // Coverage is the texel's alpha times the top byte of the packed colour; red is the
            // lowest byte, matching the texel's channel order.
            const float alpha = texel[3] / 255.0f * float(quad.color >> 24) / 255.0f;
            uint8_t* out = &image.rgb[(size_t(y) * image.width + x) * 3];
            for (int c = 0; c < 3; ++c) {
                const float tint = float((quad.color >> (8 * c)) & 0xFF) / 255.0f;
                // The texel's colour is weighted by its own alpha before blending. A white texel
                // of alpha 128 with colour 0xFFFFFFFF over background 40 gives 128 + 40 * 0.498,
                // stored as 147.
                const float source = texel[c] / 255.0f * tint * (texel[3] / 255.0f);
                out[c] = uint8_t(std::clamp((source + out[c] / 255.0f * (1 - alpha)) * 255.0f, 0.0f, 255.0f));
            }
        }
    }
}

// Returns the process exit code: 1 for an unknown sprite or a file that cannot be written,
// otherwise 0.
int DrawPng(const std::shared_ptr<SpriteManager>& manager, const AtlasRegions& atlases, const std::string& name,
            int frame, const std::string& path)
{
    SpritePtr sprite = manager->CreateSprite(name);
    if (!sprite) {
        std::cerr << "inspect_sprites: no sprite " << name << '\n';
        return 1;
    }
    // A negative frame becomes 0 before the cast, which would otherwise wrap it to a huge number.
    // The frame is set before the update, and the bounds are read after it.
    sprite->frame = static_cast<uint32_t>(std::max(frame, 0));
    sprite->UpdateAll(0.0f);
    fpRect bounds = sprite->GetWorldBounds();
    // A sprite without extent still gets a picture of at least one pixel plus the border.
    bounds.w = std::max(bounds.w, 1.0f);
    bounds.h = std::max(bounds.h, 1.0f);
    // The two extra pixels leave a one-pixel border on each side: a width of 30.4 becomes 31 + 2 =
    // 33. The origin below is moved back by 1 to match.
    tools::Image image{int32_t(std::ceil(bounds.w)) + 2, int32_t(std::ceil(bounds.h)) + 2, {}};
    image.rgb.assign(size_t(image.width) * image.height * 3, 40);
    const fpVector2 origin{bounds.x + sprite->position.x - 1, bounds.y + sprite->position.y - 1};
    QuadRecorder recorder;
    sprite->Draw(recorder);
    for (const auto& quad : recorder.quads) {
        const auto found = atlases.pixelsOf.find(quad.name);
        // Quads whose region has no entry or no pixels are not painted, yet they still count in
        // the total printed at the end.
        if (found != atlases.pixelsOf.end() && found->second) {
            BlitQuad(image, origin, quad, *found->second);
        }
    }
    for (int type = 0; type < 4; ++type) {
        std::multimap<std::string, Sprite::MarkerPoints> markers;
        sprite->CollectMarkers(uint8_t(type), markers, true, true);
        for (const auto& [markerName, points] : markers) {
            // Type 3, the polygon, gets one more segment, which the modulo leads back to the first
            // point: three points give 0-1, 1-2 and 2-0. Adding 1 to i rather than subtracting
            // from the size keeps an empty list from wrapping, and no modulo by zero is reached.
            for (size_t i = 0; i + 1 < points.size() + (type == 3 ? 1 : 0); ++i) {
                const fpVector2 a = points[i] - origin, b = points[(i + 1) % points.size()] - origin;
                image.Line(a.x, a.y, b.x, b.y, 0xFF2020);
            }
            // A lone point makes no segment of visible length, so its pixel is set directly.
            if (points.size() == 1) {
                image.Set(int(points[0].x - origin.x), int(points[0].y - origin.y), 0xFF2020);
            }
        }
    }
    if (!tools::WritePng(image, path)) {
        std::cerr << "inspect_sprites: cannot write " << path << '\n';
        return 1;
    }
    std::cout << "drew " << recorder.quads.size() << " quad(s) into " << path << " (" << image.width << " x "
              << image.height << ")\n";
    return 0;
}

} // namespace

// The set is printed before any drawing, so the listing appears even when the sprite name is
// unknown.
int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    tools::TakeResourcesOption(args);
    int frame = 0;
    // The frame option is accepted only as the last pair, after --png FILE; cutting it off leaves
    // the four-argument form checked below. Text that is not a number gives frame 0.
    if (args.size() == 6 && args[4] == "--frame") {
        frame = std::atoi(args[5].c_str());
        args.resize(4);
    }
    if (args.empty() || (args.size() != 1 && (args.size() != 4 || args[2] != "--png"))) {
        return Usage();
    }
    try {
        FileHandler::Init("Bundle");
        const std::string path = JoinPath(args[0], std::string("spriteset.dat"));
        SharedByteArray bytes;
        const uint32_t size = FileHandler::ReadFile(path, bytes, FileHandler::Bundle, false);
        // A size of 0 covers an empty file as well as one that could not be read.
        if (size == 0) {
            std::cerr << "inspect_sprites: cannot read " << path << '\n';
            return 1;
        }
        AtlasRegions atlases = ReadAtlases(args[0]);
        std::string error;
        // Only the texture set is moved out; atlases keeps the names and pixels. It is declared
        // before the set, so it is destroyed after it, as the borrowed names need.
        auto set = SpriteSet::Parse(bytes.get(), size, path, std::move(atlases.set), &error);
        if (!set) {
            std::cerr << "inspect_sprites: " << error << '\n';
            return 1;
        }
        PrintSet(*set);
        if (args.size() == 4) {
            auto manager = std::make_shared<SpriteManager>();
            manager->Assign(set);
            return DrawPng(manager, atlases, args[1], frame, args[3]);
        }
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "inspect_sprites: " << error.what() << '\n';
        return 1;
    }
}
