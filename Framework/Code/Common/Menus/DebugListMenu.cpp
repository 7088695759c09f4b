/*
 * Builds a list screen once, in the constructor: a scrolling list with a row per entry, a title
 * above it and a close button in the corner, all placed from the last screen's virtual size. The
 * buttons hold lambdas that look up the owner's callbacks when pressed, so these can be set or
 * replaced after construction. Rows and remove buttons are never added or taken away later; only
 * the text a row shows can change.
 */
#include "DebugListMenu.h"

#include "Assert.h"
#include "ScreenLayout.h"
#include "ScreenTable.h"

#include <sstream>

namespace zov {

DebugListMenu::DebugListMenu(MenuComponents* components, const std::string& title,
                             const std::vector<std::string>& entries, bool removable)
    : DebugMenu2(components)
{
    const fpVector2& size = GetLastScreenLayout().virtualSize;
    const float W = size.x;
    const float H = size.y;
    // A tenth of the width is the margin on all four sides. For a 1000 x 800 screen it is 100, and
    // the list starts at (100, 150), below the title row, and is 800 x 550, ending 100 above the
    // bottom.
    const float m = 0.1f * W;
    const Color4 transparent = Color4::Transparent();

    DebugItemDesc listDesc;
    listDesc.rect = fpRect(m, m + kRowHeight, 0.8f * W, H - 0.2f * W - kRowHeight);
    listDesc.resizeEdges = ResizeAll;
    listDesc.anchor = AnchorCenter;
    m_list = AddList(listDesc);

    // A removable row gives up one row height of width for its "X": 750 of 800 in the example
    // above, with the button starting at 750.
    const float rowWidth = 0.8f * W - (removable ? kRowHeight : 0.0f);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const int index = static_cast<int>(i);
        const float y = kRowHeight * static_cast<float>(i);
        DebugItemDesc rowDesc;
        // Relative to the list, which is the parent, so the first row is at y = 0 and the fourth
        // at 150.
        rowDesc.rect = fpRect(0.0f, y, rowWidth, kRowHeight);
        rowDesc.parent = m_list;
        rowDesc.resizeEdges = ResizeWest | ResizeEast;
        rowDesc.anchor = AnchorCenter;
        rowDesc.outline = transparent;
        // The entry is copied: later SetEntryText calls change only what the row shows.
        m_rows.push_back(AddButton(rowDesc, entries[i], AnchorWest, [this, entry = entries[i], index] {
            // One press reports to both callbacks, the text first and then the index.
            if (m_onSelect) {
                m_onSelect(entry);
            }
            if (m_onSelectIndex) {
                m_onSelectIndex(index);
            }
        }));
        if (removable) {
            DebugItemDesc removeDesc;
            removeDesc.rect = fpRect(0.8f * W - kRowHeight, y, kRowHeight, kRowHeight);
            removeDesc.parent = m_list;
            removeDesc.anchor = AnchorEast;
            removeDesc.outline = transparent;
            // Only reports the index. The row stays and the other indices do not shift, so showing
            // the shorter list is up to the owner.
            m_removeButtons.push_back(AddButton(removeDesc, "X", AnchorCenter, [this, index] {
                if (m_onRemove) {
                    m_onRemove(index);
                }
            }));
        }
    }

    DebugItemDesc titleDesc;
    // One row height narrower than the list, which leaves the top right corner to the close
    // button: 100 to 850 for the title, 850 to 900 for the button at a width of 1000.
    titleDesc.rect = fpRect(m, m, 0.8f * W - kRowHeight, kRowHeight);
    titleDesc.resizeEdges = ResizeWest | ResizeEast;
    titleDesc.anchor = AnchorNorth;
    m_title = AddLabel(titleDesc, title, AnchorCenter);

    DebugItemDesc closeDesc;
    closeDesc.rect = fpRect(0.9f * W - kRowHeight, m, kRowHeight, kRowHeight);
    closeDesc.anchor = AnchorNorthEast;
    closeDesc.notSelectable = true;
    m_closeButton = AddButton(closeDesc, "X", AnchorCenter, [this] { Close(); });

    UpdateAbsolutePosition();
}

DebugListMenu::~DebugListMenu() = default;

void DebugListMenu::SetEntryText(int index, const std::string& text)
{
    // A list built without entries has no valid index, so every call on it fails here.
    ASSERT_RELEASE(index >= 0 && static_cast<std::size_t>(index) < m_rows.size(),
                   "DebugListMenu::SetEntryText: row " << index << " of " << m_rows.size());
    m_rows[static_cast<std::size_t>(index)]->SetLiteralText(text);
}

} // namespace zov
