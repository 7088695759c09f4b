/*
 * Checks loading, animation and uploading of characters whose mesh is bent by bone matrices. A
 * builder writes small files field by field, so a test can spoil one value and see the load
 * refused; a scripted fixture file serves the tests that need a real arm. Playing an animation
 * adds a channel to a layer, and Update advances the channels, drops finished ones and recomputes
 * the bone matrices that the tests read. The plain tests run with no mesh device, while the last
 * two need a GL context and work queues, since a load off the main thread posts its upload there.
 */
#include "SkinnedCharacter.h"

#include "GLTest.h"
#include "ISkinnedMeshDevice.h"
#include "SkinnedCharacterResource.h"
#include "SkinnedCharacterShader.h"
#include "TempBundle.h"
#include "WorkQueues.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace zov {
namespace {

constexpr float kQuarterTurn = 1.57079632679f;

Matrix4 TurnedAboutZ(float radians, float x = 0.0f, float y = 0.0f)
{
    Matrix4 m = Matrix4::Translation(x, y, 0.0f);
    m.At(0, 0) = std::cos(radians);
    m.At(0, 1) = std::sin(radians);
    m.At(1, 0) = -std::sin(radians);
    m.At(1, 1) = std::cos(radians);
    return m;
}

// (x, y, 0, 1) through m, row-vector style.
std::pair<float, float> TransformPoint(const Matrix4& m, float x, float y)
{
    return {x * m.At(0, 0) + y * m.At(1, 0) + m.At(3, 0), x * m.At(0, 1) + y * m.At(1, 1) + m.At(3, 1)};
}

class ByteWriter
{
public:
    template <typename T>
    void Put(const T& value)
    {
        // Copies the value's memory as it is, so T must be trivially copyable, and the byte order
        // and any padding are those of the machine running the test.
        bytes.append(reinterpret_cast<const char*>(&value), sizeof(T));
    }
    // Counts are 16 bits wide in the file, so a size above 65535 would wrap round here.
    void PutCount(size_t n) { Put(static_cast<uint16_t>(n)); }
    void PutString(const std::string& text)
    {
        PutCount(text.size());
        bytes += text;
    }

    std::string bytes;
};

// Writes skinned-character files field by field, so a test can break one field.
struct SkinnedFileBuilder
{
    // A range of vertices and an index into the regions. The range must end within the vertices:
    // first 1 with count 3 needs 4 of them, which the default file does not have.
    struct Part
    {
        uint16_t first = 0;
        uint16_t count = 0;
        uint16_t region = 0;
    };
    // The parent is an index into the same list and must come before the bone itself; bone 0, the
    // root, names itself.
    struct Bone
    {
        uint32_t parent = 0;
        std::string name;
    };
    struct Animation
    {
        std::string name;
        // Per key, one pose per bone.
        std::vector<std::vector<Matrix4>> keys;
    };

    // The defaults agree with each other and make a file that loads: one part over three vertices,
    // one triangle, one bone and one key with one pose. A test that changes one of them has to
    // keep the rest consistent, or the load may fail for another reason.
    uint32_t magic = 0x00435349;
    std::vector<std::string> regions{"skin"};
    uint8_t frameRate = 10;
    std::vector<Part> parts{{0, 3, 0}};
    uint16_t vertexCount = 3;
    std::vector<uint16_t> indices{0, 1, 2};
    std::vector<Bone> bones{{0, "root"}};
    std::vector<Animation> animations{{"idle", {{Matrix4::Identity()}}}};

