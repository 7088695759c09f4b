#pragma once

#include "DebugMenu2.h"
#include "DebugMenuEntry.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace zov {

// A two-pane browser of the registered debug toggles and commands: the
// categories on the left ("* favorites *" first), the chosen category's
// entries in columns on the right. The chosen category is kept across menus.
// Clicking an entry does nothing yet: nothing collects the declarations.
class CheatMenu : public DebugMenu2
{
public:
    struct RegistryEntry
    {
        DebugMenuEntry entry;
        bool shown = true;
        bool on = false;
        int useCount = 0;
    };
    // By entry name. Owned by the caller; must outlive the menu.
    using Registry = std::map<std::string, RegistryEntry>;

    static constexpr const char* kFavorites = "* favorites *";

    CheatMenu(MenuComponents* components, const Registry* registry);
    ~CheatMenu() override;

    bool HandleInput(UserInput& input) override;
    void Update(const FrameTime& frameTime) override;

    // Selects (on) or clears (off) a category; see the class comment.
    void SetCategory(const std::string& name, bool on);
    // Refills both lists now.
    void Rebuild();

    // The shared selection; empty for none.
    static std::string& SelectedCategory();

    // The names listed in the entry pane, in placement order.
    const std::vector<std::string>& GetListedEntries() const { return m_listedEntries; }
    const std::shared_ptr<DebugList>& GetCategoryList() const { return m_categoryList; }
    const std::shared_ptr<DebugList>& GetEntryList() const { return m_entryList; }

private:
    bool m_rebuild = false;
    const Registry* m_registry;
    std::shared_ptr<DebugList> m_categoryList;
    std::shared_ptr<DebugList> m_entryList;
    std::vector<std::string> m_listedEntries;
    fpRect m_lastRect;
    float m_rowHeight = 0.0f;
    float m_cellWidth = 0.0f;
    float m_rowGap = 3.0f;
    float m_columnGap = 4.0f;
};

} // namespace zov
