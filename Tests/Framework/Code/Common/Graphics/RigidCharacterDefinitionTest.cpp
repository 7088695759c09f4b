/*
 * Checks how a rigid character is read from its chunked binary file and what remains when reading
 * fails. Most tests start from a valid two-bone file, change one aspect, load the bytes and look
 * at the resulting data or state. Structural faults throw an exception, while bad indices and cut
 * payloads do not throw; in both cases the definition must end up failed and empty. Other tests
 * cover shape matching, animation length, skipped data and old animation versions. The last one
 * loads real content through the asset handler, which needs thread information, asset types and a
 * mounted folder.
 */
#include "RigidCharacterDefinition.h"

#include "AssetHandler.h"
#include "AssetTypes.h"
#include "IrcTestFile.h"
#include "LogCapture.h"
#include "TempBundle.h"
#include "TestEnvironment.h"
#include "ThreadInfo.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace zov {
namespace {

using test::IrcChunk;
using test::IrcFile;

// A failed load must not leave half-read data behind, so the pools, the lists and the name lookups
// are all expected to be empty.
void ExpectEmptyAndFailed(const RigidCharacterDefinition& definition)
{
    const RigidCharacterData& data = definition.GetData();
    EXPECT_EQ(definition.GetState(), Asset::kFailed);
    EXPECT_TRUE(data.translations.empty() && data.linears.empty() && data.poseRecords.empty() && data.keys.empty());
    EXPECT_TRUE(data.visibilitySets.empty() && data.quads.empty() && data.bones.empty() && data.emitters.empty());
    EXPECT_TRUE(data.animations.empty() && data.shapes.empty() && data.textures.empty());
    EXPECT_TRUE(definition.GetQuadMap().empty() && definition.GetBoneMap().empty());
    EXPECT_TRUE(definition.GetAnimationMap().empty() && definition.GetShapeMap().empty());
}

// The path is only a label here, since the content comes from the bytes; a later test looks for it
// in the log.
void Load(RigidCharacterDefinition& definition, const std::string& bytes)
{
    definition.LoadFromMemory("Characters/test.irc", reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                              nullptr);
}

TEST(RigidCharacterDefinition, ReadsAWholeCharacter)
{
    IrcFile file = IrcFile::TwoBones();
    RigidCharacterDefinition definition;
    Load(definition, file.Bytes());
    ASSERT_EQ(definition.GetState(), Asset::kLoaded);
    const RigidCharacterData& data = definition.GetData();
    EXPECT_EQ(data.frameRate, 10.0f);
    ASSERT_EQ(data.bones.size(), 2u);
    EXPECT_EQ(definition.FindBone("arm"), 1);
    EXPECT_EQ(definition.FindQuad("arm_left.png"), 1);
    EXPECT_EQ(definition.FindAnimation("wave"), 1);
    EXPECT_EQ(definition.FindAnimation("none"), -1);
    EXPECT_EQ(data.textures.size(), 2u);
    // Both keys of "idle" share one pose and one visibility set; "wave" hides the arm in its last key.
    ASSERT_EQ(data.animations.size(), 2u);
    // "idle" takes keys 0 and 1, so the three keys of "wave" are 2, 3 and 4.
    EXPECT_EQ(data.animations[1].firstKey, 2u);
    EXPECT_EQ(data.animations[1].keyCount, 3u);
    // Three keys have two gaps, and 2 / 10 frames per second is 0.2.
    EXPECT_FLOAT_EQ(data.animations[1].length, 0.2f);
    ASSERT_EQ(data.visibilitySets.size(), 2u);
    EXPECT_EQ(data.keys[4].visibilitySet, 1u);
    // A set bit means hidden: the second set, used by the last key, has the bit of the arm.
    EXPECT_TRUE(data.visibilitySets[1][1]);
    EXPECT_EQ(std::string(data.keys[3].eventName.c_str()), "swing");
    EXPECT_EQ(data.keys[0].poseBase, 0u);
    // Each key has one pose record per bone, so with two bones the second key starts at record 2,
    // even when both keys show the same pose.
    EXPECT_EQ(data.keys[1].poseBase, 2u);
    // A bone's transform is found in three steps: the key gives the base, the base plus the bone
    // index gives the record, and the record gives the index in the pool. Here that is the arm,
    // bone 1, in the second key of "wave".
    EXPECT_FLOAT_EQ(data.translations[data.poseRecords[data.keys[3].poseBase + 1].translation].v[1], -5.0f);
    ASSERT_EQ(data.emitters.size(), 1u);
    ASSERT_EQ(data.emitters[0].properties.size(), 1u);
    EXPECT_EQ(std::string(data.emitters[0].properties[0].value.c_str()), "sparks");
}

TEST(RigidCharacterDefinition, MatchesQuadsToShapesByNameThenPrefixThenStem)
{
    struct Case
    {
        const char* quad;
        std::vector<std::string> shapes;
        // Index into shapes, or -1 when nothing matches.
        int32_t expected;
    };
    // The order of the attempts matters in the first case: "arm_left.png" could match "arm_left"
    // by its stem, but the prefix "arm" is tried earlier and wins, giving index 1.
    const Case cases[] = {
        {"arm_left.png", {"arm_left", "arm"}, 1}, // the full name is no shape, the part before '_' is
        {"hand.01", {"hand"}, 0},
        {"arm_left.png", {"arm_left.png"}, 0},
        {"leg_x.y", {"leg_x"}, 0}, // "leg" is no shape: the stem before the last '.' is tried
        {"body", {"head"}, -1},
    };
    for (const Case& c : cases) {
        IrcFile file = IrcFile::TwoBones();
        file.quadNames[0] = c.quad;
        file.shapeNames = c.shapes;
        RigidCharacterDefinition definition;
        Load(definition, file.Bytes());
        ASSERT_EQ(definition.GetState(), Asset::kLoaded) << c.quad;
        EXPECT_EQ(definition.GetData().quads[0].shape, c.expected) << c.quad;
        for (size_t s = 0; s < c.shapes.size(); ++s) {
            // The flag shares a field with the bone number, so it is masked out. It must be clear
            // on the matched shape and still set on the others.
            const bool referenced = static_cast<int32_t>(s) == c.expected;
            EXPECT_EQ((definition.GetData().shapes[s].bone & RigidShape::kUnreferencedBit) == 0, referenced) << c.quad;
        }
    }
}

TEST(RigidCharacterDefinition, AnimationLengthCountsTheGapsBetweenKeys)
{
    // 31 keys at 30 frames per second have 30 gaps and last 1 second, a single key lasts 0, and 5
    // keys at 4 last 4 / 4 = 1.
    for (const auto& [keys, fps, length] :
         {std::tuple{31, 30, 1.0f}, std::tuple{1, 30, 0.0f}, std::tuple{5, 4, 1.0f}}) {
        IrcFile file = IrcFile::TwoBones();
        file.frameRate = static_cast<uint8_t>(fps);
        file.idleKeys = keys;
        RigidCharacterDefinition definition;
        Load(definition, file.Bytes());
        ASSERT_EQ(definition.GetState(), Asset::kLoaded);
        EXPECT_FLOAT_EQ(definition.GetData().animations[0].length, length) << keys;
    }
}

TEST(RigidCharacterDefinition, ThrowsEachMalformedStructureClearedAndFailed)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        const char* text;
    };
    // Builds the valid file with the chunks of one tag left out.
    auto without = [](const char* tag) {
        IrcFile file = IrcFile::TwoBones();
        file.skip.push_back(tag);
        return file.Bytes();
    };
    // Builds the valid file with one more chunk put in at position at; extra chunks move the later
    // ones back by one.
    auto with = [](IrcChunk extra, size_t at) {
        IrcFile file = IrcFile::TwoBones();
        std::vector<IrcChunk> chunks = file.Chunks();
        chunks.insert(chunks.begin() + static_cast<ptrdiff_t>(at), extra);
        return IrcFile::Join(chunks);
    };
    const std::string whole = IrcFile::TwoBones().Bytes();
    IrcFile bad = IrcFile::TwoBones();
    bad.irc.tag = "IRX";
    IrcFile v1 = IrcFile::TwoBones();
    v1.irc.version = 1;
    IrcFile act5 = IrcFile::TwoBones();
    act5.actVersion = 5;
    // This animation version depends on the TRA chunk, so leaving that out must be reported as a
    // missing dependency. Versions 0 and 1 load without it, as a later test shows.
    IrcFile act3 = IrcFile::TwoBones();
    act3.skip.push_back("TRA");
    act3.actVersion = 3;
    // Two cases add junk to a valid file, so the fault is met only after good chunks were read.
    // "HEA" alone is shorter than a chunk header. The XYZ chunk has a 3-byte tag, a version byte
    // and a little-endian size of 16, but only 3 bytes follow; its explicit length of 11 keeps the
    // zero bytes in the string.
    const Case cases[] = {
        {"not an IRC file", bad.Bytes(), "Corrupted (unexpected chunk tag)."},
        {"shorter than a header", std::string("IRC"), "Corrupted (unexpected chunk tag)."},
        {"header cut", whole + "HEA", "Truncated/corrupted (could not read chunk header)."},
        {"size past the end", whole + std::string("XYZ\0\x10\0\0\0abc", 11),
         "Truncated/corrupted (chunk size larger than remainder of file)."},
        {"IRC version 1", v1.Bytes(), "Unsupported chunk version."},
        {"ACT version 5", act5.Bytes(), "Unsupported chunk version."},
        {"second TEX", with({"TEX", 0, std::string("\0\0", 2)}, 3), "Duplicate chunk."},
        {"QUA before TEX", without("TEX"), "Chunk is missing dependent chunk, or chunks are in wrong order."},
        {"ACT 3 before TRA", act3.Bytes(), "Chunk is missing dependent chunk, or chunks are in wrong order."},
        {"no HEA", without("HEA"), "Chunk is missing dependent chunk, or chunks are in wrong order."},
        {"only the IRC header", IrcFile::Join({IrcFile::TwoBones().irc}), "Missing required chunk."},
        {"no ACT", without("ACT"), "Missing required chunk."},
    };
    for (const Case& c : cases) {
        RigidCharacterDefinition definition;
        try {
            Load(definition, c.bytes);
            // Reached only when the load did not throw, which is itself a failure.
            ADD_FAILURE() << c.name << ": no exception";
        } catch (const RigidCharacterDefinitionException& error) {
            EXPECT_STREQ(error.what(), c.text) << c.name;
        }
        // The definition is declared outside the try block so that its state can still be examined
        // after the exception.
        ExpectEmptyAndFailed(definition);
    }
}

