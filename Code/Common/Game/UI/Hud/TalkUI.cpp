/*
 * Drives a speech box by polling: each Update asks the world's sequence queue for the current
 * conversation step, compares the step's entry and line indices with those last shown, and loads
 * the new line when they differ. The text travels from ShowLine through m_pendingText to the label
 * on a later Update, while ApplyLineStyle picks the textures that RenderStyle draws beneath the
 * menu's items. HandleInput turns presses into page turns or callbacks and leaves the step's
 * indices alone; a new line appears only once the step itself has moved. Label events feed back
 * through OnLabelStopped, and Reset returns the state to "no line".
 */
#include "TalkUI.h"

#include "Actor.h"
#include "AssetHandler.h"
#include "ComplexLabel.h"
#include "DialogDefinition.h"
#include "FactionDefinition.h"
#include "FrameTime.h"
#include "GameUIComponents.h"
#include "ITextureBatch.h"
#include "Indicator.h"
#include "IndicatorMenuItem.h"
#include "ISoundPlayer.h"
#include "Label.h"
#include "LanguageDefinition.h"
#include "LocalizationHandler.h"
#include "MenuDefinition.h"
#include "MenuPointerGuard.h"
#include "PersonaDefinition.h"
#include "RenderContext.h"
#include "ScreenTable.h"
#include "SequenceKinds.h"
#include "SequenceQueue.h"
#include "Sprite.h"
#include "TalkUISub.h"
#include "UserInput.h"
#include "WorldState.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace zov {

namespace {

// ApplyLineStyle starts from the default look; a remote line swaps both textures but keeps the
// default colours, and a known speaker faction replaces textures and colours alike.
constexpr const char* kTalkRemoteBackground = "Textures/Conversations/remote_bg";
constexpr const char* kTalkDefaultBackground = "Textures/Conversations/default_bg";
constexpr const char* kTalkDefaultPointer = "Textures/Conversations/default_pointer";
// The remote style has no pointer: the speaker is not in the mission.
constexpr const char* kTalkRemotePointer = "";
const Color4 kTalkTextColour(0.21f, 0.14f, 0.10f, 1.0f);
const Color4 kTalkNameColour(1.0f, 1.0f, 1.0f, 1.0f);
const Color4 kTalkReadMoreColour(0.21f, 0.14f, 0.10f, 1.0f);
// The key of the arrow sprite's polygon that the pointer texture stretches over.
constexpr const char* kTalkArrowBoundsMarker = "bounds";

// Replaces the whole colour, alpha included, unlike SetSpriteAlpha, which leaves red, green and
// blue as they are. Items without a sprite are skipped.
void SetSpriteColour(MenuItem* item, const Color4& colour)
{
    if (item != nullptr && item->GetSprite() != nullptr) {
        item->GetSprite()->color = colour;
        item->GetSprite()->dirty = true;
    }
}

} // namespace