    std::string Build() const
    {
        ByteWriter w;
        w.Put(magic);
        w.PutCount(regions.size());
        for (const std::string& region : regions) {
            w.PutString(region);
        }
        w.Put(frameRate);
        w.PutCount(parts.size());
        for (const Part& part : parts) {
            // Eight filler bytes, three 16-bit fields and two zero bytes make 16 bytes for each
            // part.
            w.bytes.append(8, 'p');
            w.Put(part.first);
            w.Put(part.count);
            w.Put(part.region);
            w.bytes.append(2, '\0');
        }
        w.Put(vertexCount);
        for (uint32_t v = 0; v < vertexCount; ++v) {
            SkinnedCharacterResource::Vertex vertex;
            vertex.x = static_cast<float>(v);
            w.Put(vertex);
        }
        w.PutCount(indices.size());
        for (uint16_t index : indices) {
            w.Put(index);
        }
        w.PutCount(bones.size());
        for (const Bone& bone : bones) {
            w.Put(bone.parent);
            w.PutString(bone.name);
            w.Put(Matrix4::Identity());
        }
        w.PutCount(animations.size());
        for (const Animation& animation : animations) {
            w.PutString(animation.name);
            w.PutCount(animation.keys.size());
            for (const auto& key : animation.keys) {
                // The number of poses is not stored or checked here. A test that adds bones must
                // resize each key to match, or the bytes that follow are read from the wrong
                // place.
                for (const Matrix4& pose : key) {
                    w.Put(pose);
                }
                w.bytes.append(parts.size(), '\0');
            }
        }
        return w.bytes;
    }
};

// A bundle holding the scripted fixture as "Characters/waver.isc".
class SkinnedCharacterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_bundle = std::make_unique<test::TempBundle>(std::string("Skinned") +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        m_bundle->Write("Characters/waver.isc",
                        test::ReadFileBytes(test::SourceDir() / "Tests/Fixtures/Skinned/waver.isc"));
        m_bundle->Mount();
        // These load with no device; a GL test of the same program may have left its own.
        m_device = GetSkinnedMeshDevice();
        // The device is shared by the whole program, so it is put aside here and TearDown puts it
        // back for the tests that follow.
        SetSkinnedMeshDevice(nullptr);
    }

    void TearDown() override { SetSkinnedMeshDevice(m_device); }

    void Write(const std::string& path, const std::string& bytes)
    {
        m_bundle->Write(path, bytes);
        m_bundle->Mount();
    }

    std::unique_ptr<test::TempBundle> m_bundle;
    std::shared_ptr<ISkinnedMeshDevice> m_device;
};

TEST_F(SkinnedCharacterTest, LoadsTheScriptedCharacter)
{
    auto resource = SkinnedCharacterResource::Load("Characters/waver.isc");
    ASSERT_NE(resource, nullptr);
    EXPECT_FLOAT_EQ(resource->GetFrameRate(), 10.0f);
    EXPECT_EQ(resource->GetMeshParts().size(), 2u);
    EXPECT_EQ(resource->GetMeshParts()[1].GetFirstVertex(), 4u);
    EXPECT_EQ(resource->GetVertices().size(), 8u);
    EXPECT_EQ(resource->GetIndices().size(), 12u);
    EXPECT_EQ(resource->FindBone("arm"), 1);
    EXPECT_EQ(resource->FindAnimation("wave"), 1);
    EXPECT_EQ(resource->FindAnimation("run"), -1);
    // At 10 keys a second a length of 0.2 puts key 2 exactly at the end, which the timing steps in
    // the tests below rely on.
    EXPECT_FLOAT_EQ(resource->GetAnimations()[1].length, 0.2f);
    // No texture handler: texture coordinates stay as stored.
    EXPECT_FLOAT_EQ(resource->GetVertices()[2].u, 1.0f);
    // Not on the main thread and no queues: nothing uploaded.
    EXPECT_EQ(resource->GetMesh(), nullptr);
}

TEST_F(SkinnedCharacterTest, OnePathGivesOneResourceWhileItLives)
{
    auto first = SkinnedCharacterResource::Load("Characters/waver.isc");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(SkinnedCharacterResource::Load("Characters/waver.isc"), first);

    SkinnedFileBuilder changed;
    changed.frameRate = 30;
    Write("Characters/waver.isc", changed.Build());
    // The file now says 30, but the resource held by "first" is still handed out, so 10 comes
    // back.
    EXPECT_FLOAT_EQ(SkinnedCharacterResource::Load("Characters/waver.isc")->GetFrameRate(), 10.0f);
    // This gives up the last owner. The next load reads the file again, which shows that the
    // lookup by path does not keep resources alive by itself.
    first.reset();
    auto reread = SkinnedCharacterResource::Load("Characters/waver.isc");
    ASSERT_NE(reread, nullptr);
    EXPECT_FLOAT_EQ(reread->GetFrameRate(), 30.0f);
}