TEST(RigidCharacterDefinition, SkipsTheIrcPayloadUnknownChunksAndUnreadChunkTails)
{
    IrcFile file = IrcFile::TwoBones();
    file.irc.payload = "ignored";
    std::vector<IrcChunk> chunks = file.Chunks();
    // An unknown tag in the middle of the file, so the known chunks after it must still be found.
    chunks.insert(chunks.begin() + 2, IrcChunk{"ZZZ", 7, "whatever"});
    // The frame rate chunk carries four bytes more than its reader takes.
    for (IrcChunk& chunk : chunks) {
        if (chunk.tag == "HEA") {
            // The next chunk must be located from the stored size; continuing from where the
            // reader stopped would take "tail" for a chunk header.
            chunk.payload += "tail";
        }
    }
    RigidCharacterDefinition definition;
    Load(definition, IrcFile::Join(chunks));
    ASSERT_EQ(definition.GetState(), Asset::kLoaded);
    EXPECT_EQ(definition.GetData().frameRate, 10.0f);
}

TEST(RigidCharacterDefinition, SecondShapeChunkAppends)
{
    IrcFile file = IrcFile::TwoBones();
    file.shapeNames = {"body"};
    std::vector<IrcChunk> chunks = file.Chunks();
    file.shapeNames = {"arm"};
    // The list is built again with the other shape name, and its SHA chunk is added at the very
    // end, after the quads.
    chunks.push_back(file.Chunks()[6]);
    // Position 6 is fixed in the line above, so this stops the test if the order of the chunks
    // changes.
    ASSERT_EQ(chunks[6].tag, "SHA");
    RigidCharacterDefinition definition;
    Load(definition, IrcFile::Join(chunks));
    ASSERT_EQ(definition.GetState(), Asset::kLoaded);
    ASSERT_EQ(definition.GetData().shapes.size(), 2u);
    // "body" keeps index 0 and "arm" follows it.
    EXPECT_EQ(definition.FindShape("arm"), 1);
    // Quad 1, "arm_left.png", matches "arm" by its prefix although that shape came in the last
    // chunk, so matching has to take later shape chunks into account.
    EXPECT_EQ(definition.GetData().quads[1].shape, 1);
}

