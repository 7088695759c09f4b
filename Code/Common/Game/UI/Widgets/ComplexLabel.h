#pragma once

#include "Event.h"
#include "FontLayout.h"
#include "Matrix4.h"
#include "MenuItem.h"
#include "fpRect.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zov {

class Font;

// A word-wrapped text (localized, formatted with arguments, or literal) that
// types itself out: each new text reveals its glyphs over 0.011 s per
// character (markup tags count as one), optionally with a typing sound, then
// fires onRevealMore when part of it did not fit the rectangle, else
// onRevealDone. A prefix given with a literal (a speaker's name) shows at once.
//
// Built by the widget factory for children named "complexlabel_..." with the
// properties "text", "font", "textalign" and "settings". A label without a
// font lays out and draws nothing, but its reveal still runs and ends.
class ComplexLabel : public MenuItem
{
public:
    enum RevealState : int32_t
    {
        RevealRunning = 0,
        RevealMore = 1,
        RevealDone = 2,
    };

    static constexpr float kRevealSecondsPerCharacter = 0.011f;
    static constexpr float kTypingDelayPerReveal = 0.15f;

    ComplexLabel(MenuComponents* components, MenuItem* parent, const MenuItemDesc& desc, SpriteRef sprite,
                 int creationFlags = 1);
    ~ComplexLabel() override;

    void Update(const FrameTime& frameTime) override;
    void Render(RenderContext& context) override;

    // Shows the localized text of key (dropping a literal) and types it out;
    // the key shown already changes nothing.
    void SetText(const std::string& key);
    // Shows prefix + text, the prefix at once and the text typed after it, cut
    // with ellipsis where it does not fit. The same literal again changes nothing.
    void SetLiteral(const std::string& text, const std::string& prefix, const std::string& ellipsis);
    void SetTypingSound(const std::string& sound, float rate);
    // Shows everything now and fires the end of the reveal.
    void FinishReveal();
    // Shows nothing; a running reveal with a typing sound that stayed silent plays it once.
    void Clear();
    // The value of placeholder "%<index + 1>%".
    void SetArgument(int index, const std::string& text);
    void SetFont(Font* font);
    void SetAnchor(int32_t anchor);
    // Glyphs drawn; -1 for all.
    void SetVisibleGlyphs(int32_t count);

    // The text shown now, before layout: the literal, else the formatted or
    // plain localized text of the key.
    std::string ComposeText() const;

    int32_t GetRevealState() const { return m_revealState; }
    float GetRevealDuration() const { return m_revealDuration; }
    float GetRevealTime() const { return m_revealTime; }
    int32_t GetVisibleGlyphs() const { return m_visibleGlyphs; }
    const std::string& GetOverflowText() const { return m_overflowText; }
    const FontLayoutPtr& GetLayout() const { return m_layout; }
    Font* GetFont() const { return m_font; }

    // 1 + the characters of text outside markup, each tag "{...}" counting as
    // one; never throws, whatever the bytes.
    static int CountRevealCharacters(const std::string& text);
    // text with "%1%".. bound to the first arguments: "<MISSING ARGS>" with too
    // few; text itself when it does not parse as a format (a stray "%").
    static std::string FormatText(const std::string& text, const std::vector<std::string>& arguments);

    Event<> onRevealMore;
    Event<> onRevealDone;

private:
    void StartReveal(const std::string& prefix, const std::string& ellipsis);
    void BeginReveal(const std::string& text);
    void Layout();
    void UpdateReveal(float dt);
    void PushVisibleGlyphs();
    void PlayTypingSound();

    bool m_dirty = true;
    fpRect m_layoutRect;
    Font* m_font = nullptr;
    int32_t m_anchor = 0;
    int32_t m_alignMode = 0;
    int32_t m_visibleGlyphs = -1;
    std::optional<std::string> m_literal;
    std::string m_textKey;
    std::vector<std::string> m_arguments;
    // The key's localized text when it holds a "%".
    std::optional<std::string> m_formatText;
    FontLayoutPtr m_layout;
    Matrix4 m_transform;
    int32_t m_revealState = RevealDone;
    int32_t m_revealStartGlyphs = 0;
    float m_revealTime = 0.0f;
    float m_revealDuration = kRevealSecondsPerCharacter;
    std::string m_overflowText;
    std::string m_ellipsisText;
    float m_typingAccumulator = 0.0f;
    float m_typingDelay = 0.0f;
    int32_t m_lastTypedIndex = -1;
    int32_t m_typedLength = 0;
    std::string m_typingSound;
    float m_typingRate = 0.0f;
};

} // namespace zov
