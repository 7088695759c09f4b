#include "ObjectiveRows.h"

#include "LocalizationHandler.h"

#include <algorithm>

namespace zov {

ObjectiveRows::Row* ObjectiveRows::FindRow(std::string_view name)
{
    const auto found = std::find_if(m_rows.begin(), m_rows.end(), [&](const Row& row) { return row.name == name; });
    return found != m_rows.end() ? &*found : nullptr;
}

const ObjectiveRows::Row* ObjectiveRows::Find(std::string_view name) const
{
    return const_cast<ObjectiveRows*>(this)->FindRow(name);
}

void ObjectiveRows::Set(int32_t index, const std::string& name, const std::string& description, const std::string& icon,
                        int32_t first, int32_t second)
{
    auto found = std::find_if(m_rows.begin(), m_rows.end(), [&](const Row& row) { return row.index == index; });
    Row* row = found != m_rows.end() ? &*found : FindRow(name);
    if (row == nullptr) {
        row = &m_rows.emplace_back();
    }
    // A row that moved to another objective starts over; the same objective keeps its mark.
    if (row->name != name) {
        row->completed = false;
    }
    row->index = index;
    row->name = name;
    row->description = description;
    row->icon = icon;
    row->first = first;
    row->second = second;
}

bool ObjectiveRows::MarkCompleted(std::string_view name)
{
    Row* row = FindRow(name);
    if (row == nullptr || row->completed) {
        return false;
    }
    row->completed = true;
    return true;
}

bool ObjectiveRows::PlayEffect(std::string_view effect, std::string_view objective)
{
    if (FindRow(objective) == nullptr) {
        return false;
    }
    m_effects.push_back({std::string(effect), std::string(objective), kEffectLife});
    return true;
}

void ObjectiveRows::Update(float seconds)
{
    for (PlayedEffect& effect : m_effects) {
        effect.timeLeft -= seconds;
    }
    std::erase_if(m_effects, [](const PlayedEffect& effect) { return effect.timeLeft <= 0.0f; });
}

void ObjectiveRows::Clear()
{
    m_rows.clear();
    m_effects.clear();
}

std::string ObjectiveRows::GetText() const
{
    std::string text;
    for (const Row& row : m_rows) {
        text += row.completed ? "[x] " : "[ ] ";
        // The description is the player's text; the name only stands in when there is none.
        text += LocalizationHandler::GetTextOrKey(row.description.empty() ? row.name.c_str() : row.description.c_str());
        text += "  " + std::to_string(row.first);
        if (row.second != 0) {
            text += " / " + std::to_string(row.second);
        }
        const bool playing = std::any_of(m_effects.begin(), m_effects.end(),
                                         [&](const PlayedEffect& effect) { return effect.objective == row.name; });
        if (playing) {
            text += " *";
        }
        text += '\n';
    }
    return text;
}

} // namespace zov
