// Shot segments against the part shapes of a posed character: the character
// simulator's RayCastParts (shapes posed on every call, visibility and winding
// looked at) against a plain segment-polygon test over the same shapes posed once.
// Run from the source tree, or with ZOV_SOURCE_DIR naming it: the world loads the
// sample definitions.
#include "GameContext.h"
#include "IRigidCharacterFactory.h"
#include "Persistent.h"
#include "RigidCharacter.h"
#include "RigidCharacterDefinition.h"
#include "RigidCharacterSimulator.h"
#include "TestWorld.h"
#include "WorldState.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace {

using namespace zov;

constexpr int kBenchBones = 16;
constexpr int kBenchSegments = 256;
constexpr uint32_t kBenchEntity = 7;

// A body of 16 bones, each with one part and an octagon shape 24 wide, bones
// hanging from each other in a zig-zag so the shapes spread over about 200 x 150.
std::shared_ptr<const RigidCharacterDefinition> MakeBenchCharacter()
{
    RigidCharacterData data;
    // A single identity matrix serves the whole body: each pose record below pairs its own bone's
    // translation with linear 0.
    data.linears.push_back(RigidLinear{{1, 0, 0, 0, 1, 0, 0, 0, 1}});
    Matrix4x3 identity;
    identity.At(0, 0) = identity.At(1, 1) = identity.At(2, 2) = 1.0f;
    for (int b = 0; b < kBenchBones; ++b) {
        // Bones form a binary tree in which a parent comes before its children: 1 and 2 hang from
        // 0, 3 and 4 from 1. Bone 0 names itself.
        const uint32_t parent = b == 0 ? 0 : static_cast<uint32_t>((b - 1) / 2);
        data.bones.push_back({parent, InternString("bone" + std::to_string(b))});
        // Odd bones step 30 left of their parent and even ones 30 right, each 35 lower. Bone 15
        // hangs through 7, 3 and 1, four left steps, and so ends at (-120, -140).
        const float x = b == 0 ? 0.0f : (b % 2 == 0 ? 30.0f : -30.0f);
        data.translations.push_back(RigidTranslation{{x, b == 0 ? 0.0f : -35.0f, 0.0f}});
        data.poseRecords.push_back({static_cast<uint16_t>(b), 0});
        data.quads.push_back({static_cast<uint32_t>(b), 0, InternString("part" + std::to_string(b)), identity, b});
        RigidShape shape;
        shape.name = InternString("shape" + std::to_string(b));
        shape.bone = static_cast<uint32_t>(b);
        for (int k = 0; k < 8; ++k) {
            // Eight corners 45 degrees apart at radius 12, starting at (12, 0) and reaching (0,
            // 12) at k = 2. Every shape lists them in the same order, so all share one winding.
            const float a = static_cast<float>(k) * std::numbers::pi_v<float> / 4.0f;
            shape.points.push_back(RigidTranslation{{12.0f * std::cos(a), 12.0f * std::sin(a), 0.0f}});
        }
        data.shapes.push_back(shape);
    }
    // With one key in the data, the pose stays the same for the whole run.
    data.keys.push_back(RigidKey{});
    data.visibilitySets.emplace_back(kBenchBones, false);
    data.animations.push_back({InternString("Idle"), 0.0f, 0, 1});
    data.textures.emplace_back();
    auto definition = std::make_shared<RigidCharacterDefinition>();
    definition->Assign(std::move(data));
    return definition;
}

class BenchCharacterFactory : public IRigidCharacterFactory
{
public:
    // The requested name is ignored: any call returns the bench body, with a definition built
    // anew.
    std::shared_ptr<RigidCharacter> Create(mapped_const_string_ref) override
    {
        return std::make_shared<RigidCharacter>(MakeBenchCharacter());
    }
    void Update(RigidCharacter& character, const fpVector2&, float dt, float) override { character.Update(dt); }
    fpRect GetBounds(const RigidCharacter& character, uint32_t mask) const override
    {
        return character.GetBounds(mask);
    }
};

struct BenchSegment
{
    fpVector2 start;
    fpVector2 segment;
};