// Children are looked up by name and may be null, so later code tests each before use. Reset comes
// last because it works on the children found here.
TalkUI::TalkUI(GameUIComponents& components)
    : Menu(&components, "UI/ui_talk", "talkui_talkarea"), m_world(components.m_world)
{
    m_dialogBackground = FindChild("panel_dialog_bg").get();
    m_dialogLabel = FindChild<ComplexLabel>("complexlabel_dialog");
    m_nameTag = FindChild<Label>("label_nametag");
    m_readMore = FindChild("panel_readmore").get();
    m_arrow = FindChild("panel_speaker_arrow").get();
    m_skipHint = FindChild<IndicatorMenuItem>("indicator_skip");
    // Rewinds the marker's sprite to its first frame.
    if (m_readMore != nullptr && m_readMore->GetSprite() != nullptr) {
        m_readMore->GetSprite()->time = 0.0f;
        m_readMore->GetSprite()->frame = 0;
        m_readMore->GetSprite()->dirty = true;
    }
    if (m_skipHint != nullptr) {
        // Shifts the hint down from its laid-out place by the menu definition's offset: with y at
        // 600 and an offset of 20 it lands at 620. This runs once, here, as a second run would add
        // the offset again.
        const float offset = GetDefaultMenuDefinition().m_talkUISkipVerticalOffset;
        const fpRect at = m_skipHint->GetAbsoluteRect();
        m_skipHint->SetPosition(fpRect(at.x, at.y + offset, at.w, at.h));
    }
    // Read once by hand, since the signal connected below reports only later language changes.
    RefreshEllipsis();
    if (LocalizationHandler* localization = LocalizationHandler::TryGet()) {
        m_tags.push_back(localization->LanguageChanged.Connect([this] { RefreshEllipsis(); }));
    }
    // Both events share one handler, which asks the label for its reveal state to tell a full page
    // from a finished line.
    if (m_dialogLabel != nullptr) {
        m_tags.push_back(m_dialogLabel->onRevealMore.Connect([this] { OnLabelStopped(); }));
        m_tags.push_back(m_dialogLabel->onRevealDone.Connect([this] { OnLabelStopped(); }));
    }
    m_sub = std::make_shared<TalkUISub>(&components);
    Reset();
}

// Members are destroyed in reverse order of declaration, so the ellipsis strings go before m_tags.
// Dropping the connections first keeps a handler from running on a half-destroyed box.
TalkUI::~TalkUI()
{
    // The label's events and the language's may outlive the box's handlers.
    m_tags.clear();
}

void TalkUI::SetCallbacks(IUserInterface::TalkAnswerCallback answer, IUserInterface::TalkCloseCallback close)
{
    m_answer = std::move(answer);
    m_close = std::move(close);
}

MenuItem* TalkUI::GetSkipHint() const
{
    return m_skipHint;
}

std::string TalkUI::GetSkipHintAction() const
{
    const Indicator* prompt = m_skipHint != nullptr ? m_skipHint->GetIndicator() : nullptr;
    return prompt != nullptr ? prompt->GetActionText() : std::string();
}

void TalkUI::ShowSkipHintFor(const char* action)
{
    Indicator* prompt = m_skipHint != nullptr ? m_skipHint->GetIndicator() : nullptr;
    if (prompt != nullptr && prompt->GetActionText() != action) {
        prompt->SetActionText(action);
    }
}

// Both texts end up empty when there is no localization, the language is not in the table or its
// ellipsis switch is off; page breaks then carry no marks. A page already on the label keeps its
// old marks, as the texts are read when a page is set.
void TalkUI::RefreshEllipsis()
{
    const LocalizationHandler* localization = LocalizationHandler::TryGet();
    const LanguageDefinition* language =
        localization != nullptr ? LanguageDefinition::GetTable().Find(localization->GetCurrentLanguage()) : nullptr;
    if (language != nullptr && language->GetUseConversationEllipsis()) {
        m_ellipsisStart = LocalizationHandler::GetTextOrKey("ui_conversation_ellipsis_start");
        m_ellipsisEnd = LocalizationHandler::GetTextOrKey("ui_conversation_ellipsis_end");
    } else {
        m_ellipsisStart.clear();
        m_ellipsisEnd.clear();
    }
}

void TalkUI::SetSpriteAlpha(MenuItem* item, float alpha)
{
    if (item != nullptr && item->GetSprite() != nullptr) {
        item->GetSprite()->color.a = alpha;
        item->GetSprite()->dirty = true;
    }
}

// Leaves m_fade and the style textures alone, so a box reset at the end of a conversation can
// still fade out with its background in place.
void TalkUI::Reset()
{
    m_inputLock = kInputLockSeconds;
    m_shownDialog = -1;
    m_shownLine = -1;
    m_speaker.clear();
    m_pendingText.clear();
    m_skipHintTime = 0.0f;
    SetSpriteAlpha(m_skipHint, 0.0f);
    m_ready = false;
    m_arrowShown = false;
    ShowAnimation("intro");
    if (m_arrow != nullptr) {
        m_arrow->ShowAnimation("intro");
        m_arrow->SetHidden(true);
    }
    if (m_dialogLabel != nullptr) {
        m_dialogLabel->Clear();
    }
    m_speaking = false;
    if (m_readMore != nullptr) {
        m_readMore->SetHidden(true);
    }
}

