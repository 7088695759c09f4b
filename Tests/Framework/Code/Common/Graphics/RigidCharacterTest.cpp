/*
 * Checks how a character built from rigid textured quads on bones places, hides, tints and orders
 * what it draws. The tests build small definitions in memory, set fields or attach child
 * characters, and call Update to place bones and quads; then they read bounds and matrices or draw
 * into a recording batch. Texture width tells the quads apart, so a draw order is written as a
 * list of widths. Matrices are row-vector style, and a positive quarter turn takes x onto y.
 */
#include "RigidCharacter.h"

#include "Assert.h"
#include "IrcTestFile.h"
#include "Matrix4.h"
#include "NullTextureBatch.h"
#include "PhysicalTexture.h"
#include "RigidCharacterDefinition.h"
#include "TextureSampling.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace zov {
namespace {

Texture MakeTexture(float w, float h)
{
    return Texture(std::make_shared<PhysicalTexture>("part", fpVector2(w, h), iVector2(int(w), int(h)),
                                                     fpVector2(1.0f / w, 1.0f / h), 4, TextureSampling()));
}

// Keeps what each drawn quad was given.
class QuadRecordingBatch : public NullTextureBatch
{
public:
    struct Quad
    {
        float width;
        Matrix4 transform;
        uint32_t color;
        fpVector2 pivot;
    };

    QuadRecordingBatch() : NullTextureBatch(2047) {}

    void DrawTransformed(const Texture& texture, const Matrix4& transform, const fpRect& source, const uint32_t& color,
                         const uint32_t& secondColor, const fpVector2& pivot, uint32_t flags) override
    {
        // The width of the source rectangle serves as the quad's identity in the tests, so
        // textures that must be told apart need different widths.
        quads.push_back({source.w, transform, color, pivot});
        NullTextureBatch::DrawTransformed(texture, transform, source, color, secondColor, pivot, flags);
    }

    std::vector<float> Widths() const
    {
        std::vector<float> widths;
        for (const Quad& quad : quads) {
            widths.push_back(quad.width);
        }
        return widths;
    }

    std::vector<Quad> quads;
};

// Turns about z, then shifts, with three numbers to a row and the translation in elements 9 and
// 10. For a quarter turn elements 0 and 1 become 0 and 1, so the point (1, 0) lands on (x, y + 1).
Matrix4x3 Placement(float angle, float x, float y)
{
    Matrix4x3 m;
    m.m[0] = std::cos(angle);
    m.m[1] = std::sin(angle);
    m.m[3] = -std::sin(angle);
    m.m[4] = std::cos(angle);
    m.m[8] = 1.0f;
    m.m[9] = x;
    m.m[10] = y;
    return m;
}

// One bone at rest, one still key, and one quad per texture width given, all
// at the bone's origin turned by angle; hiddenAll hides every quad.
std::shared_ptr<RigidCharacterDefinition> MakeFlat(const std::vector<float>& widths, float height, float angle = 0.0f,
                                                   bool hiddenAll = false)
{
    RigidCharacterData data;
    data.bones.push_back({0, InternString("root")});
    data.translations.resize(1);
    data.linears.push_back({{1, 0, 0, 0, 1, 0, 0, 0, 1}});
    data.poseRecords.push_back({0, 0});
    data.keys.push_back({0, 0, {}});
    data.visibilitySets.push_back(RigidVisibilitySet(widths.size(), hiddenAll));
    data.animations.push_back({InternString("idle"), 0.0f, 0, 1});
    for (size_t i = 0; i < widths.size(); ++i) {
        data.textures.push_back(MakeTexture(widths[i], height));
        // Quad i takes texture i, added just above, and is named q0, q1 and so on; the tests use
        // these names as attachment slots and for hiding.
        data.quads.push_back(
            {0, static_cast<uint32_t>(i), InternString("q" + std::to_string(i)), Placement(angle, 0.0f, 0.0f), -1});
    }
    auto definition = std::make_shared<RigidCharacterDefinition>();
    definition->Assign(std::move(data));
    return definition;
}

// The two-bone file of the test writer, with textures 16 (body) and 8 (arm) wide.
std::shared_ptr<RigidCharacterDefinition> MakeTwoBones()
{
    const std::string bytes = test::IrcFile::TwoBones().Bytes();
    RigidCharacterDefinition loaded;
    loaded.LoadFromMemory("Characters/two.irc", reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), nullptr);
    RigidCharacterData data = loaded.GetData();
    // Quads refer to textures by index, so the order counts: the body is quad 0 and takes the
    // first, the arm is quad 1 and takes the second.
    data.textures = {MakeTexture(16, 16), MakeTexture(8, 4)};
    auto definition = std::make_shared<RigidCharacterDefinition>();
    definition->Assign(std::move(data));
    return definition;
}

