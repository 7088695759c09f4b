/*
 * Supplies the base behaviour of a notification: an idle Update and an IsDone that leaves removal
 * to the timer.
 */
#include "Notification.h"

namespace zov {

namespace {

constexpr float kFadeOutSeconds = 0.8f;

} // namespace

Notification::Notification() : m_timer(kFadeOutSeconds) {}

Notification::~Notification() = default;

void Notification::Update(float) {}

bool Notification::IsDone() const
{
    return false;
}

} // namespace zov
