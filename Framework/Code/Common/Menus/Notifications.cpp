/*
 * Keeps on-screen messages in two lists of one shared service object. The Show functions build a
 * concrete notification and pass it to AddNotification, which appends it to the mutex-guarded
 * pending list. UpdateNotifications moves pending entries to the active list, advances them and
 * removes finished ones, and DrawNotifications stacks those that belong to the screen being drawn.
 * InitNotifications has to run first, because the Show functions queue nothing while the
 * components are unset.
 */
#include "Notifications.h"

#include "Anchor.h"
#include "AssetHandler.h"
#include "BlendMode.h"
#include "FontLayout.h"
#include "FontLayoutNotification.h"
#include "Matrix4.h"
#include "Notification.h"
#include "ITextureBatch.h"
#include "RenderContext.h"
#include "ScreenLayout.h"
#include "SettingsHandler.h"
#include "SystemComponents.h"
#include "TextureNotification.h"

#include <mutex>
#include <vector>

namespace zov {

namespace {

constexpr float kColumnInset = 9.0f;
constexpr float kColumnGap = 3.0f;
constexpr float kTextBoxWidth = 600.0f;
constexpr float kTextBoxHeight = 1000.0f;
constexpr int kAlignBlock = 1; // the lines aligned as one block

// The component and font pointers are not owned: what they point to must stay alive until
// ShutdownNotifications sets them to null.
struct NotificationService
{
    SystemComponents* m_components = nullptr;
    Font* m_font = nullptr;
    std::vector<std::shared_ptr<Notification>> m_active; // main thread only
    std::mutex m_pendingMutex;
    std::vector<std::shared_ptr<Notification>> m_pending; // guarded by m_pendingMutex
};

NotificationService& Service()
{
    static NotificationService service;
    return service;
}

} // namespace

void InitNotifications(SystemComponents& components)
{
    NotificationService& service = Service();
    service.m_components = &components;
    service.m_font = &components.GetFont("ingame_small");
}

void AddNotification(std::shared_ptr<Notification> notification)
{
    NotificationService& service = Service();
    std::lock_guard lock(service.m_pendingMutex);
    service.m_pending.push_back(std::move(notification));
}

void ShowTextNotification(const std::string& text, int screenIndex)
{
    // Set once at start-up, before any thread may queue; read-only after.
    const NotificationService& service = Service();
    if (!service.m_components || !service.m_font) {
        return; // before start-up or after shutdown there is no column to show it in
    }
    FontLayoutPtr layout =
        FontLayout::CreateLines(service.m_components->m_assetHandler, service.m_font, text,
                                fpRect(0.0f, 0.0f, kTextBoxWidth, kTextBoxHeight), Anchor::NorthWest, kAlignBlock);
    auto notification = std::make_shared<FontLayoutNotification>(std::move(layout));
    // Set before queueing, because from then on the main thread may pick the notification up.
    notification->m_screenIndex = screenIndex;
    AddNotification(std::move(notification));
}

void ShowTextureNotification(const std::string& textureName, int screenIndex, float spinSpeed, float scale)
{
    const NotificationService& service = Service();
    // The asset handler is dereferenced below, so a component set without one is turned away here
    // as well.
    if (!service.m_components || !service.m_components->m_assetHandler) {
        return;
    }
    const Texture texture =
        service.m_components->m_assetHandler->GetTexture(const_string_range(textureName.data(), textureName.size()));
    auto notification = std::make_shared<TextureNotification>(texture, spinSpeed, scale);
    notification->m_screenIndex = screenIndex;
    AddNotification(std::move(notification));
}

void UpdateNotifications(float dt)
{
    NotificationService& service = Service();
    {
        // The lock ends with this block, before any notification's Update runs. An Update can
        // therefore call AddNotification without locking the same non-recursive mutex twice; what
        // it adds becomes active at the next update.
        std::lock_guard lock(service.m_pendingMutex);
        service.m_active.insert(service.m_active.end(), service.m_pending.begin(), service.m_pending.end());
        service.m_pending.clear();
    }
    std::vector<std::shared_ptr<Notification>>& active = service.m_active;
    // Erasing moves the next entry to index i, so i advances only past entries that stay. If b in
    // [a, b, c] is done, c is handled next at index 1. The order is kept, so the column closes up
    // without reshuffling.
    for (size_t i = 0; i < active.size();) {
        Notification& notification = *active[i];
        notification.Update(dt);
        notification.m_timer.Update(dt);
        if (notification.m_timer.IsDone() || notification.IsDone()) {
            active.erase(active.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
}

void DrawNotifications(RenderContext& context)
{
    NotificationService& service = Service();
    if (service.m_active.empty()) {
        return;
    }
    const fpRect& visible = context.GetScreenLayout().visibleRect;
    // Tools draw without a settings store: no safe area then.
    const SettingsHandler* settings = SettingsHandler::TryGet();
    const float safeAreaScale = settings ? settings->GetFloat("Screen.SafeAreaScale") : 0.0f;
    // The scale is the share taken from both sides together, hence the half. With x = 0, a width
    // of 1280 and a scale of 0.1, left is 64 + 9 = 73.
    const float left = visible.x + visible.w * safeAreaScale * 0.5f + kColumnInset;
    float top = visible.y + visible.h * safeAreaScale * 0.5f + kColumnInset;

    ITextureBatch& quads = *context.quads;
    quads.Begin(kBlendAlpha, nullptr, Matrix4::Identity());
    for (const std::shared_ptr<Notification>& notification : service.m_active) {
        // Entries of other screens are skipped without moving top, so they leave no gap in this
        // screen's column.
        if (notification->m_screenIndex != context.screenIndex) {
            continue;
        }
        const fpVector2 size = notification->GetSize();
        notification->Draw(fpVector2(left, top), context);
        // After an entry 20 units high at top 73, the next one starts at 73 + 20 + 3 = 96.
        top += size.y + kColumnGap;
    }
    quads.Flush();
}

void ShutdownNotifications()
{
    NotificationService& service = Service();
    // Receives the pending entries by swap, so their references are released when the function
    // returns, with the mutex already unlocked.
    std::vector<std::shared_ptr<Notification>> pending;
    {
        std::lock_guard lock(service.m_pendingMutex);
        pending.swap(service.m_pending);
    }
    service.m_active.clear();
    service.m_components = nullptr;
    service.m_font = nullptr;
}

} // namespace zov