// Shots from 300 away on every side towards points around the body; about half hit.
std::vector<BenchSegment> MakeBenchSegments()
{
    std::vector<BenchSegment> segments;
    for (int i = 0; i < kBenchSegments; ++i) {
        // The angles come from i alone, so both cases fire the same shots. For i = 0 the target is
        // (0, 10), the start (300, 10) and the segment (-360, 0): the factor 1.2 carries the shot
        // 60 past its target, to (-60, 10).
        const float a = 0.731f * static_cast<float>(i);
        const fpVector2 target(std::sin(1.7f * static_cast<float>(i)) * 90.0f,
                               -80.0f + std::cos(0.9f * static_cast<float>(i)) * 90.0f);
        const fpVector2 start = target + fpVector2(std::cos(a), std::sin(a)) * 300.0f;
        segments.push_back({start, (target - start) * 1.2f});
    }
    return segments;
}

struct BenchWorld
{
    // Members are initialised in the order they are declared. The comma expression makes use of
    // this: the definitions are loaded before the context, world and simulator are built. The
    // world takes the context's address and the simulator takes the world, so reordering the
    // fields would break the setup.
    BenchWorld()
        : loaded((test::LoadTestWorldDefinitions(), true))
        , context(std::make_shared<Persistent>())
        , world(&context)
        , characters(std::make_shared<BenchCharacterFactory>(), world, nullptr)
    {
        CharacterState* state = characters.CreateCharacter(kBenchEntity, InternString("bench"));
        AnimationPlayRequest idle;
        idle.name = "Idle";
        state->character->player.Play(idle);
        // The zero step runs an update after Play without moving the animation's time forward.
        state->character->Update(0.0f);
    }

    bool loaded;
    GameContext context;
    WorldState world;
    RigidCharacterSimulator characters;
};

void BM_RayCastParts(benchmark::State& state)
{
    BenchWorld bench;
    const std::vector<BenchSegment> segments = MakeBenchSegments();
    int64_t hits = 0;
    for (auto _ : state) {
        for (const BenchSegment& s : segments) {
            PartRayHit result;
            hits += bench.characters.RayCastParts(kBenchEntity, s.start, s.segment, result, -1) ? 1 : 0;
        }
    }
    benchmark::DoNotOptimize(hits);
    // An item is one shot, 256 per iteration, in both cases, so their rates compare directly.
    state.SetItemsProcessed(state.iterations() * kBenchSegments);
}
BENCHMARK(BM_RayCastParts);

// The nearest crossing over the same polygons, posed once beforehand.
void BM_PlainSegmentPolygon(benchmark::State& state)
{
    BenchWorld bench;
    const RigidCharacter& character = *bench.characters.FindCharacterState(kBenchEntity)->character;
    std::vector<std::vector<fpVector2>> polygons(kBenchBones);
    // The bone count doubles as the shape count, since the bench body has one shape per bone.
    // Posing happens here, outside the timed loop.
    for (uint32_t s = 0; s < kBenchBones; ++s) {
        RigidCharacterSimulator::GetShapePolygon(character, s, polygons[s]);
    }
    const std::vector<BenchSegment> segments = MakeBenchSegments();
    int64_t hits = 0;
    for (auto _ : state) {
        for (const BenchSegment& s : segments) {
            float best = std::numeric_limits<float>::infinity();
            for (const std::vector<fpVector2>& polygon : polygons) {
                for (size_t e = 0; e < polygon.size(); ++e) {
                    const fpVector2 a = polygon[e];
                    // The modulo joins the last corner back to the first, closing the polygon.
                    const fpVector2 edge = polygon[(e + 1) % polygon.size()] - a;
                    // Solves start + t * segment = a + u * edge with cross products. A start of
                    // (300, 0) and segment (-360, 0) against the edge from (12, -5) to (12, 5)
                    // gives -3600 here, then t = 0.8 and u = 0.5: a crossing at (12, 0). Zero
                    // means parallel lines, which have no single crossing and would divide by
                    // zero.
                    const float denominator = s.segment.x * edge.y - s.segment.y * edge.x;
                    if (denominator == 0.0f) {
                        continue;
                    }
                    const fpVector2 toA = a - s.start;
                    const float t = (toA.x * edge.y - toA.y * edge.x) / denominator;
                    const float u = (toA.x * s.segment.y - toA.y * s.segment.x) / denominator;
                    if (t >= 0.0f && t < best && u >= 0.0f && u <= 1.0f) {
                        best = t;
                    }
                }
            }
            // The search accepts any t from 0 up, so a crossing beyond the segment's end is
            // dropped only here. With no crossing, best is still infinity and counts as a miss.
            hits += best <= 1.0f ? 1 : 0;
        }
    }
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(state.iterations() * kBenchSegments);
}
BENCHMARK(BM_PlainSegmentPolygon);

} // namespace