// Null without a world or when no conversation step is current. Callers fetch it anew rather than
// store it, because a callback may end the step.
SequenceConversation* TalkUI::CurrentStep() const
{
    return m_world != nullptr ? CurrentSequence<SequenceConversation>(m_world->GetSequenceQueue()) : nullptr;
}

// Needs no null check on m_world, since a step can only come from CurrentStep, which has tested
// it.
bool TalkUI::ComputeReady(const SequenceConversation& step) const
{
    // The view stops short of a target by the ship's edge, so the camera's own target
    // arriving counts as well.
    const fpVector2& to = step.m_camera.m_to;
    // Example: with the target at x = 500 and the view held at 450, the distance of 50 is over the
    // reach of 40, but a camera target of 500 is 0 away and counts as arrived.
    const bool arrived = (m_world->GetTacticsCamera().GetView().m_centre - to).Length() <= kCameraReach ||
                         (m_world->GetTacticsCamera().GetCameraTarget() - to).Length() <= kCameraReach;
    const Actor* current = m_world->GetCurrentActor();
    // No current actor counts as standing still, or such a conversation could never become ready.
    const bool still = current == nullptr || (current->m_path.IsEmpty() && !current->m_moving);
    return arrived && still;
}

void TalkUI::Update(const FrameTime& frameTime)
{
    Menu::Update(frameTime);
    const float dt = frameTime.m_step;
    // Counted down before the early return below, so the lock also runs out while no conversation
    // is current.
    if (m_inputLock > 0.0f) {
        m_inputLock -= dt;
    }
    SequenceConversation* step = CurrentStep();
    const bool hideOnce = step != nullptr && step->TakeCloseTalkBox();
    if (step == nullptr || step->m_entries.empty() || hideOnce) {
        // With no step left a line must not stay shown: it would keep taking the input.
        if (step == nullptr && IsShowingLine()) {
            Reset();
        }
        // Alpha is four times the fade because kFadeSeconds is 0.25: a fade of 0.25 gives 1, and
        // 0.125 gives 0.5. The two must change together.
        m_fade = std::max(m_fade - dt, 0.0f);
        SetSpriteAlpha(this, 4.0f * m_fade);
        return;
    }
    m_sub->Update(frameTime);

    const bool ready = ComputeReady(*step);
    // Animations start only when readiness flips; starting them every update would hold them at
    // their beginning.
    if (ready != m_ready) {
        m_ready = ready;
        PlayAnimation(ready ? "intro" : "outro", false);
    }
    const bool arrow = m_ready && step->m_speakerId != 0 && step->m_alternateStyle;
    if (arrow != m_arrowShown && m_arrow != nullptr) {
        m_arrowShown = arrow;
        // Unhidden for the outro too, which could not be seen on a hidden item.
        m_arrow->SetHidden(false);
        m_arrow->PlayAnimation(arrow ? "intro" : "outro", false);
    }
    // Stands before the line change below, so text stored there reaches the label on the next
    // update at the earliest, and only while the box is ready.
    if (m_ready && !m_pendingText.empty() && m_dialogLabel != nullptr) {
        m_dialogLabel->SetLiteral(m_pendingText, "", m_ellipsisEnd);
        m_pendingText.clear();
        m_speaking = true;
        // An accept given before the text was up is honoured here by completing the reveal at
        // once.
        if (step->TakeBoxRequest()) {
            m_dialogLabel->FinishReveal();
        }
    }

    const int32_t d = step->m_entryIndex;
    const int32_t l = step->m_lineIndex;
    // While the camera travels or the actor walks, the shown indices stay behind the step's; the
    // difference remains and the line is taken as soon as the box is ready.
    if ((d != m_shownDialog || l != m_shownLine) && m_ready) {
        m_shownDialog = d;
        m_shownLine = l;
        const int32_t dialogs = static_cast<int32_t>(step->m_entries.size());
        const DialogDefinition* dialog =
            d >= 0 && d < dialogs ? step->m_entries[static_cast<size_t>(d)].get() : nullptr;
        if (dialog != nullptr && l >= 0 && l < dialog->GetLineCount()) {
            const DialogLine& line = dialog->GetLines()[static_cast<size_t>(l)];
            m_speaker = line.m_speaker.c_str();
            m_lastLine = d == dialogs - 1 && l == dialog->GetLineCount() - 1;
            // m_speaker must already be set, because ShowLine looks up the persona by it.
            ShowLine(LocalizationHandler::GetTextOrKey(line.m_text));
            ApplyLineStyle(*step, line);
        } else {
            Reset();
        }
    }

    // The hint fades in and out over its time: 0 at both ends, whole at the middle.
    m_skipHintTime = std::max(m_skipHintTime - dt, 0.0f);
    // With 3 s in all, half is 1.5: at 0.75 s left, away is 0.5 and alpha is 1 - 0.125 = 0.875.
    // The cube keeps the hint near full strength for most of its time and drops it quickly at the
    // ends.
    const float half = kSkipHintSeconds * 0.5f;
    const float away = std::fabs(m_skipHintTime - half) / half;
    SetSpriteAlpha(m_skipHint, 1.0f - away * away * away);

    m_fade = std::min(m_fade + dt, kFadeSeconds);
    SetSpriteAlpha(this, 4.0f * m_fade);
}

