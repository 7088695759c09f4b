#include "DialogueChoiceSimulator.h"

#include "BasicPopup.h"
#include "GameContext.h"
#include "LocalizationHandler.h"
#include "LocalizedFormat.h"
#include "LogHandler.h"
#include "ModalDefinition.h"
#include "Persistent.h"
#include "PopupQueue.h"
#include "WorldState.h"

#include <sstream>
#include <utility>

namespace zov {

namespace {

constexpr int kChoiceLogChannel = 0;
constexpr int kChoiceLogWarning = 3;

void LogChoiceProblem(const std::string& text)
{
    std::ostringstream message;
    message << text;
    LogMessage(kChoiceLogChannel, LogHandler::LevelType(kChoiceLogWarning), message, __FILE__, __LINE__, "",
               "DialogueChoiceSimulator");
}

} // namespace

DialogueChoiceSimulator::DialogueChoiceSimulator(Simulator& simulator, WorldState& world)
    : m_simulator(simulator), m_world(world)
{
}

std::shared_ptr<BasicPopup> DialogueChoiceSimulator::ShowChoice(const std::string& modalName, ChoiceCallback callback)
{
    // Names come from data: an unknown modal asks nothing rather than stopping the game.
    const ModalDefinition* modal = ModalDefinition::GetTable().Find(modalName);
    const size_t replies = modal != nullptr && modal->IsQuestion() ? 2u : 1u;
    if (modal == nullptr || modal->m_replies.size() < replies) {
        LogChoiceProblem(modal == nullptr ? "Unknown modal " + modalName
                                          : "Modal " + modalName + " lists too few replies");
        return nullptr;
    }
    m_modalName = modal->GetName().c_str();

    LocalizedFormat format(InternString(modal->m_text));
    const int expected = format.GetExpectedArguments();
    if (expected != 0 && static_cast<size_t>(expected) == modal->m_arguments.size()) {
        for (const std::string& argument : modal->m_arguments) {
            format % argument;
        }
    }
    const std::string text = format.Str();
    const std::string title = LocalizationHandler::GetTextOrKey(modal->m_title.c_str());

    std::shared_ptr<BasicPopup> popup =
        modal->IsQuestion() ? ShowTwoButtonPopup(title, text, modal->m_replies[0], modal->m_replies[1], 0, -1.0f)
                            : BasicPopup::Create(title, text, modal->m_replies[0], -1.0f);
    m_connection = popup->closedEvent.Connect(this, &DialogueChoiceSimulator::OnChoice);
    m_callback = std::move(callback);
    return popup;
}

void DialogueChoiceSimulator::OnChoice(int32_t answer)
{
    const ModalDefinition* modal = ModalDefinition::GetTable().Find(m_modalName);
    m_modalName.clear();
    if (modal != nullptr) {
        const auto requirements = modal->m_responseRequirements.find(answer);
        GameContext* context = m_world.GetContext();
        if (requirements != modal->m_responseRequirements.end() && context != nullptr) {
            const int32_t money = context->GetCampaign().GetMoney();
            for (const ModalResponseItem& requirement : requirements->second) {
                if (requirement.m_name != "Money") {
                    continue;
                }
                // The load refused a Value that is not an integer, so this reads one.
                const auto value = requirement.m_attributes.find("Value");
                const std::optional<int32_t> amount = value != requirement.m_attributes.end()
                                                          ? ModalDefinition::ParseMoneyValue(value->second)
                                                          : std::nullopt;
                if (amount.has_value() && money < *amount) {
                    answer = -1;
                }
            }
        }
    }
    if (m_callback) {
        m_callback(answer);
    }
}

} // namespace zov
