// Conversation lines through the talk box's paging: each input is up to three lines
// (split at NULs) of any bytes, markup braces, long words and "%" sequences, shown
// one after another in the sample box with a small font. Accept is pressed every
// step: it completes a page, turns it or finishes the line. Every line must come to
// its end within a bounded number of presses: a page that shows nothing new would
// page for ever.
#include "ComplexLabel.h"
#include "ConversationStep.h"
#include "FrameTime.h"
#include "FuzzFonts.h"
#include "TacticsHudEnvironment.h"
#include "TalkUI.h"
#include "TextLayoutState.h"
#include "TestWorld.h"
#include "UserInput.h"
#include "WorldState.h"

#include "FuzzSourceTreeInit.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Compiled in a batch with the other targets: its names stay in here.
namespace TalkBoxPagingFuzzTarget {

namespace {

using namespace zov;

struct TalkBoxFixture
{
    TalkBoxFixture() : environment("TalkBoxPagingFuzz", world.World())
    {
        SetFontsLoading(false);
        box = std::make_unique<TalkUI>(*environment.Components());
        if (box->GetDialogLabel() != nullptr) {
            box->GetDialogLabel()->SetFont(&fuzz::GetAsciiFuzzFont());
        }
        box->SetCallbacks(
            [this](int32_t) {
                ++answers;
                return false;
            },
            nullptr);
    }

    test::TestWorld world;
    test::TacticsHudEnvironment environment;
    std::unique_ptr<TalkUI> box;
    int answers = 0;
};

TalkBoxFixture& Fixture()
{
    static TalkBoxFixture fixture;
    return fixture;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TalkBoxFixture& fixture = Fixture();
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    // A line's text is its localization key; a key without a text shows as it is.
    std::vector<test::TestDialogLine> lines;
    while (lines.size() < 3) {
        const size_t split = rest.find('\0');
        lines.push_back({"nobody", std::string(rest.substr(0, split))});
        if (split == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(split + 1);
    }
    const std::shared_ptr<const DialogDefinition> dialog = test::MakeTestDialog(lines);
    WorldState& world = fixture.world.World();
    const std::shared_ptr<SequenceConversation> step = test::PushConversationStep(world, {dialog});
    fixture.box->Reset();
    fixture.answers = 0;

    for (int32_t line = 0; line < dialog->GetLineCount(); ++line) {
        step->m_lineIndex = line;
        const size_t textSize = std::string_view(dialog->GetLines()[static_cast<size_t>(line)].m_text.c_str()).size();
        // Each page shows at least one character: a reveal, a turn and the end per page.
        const size_t bound = 3 * (textSize + 2) + 4;
        const int before = fixture.answers;
        for (size_t press = 0; press < bound && fixture.answers == before; ++press) {
            fixture.box->Update(FrameTime{1.0f / 60.0f});
            UserInput input;
            input.Press("menu_accept", true);
            fixture.box->HandleInput(input);
        }
        if (fixture.answers == before) {
            __builtin_trap();
        }
    }
    world.m_sequenceQueue.m_sequences.clear();
    fixture.box->Update(FrameTime{1.0f / 60.0f});
    return 0;
}

} // namespace TalkBoxPagingFuzzTarget