// Prepares the box for a line without showing its text yet. A speaker with no persona gets no name
// tag and an empty typing sound, so the previous speaker's sound does not carry over.
void TalkUI::ShowLine(const std::string& text)
{
    const PersonaDefinition* persona = PersonaDefinition::GetTable().Find(m_speaker);
    if (m_nameTag != nullptr) {
        m_nameTag->SetHidden(persona == nullptr);
        if (persona != nullptr) {
            m_nameTag->SetText(persona->m_localizedNameId.c_str());
        }
    }
    if (m_dialogLabel != nullptr) {
        if (persona != nullptr) {
            m_dialogLabel->SetTypingSound(persona->m_talkSound.c_str(), persona->m_talkSoundSpeed);
        } else {
            m_dialogLabel->SetTypingSound("", 0.0f);
        }
        m_dialogLabel->Clear();
    }
    m_pendingText = text;
    if (m_readMore != nullptr) {
        m_readMore->SetHidden(true);
    }
}

// An empty name yields an empty texture, which RenderStyle skips; that is how the remote style
// goes without a pointer.
Texture TalkUI::CachedTexture(const std::string& name)
{
    if (name.empty()) {
        return Texture();
    }
    auto found = m_textureCache.find(name);
    if (found == m_textureCache.end()) {
        AssetHandler* assets = GetComponents() != nullptr ? GetComponents()->m_assetHandler : nullptr;
        // Inserted before loading so that the requested name can view the map's own key. Rehashing
        // an unordered_map does not move its elements, so the view holds as more names are added.
        found = m_textureCache.emplace(name, Texture()).first;
        if (assets != nullptr) {
            // The key outlives the handle: entries are never removed. Loaded when missing,
            // or a name first asked for before anything loaded it would stay empty.
            found->second = assets->GetTexture(const_string_range(std::string_view(found->first)));
        }
    }
    return found->second;
}