TEST_F(SkinnedCharacterTest, RefusesMalformedAndInconsistentFiles)
{
    struct Case
    {
        const char* what;
        std::function<void(SkinnedFileBuilder&)> breakIt;
    };
    const Case cases[] = {
        {"wrong magic", [](SkinnedFileBuilder& b) { b.magic = 0x00435350; }},
        {"frame rate 0", [](SkinnedFileBuilder& b) { b.frameRate = 0; }},
        {"part past the vertices",
         [](SkinnedFileBuilder& b) {
             b.parts[0] = {1, 3, 0};
         }},
        {"region past the regions", [](SkinnedFileBuilder& b) { b.parts[0].region = 1; }},
        {"triangle index past the vertices", [](SkinnedFileBuilder& b) { b.indices[2] = 3; }},
        {"parent after the bone",
         [](SkinnedFileBuilder& b) {
             b.bones = {{0, "root"}, {1, "self"}};
             // A second pose goes with the second bone, so the bone that names itself as parent is
             // the only thing wrong with the file.
             b.animations[0].keys[0].resize(2, Matrix4::Identity());
         }},
        {"more bones than the shader holds",
         [](SkinnedFileBuilder& b) {
             b.bones.assign(25, {0, "b"});
             b.animations[0].keys[0].resize(25, Matrix4::Identity());
         }},
        {"animation without keys",
         [](SkinnedFileBuilder& b) {
             b.animations.push_back({"empty", {}});
         }},
    };
    {
        // The untouched builder and a file with exactly 24 bones must load. Otherwise the refusals
        // below could come from the builder, not from the change each case makes.
        SkinnedFileBuilder sound;
        Write("Characters/sound.isc", sound.Build());
        EXPECT_NE(SkinnedCharacterResource::Load("Characters/sound.isc"), nullptr);
        SkinnedFileBuilder most;
        most.bones.assign(24, {0, "b"});
        most.animations[0].keys[0].resize(24, Matrix4::Identity());
        Write("Characters/most.isc", most.Build());
        EXPECT_NE(SkinnedCharacterResource::Load("Characters/most.isc"), nullptr);
    }
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SkinnedFileBuilder builder;
        c.breakIt(builder);
        // Each case gets a path of its own, so no answer can come from a resource loaded earlier
        // under the same path.
        const std::string path = "Characters/bad" + std::to_string(n++) + ".isc";
        Write(path, builder.Build());
        EXPECT_EQ(SkinnedCharacterResource::Load(path), nullptr);
        EXPECT_EQ(SkinnedCharacter::Create(path), nullptr);
    }

    const std::string whole = SkinnedFileBuilder().Build();
    // The cuts leave nothing at all, part of the 4-byte magic, part of the first mesh part (which
    // starts at byte 15), and a file that lacks only its last byte.
    for (size_t cut : {size_t(0), size_t(3), size_t(20), whole.size() - 1}) {
        SCOPED_TRACE(cut);
        Write("Characters/cut.isc", whole.substr(0, cut));
        EXPECT_EQ(SkinnedCharacterResource::Load("Characters/cut.isc"), nullptr);
    }
    EXPECT_EQ(SkinnedCharacterResource::Load("Characters/missing.isc"), nullptr);
}

TEST_F(SkinnedCharacterTest, BonesFollowTheirParentsAndBindTransforms)
{
    auto character = SkinnedCharacter::Create("Characters/waver.isc");
    ASSERT_NE(character, nullptr);
    character->Play(0, "wave", false, SkinnedCharacter::kPlayOnce, 0.0f);
    character->Update(0.1f); // key 1: the arm turned a quarter about its hinge at (1, 0)
    // The point lies 0.25 beyond the hinge at (1, 0), so a quarter turn about the hinge takes it
    // to (1, 0.25). A turn about the origin would give (0, 1.25).
    const auto [x, y] = TransformPoint(character->GetBoneMatrices()[1], 1.25f, 0.0f);
    EXPECT_NEAR(x, 1.0f, 1e-5f);
    EXPECT_NEAR(y, 0.25f, 1e-5f);
    EXPECT_TRUE(character->GetHiddenParts()[1]);
    EXPECT_FALSE(character->GetHiddenParts()[0]);

    character->Update(0.05f); // half-way to key 2: the matrices mix element by element
    EXPECT_EQ(character->GetChannels()[0].key, 1);
    EXPECT_NEAR(character->GetChannels()[0].fraction, 0.5f, 1e-4f);
    character->Update(0.06f); // past the end of a play-once channel: removed, key 0 of the first animation shows
    EXPECT_TRUE(character->GetChannels().empty());
    const auto [restX, restY] = TransformPoint(character->GetBoneMatrices()[1], 1.25f, 0.0f);
    EXPECT_NEAR(restX, 1.25f, 1e-5f);
    EXPECT_NEAR(restY, 0.0f, 1e-5f);
    EXPECT_FALSE(character->GetHiddenParts()[1]);

    character->Play(0, "wave", false, SkinnedCharacter::kLoop, 0.0f);
    character->Update(0.25f); // loops at the length
    ASSERT_EQ(character->GetChannels().size(), 1u);
    // 0.25 less one length of 0.2 leaves 0.05, which is half a key step and so still key 0.
    EXPECT_NEAR(character->GetChannels()[0].time, 0.05f, 1e-5f);
    EXPECT_EQ(character->GetChannels()[0].key, 0);
}

