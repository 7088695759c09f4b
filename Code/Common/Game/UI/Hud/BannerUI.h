#pragma once

#include "Menu.h"

#include <string>

namespace zov {

class BannerDefinition;

// One banner on the screen, built from its definition's sprite of "UI/ui": the
// header and body show in the children "label_header" and "label_text" (either may be
// missing). It plays "intro", loops "idle" and, once the queue that owns it asks it to
// close, "outro". Its life is counted by the queue (see BannerQueue). Main thread only.
class BannerUI : public Menu
{
public:
    BannerUI(MenuComponents* components, const BannerDefinition& definition, const std::string& name,
             const std::string& header, const std::string& body);
    ~BannerUI() override;

    // The intro is over: the life runs only from here.
    bool IsIdle() const;
    const std::string& GetBannerName() const { return m_name; }

private:
    std::string m_name;
};

} // namespace zov