// Chosen afresh for each line, so one conversation can mix remote and local lines. Remote takes
// precedence over the speaker's faction, and an empty or unknown faction falls back to the
// defaults.
void TalkUI::ApplyLineStyle(const SequenceConversation& step, const DialogLine& line)
{
    std::string background = kTalkDefaultBackground;
    std::string pointer = kTalkDefaultPointer;
    Color4 text = kTalkTextColour;
    Color4 name = kTalkNameColour;
    Color4 readMore = kTalkReadMoreColour;
    if (line.m_remote) {
        background = kTalkRemoteBackground;
        pointer = kTalkRemotePointer;
    } else if (const FactionDefinition* faction =
                   step.m_speakerFaction.empty() ? nullptr : FactionDefinition::GetTable().Find(step.m_speakerFaction)) {
        background = faction->m_conversationBackground.c_str();
        pointer = faction->m_conversationPointer.c_str();
        text = faction->m_conversationTextColor;
        name = faction->m_conversationNameColor;
        readMore = faction->m_conversationReadMoreColor;
    }
    m_background = CachedTexture(background);
    m_pointer = CachedTexture(pointer);
    SetSpriteColour(m_dialogLabel, text);
    SetSpriteColour(m_nameTag, name);
    SetSpriteColour(m_readMore, readMore);
}

// Returns true for as long as a line is on display, whether or not anything was pressed, and false
// otherwise.
bool TalkUI::HandleInput(UserInput& input)
{
    SequenceConversation* step = CurrentStep();
    if (!IsShowingLine() || step == nullptr) {
        // Just after a conversation the click that ended it must not reach the world.
        if (m_inputLock > 0.0f) {
            input.GetPointerState().SetClickFlags(PointerState::ClickFlags{});
        }
        return false;
    }
    MenuPointerGuard guard(input, *this);
    // Must run before WasContinued is read below, so that the answer reflects this input.
    m_sub->HandleInput(input);
    if (m_close) {
        for (const char* action : {"skip", "cancel", "cancel_or_pause"}) {
            if (!input.WasPressed(action)) {
                continue;
            }
            if (m_skipHintTime <= 0.0f) {
                m_skipHintTime = kSkipHintSeconds;
                // The hint names the key just pressed: a player who pressed Escape
                // presses it again, not the skip key.
                ShowSkipHintFor(action);
            } else {
                m_close();
            }
            // One press counts once. If a key were bound to both "cancel" and "cancel_or_pause",
            // going on would start the hint with the first and close the conversation with the
            // second.
            break;
        }
    }
    // The skip may have ended the conversation.
    step = CurrentStep();
    if (step != nullptr && IsShowingLine()) {
        bool accepted = m_sub->WasContinued();
        bool fromEntry = accepted;
        // The accept action is read directly only when the sub has no prompt bar; with one,
        // accepting comes through WasContinued or a tap.
        if (!accepted && m_sub->GetPromptBar() == nullptr) {
            accepted = input.WasPressed("menu_accept");
        }
        if (!accepted && input.GetPointerState().IsTap() && GetDefaultMenuDefinition().m_tapOnTalkUIToContinue &&
            GetPointerScreenIndex() == GetLayer()) {
            accepted = true;
        }
        if (accepted) {
            // The accept sound is played here only for a direct press or a tap, not when the sub
            // reported the continue.
            if (!fromEntry && GetComponents() != nullptr) {
                if (const std::shared_ptr<ISoundPlayer> player = GetComponents()->m_soundPlayer.lock()) {
                    player->Play(GetComponents()->m_acceptSound, 0, nullptr, 1.0f, 1.0f);
                }
            }
            Advance(*step);
        }
    }
    Menu::HandleInput(input);
    return true;
}

// Does one thing per accept, so a line of two pages takes up to four: finish page one, turn it,
// finish page two, report the line.
void TalkUI::Advance(SequenceConversation& step)
{
    if (!m_ready || m_dialogLabel == nullptr) {
        // The reveal completes as soon as the text shows.
        step.RequestBox();
        return;
    }
    switch (m_dialogLabel->GetRevealState()) {
    case ComplexLabel::RevealRunning:
        m_dialogLabel->FinishReveal();
        break;
    case ComplexLabel::RevealMore:
        // The overflow becomes the new page, led by the start ellipsis. If it overflows again the
        // label returns to RevealMore and the next accept turns another page.
        m_dialogLabel->SetLiteral(m_ellipsisStart + m_dialogLabel->GetOverflowText(), "", m_ellipsisEnd);
        m_speaking = true;
        if (m_readMore != nullptr) {
            m_readMore->SetHidden(true);
        }
        break;
    default:
        // The callback may end the step, so nothing touches the step after this call.
        if (m_answer) {
            m_answer(0);
        }
        break;
    }
}

