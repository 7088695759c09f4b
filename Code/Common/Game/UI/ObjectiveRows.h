#pragma once

#include "MenuItem.h"
#include "fpVector2.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zov {

class Label;

// The HUD's objective list: one row per objective the rules hand over, matched by index
// or name, completed once, and the effects played on rows. As the status panel's child
// "objectives_..." it draws each row as a text line from its top, kRowHeight apart; made
// without components (the user interface's list before the panel exists) it only keeps
// the rows. Main thread.
class ObjectiveRows : public MenuItem
{
public:
    struct Row
    {
        int32_t index = 0;
        std::string name;
        std::string description;
        std::string icon;
        int32_t first = 0;
        int32_t second = 0;
        bool completed = false;
    };

    struct PlayedEffect
    {
        std::string effect;
        std::string objective;
        float timeLeft = 0.0f;
    };

    // How long a played effect marks its row, seconds.
    static constexpr float kEffectLife = 1.0f;
    // The height of a row, in the panel's units.
    static constexpr float kRowHeight = 36.0f;

    // Rows only, drawn nowhere.
    ObjectiveRows();
    // Made by the widget factory from the panel's sprite.
    ObjectiveRows(MenuComponents* components, MenuItem* parent, const MenuItemDesc& desc, SpriteRef sprite,
                  int creationFlags);
    ~ObjectiveRows() override;

    // Updates the row with the index or, failing that, the name; adds one otherwise.
    void Set(int32_t index, const std::string& name, const std::string& description, const std::string& icon,
             int32_t first, int32_t second);
    // True the first time the named row is marked; false when already completed or absent.
    bool MarkCompleted(std::string_view name);
    // Plays the effect on the named row; false (nothing played) when no such row exists.
    bool PlayEffect(std::string_view effect, std::string_view objective);
    void Update(float seconds);
    void Update(const FrameTime& frameTime) override;
    void Clear();
    // The action bar's selection folds the list away.
    void Collapse() { m_collapsed = true; }
    bool IsCollapsed() const { return m_collapsed; }
    // The centre of the named row on the screen; false when there is no such row.
    bool FindObjectivePosition(std::string_view name, fpVector2& centre) const;
    // Takes over the rows and their effects (the panel's list from the one kept before it).
    void CopyRowsFrom(const ObjectiveRows& other);

    const Row* Find(std::string_view name) const;
    const std::vector<Row>& GetRows() const { return m_rows; }
    const std::vector<PlayedEffect>& GetEffects() const { return m_effects; }
    // One row as the list draws it.
    static std::string GetRowText(const Row& row);
    // The rows, one line each.
    std::string GetText() const;
    // The row's drawn line; null without components or past the last row.
    Label* GetRowLabel(size_t row) const;

private:
    Row* FindRow(std::string_view name);
    // Brings the drawn lines in line with the rows.
    void SyncLabels();

    std::vector<Row> m_rows;
    std::vector<PlayedEffect> m_effects;
    std::vector<std::shared_ptr<Label>> m_labels;
    bool m_collapsed = false;
};

} // namespace zov
