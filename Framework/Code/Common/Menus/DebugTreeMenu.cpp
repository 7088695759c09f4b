/*
 * Builds a table menu entirely in its constructor, from the last screen layout's visible
 * rectangle. The header comes first and stores its cell rectangles in m_columnRects, then the list
 * is created, and AddRows recursively fills it with one button per tree node and labels on top.
 * AddRows reads both the stored rectangles and m_list, so it must come after them.
 */
#include "DebugTreeMenu.h"

#include "ScreenLayout.h"
#include "ScreenTable.h"

#include <algorithm>

namespace zov {

DebugTreeMenu::DebugTreeMenu(MenuComponents* components, const std::vector<Column>& columns,
                             const std::vector<std::shared_ptr<Row>>& rows)
    : DebugMenu2(components)
{
    // Laid out in screen units, placed relative to the menu.
    const fpRect& visible = GetLastScreenLayout().visibleRect;
    const fpRect& menuRect = GetAbsoluteRect();
    const auto relative = [&menuRect](const fpRect& r) { return fpRect(r.x - menuRect.x, r.y - menuRect.y, r.w, r.h); };
    const float d = visible.w / 40.0f;
    // The header gives up one kRowHeight on the right for the close button. With visible.w = 2000
    // the margin d is 50, the header is 1850 wide and the list below it 1900.
    const fpRect header(visible.x + d, visible.y + d, visible.w - 2.0f * d - kRowHeight, kRowHeight);

    float totalWeight = 0.0f;
    for (const Column& column : columns) {
        totalWeight += std::max(0.0f, column.weight);
    }
    float x = header.x;
    for (const Column& column : columns) {
        // Negative weights count as zero, and a zero total gives zero-width cells instead of a
        // division by zero. Weights 1 and 3 over a width of 1800 give 450 and 1350.
        const float share = totalWeight > 0.0f ? std::max(0.0f, column.weight) / totalWeight : 0.0f;
        const fpRect cell(x, header.y, header.w * share, header.h);
        x += cell.w;
        m_columnRects.push_back(cell);
        DebugItemDesc desc;
        desc.rect = relative(cell);
        desc.anchor = AnchorNorthWest;
        if (column.onClick) {
            AddButton(desc, column.title, AnchorCenter, column.onClick);
        } else {
            AddLabel(desc, column.title, AnchorCenter);
        }
    }

    DebugItemDesc listDesc;
    listDesc.rect = relative(
        fpRect(visible.x + d, visible.y + d + kRowHeight, visible.w - 2.0f * d, visible.h - 2.0f * d - kRowHeight));
    listDesc.anchor = AnchorNorthWest;
    m_list = AddList(listDesc);
    int index = 0;
    AddRows(rows, 0, index);

    DebugItemDesc closeDesc;
    closeDesc.rect = relative(fpRect(header.x + header.w, header.y, kRowHeight, kRowHeight));
    closeDesc.anchor = AnchorNorthWest;
    closeDesc.notSelectable = true;
    AddButton(closeDesc, "X", AnchorCenter, [this] { Close(); });

    UpdateAbsolutePosition();
}

DebugTreeMenu::~DebugTreeMenu() = default;

void DebugTreeMenu::AddRows(const std::vector<std::shared_ptr<Row>>& rows, int level, int& index)
{
    const fpRect& listRect = m_list->GetAbsoluteRect();
    for (const std::shared_ptr<Row>& row : rows) {
        if (!row) {
            continue;
        }
        // The index is shared by reference through the recursion, so children take the lines right
        // after their parent and skipped null rows leave no gap.
        const float y = kRowHeight * static_cast<float>(index++);
        DebugItemDesc rowDesc;
        rowDesc.rect = fpRect(0.0f, y, listRect.w, kRowHeight);
        rowDesc.parent = m_list;
        rowDesc.anchor = AnchorNorthWest;
        rowDesc.outline = Color4::Transparent();
        AddButton(rowDesc, std::string(), AnchorWest, nullptr);

        // Surplus cells are dropped, and missing ones leave their columns blank.
        const std::size_t cells = std::min(row->cells.size(), m_columnRects.size());
        for (std::size_t c = 0; c < cells; ++c) {
            const fpRect& column = m_columnRects[c];
            const float indent = c == 0 ? kIndent * static_cast<float>(level) : 0.0f;
            DebugItemDesc cellDesc;
            // Header rectangles are absolute, hence the shift by listRect.x. The indent is also
            // taken off the width, so the right edge stays on the column boundary: level 2 moves
            // the first cell by 50 and narrows it by 50.
            cellDesc.rect = fpRect(column.x - listRect.x + indent, y, std::max(0.0f, column.w - indent), kRowHeight);
            cellDesc.parent = m_list;
            cellDesc.anchor = AnchorNorthWest;
            cellDesc.outline = Color4::Transparent();
            AddLabel(cellDesc, row->cells[c], AnchorWest);
        }
        AddRows(row->children, level + 1, index);
    }
}

} // namespace zov
