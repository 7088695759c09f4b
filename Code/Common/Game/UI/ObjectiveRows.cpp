/*
 * Keeps the objective rows as plain data and mirrors them into child labels when the list has
 * components. Changes to the rows end in SyncLabels, which makes label i show row i, so the order
 * of m_rows is also the order on screen. Effects are kept apart from the rows and tied to them by
 * objective name; they expire in Update and show only in GetText, as a star behind the row.
 */
#include "ObjectiveRows.h"

#include "FrameTime.h"
#include "Label.h"
#include "LocalizationHandler.h"
#include "MenuItemDesc.h"

#include <algorithm>

namespace zov {

namespace {

// The sample text style of a row, aligned left in its line.
constexpr const char* kObjectiveRowDesc = "label_objective__settings$body__textalign$w";

} // namespace

ObjectiveRows::ObjectiveRows() : MenuItem(fpRect()) {}

ObjectiveRows::ObjectiveRows(MenuComponents* components, MenuItem* parent, const MenuItemDesc& desc,
                             SpriteRef sprite, int creationFlags)
    : MenuItem(components, parent, desc, std::move(sprite), creationFlags)
{
}

ObjectiveRows::~ObjectiveRows() = default;

// Returns the first match. The pointer goes into m_rows, so it must not be kept across a call that
// adds or clears rows.
ObjectiveRows::Row* ObjectiveRows::FindRow(std::string_view name)
{
    const auto found = std::find_if(m_rows.begin(), m_rows.end(), [&](const Row& row) { return row.name == name; });
    return found != m_rows.end() ? &*found : nullptr;
}

const ObjectiveRows::Row* ObjectiveRows::Find(std::string_view name) const
{
    // The cast only shares the search: FindRow changes nothing, and the result is const again.
    return const_cast<ObjectiveRows*>(this)->FindRow(name);
}

void ObjectiveRows::Set(int32_t index, const std::string& name, const std::string& description, const std::string& icon,
                        int32_t first, int32_t second)
{
    // The index wins over the name. With a row \"b\" at index 1 and none at 5, Set(5, \"b\", ...)
    // finds it by name, renumbers it to 5 and keeps its completed mark.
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
    SyncLabels();
}

bool ObjectiveRows::MarkCompleted(std::string_view name)
{
    Row* row = FindRow(name);
    // Labels are rebuilt only on the first marking; a repeat returns before touching them.
    if (row == nullptr || row->completed) {
        return false;
    }
    row->completed = true;
    SyncLabels();
    return true;
}

bool ObjectiveRows::PlayEffect(std::string_view effect, std::string_view objective)
{
    if (FindRow(objective) == nullptr) {
        return false;
    }
    // Playing an effect again adds a second entry with its own time instead of renewing the first.
    m_effects.push_back({std::string(effect), std::string(objective), kEffectLife});
    return true;
}

void ObjectiveRows::Update(float seconds)
{
    for (PlayedEffect& effect : m_effects) {
        effect.timeLeft -= seconds;
    }
    // Erased only after all times are lowered. With steps of 0.25 s an effect of kEffectLife 1.0
    // is gone on the fourth update.
    std::erase_if(m_effects, [](const PlayedEffect& effect) { return effect.timeLeft <= 0.0f; });
}

void ObjectiveRows::Update(const FrameTime& frameTime)
{
    Update(frameTime.m_step);
    MenuItem::Update(frameTime);
}

void ObjectiveRows::Clear()
{
    m_rows.clear();
    m_effects.clear();
    SyncLabels();
}

void ObjectiveRows::CopyRowsFrom(const ObjectiveRows& other)
{
    // Labels are not copied, since they are children of the other list; SyncLabels makes or drops
    // this list's own to fit.
    m_rows = other.m_rows;
    m_effects = other.m_effects;
    m_collapsed = other.m_collapsed;
    SyncLabels();
}

bool ObjectiveRows::FindObjectivePosition(std::string_view name, fpVector2& centre) const
{
    const auto found = std::find_if(m_rows.begin(), m_rows.end(), [&](const Row& row) { return row.name == name; });
    if (found == m_rows.end()) {
        return false;
    }
    const fpRect& area = GetAbsoluteRect();
    // The line is the row's place in the vector, not its index field. With the area's top at 100,
    // the third row's centre lies at 100 + 2.5 * 36 = 190.
    const float line = static_cast<float>(found - m_rows.begin());
    centre = fpVector2(area.x + area.w / 2.0f, area.y + (line + 0.5f) * kRowHeight);
    return true;
}

Label* ObjectiveRows::GetRowLabel(size_t row) const
{
    return row < m_labels.size() ? m_labels[row].get() : nullptr;
}

void ObjectiveRows::SyncLabels()
{
    if (GetComponents() == nullptr) {
        return;
    }
    // Parsed on first use and shared by all lists; an empty name means it has not been parsed yet.
    static MenuItemDesc desc;
    if (desc.name.empty()) {
        MenuItemDesc::Parse(kObjectiveRowDesc, desc);
    }
    // Surplus labels go from the back, whichever row went away, because the loop at the end
    // rewrites the remaining texts. Each is detached from the parent as well as dropped here, or
    // it would stay among the children.
    while (m_labels.size() > m_rows.size()) {
        m_labels.back()->RemoveFromParent();
        m_labels.pop_back();
    }
    const float width = GetLocalRect().w;
    while (m_labels.size() < m_rows.size()) {
        auto label = std::make_shared<Label>(GetComponents(), this, desc, SpriteRef(), 1);
        // The count before adding gives the line: the third label is placed at 2 * 36 = 72.
        // Position and width are set only here, so existing labels keep theirs.
        const float y = static_cast<float>(m_labels.size()) * kRowHeight;
        AddChild(label);
        label->Surface<MenuItem>::SetPosition(fpRect(0.0f, y, width, kRowHeight));
        m_labels.push_back(std::move(label));
    }
    for (size_t i = 0; i < m_rows.size(); ++i) {
        m_labels[i]->SetLiteralText(GetRowText(m_rows[i]));
    }
}

std::string ObjectiveRows::GetRowText(const Row& row)
{
    std::string text = row.completed ? "[x] " : "[ ] ";
    // The description is the player's text; the name only stands in when there is none.
    text += LocalizationHandler::GetTextOrKey(row.description.empty() ? row.name.c_str() : row.description.c_str());
    text += "  " + std::to_string(row.first);
    // A second number of 0 means there is no target to show: 2 and 3 read \"2 / 3\", while 2 and 0
    // read just \"2\".
    if (row.second != 0) {
        text += " / " + std::to_string(row.second);
    }
    return text;
}

std::string ObjectiveRows::GetText() const
{
    std::string text;
    for (const Row& row : m_rows) {
        text += GetRowText(row);
        // Matched by name, so several effects on one row still give a single star.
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