TEST(RigidCharacterDefinition, OldActVersionsStoreWholeTransformsInThePools)
{
    for (uint8_t version : {0, 1}) {
        IrcFile file = IrcFile::TwoBones();
        file.actVersion = version;
        // These versions carry their own transforms and need neither of the two chunks.
        file.skip = {"EMP", "TRA"};
        RigidCharacterDefinition definition;
        Load(definition, file.Bytes());
        ASSERT_EQ(definition.GetState(), Asset::kLoaded) << int(version);
        const RigidCharacterData& data = definition.GetData();
        // One pool entry per bone per key, visibility over the quads only.
        EXPECT_EQ(data.translations.size(), 2u * 5u);
        EXPECT_EQ(data.visibilitySets[0].size(), 2u);
        const RigidPoseRecord arm = data.poseRecords[data.keys[3].poseBase + 1];
        // The same arm translation as in the newer format, reached through the same key and record
        // lookup.
        EXPECT_FLOAT_EQ(data.translations[arm.translation].v[1], -5.0f);
        EXPECT_FLOAT_EQ(data.linears[arm.linear].m[1], 1.0f); // 90 degrees: x axis -> (0, 1)
    }
}

TEST(RigidCharacterDefinition, RefusesBadIndicesAndCutPayloadsWithoutThrowing)
{
    struct Case
    {
        const char* name;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*change)(IrcFile&);
    };
    // The file has two bones and two textures, so index 2 is the first one out of range. The arm
    // is bone 1, so a parent of 1 makes it its own parent; a bone's parent must come before it.
    const Case cases[] = {
        {"payload cut", [](IrcFile& f) { f.cutAct = 5; }},
        {"bone parent after the bone", [](IrcFile& f) { f.armParent = 1; }},
        {"quad bone", [](IrcFile& f) { f.quadBone = 2; }},
        {"quad texture", [](IrcFile& f) { f.quadTexture = 2; }},
        {"emitter bone", [](IrcFile& f) { f.emitterBone = 9; }},
        {"shape bone", [](IrcFile& f) { f.shapeBone = 2; }},
        {"translation index", [](IrcFile& f) { f.translationIndex = 40; }},
        {"linear index", [](IrcFile& f) { f.linearIndex = 40; }},
        {"frame rate 0", [](IrcFile& f) { f.frameRate = 0; }},
        {"animation without keys", [](IrcFile& f) { f.idleKeys = 0; }},
    };
    // Created before the loop so that it collects the messages of the loads below.
    test::LogCapture log;
    for (const Case& c : cases) {
        IrcFile file = IrcFile::TwoBones();
        c.change(file);
        RigidCharacterDefinition definition;
        EXPECT_NO_THROW(Load(definition, file.Bytes())) << c.name;
        ExpectEmptyAndFailed(definition);
    }
    // Index faults name the file; a cut payload is the reader's plain failure.
    ASSERT_FALSE(log.m_lines.empty());
    EXPECT_NE(log.m_lines.back().find("Characters/test.irc"), std::string::npos);
}