void ExpectRect(const fpRect& r, float x, float y, float w, float h)
{
    EXPECT_NEAR(r.x, x, 1e-4f);
    EXPECT_NEAR(r.y, y, 1e-4f);
    EXPECT_NEAR(r.w, w, 1e-4f);
    EXPECT_NEAR(r.h, h, 1e-4f);
}

TEST(RigidCharacter, BoundsFollowTurnedQuadsAndFallBackToThePosition)
{
    // A 100 by 20 quad turned a quarter covers 20 by 100. Centred on (50, 40) it spans x 40 to 60
    // and y -10 to 90.
    RigidCharacter turned(MakeFlat({100.0f}, 20.0f, std::numbers::pi_v<float> / 2));
    turned.position = fpVector3(50.0f, 40.0f, 0.0f);
    turned.Update(0.0f);
    ExpectRect(turned.GetBounds(RigidCharacter::kOwnQuadsMask), 40.0f, -10.0f, 20.0f, 100.0f);

    // With no visible quad to measure, the bounds are an empty rectangle at the character's
    // position, not at the origin.
    RigidCharacter hidden(MakeFlat({10.0f}, 10.0f, 0.0f, true));
    hidden.position = fpVector3(7.0f, 9.0f, 0.0f);
    hidden.Update(0.0f);
    ExpectRect(hidden.GetBounds(RigidCharacter::kOwnQuadsMask), 7.0f, 9.0f, 0.0f, 0.0f);

    // An attached child with nothing visible adds its own position as a point.
    RigidCharacter parent(MakeFlat({10.0f}, 10.0f));
    auto child = std::make_shared<RigidCharacter>(MakeFlat({10.0f}, 10.0f, 0.0f, true));
    child->position = fpVector3(30.0f, 0.0f, 0.0f);
    parent.Attach("child", "root", 1, child, "", 0.0f);
    parent.Update(0.0f);
    // The parent's quad spans -5 to 5 and the child's point at x = 30 stretches that to 30, hence
    // the width of 35. The height stays 10 because the point has y = 0.
    ExpectRect(parent.GetBounds(RigidCharacter::kAllMask), -5.0f, -5.0f, 35.0f, 10.0f);
    ExpectRect(parent.GetBounds(RigidCharacter::kOwnQuadsMask), -5.0f, -5.0f, 10.0f, 10.0f);
    parent.SetAttachmentHidden("child", true);
    ExpectRect(parent.GetBounds(RigidCharacter::kAllMask), -5.0f, -5.0f, 10.0f, 10.0f);
}

