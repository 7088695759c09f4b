#pragma once

#include "DebugMenu2.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zov {

// A table over an indented tree: a header row of columns sized by weight,
// then one row per tree node, depth first, its first cell indented by level.
// Rows do nothing when clicked yet.
class DebugTreeMenu : public DebugMenu2
{
public:
    struct Column
    {
        std::string title;
        float weight = 1.0f;
        std::function<void()> onClick; // a header button when set, else a label
    };
    struct Row
    {
        std::vector<std::string> cells;
        std::vector<std::shared_ptr<Row>> children;
    };

    static constexpr float kRowHeight = 50.0f;
    static constexpr float kIndent = 25.0f;

    DebugTreeMenu(MenuComponents* components, const std::vector<Column>& columns,
                  const std::vector<std::shared_ptr<Row>>& rows);
    ~DebugTreeMenu() override;

    // Absolute rectangles of the header cells, one per column.
    const std::vector<fpRect>& GetColumnRects() const { return m_columnRects; }
    const std::shared_ptr<DebugList>& GetList() const { return m_list; }

private:
    void AddRows(const std::vector<std::shared_ptr<Row>>& rows, int level, int& index);

    std::vector<fpRect> m_columnRects;
    std::shared_ptr<DebugList> m_list;
};

} // namespace zov
