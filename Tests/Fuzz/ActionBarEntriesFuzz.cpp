// The action bar with actions whose names and texts come from data: each input makes a
// few action definitions (name, display-name, description and verb keys, the input
// action, the disabled-feedback text, cooldown, uses and counters from the bytes),
// gives them to the fake actor and runs the bar through its steps: buttons built and
// sorted, numbers and cycling, the hot keys read, the end-turn entry's verb and glyphs,
// the description panel's texts, drawing. Nothing may throw or crash, and the bar keeps
// its invariants: every entry has its button and the selection names an entry or none.
#include "ActionDefinition.h"
#include "ActionIcon.h"
#include "ActionsUI.h"
#include "Actor.h"
#include "HudActionBarFixture.h"
#include "NullTextureBatch.h"
#include "RenderContext.h"
#include "UserInput.h"

#include "FuzzSourceTreeInit.h"

#include <pugixml.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Compiled in a batch with the other targets: its names stay in here.
namespace ActionBarEntriesFuzzTarget {

namespace {

using namespace zov;

test::HudActionBarFixture& Fixture()
{
    static test::HudActionBarFixture fixture("ActionBarEntriesFuzz");
    return fixture;
}

// Splits the input at NULs into at most count pieces (the last takes the rest).
std::vector<std::string> Pieces(std::string_view rest, size_t count)
{
    std::vector<std::string> pieces;
    while (pieces.size() + 1 < count) {
        const size_t split = rest.find('\0');
        if (split == std::string_view::npos) {
            break;
        }
        pieces.emplace_back(rest.substr(0, split));
        rest.remove_prefix(split + 1);
    }
    pieces.emplace_back(rest);
    pieces.resize(count);
    return pieces;
}

int32_t Number(const std::string& piece, size_t at, int32_t modulo)
{
    return piece.size() > at ? static_cast<int32_t>(static_cast<uint8_t>(piece[at]) % modulo) - 1 : 0;
}

ActionHandle MakeAction(const std::vector<std::string>& texts, uint32_t id)
{
    pugi::xml_document document;
    pugi::xml_node node = document.append_child("Action");
    node.append_child("Name").text().set(texts[0].c_str());
    node.append_child("Class").text().set("AatAction");
    node.append_child("LocalizedNameId").text().set(texts[1].c_str());
    node.append_child("LocalizedDescId").text().set(texts[2].c_str());
    node.append_child("LocalizedVerbId").text().set(texts[3].c_str());
    node.append_child("InputAction").text().set(texts[4].c_str());
    node.append_child("Cooldown").text().set(Number(texts[5], 0, 5));
    node.append_child("UsesPerMission").text().set(Number(texts[5], 1, 5));
    if (Number(texts[5], 2, 3) > 0) {
        node.append_child("DisplayDamageDetails").text().set("Default");
    }
    auto definition = std::make_shared<ActionDefinition>();
    definition->Read(node);
    ActionHandle action(new test::ActionTestAction(definition));
    action->m_id = id;
    action->m_usable = Number(texts[5], 3, 3) != 0;
    action->m_suppressed = Number(texts[5], 4, 5) > 2;
    action->m_feedbackText = texts[5].size() > 6 ? texts[5].substr(6) : std::string();
    return action;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    test::HudActionBarFixture& hud = Fixture();
    ActionsUI& bar = hud.Bar();
    Actor& crew = hud.Crew();
    // Up to four actions of six pieces each, then the keys pressed.
    const std::vector<std::string> pieces = Pieces(std::string_view(reinterpret_cast<const char*>(data), size), 25);
    hud.GiveActions({"walk"});
    for (size_t a = 0; a < 4; ++a) {
        const std::vector<std::string> texts(pieces.begin() + static_cast<std::ptrdiff_t>(a * 6),
                                             pieces.begin() + static_cast<std::ptrdiff_t>(a * 6 + 6));
        if (texts[0].empty()) {
            continue;
        }
        const ActionHandle action = MakeAction(texts, 1000 + static_cast<uint32_t>(a));
        crew.m_actions.push_back(action);
        crew.m_uses[action->m_id] = Number(texts[5], 5, 7);
        crew.m_cooldowns[action->m_id] = Number(texts[5], 1, 4);
    }
    hud.Update();
    static const char* const kKeys[] = {"select_action_1", "select_action_2", "select_action_3", "next_action",
                                        "prev_action",     "activate",        "cancel",          "end_turn"};
    NullTextureBatch batch(16383);
    RenderContext context;
    context.quads = &batch;
    for (const char key : pieces[24]) {
        const uint8_t byte = static_cast<uint8_t>(key);
        UserInput input;
        // A key of the bar, or the input action of one of the actions.
        if (byte % 2 == 0 || crew.m_actions.size() < 2) {
            input.Press(kKeys[(byte / 2) % 8], true);
        } else {
            const ActionHandle& action = crew.m_actions[1 + (byte / 2) % (crew.m_actions.size() - 1)];
            input.Press(action->GetDefinition().m_inputAction.c_str(), true);
        }
        hud.Step(input);
        bar.Render(context);
        bar.RenderDescriptionFrame(context);
        const int32_t selected = bar.GetSelectedIndex();
        if (selected < -1 || selected >= static_cast<int32_t>(bar.GetEntries().size())) {
            std::abort();
        }
        for (const ActionsUI::ActionEntry& entry : bar.GetEntries()) {
            if (entry.icon == nullptr || entry.action == nullptr || entry.icon->GetUsesLeft() < -1) {
                std::abort();
            }
        }
    }
    return 0;
}

} // namespace ActionBarEntriesFuzzTarget
