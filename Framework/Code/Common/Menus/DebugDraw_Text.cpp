/*
 * Turns texts into shapes and keeps the per-channel logs. A message is laid out on the calling
 * thread before the mutex is taken, and only the finished record is added under it. Log just
 * stores the string; StepLogs lays the line out at the next update, when the channel's box is
 * known, and stacks it under the earlier ones. The layouts made here are what the text pass of
 * Render draws.
 */
#include "DebugDraw.h"

#include "AssetHandler.h"
#include "DebugDrawShapes.h"
#include "FontLayout.h"

#include <algorithm>
#include <cmath>

namespace zov {

namespace {

// The box texts at a point are laid out in before they are moved there.
const fpRect kPointTextBox(0.0f, 0.0f, 10000.0f, 10000.0f);

} // namespace

void DebugDraw::DrawMessage(const std::string& text, const fpRect& rect, Anchor anchor, uint32_t color, float lifetime)
{
    if (m_font == nullptr) {
        return;
    }
    // Done before locking, so that other threads and Render do not wait for the layout work.
    FontLayoutPtr layout = FontLayout::CreateLines(m_assets, m_font, text, rect, anchor, 0);
    // The order of the arguments matters: std::max returns its first one when the comparison
    // fails, so a NaN lifetime becomes 0. Kept as NaN it would never test below zero and the shape
    // would never die.
    boost::intrusive_ptr<MessageData> message(
        new MessageData(std::max(0.0f, lifetime), rect, std::move(layout), color));
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lists->messages.push_back(std::move(message));
}

void DebugDraw::DrawMessage(const std::string& text, const fpRect& rect, int32_t anchor, uint32_t color, float lifetime)
{
    // The number must be the value of an Anchor enumerator, as it is cast without a check.
    DrawMessage(text, rect, static_cast<Anchor>(anchor), color, lifetime);
}

void DebugDraw::DrawMessageAt(const std::string& text, const fpVector2& point, Anchor anchor, uint32_t color,
                              float lifetime)
{
    if (m_font == nullptr) {
        return;
    }
    // The layout is made around the origin and knows nothing of the point. The point travels in
    // the x and y of the record's rect, and RenderTexts applies it as a translation at each draw.
    FontLayoutPtr layout = FontLayout::CreateLines(m_assets, m_font, text, kPointTextBox, anchor, 0);
    boost::intrusive_ptr<MessageData> message(
        new MessageData(std::max(0.0f, lifetime), fpRect(point.x, point.y, kPointTextBox.w, kPointTextBox.h),
                        std::move(layout), color));
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lists->pointMessages.push_back(std::move(message));
}

void DebugDraw::DrawMessage3d(const std::string& text, const fpVector3& position, uint32_t color, float lifetime)
{
    if (m_font == nullptr) {
        return;
    }
    // NorthWest puts the text at the box's origin corner, from where the shift by half its bounds
    // in RenderTexts centres it on the position.
    FontLayoutPtr layout = FontLayout::CreateLines(m_assets, m_font, text, kPointTextBox, Anchor::NorthWest, 0);
    boost::intrusive_ptr<MessageData3d> message(
        new MessageData3d(std::max(0.0f, lifetime), position, std::move(layout), color));
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lists->messages3d.push_back(std::move(message));
}

void DebugDraw::Log(const std::string& text, int32_t channel, const fpRect& box, uint32_t color, float lifetime)
{
    // Kept as given, negative included (such a line dies before it is laid
    // out); only a NaN, which would never run out, counts as 0.
    const float seconds = std::isnan(lifetime) ? 0.0f : lifetime;
    boost::intrusive_ptr<LogData::LogEntry> entry(new LogData::LogEntry(seconds, text, color));

    std::lock_guard<std::mutex> lock(m_mutex);
    ShapeLists::List<LogData>& logs = m_lists->logs;
    // A channel has one log, made by its first line. StepLogs leaves a log in place when its last
    // line is gone, so a later line finds it again.
    auto found = std::find_if(logs.begin(), logs.end(), [&](const auto& log) { return log->channel == channel; });
    if (found == logs.end()) {
        logs.push_back(boost::intrusive_ptr<LogData>(new LogData(channel, box)));
        // push_back may have moved the storage, so the old iterator can't be used.
        found = logs.end() - 1;
    }
    (*found)->box = box;
    (*found)->entries.push_back(std::move(entry));
}

void DebugDraw::ClearLog(int32_t channel)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const auto& log : m_lists->logs) {
        if (log->channel == channel) {
            for (const auto& entry : log->entries) {
                // Entries are not erased here but left to StepLogs. The next Age finds 0, which is
                // not below zero, and takes dt off; the one after that marks the entry dead.
                entry->lifetime = 0.0f;
            }
        }
    }
}

// Expects the caller to hold the mutex. Each log is aged, laid out, purged and then restacked, in
// that order.
void DebugDraw::StepLogs(float dt)
{
    for (const auto& log : m_lists->logs) {
        auto& entries = log->entries;
        bool changed = false;
        for (const auto& entry : entries) {
            entry->Age(dt);
            if (entry->alive && entry->layout == nullptr && m_font != nullptr) {
                entry->layout = FontLayout::CreateWrapped(m_assets, m_font, entry->text, log->box, Anchor::NorthWest, 0,
                                                          nullptr, nullptr);
                // A new line needs its place in the stack; without a new or a dropped line the
                // positions still hold and the restacking is skipped.
                changed = true;
            }
        }
        const size_t before = entries.size();
        // Dropped after the loop, since erasing inside it would invalidate the iteration.
        DropDeadShapes(entries);
        changed = changed || entries.size() != before;
        if (!changed) {
            continue;
        }
        // Each line goes right below the one before it.
        float y = log->box.y;
        for (const auto& entry : entries) {
            if (entry->layout == nullptr) {
                continue;
            }
            entry->layout->Realign(fpRect(log->box.x, y, log->box.w, log->box.h));
            y += entry->layout->GetBounds().h;
        }
    }
}

} // namespace zov
