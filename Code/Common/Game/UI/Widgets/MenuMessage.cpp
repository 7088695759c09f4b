/*
 * Fills the labels of a message card once, in the constructor, choosing between two description
 * labels by measuring the text in the larger one. Any label the layout lacks is skipped.
 */
#include "MenuMessage.h"

#include "Label.h"

namespace zov {

MenuMessage::MenuMessage(MenuComponents* components, const std::string& title, const std::string& text)
    : Menu(components, kSpriteSet, "message_menu")
{
    const std::shared_ptr<MenuItem> card = FindChild("message_menu_card");
    if (!card) {
        return;
    }
    if (Label* header = card->FindChild<Label>("label_header")) {
        header->SetLiteralText(title);
    }
    Label* small = card->FindChild<Label>("label_desc_small");
    if (Label* medium = card->FindChild<Label>("label_desc_medium")) {
        medium->SetLiteralText(text);
        medium->GetTextRect(); // lays the text out, so the fit is known
        // The medium label is given up only when a small one exists to replace it; otherwise the
        // text stays there, truncated. Measuring has to come first, since the fit depends on the
        // finished layout.
        if (!medium->FitsWithoutTruncation() && small != nullptr) {
            medium->SetHidden(true);
            small->SetLiteralText(text);
        } else if (small != nullptr) {
            small->SetHidden(true);
        }
    } else if (small != nullptr) {
        small->SetLiteralText(text);
    }
    // Cards of one message: no slides to page through.
    for (const char* name : {"label_slidenumber", "slidearrow_previous", "slidearrow_next"}) {
        if (const std::shared_ptr<MenuItem> item = card->FindChild(name)) {
            item->SetHidden(true);
        }
    }
}

MenuMessage::~MenuMessage() = default;

} // namespace zov
