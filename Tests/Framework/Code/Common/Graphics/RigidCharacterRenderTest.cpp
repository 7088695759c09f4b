/*
 * Draws a posed character with an attachment into a small render target and compares the
 * framebuffer with an image painted by hand. The definitions are assembled in memory from
 * solid-colour textures, so no character file is read. The fixture opens the target and mounts the
 * resources, which must happen before the batch is used. The test then plays an animation,
 * attaches a second character, updates once and draws; the expected rectangles are filled in the
 * same order, so that overlaps come out alike.
 */
#include "DynamicTexture.h"
#include "QuadBatch.h"
#include "RenderTarget.h"
#include "RigidCharacter.h"
#include "RigidCharacterDefinition.h"
#include "TempBundle.h"
#include "VertexBufferPool.h"

#include "GLTestTextures.h"
#include "QuadTargetTest.h"
#include "GLTestImage.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace zov {
namespace {

constexpr int kRigidTargetSize = 64;
// Red is in the lowest byte and alpha in the highest, the order in which Fill takes the channels
// apart.
constexpr uint32_t kRed = 0xFF0000FFu;
constexpr uint32_t kGreen = 0xFF00FF00u;
constexpr uint32_t kBlue = 0xFFFF0000u;

class RigidCharacterRenderTest : public test::QuadTargetTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        // A skip or fatal failure in the base setup returns only from that function, so it has to
        // be checked here before GL is used.
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        // The batch's shaders come from the bundle.
        test::TempBundle::MountFolder(test::SourceDir() / "Resources", test::FreshTempDir("rigid-render-user"));
        OpenQuadTarget(kRigidTargetSize);
    }

    Texture Solid(int w, int h, uint32_t color) const
    {
        const std::vector<uint32_t> pixels(static_cast<size_t>(w) * h, color);
        return Texture(DynamicTexture::Create(kTextureRGBA8, iVector2(w, h), test::Nearest(), 0, pixels.data()));
    }

    static void Fill(test::GLTestImage& image, int x, int y, int w, int h, uint32_t color)
    {
        for (int row = y; row < y + h; ++row) {
            for (int column = x; column < x + w; ++column) {
                for (int channel = 0; channel < 4; ++channel) {
                    // Channel 0 takes bits 0 to 7, channel 1 bits 8 to 15, and so on up to alpha.
                    image.At(column, row)[channel] = static_cast<uint8_t>(color >> (8 * channel));
                }
            }
        }
    }
};

// A red 16 x 24 body on the root and a green 20 x 6 arm reaching along its
// bone's x axis from the bone, which sits at (12, -8); "rest" keeps the arm
// level, "point" turns it a quarter so that it hangs down.
std::shared_ptr<RigidCharacterDefinition> MakeArmedBody(const Texture& body, const Texture& arm)
{
    RigidCharacterData data;
    data.frameRate = 10.0f;
    data.bones = {{0, InternString("root")}, {0, InternString("arm")}};
    data.translations = {{{0, 0, 0}}, {{12, -8, 0}}};
    // The second matrix sends the x axis to (0, 1) and the y axis to (-1, 0), the quarter turn
    // used by "point".
    data.linears = {{{1, 0, 0, 0, 1, 0, 0, 0, 1}}, {{0, 1, 0, -1, 0, 0, 0, 0, 1}}};
    // Two records per pose, root then arm, each a translation index and a linear index. The poses
    // differ only in the last record, which picks the turned matrix.
    data.poseRecords = {{0, 0}, {1, 0}, {0, 0}, {1, 1}};
    data.keys = {{0, 0, {}}, {2, 0, {}}};
    data.visibilitySets = {RigidVisibilitySet(2, false)};
    data.animations = {{InternString("rest"), 0.0f, 0, 1}, {InternString("point"), 0.0f, 1, 1}};
    data.textures = {body, arm};
    Matrix4x3 centred;
    centred.m[0] = centred.m[4] = centred.m[8] = 1.0f;
    Matrix4x3 reaching = centred;
    // Half the arm's length of 20, so that its near end rather than its middle lies on the bone.
    reaching.m[9] = 10.0f;
    data.quads = {{0, 0, InternString("body"), centred, -1}, {1, 1, InternString("arm"), reaching, -1}};
    auto definition = std::make_shared<RigidCharacterDefinition>();
    definition->Assign(std::move(data));
    return definition;
}

std::shared_ptr<RigidCharacterDefinition> MakeSquare(const Texture& texture)
{
    RigidCharacterData data;
    data.bones = {{0, InternString("root")}};
    data.translations.resize(1);
    data.linears = {{{1, 0, 0, 0, 1, 0, 0, 0, 1}}};
    data.poseRecords = {{0, 0}};
    data.keys = {{0, 0, {}}};
    data.visibilitySets = {RigidVisibilitySet(1, false)};
    data.animations = {{InternString("idle"), 0.0f, 0, 1}};
    data.textures = {texture};
    Matrix4x3 centred;
    centred.m[0] = centred.m[4] = centred.m[8] = 1.0f;
    data.quads = {{0, 0, InternString("square"), centred, -1}};
    auto definition = std::make_shared<RigidCharacterDefinition>();
    definition->Assign(std::move(data));
    return definition;
}

TEST_F(RigidCharacterRenderTest, APosedCharacterDrawsItsQuadsAndItsAttachmentInOrder)
{
    RigidCharacter character(MakeArmedBody(Solid(16, 24, kRed), Solid(20, 6, kGreen)));
    character.position = fpVector3(32.0f, 32.0f, 0.0f);
    AnimationPlayRequest point;
    point.name = "point";
    character.player.Play(point);
    // The blue square rides on the arm bone and is drawn before the arm, which covers its middle.
    character.Attach("badge", "arm", 1, std::make_shared<RigidCharacter>(MakeSquare(Solid(8, 8, kBlue))), "arm", 0.0f);
    // Comes after Play and Attach, so the pose and the attachment are both in place; a step of
    // zero moves no time forward.
    character.Update(0.0f);

    m_batch->Begin(kBlendAlpha, nullptr, Matrix4::Identity());
    character.Draw(*m_batch);
    m_batch->Flush();

    test::GLTestImage expected(kRigidTargetSize, kRigidTargetSize);
    // The 16 x 24 body is centred on (32, 32), so it starts at (24, 20). The arm bone is at (32 +
    // 12, 32 - 8) = (44, 24), and the 8 x 8 square centred there starts at (40, 20). The turned
    // arm is 6 wide and 20 high, starting at (41, 24).
    Fill(expected, 24, 20, 16, 24, kRed);
    Fill(expected, 40, 20, 8, 8, kBlue);
    Fill(expected, 41, 24, 6, 20, kGreen);
    EXPECT_TRUE(test::ImagesMatch("rigid_character_posed",
                                  test::ReadFramebuffer(0, 0, kRigidTargetSize, kRigidTargetSize), expected, 2));
}

} // namespace
} // namespace zov