TEST(RigidCharacter, AttachmentsDrawBeforeTheirSlotAndLeftoversAfterTheLastQuad)
{
    RigidCharacter parent(MakeFlat({1.0f, 2.0f, 3.0f, 4.0f}, 1.0f));
    auto child = [](float width) { return std::make_shared<RigidCharacter>(MakeFlat({width}, 1.0f)); };
    parent.Attach("end", "root", 1, child(40.0f), "", 0.0f);
    parent.Attach("first", "root", 1, child(10.0f), "q2", 0.0f);
    parent.Attach("second", "root", 1, child(20.0f), "q2", 0.0f);
    parent.Attach("early", "root", 1, child(30.0f), "q1", 0.0f);
    // Slot q0 exists but the bone does not, so width 50 turns up in neither expected list.
    parent.Attach("nowhere", "missing_bone", 1, child(50.0f), "q0", 0.0f);
    parent.Update(0.0f);
    QuadRecordingBatch batch;
    parent.Draw(batch);
    // A slot holds one attachment. 10 and 20 both ask for q2: the one attached earlier gets it and
    // draws before width 3, and 20 joins the leftovers. Those follow width 4, the latest attached
    // first, so 20 comes before 40.
    EXPECT_EQ(batch.Widths(), (std::vector<float>{1, 30, 2, 10, 3, 4, 20, 40}));
    // The pivot is the texture's centre.
    EXPECT_FLOAT_EQ(batch.quads[0].pivot.x, 0.5f);

    // Attaching again under a name replaces the attachment in place and shows it again.
    parent.SetAttachmentHidden("early", true);
    parent.Attach("early", "root", 2, child(60.0f), "", 0.0f);
    ASSERT_NE(parent.FindAttachment("early"), nullptr);
    EXPECT_FALSE(parent.FindAttachment("early")->hidden);
    EXPECT_EQ(parent.FindAttachment("early")->mask, 2u);
    // With "first" gone q2 is free again, and 20 moves up to draw before width 3. Draw picks up
    // the changed attachments without another Update.
    parent.RemoveAttachment("first");
    QuadRecordingBatch again;
    parent.Draw(again);
    EXPECT_EQ(again.Widths(), (std::vector<float>{1, 2, 20, 3, 4, 60, 40}));
}

TEST(RigidCharacter, TintMultipliesTheColourDownTheTree)
{
    RigidCharacter parent(MakeFlat({1.0f}, 1.0f));
    parent.color = Color4(0.5f, 0.5f, 0.5f, 1.0f);
    auto child = std::make_shared<RigidCharacter>(MakeFlat({2.0f}, 1.0f));
    child->color = Color4(1.0f, 1.0f, 1.0f, 0.5f);
    parent.Attach("child", "root", 1, child, "", 0.0f);
    parent.Update(0.0f);
    QuadRecordingBatch batch;
    // Tint, parent colour and child colour multiply channel by channel. Red is 1 x 0.5 for both
    // quads, green and blue drop to 0, and alpha is 1 for the parent and 0.5 for the child. Red is
    // not multiplied by alpha.
    parent.DrawTinted(batch, Color4(1.0f, 0.0f, 0.0f, 1.0f));
    ASSERT_EQ(batch.quads.size(), 2u);
    EXPECT_EQ(batch.quads[0].color, Color4(0.5f, 0.0f, 0.0f, 1.0f).ToPackedRGBA8());
    EXPECT_EQ(batch.quads[1].color, Color4(0.5f, 0.0f, 0.0f, 0.5f).ToPackedRGBA8());
}

