#pragma once

#include <memory>
#include <string>

namespace zov {

class Notification;
class SystemComponents;
struct RenderContext;

// The notification service: a column of short messages over every view,
// independent of the game state. AddNotification may be called from any
// thread (the pending list has its own mutex); everything else belongs to the
// main thread. A notification is pending until the next update, then active
// until its timer runs out.

// Once at start-up, after the fonts: remembers the components and looks up
// the font "ingame_small" (which the font set must hold).
void InitNotifications(SystemComponents& components);
// Queues the notification for the next update. Any thread.
void AddNotification(std::shared_ptr<Notification> notification);
// Lays the display text (already localized) out in the notification font,
// 600 units wide, and queues it for that screen. Any thread, after
// InitNotifications.
void ShowTextNotification(const std::string& text, int screenIndex);
// Queues the texture of that name for that screen, spinning at spinSpeed
// radians per second and scaled. An unknown name queues an empty texture,
// which takes no room and draws nothing. Any thread, after InitNotifications.
void ShowTextureNotification(const std::string& textureName, int screenIndex, float spinSpeed, float scale);
// Once per fixed step: takes the pending notifications in, updates every
// active one and drops those whose timer ran out (or that say they are done).
void UpdateNotifications(float dt);
// Once per view, after the state and the fade: the view's notifications,
// stacked 3 units apart from the safe area's top-left corner (9 units in).
void DrawNotifications(RenderContext& context);
// Releases every notification, pending and active, and forgets the components.
void ShutdownNotifications();

} // namespace zov