TEST_F(SkinnedCharacterTest, PlayReplacesOrBlendsAndStopFadesOut)
{
    auto character = SkinnedCharacter::Create("Characters/waver.isc");
    ASSERT_NE(character, nullptr);
    character->Play(0, "idle", false, SkinnedCharacter::kLoop, 0.0f);
    // With a fade of 0 the new channel takes the old one's place at once, so playing twice does
    // not pile up channels.
    character->Play(0, "idle", false, SkinnedCharacter::kLoop, 0.0f);
    EXPECT_EQ(character->GetChannels().size(), 1u);

    character->Play(0, "wave", false, SkinnedCharacter::kLoop, 0.2f);
    EXPECT_EQ(character->GetChannels().size(), 2u);
    character->Update(0.1f);
    EXPECT_EQ(character->GetChannels().size(), 2u);
    character->Update(0.1f); // fully in: the channel below goes
    ASSERT_EQ(character->GetChannels().size(), 1u);
    EXPECT_EQ(character->GetChannels()[0].animation, 1u);

    character->Stop(0, 0.5f);
    // A fade-out begins at a tiny value above zero, not at zero, so the weight just after Stop is
    // only close to 1. After 0.25 of the 0.5 seconds it is one half, and at 0.55 the channel is
    // gone.
    EXPECT_FLOAT_EQ(character->GetChannels()[0].fadeValue, 1e-5f);
    EXPECT_NEAR(character->GetChannels()[0].GetWeight(), 1.0f, 1e-4f);
    character->Update(0.25f);
    EXPECT_NEAR(character->GetChannels()[0].GetWeight(), 0.5f, 1e-4f);
    character->Update(0.3f);
    EXPECT_TRUE(character->GetChannels().empty());

    // An unknown name fades the layer out instead.
    character->Play(2, "idle", false, SkinnedCharacter::kLoop, 0.0f);
    // The fixture has no "run", so no channel is added; the idle channel of layer 2 stays and
    // takes the 0.4 passed to Play as the length of its fade-out.
    character->Play(2, "run", false, SkinnedCharacter::kLoop, 0.4f);
    ASSERT_EQ(character->GetChannels().size(), 1u);
    EXPECT_FLOAT_EQ(character->GetChannels()[0].fadeDuration, 0.4f);
}

TEST_F(SkinnedCharacterTest, AdditiveChannelAppliesItsWeightOnTop)
{
    SkinnedFileBuilder builder;
    builder.animations.push_back({"turn", {{TurnedAboutZ(kQuarterTurn)}}});
    Write("Characters/turn.isc", builder.Build());
    auto character = SkinnedCharacter::Create("Characters/turn.isc");
    ASSERT_NE(character, nullptr);
    character->Play(0, "idle", false, SkinnedCharacter::kLoop, 0.0f);
    character->Play(0, "turn", true, SkinnedCharacter::kLoop, 1.0f);
    character->Update(0.5f);
    ASSERT_EQ(character->GetChannels().size(), 2u);
    const Matrix4& bone = character->GetBoneMatrices()[0];
    // Half of the one second fade has passed, so half of the quarter turn shows. The angle is
    // taken from the ratio of two elements, so the check holds whatever the length of the matrix
    // row.
    EXPECT_NEAR(std::atan2(bone.At(0, 1), bone.At(0, 0)), kQuarterTurn / 2, 1e-4f);
    character->Update(0.6f); // fully in, and still the channel below stays
    // An ordinary channel would have removed the one below on reaching full weight, but an
    // additive one needs it as the pose it is applied to.
    EXPECT_EQ(character->GetChannels().size(), 2u);
    EXPECT_NEAR(std::atan2(character->GetBoneMatrices()[0].At(0, 1), character->GetBoneMatrices()[0].At(0, 0)),
                kQuarterTurn, 1e-4f);
}