TEST(RigidCharacter, BonesComposePoseOverridesPlacementAndParent)
{
    RigidCharacter character(MakeTwoBones());
    character.position = fpVector3(100.0f, 50.0f, 3.0f);
    character.angle = std::numbers::pi_v<float> / 2;
    character.scale = fpVector2(2.0f, 2.0f);
    character.Update(0.0f);
    // The arm rests 20 along x, turned onto y and doubled: (100, 90); its quad sits 10 further.
    EXPECT_NEAR(character.bones[1].At(3, 0), 100.0f, 1e-4f);
    EXPECT_NEAR(character.bones[1].At(3, 1), 90.0f, 1e-4f);
    EXPECT_NEAR(character.quadTransforms[1].At(3, 1), 110.0f, 1e-4f);
    EXPECT_FLOAT_EQ(character.quadTransforms[1].At(3, 2), 3.0f);
    EXPECT_FLOAT_EQ(character.quadTransforms[1].At(2, 2), 0.0f);

    // An override on the root does nothing; on the arm it comes before the pose.
    character.SetBoneTransform("root", Placement(0.0f, 1000.0f, 0.0f));
    character.SetBoneTransform("arm", Placement(0.0f, 0.0f, 5.0f));
    character.SetBoneTransform("no_bone", Placement(0.0f, 0.0f, 5.0f));
    ASSERT_NE(character.FindPartState("arm"), nullptr);
    EXPECT_EQ(character.FindPartState("no_bone"), nullptr);
    auto child = std::make_shared<RigidCharacter>(MakeFlat({4.0f}, 4.0f));
    character.Attach("hat", "arm", 1, child, "", 7.0f);
    character.Update(0.0f);
    EXPECT_NEAR(character.bones[0].At(3, 0), 100.0f, 1e-4f);
    // The override's shift of 5 along y is turned to -5 along x and doubled, which takes the arm
    // from x = 100 to 90.
    EXPECT_NEAR(character.bones[1].At(3, 0), 90.0f, 1e-4f);
    // The arm hangs from the root, so a root that took its override of 1000 would have carried the
    // arm 2000 further along y.
    EXPECT_NEAR(character.bones[1].At(3, 1), 90.0f, 1e-4f);
    EXPECT_NEAR(child->bones[0].At(3, 0), 90.0f, 1e-4f);
    EXPECT_NEAR(child->bones[0].At(3, 1), 90.0f, 1e-4f);
    // The depth passed to Attach becomes the child's depth as it stands: 7, with the parent's 3
    // not added.
    EXPECT_FLOAT_EQ(child->quadTransforms[0].At(3, 2), 7.0f);

    // Mask 1 skips this character's bones and asks the attachment with bit 0.
    Matrix4x3 found;
    EXPECT_TRUE(character.GetBoneTransform("root", found, 1));
    EXPECT_EQ(found, child->bones[0]);
    EXPECT_TRUE(character.GetBoneTransform("arm", found, -1));
    EXPECT_EQ(found, character.bones[1]);
    // Mask 2 selects neither this character's own bones nor the hat, attached with mask 1, so the
    // arm is not found although it exists.
    EXPECT_FALSE(character.GetBoneTransform("arm", found, 2));
}

TEST(RigidCharacter, AnimationMovesBonesAndHidesParts)
{
    RigidCharacter character(MakeTwoBones());
    AnimationPlayRequest wave;
    wave.name = "wave";
    character.player.Play(wave);
    character.Update(0.15f);
    // Key 1 of "wave" lifts the arm to (0, -5) turned a quarter; key 2 hides it.
    EXPECT_NEAR(character.bones[1].At(3, 1), -5.0f, 1e-4f);
    EXPECT_NEAR(character.bones[1].At(0, 1), 1.0f, 1e-4f);
    character.Update(0.1f);
    QuadRecordingBatch batch;
    character.Draw(batch);
    EXPECT_EQ(batch.Widths(), (std::vector<float>{16}));
    // The hidden arm counts neither for drawing nor for the bounds, which are just the 16 by 16
    // body centred on the origin.
    ExpectRect(character.GetBounds(RigidCharacter::kOwnQuadsMask), -8.0f, -8.0f, 16.0f, 16.0f);
}