// Through the asset handler, so the textures resolve against each file's folder.
TEST(RigidCharacterDefinition, TheCommittedCharactersLoadWithTheirTextures)
{
    // Thread information, asset types and the mounted content folder are set up before the handler
    // is asked for anything.
    InitThreadInfo();
    RegisterAssetTypes();
    test::TempBundle::MountFolder(test::SourceDir() / "Resources", test::FreshTempDir("rigid_content_user"));
    AssetHandler handler;
    for (const char* path :
         {"Characters/Crew/marlow.irc", "Characters/Crew/robot_deckhand.irc", "Characters/Enemy/gunner.irc",
          "Characters/Hats/crew_cap.irc", "Characters/Backdrops/beacon.irc", "Characters/Backdrops/drifting_hulk.irc",
          "Objects/door_plain.irc", "Objects/door_hatch.irc", "Objects/crate_loot.irc", "Objects/cover_popup.irc",
          "Objects/cover_low.irc", "Objects/debris_lamp.irc", "Objects/oil_patch.irc", "Objects/oil_patch_slope.irc"}) {
        const auto definition = handler.Get<RigidCharacterDefinition>(InternString(path));
        ASSERT_NE(definition, nullptr) << path;
        // A non-null result does not prove success: the handler also returns an object for a
        // missing file, as the end of this test shows, so the state is checked too.
        ASSERT_EQ(definition->GetState(), Asset::kLoaded) << path;
        EXPECT_TRUE(definition->FindAnimation("Idle") >= 0 || definition->FindAnimation("Closed") >= 0 ||
                    definition->FindAnimation("Down") >= 0)
            << path;
        for (const Texture& texture : definition->GetData().textures) {
            EXPECT_NE(texture.texture, nullptr) << path;
        }
    }
    // What the character rules look up by name on every crew and enemy character.
    for (const char* path :
         {"Characters/Crew/marlow.irc", "Characters/Crew/robot_deckhand.irc", "Characters/Enemy/gunner.irc"}) {
        const auto walker = handler.Get<RigidCharacterDefinition>(InternString(path));
        const RigidCharacterData& data = walker->GetData();
        for (const char* bone : {"Head", "Jaw", "Hat", "Gun", "Muzzle"}) {
            // The lookups return -1 for an unknown name, so any index from 0 up means the part
            // exists.
            EXPECT_GE(walker->FindBone(bone), 0) << path << " " << bone;
        }
        // A planted foot bends the two bones above it: knee and hip.
        for (const char* foot : {"Foot.R", "Foot.L"}) {
            const int32_t index = walker->FindBone(foot);
            ASSERT_GE(index, 0) << path << " " << foot;
            // Walks up the skeleton from the foot. Neither the knee nor the hip may be bone 0, the
            // root, or there would be too few bones to bend.
            const uint32_t knee = data.bones[static_cast<size_t>(index)].parent;
            EXPECT_NE(knee, 0u) << path << " " << foot;
            EXPECT_NE(data.bones[knee].parent, 0u) << path << " " << foot;
        }
        for (const char* part : {"Eye.R", "Eye.L", "Weapon"}) {
            EXPECT_GE(walker->FindQuad(part), 0) << path << " " << part;
        }
        for (const char* animation : {"Idle", "Walk", "AimUp", "AimFront", "AimDown", "Fire", "Land", "Hit"}) {
            EXPECT_GE(walker->FindAnimation(animation), 0) << path << " " << animation;
        }
        // Parts find the shape named after their body part; eyes and gun have none.
        const struct
        {
            const char* part;
            // Null means that the part must have no shape, which the quad stores as -1.
            const char* shape;
        } shaped[] = {{"arm.R", "arm.R"},
                      {"actor_head", "actor_head"},
                      {"leg.foot.L", "leg.foot.L"},
                      {"Eye.R", nullptr},
                      {"Weapon", nullptr}};
        for (const auto& c : shaped) {
            const int32_t quad = walker->FindQuad(c.part);
            ASSERT_GE(quad, 0) << path << " " << c.part;
            EXPECT_EQ(data.quads[static_cast<size_t>(quad)].shape, c.shape ? walker->FindShape(c.shape) : -1)
                << path << " " << c.part;
        }
        ASSERT_EQ(data.emitters.size(), 1u) << path;
        EXPECT_STREQ(data.emitters[0].properties[0].key.c_str(), "Particle");
    }
    const auto marlow = handler.Get<RigidCharacterDefinition>(InternString("Characters/Crew/marlow.irc"));
    EXPECT_EQ(marlow->GetData().textures[0].rect, fpRect(0, 0, 7, 20));

    // A missing file gives a definition in the failed state instead of a null pointer.
    const auto missing = handler.Get<RigidCharacterDefinition>(InternString("Characters/none.irc"));
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->GetState(), Asset::kFailed);
}

} // namespace
} // namespace zov
