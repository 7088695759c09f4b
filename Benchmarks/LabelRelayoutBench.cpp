// Re-laying out 100 labels after a language change (the change event marks
// them dirty, the next update formats and lays each out again) against plain
// FontLayout::CreateFitted calls for the same texts and boxes: the toolkit's
// overhead over the text layout itself.
#include "Font.h"
#include "FontLayout.h"
#include "FrameTime.h"
#include "Label.h"
#include "LocalizationHandler.h"
#include "MenuItemDesc.h"
#include "PumpedWorkQueue.h"
#include "TempBundle.h"
#include "TestFont.h"
#include "TextLayoutState.h"
#include "ThreadInfo.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace zov;

// Builds one scene of labels, language table and font, and times two ways of laying out its texts.
// The first benchmark emits LanguageChanged and updates the labels one by one. The second takes
// display texts and rectangles from the same labels before its loop, so only the CreateFitted
// calls are timed. Both go through Scene(), which builds the scene on first use and keeps the
// single LocalizationHandler instance alive for as long as the labels.
constexpr int kLabelCount = 100;

// A language table of 100 keys, every third one with two arguments, and 100
// labels showing them in boxes of a few sizes.
struct LabelScene
{
    LabelScene()
    {
        InitThreadInfo();
        std::string table;
        for (int i = 0; i < kLabelCount; ++i) {
            table += "key" + std::to_string(i) + "\t";
            // The + binds tighter than ?:, so the number is appended to the second text alone:
            // key3 gets the crew text, key4 gets "Mission briefing line number 4".
            table += i % 3 == 0 ? "Crew %1% of %2% ready for deployment"
                                : "Mission briefing line number " + std::to_string(i);
            table += "\n";
        }
        bundle.Write("Language/english.csv", table);
        bundle.Mount();
        LocalizationHandler::CreateInstance();
        // The queue is local, so it has to be pumped here, before the labels below ask for their
        // texts.
        PumpedWorkQueue queue;
        LocalizationHandler::GetInstance()->LoadLanguage("english", {}, queue);
        queue.Pump();
        SetFontsLoading(false);

        for (int i = 0; i < kLabelCount; ++i) {
            auto label = std::make_shared<Label>(nullptr, nullptr, MenuItemDesc::Empty(), SpriteRef(), 1);
            // Widths cycle through 160, 200, 240 and 280; label 5 sits at y = 100 and is 200 wide.
            label->Surface<MenuItem>::SetPosition(fpRect(10.0f, 20.0f * i, 160.0f + 40.0f * (i % 4), 40.0f));
            label->SetFont(&font);
            const std::string key = "key" + std::to_string(i);
            label->SetText(key.c_str());
            if (i % 3 == 0) {
                label->SetArgument(0, std::to_string(i));
                label->SetArgument(1, "12");
            }
            // A first update here keeps the initial layout out of the measurements.
            label->Update(FrameTime{});
            labels.push_back(label);
        }
    }
    ~LabelScene()
    {
        // Members are destroyed after this body has run, so without the clear the labels would
        // outlive the LocalizationHandler instance.
        labels.clear();
        LocalizationHandler::DestroyInstance();
    }

    test::TempBundle bundle{"LabelRelayoutBench"};
    std::shared_ptr<FontInternal> fontData = test::TestFont::Make();
    // Needs fontData, so it must be declared after it. The labels hold this font's address, so the
    // scene must stay where it was built.
    Font font{fontData};
    std::vector<std::shared_ptr<Label>> labels;
};

LabelScene& Scene()
{
    static LabelScene scene;
    return scene;
}

void BM_LabelsRelayoutAfterLanguageChange(benchmark::State& state)
{
    LabelScene& scene = Scene();
    const FrameTime frameTime{.m_step = 1.0f / 60};
    for (auto _ : state) {
        LocalizationHandler::GetInstance()->LanguageChanged.Emit();
        for (const auto& label : scene.labels) {
            label->Update(frameTime);
        }
        benchmark::DoNotOptimize(scene.labels.back()->GetLayout().get());
    }
    state.SetItemsProcessed(state.iterations() * kLabelCount);
}
BENCHMARK(BM_LabelsRelayoutAfterLanguageChange);

void BM_PlainCreateFittedSameTexts(benchmark::State& state)
{
    LabelScene& scene = Scene();
    std::vector<std::string> texts;
    std::vector<fpRect> boxes;
    for (const auto& label : scene.labels) {
        // The text is read already formatted, so looking up the key and filling in arguments stay
        // out of the timed loop.
        texts.push_back(label->GetDisplayText());
        boxes.push_back(label->GetAbsoluteRect());
    }
    std::string error;
    for (auto _ : state) {
        for (size_t i = 0; i < texts.size(); ++i) {
            FontLayoutPtr layout = FontLayout::CreateFitted(0, nullptr, &scene.font, texts[i], boxes[i], 1.0f, 1.0f,
                                                            Anchor::Centre, 0, nullptr, &error);
            benchmark::DoNotOptimize(layout.get());
        }
    }
    state.SetItemsProcessed(state.iterations() * kLabelCount);
}
BENCHMARK(BM_PlainCreateFittedSameTexts);

} // namespace