// One part hidden by the owner (an eye shut, a weapon put away) on top of what the
// animation hides: not drawn, not in the bounds, back once shown; the animation's own
// hiding is not undone by showing.
TEST(RigidCharacter, OwnerHidesSinglePartsBesideTheAnimation)
{
    RigidCharacter flat(MakeFlat({10.0f, 20.0f, 30.0f}, 4.0f));
    flat.Update(0.0f);
    flat.SetQuadHidden("q1", true);
    flat.SetQuadHidden("q9", true); // unknown: ignored
    QuadRecordingBatch batch;
    flat.Draw(batch);
    EXPECT_EQ(batch.Widths(), (std::vector<float>{10, 30}));
    EXPECT_TRUE(flat.IsQuadHidden(1));
    EXPECT_FALSE(flat.IsQuadHidden(2));
    flat.SetQuadHidden("q2", true);
    ExpectRect(flat.GetBounds(RigidCharacter::kOwnQuadsMask), -5.0f, -2.0f, 10.0f, 4.0f);
    // It stays hidden through animation updates until shown.
    flat.Update(0.5f);
    flat.SetQuadHidden("q1", false);
    QuadRecordingBatch shown;
    flat.Draw(shown);
    EXPECT_EQ(shown.Widths(), (std::vector<float>{10, 20}));

    RigidCharacter waving(MakeTwoBones());
    AnimationPlayRequest wave;
    wave.name = "wave";
    waving.player.Play(wave);
    waving.Update(0.25f);
    // The owner's hiding and the animation's are separate, and IsQuadHidden reports either one.
    // Clearing the owner's flag therefore leaves the arm hidden by key 2.
    waving.SetQuadHidden("arm_left.png", false);
    EXPECT_TRUE(waving.IsQuadHidden(1));
}

TEST(RigidCharacter, QuadTextureOverridesReplaceTheDefinitionsTexture)
{
    RigidCharacter character(MakeTwoBones());
    character.SetQuadTexture("arm_left.png", MakeTexture(30.0f, 10.0f));
    character.SetQuadTexture("no_quad", MakeTexture(50.0f, 10.0f));
    EXPECT_FLOAT_EQ(character.GetQuadTexture(1).rect.w, 30.0f);
    EXPECT_FLOAT_EQ(character.GetQuadTexture(0).rect.w, 16.0f);
    // The origin is minus half the size of the texture in use, so the replacement stays centred on
    // the quad's placement.
    EXPECT_FLOAT_EQ(character.GetQuadTextureOrigin(1).x, -15.0f);
    EXPECT_FLOAT_EQ(character.GetQuadTextureOrigin(1).y, -5.0f);
    // An empty texture removes the override, and the definition's own 8 wide texture is used
    // again.
    character.SetQuadTexture("arm_left.png", Texture());
    EXPECT_FLOAT_EQ(character.GetQuadTexture(1).rect.w, 8.0f);
}

TEST(RigidCharacter, RefusesToAttachItselfOrAnAncestor)
{
    // These calls are deliberate misuse, so aborting on programmer errors is switched off for
    // them. The earlier setting is kept and put back before the checks.
    const bool aborted = SetProgrammerErrorsAbort(false);
    auto grandparent = std::make_shared<RigidCharacter>(MakeFlat({1.0f}, 1.0f));
    auto parent = std::make_shared<RigidCharacter>(MakeFlat({1.0f}, 1.0f));
    auto child = std::make_shared<RigidCharacter>(MakeFlat({1.0f}, 1.0f));
    grandparent->Attach("parent", "root", 1, parent, "", 0.0f);
    parent->Attach("child", "root", 1, child, "", 0.0f);
    // The grandparent already holds the parent and the parent holds the child. This link would
    // close a ring in which Update recurses without end and the shared pointers keep each other
    // alive.
    child->Attach("loop", "root", 1, grandparent, "", 0.0f);
    child->Attach("self", "root", 1, child, "", 0.0f);
    child->Attach("none", "root", 1, nullptr, "", 0.0f);
    SetProgrammerErrorsAbort(aborted);
    EXPECT_TRUE(child->GetAttachments().empty());
    grandparent->Update(0.1f); // finishes: no cycle
    EXPECT_EQ(grandparent->GetAttachments().size(), 1u);
}

} // namespace
} // namespace zov