TEST_F(SkinnedCharacterTest, RootIsScaleThenTurnThenPlace)
{
    auto character = SkinnedCharacter::Create("Characters/waver.isc");
    ASSERT_NE(character, nullptr);
    character->position = {2.0f, 3.0f};
    character->scale = {2.0f, 1.0f};
    character->angle = kQuarterTurn;
    character->Update(0.0f);
    // (1, 0) is scaled to (2, 0), turned to (0, 2) and moved to (2, 5). Turning before scaling
    // would give (2, 4), as y is scaled by 1, so the uneven scale is what reveals the order.
    const auto [x, y] = TransformPoint(character->GetRoot(), 1.0f, 0.0f);
    EXPECT_NEAR(x, 2.0f, 1e-5f);
    EXPECT_NEAR(y, 5.0f, 1e-5f);
}

// Uploads need a GL context and the real shader pair.
class SkinnedCharacterUploadTest : public test::GLTest
{
protected:
    void SetUp() override
    {
        test::GLTest::SetUp();
        // A skip or fatal failure in the base SetUp ends only that function, so it has to be
        // checked here before anything that needs the GL context.
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        MarkMainThread();
        m_bundle = std::make_unique<test::TempBundle>(std::string("SkinnedUpload") +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        for (const char* shader : {"SkinnedCharacterShader.vert", "SkinnedCharacterShader.frag"}) {
            m_bundle->Write(std::string("Shaders/") + shader,
                            test::ReadFileBytes(test::SourceDir() / "Resources/Bundle/Shaders" / shader));
        }
        m_bundle->Write("Characters/waver.isc",
                        test::ReadFileBytes(test::SourceDir() / "Tests/Fixtures/Skinned/waver.isc"));
        m_bundle->Mount();
        CreateWorkQueues();
    }

    void TearDown() override
    {
        // TearDown also runs after a SetUp that returned early, when no queues were made.
        if (AreWorkQueuesCreated()) {
            DestroyWorkQueues();
        }
    }

    std::unique_ptr<test::TempBundle> m_bundle;
};

TEST_F(SkinnedCharacterUploadTest, LoadOnAWorkerPostsItsUploadToTheMainThread)
{
    std::shared_ptr<SkinnedCharacterResource> resource;
    std::thread worker([&] { resource = SkinnedCharacterResource::Load("Characters/waver.isc"); });
    // The worker writes "resource" through a captured reference, so it must be joined before the
    // pointer is read.
    worker.join();
    ASSERT_NE(resource, nullptr);
    EXPECT_EQ(resource->GetMesh(), nullptr);
    EXPECT_TRUE(GetPumpedWorkQueue()->HasWork());

    // The queued upload runs here, on the thread marked as main. Until then the resource is
    // complete except for its mesh.
    PumpWorkQueues();
    ASSERT_NE(resource->GetMesh(), nullptr);
    EXPECT_EQ(resource->GetMesh()->GetVertexBytes(), 8 * sizeof(SkinnedCharacterResource::Vertex));
    EXPECT_EQ(resource->GetMesh()->GetIndexBytes(), 12 * sizeof(uint16_t));

    SkinnedCharacterShader* shader = GetSkinnedCharacterShader();
    ASSERT_NE(shader, nullptr);
    EXPECT_TRUE(shader->IsLinked()) << shader->GetBuildLog();
    // GL gives -1 for a name that is not active in the linked program, so these checks catch a
    // uniform or attribute renamed or left unused in the shader files.
    EXPECT_NE(shader->bonesLocation, -1);
    EXPECT_NE(shader->transformLocation, -1);
    EXPECT_NE(shader->positionAttribute, -1);
    EXPECT_NE(shader->weightsAttribute, -1);
}

TEST_F(SkinnedCharacterUploadTest, LoadOnTheMainThreadUploadsAtOnce)
{
    auto resource = SkinnedCharacterResource::Load("Characters/waver.isc");
    ASSERT_NE(resource, nullptr);
    // No pump is needed in this case: the mesh is there as soon as Load returns.
    EXPECT_NE(resource->GetMesh(), nullptr);
    EXPECT_NE(GetSkinnedCharacterShader(), nullptr);
}

} // namespace
} // namespace zov
