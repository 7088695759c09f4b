// The rigid-character reader over arbitrary bytes, then a character of the
// definition (with a second one attached) driven by play, stop, track-change
// and update commands and drawn into a counting batch.
//
// Input: u16 command byte count, the command bytes (4 per command), then the
// character file.
#include "AnimationPlayer.h"
#include "FuzzInput.h"
#include "NullTextureBatch.h"
#include "PhysicalTexture.h"
#include "RigidCharacter.h"
#include "RigidCharacterDefinition.h"
#include "TextureSampling.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

// Compiled in a batch with the other targets: its names stay in here.
namespace RigidCharacterFuzzTarget {

namespace {

// Each command is four bytes: c[0] picks the player and the operation, c[1] to c[3] are operands
// that several fields share. A tail shorter than four bytes is dropped. The two definition
// arguments must be the same object, because names taken from the first are looked up in
// characters built from the second.
void RunRigidCommands(const zov::RigidCharacterDefinition& definition,
                      const std::shared_ptr<const zov::RigidCharacterDefinition>& shared, const uint8_t* commands,
                      size_t count)
{
    auto character = std::make_shared<zov::RigidCharacter>(shared);
    auto child = std::make_shared<zov::RigidCharacter>(shared);
    const auto& data = definition.GetData();
    // Attaching needs a bone name, so with no bones the child stays detached, though commands can
    // still reach its player.
    if (!data.bones.empty()) {
        const char* slot = data.quads.empty() ? "" : data.quads.back().name.c_str();
        character->Attach("child", data.bones.back().name.c_str(), 1, child, slot, 1.0f);
    }
    uint32_t events = 0;
    character->player.SetEventCallback([&events](const char*) { ++events; });
    zov::NullTextureBatch batch(2047);

    for (size_t i = 0; i + 4 <= count; i += 4) {
        const uint8_t* c = commands + i;
        // The top bit also takes part in the modulo below: 0x82 is 130, so it selects the child
        // and, as 130 % 5 is 0, a play.
        zov::AnimationPlayer& player = (c[0] & 0x80) != 0 ? child->player : character->player;
        switch (c[0] % 5) {
        case 0: {
            zov::AnimationPlayRequest request;
            // The extra value selects a track by index: with three animations, c[1] % 4 == 3 does.
            // It also keeps the divisor from being zero when there are no animations.
            const size_t pick = c[1] % (data.animations.size() + 1);
            if (pick < data.animations.size()) {
                request.name = data.animations[pick].name.c_str();
            } else {
                // A layer-player track; indices past the list are the player's to ignore.
                request.index = c[2] % 40;
            }
            request.layer = c[2] % 4;
            // One byte feeds four fields: 0x45 gives mode 1, curve 17 % 13 = 4, speed 69 / 32 =
            // 2.16 and, through bit 6, a queued request.
            request.mode = static_cast<zov::AnimationPlayMode>(c[3] % 4);
            request.curve = static_cast<zov::CurveType>((c[3] >> 2) % 13);
            // The signed cast gives -6.4 to 6.35, so negative start times are tried too.
            request.startTime = static_cast<int8_t>(c[1]) * 0.05f;
            request.speed = static_cast<int8_t>(c[3]) / 32.0f;
            request.fadeIn = (c[1] >> 4) * 0.05f;
            request.fadeOut = (c[2] >> 4) * 0.05f;
            request.queued = (c[3] & 0x40) != 0;
            player.Play(request);
            break;
        }
        case 1: {
            zov::AnimationStopRequest request;
            request.layer = c[1] % 4;
            request.flags = c[2] & 15;
            // Ranges from -2.56 to 2.54, so negative fades reach Stop as well.
            request.fadeTime = static_cast<int8_t>(c[3]) * 0.02f;
            player.Stop(request);
            break;
        }
        case 2: {
            zov::AnimationTrackChange change;
            change.request.layer = c[1] % 4;
            change.request.startTime = static_cast<int8_t>(c[2]) * 0.05f;
            change.request.speed = static_cast<int8_t>(c[3]) / 32.0f;
            // The shift leaves bit 0 clear: c[2] = 3 gives mask 6.
            change.mask = static_cast<uint32_t>(c[2]) << 1;
            player.SetTrackProperties(change);
            break;
        }
        case 3:
            // Bounds the growth a long command list could cause. The test comes before the
            // addition, so a count of 39 still lets up to four more be requested.
            if (player.GetLayerPlayerCount() < 40) {
                player.AddLayerPlayers(1 + c[1] % 4);
            }
            break;
        default:
            // Remainder 4 lands here and always drives the parent, whatever the top bit says. The
            // time step runs from 0 to 1.02.
            character->angle = static_cast<int8_t>(c[2]) * 0.05f;
            character->Update(c[1] * 0.004f);
            batch.Begin(zov::kBlendAlpha, nullptr, zov::Matrix4::Identity());
            character->Draw(batch);
            batch.Flush();
            // The result is dropped; the call is made only to run the bounds arithmetic on the
            // current pose.
            character->GetBounds(zov::RigidCharacter::kAllMask);
            break;
        }
    }
    // Runs even when there were no commands, so every accepted definition is updated and drawn at
    // least once.
    character->Update(0.1f);
    character->Draw(batch);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    zov::fuzz::CommandsAndFile input;
    if (!zov::fuzz::SplitCommandsAndFile(data, size, input)) {
        return 0;
    }
    const uint8_t* commands = input.commands;
    const size_t commandCount = input.commandCount;
    const size_t fileSize = input.fileSize;
    const zov::SharedByteArray& file = input.file;

    auto definition = std::make_shared<zov::RigidCharacterDefinition>();
    try {
        definition->LoadFromMemory("Characters/fuzz.irc", file.get(), fileSize, nullptr);
    } catch (const zov::RigidCharacterDefinitionException&) {
        // A rejected file must leave the definition marked failed and without bones; a half-filled
        // one traps. Other exception types are not caught and end the run.
        if (definition->GetState() != zov::Asset::kFailed || !definition->GetData().bones.empty()) {
            __builtin_trap();
        }
        return 0;
    }
    if (!definition->IsLoaded()) {
        return 0;
    }
    // Every texture becomes a CPU-side stand-in, so drawing reaches the batch.
    zov::RigidCharacterData withTextures = definition->GetData();
    const zov::Texture stand(
        std::make_shared<zov::PhysicalTexture>("stand", zov::fpVector2(16.0f, 8.0f), zov::iVector2(16, 8),
                                               zov::fpVector2(1.0f / 16, 1.0f / 8), 4, zov::TextureSampling()));
    // Entries are replaced in place, so the list keeps its length and positions in it stay valid.
    for (zov::Texture& texture : withTextures.textures) {
        texture = stand;
    }
    auto drawn = std::make_shared<zov::RigidCharacterDefinition>();
    drawn->Assign(std::move(withTextures));
    RunRigidCommands(*drawn, drawn, commands, commandCount);
    return 0;
}

} // namespace RigidCharacterFuzzTarget