// The marker shows when a page has more text and also after a finished line that others follow;
// only the finished last line hides it. The label is not null here, as the events are connected
// only when it exists.
void TalkUI::OnLabelStopped()
{
    m_speaking = false;
    if (m_readMore != nullptr) {
        const bool finishedLast = m_dialogLabel->GetRevealState() == ComplexLabel::RevealDone && m_lastLine;
        m_readMore->SetHidden(finishedLast);
    }
}

void TalkUI::Render(RenderContext& context)
{
    if (m_fade <= 0.0f) {
        return;
    }
    // Drawn before the screen test, so the sub gets every screen's pass while the box itself draws
    // only on its own layer's screen.
    m_sub->Render(context);
    if (context.screenIndex != GetLayer()) {
        return;
    }
    // Brought up to date before RenderStyle, which places the background by absolute rectangles.
    // RenderStyle then precedes Menu::Render so that the text lands on top of the textures.
    UpdateScreenRect();
    if (context.quads != nullptr) {
        RenderStyle(context);
    }
    Menu::Render(context);
}

void TalkUI::RenderStyle(RenderContext& context)
{
    ITextureBatch& quads = *context.quads;
    if (m_dialogBackground != nullptr && m_background.texture) {
        const float scale = GetDefaultMenuDefinition().m_uiTextureScale[1];
        const fpRect& panel = m_dialogBackground->GetAbsoluteRect();
        const fpVector2 size(m_background.rect.w * scale, m_background.rect.h * scale);
        // Centres the texture on the panel at its own scaled size rather than stretching it. A
        // panel at x = 100, 400 wide, with a 301 wide result gives 149.5, rounded to 150 so the
        // image starts on a whole pixel.
        const fpVector2 topLeft(std::round(panel.x + panel.w * 0.5f - size.x * 0.5f),
                                std::round(panel.y + panel.h * 0.5f - size.y * 0.5f));
        const Color4 colour = m_dialogBackground->GetSprite() != nullptr ? m_dialogBackground->GetSprite()->color
                                                                         : Color4::White();
        const uint32_t packed = colour.ToPackedRGBA8();
        quads.DrawScaled(m_background, topLeft, packed, packed, fpVector2(), 0.0f, 0.0f, fpVector2(scale, scale), 0);
    }
    if (m_arrow != nullptr && !m_arrow->IsHidden() && m_pointer.texture && m_arrow->GetSprite() != nullptr) {
        Sprite::MarkerPoints points;
        if (m_arrow->GetSprite()->GetMarkerPoints(kTalkArrowBoundsMarker, points, true, true) && !points.empty()) {
            // Takes the axis-aligned box around the marker's points and stretches the pointer over
            // it. Points (10,20), (50,20) and (30,60) span 40 by 40, so an 80 by 20 texture is
            // scaled by 0.5 and 2.
            fpVector2 low = points.front();
            fpVector2 high = points.front();
            for (const fpVector2& point : points) {
                low = fpVector2(std::min(low.x, point.x), std::min(low.y, point.y));
                high = fpVector2(std::max(high.x, point.x), std::max(high.y, point.y));
            }
            // The lower limit of 1 keeps a texture region of zero size from dividing by zero.
            const fpVector2 scale((high.x - low.x) / std::max(m_pointer.rect.w, 1.0f),
                                  (high.y - low.y) / std::max(m_pointer.rect.h, 1.0f));
            const uint32_t packed = m_arrow->GetSprite()->color.ToPackedRGBA8();
            quads.DrawScaled(m_pointer, low, packed, packed, fpVector2(), 0.0f, 0.0f, scale, 0);
        }
    }
}

} // namespace zov
