// The crew strip of four per frame, updated and drawn, for the whole-HUD frame budget.
// The strip keeps its icons between frames and only rewrites their looks; against that,
// the same strip made to build its four icons again every frame (a trip through roaming
// in between), which is what keeping them saves. On the sample tactics bar art with two
// members mid-turn, one done, one left behind and two modifiers taking turns.
#include "Actor.h"
#include "CrewUI.h"
#include "FrameTime.h"
#include "GameContext.h"
#include "HudCrewFixture.h"
#include "NullTextureBatch.h"
#include "RenderContext.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace zov {
namespace {

test::HudCrewFixture& Crew()
{
    setenv("ZOV_SOURCE_DIR", ZOV_SOURCE_DIR, 0);
    static test::HudCrewFixture crew("CrewStripBench");
    static const bool built = [] {
        Actor* ada = crew.AddMember("hud_crew_ada");
        Actor* bo = crew.AddMember("hud_crew_bo");
        Actor* cy = crew.AddMember("hud_crew_cy");
        crew.AddMember("hud_crew_dee", false);
        test::HudCrewFixture::GiveModifier(*ada, "hud_mod_stun");
        test::HudCrewFixture::GiveModifier(*ada, "hud_mod_blind");
        bo->m_hitPoints = 6;
        cy->m_darkening = 0.5f;
        crew.Step(1.0f / 60.0f);
        return true;
    }();
    (void)built;
    return crew;
}

void Run(benchmark::State& state, bool rebuild)
{
    test::HudCrewFixture& crew = Crew();
    NullTextureBatch batch(4096);
    RenderContext context;
    context.quads = &batch;
    CrewUI& strip = crew.Strip();
    if (strip.GetIcons().size() != 4) {
        state.SkipWithError("the strip does not show four members");
        return;
    }
    GameContext& game = crew.Mission().Context();
    for (auto _ : state) {
        if (rebuild) {
            game.SetState(GameState::Roaming);
            strip.Update(FrameTime{0.0f, 0.0, false});
            game.SetState(GameState::Tactics);
        }
        strip.Update(FrameTime{1.0f / 60.0f, 0.0, false});
        batch.Begin(kBlendAlpha, nullptr, Matrix4::Identity());
        strip.Render(context);
        batch.Flush();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_CrewStripOfFourKeptIcons(benchmark::State& state)
{
    Run(state, false);
}
BENCHMARK(BM_CrewStripOfFourKeptIcons);

void BM_CrewStripOfFourRebuiltEveryFrame(benchmark::State& state)
{
    Run(state, true);
}
BENCHMARK(BM_CrewStripOfFourRebuiltEveryFrame);

} // namespace
} // namespace zov
