// inspect_character: reads a rigid-character file (.irc) from disk and prints what the
// reader makes of it, for checking content by hand.
//
//   inspect_character FILE...
//
// For each file: the frame rate, the bones with their parents, the quads with their
// bone, texture name and matched shape, the emitters with their properties, the shapes
// and the animations with their key counts, lengths and key events. A malformed file
// prints the reader's message; a file the reader refuses prints "failed".

#include "RigidCharacterDefinition.h"

#include <cstdint>
#include <cstring>
#include <exception>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Texture names as the file lists them (the definition keeps only the loaded textures).
std::vector<std::string> ReadTextureNames(const std::vector<uint8_t>& bytes)
{
    std::vector<std::string> names;
    size_t pos = 0;
    while (pos + 8 <= bytes.size()) {
        uint32_t size = 0;
        std::memcpy(&size, &bytes[pos + 4], 4);
        const size_t payload = pos + 8;
        if (std::string(bytes.begin() + long(pos), bytes.begin() + long(pos) + 3) == "TEX" &&
            payload + 2 <= bytes.size()) {
            size_t at = payload + 2;
            const uint16_t count = uint16_t(bytes[payload] | bytes[payload + 1] << 8);
            for (uint16_t i = 0; i < count && at + 2 <= bytes.size(); ++i) {
                const size_t length = size_t(bytes[at] | bytes[at + 1] << 8);
                at += 2;
                if (at + length > bytes.size()) {
                    break;
                }
                names.emplace_back(bytes.begin() + long(at), bytes.begin() + long(at + length));
                at += length;
            }
        }
        pos = payload + size;
    }
    return names;
}

int Inspect(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        std::cerr << path << ": cannot be read\n";
        return 1;
    }
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    zov::RigidCharacterDefinition definition;
    try {
        definition.LoadFromMemory(path, bytes.data(), bytes.size(), nullptr);
    } catch (const std::exception& error) {
        std::cout << path << ": " << error.what() << "\n";
        return 1;
    }
    if (!definition.IsLoaded()) {
        std::cout << path << ": failed\n";
        return 1;
    }
    const zov::RigidCharacterData& data = definition.GetData();
    const std::vector<std::string> textures = ReadTextureNames(bytes);
    std::cout << path << ": " << data.frameRate << " frames per second\n";
    std::cout << "bones (" << data.bones.size() << ")\n";
    for (size_t b = 0; b < data.bones.size(); ++b) {
        std::cout << "  " << b << " " << data.bones[b].name;
        if (b != 0) {
            std::cout << " under " << data.bones[data.bones[b].parent].name;
        }
        std::cout << "\n";
    }
    std::cout << "quads (" << data.quads.size() << ")\n";
    for (const zov::RigidQuad& quad : data.quads) {
        std::cout << "  " << quad.name << " on " << data.bones[quad.bone].name << ", texture "
                  << (quad.texture < textures.size() ? textures[quad.texture] : std::to_string(quad.texture))
                  << ", shape " << (quad.shape >= 0 ? data.shapes[size_t(quad.shape)].name.c_str() : "-") << "\n";
    }
    std::cout << "emitters (" << data.emitters.size() << ")\n";
    for (const zov::RigidEmitter& emitter : data.emitters) {
        std::cout << "  " << emitter.name << " on " << data.bones[emitter.bone].name;
        for (const zov::RigidProperty& property : emitter.properties) {
            std::cout << ", " << property.key << "=" << property.value;
        }
        std::cout << "\n";
    }
    std::cout << "shapes (" << data.shapes.size() << ")\n";
    for (const zov::RigidShape& shape : data.shapes) {
        std::cout << "  " << shape.name << " on " << data.bones[shape.GetBone()].name << ", " << shape.points.size()
                  << " points" << ((shape.bone & zov::RigidShape::kUnreferencedBit) != 0 ? ", no quad" : "") << "\n";
    }
    std::cout << "animations (" << data.animations.size() << ")\n";
    for (const zov::RigidAnimation& animation : data.animations) {
        std::cout << "  " << animation.name << ": " << animation.keyCount << " keys, " << animation.length << " s";
        for (uint32_t k = 0; k < animation.keyCount; ++k) {
            const zov::RigidKey& key = data.keys[animation.firstKey + k];
            if (!key.eventName.empty()) {
                std::cout << ", key " << k << " \"" << key.eventName << "\"";
            }
        }
        std::cout << "\n";
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::cerr << "usage: inspect_character FILE...\n";
        return 2;
    }
    int result = 0;
    for (int i = 1; i < argc; ++i) {
        result |= Inspect(argv[i]);
    }
    return result;
}
