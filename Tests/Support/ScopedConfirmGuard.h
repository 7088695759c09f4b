#pragma once

#include "SettingsHandler.h"
#include "Variant.h"

namespace zov::test {

// Sets "Game.ConfirmGuard" for the test's lifetime, making the settings if none exist.
// Header-only: the program links FrameworkSettings (through the game's libraries).
class ScopedConfirmGuard
{
public:
    explicit ScopedConfirmGuard(bool on)
    {
        if (SettingsHandler::TryGet() == nullptr) {
            SettingsHandler::CreateInstance();
            m_ownsSettings = true;
        }
        SettingsHandler& settings = *SettingsHandler::TryGet();
        settings.Register("Game.ConfirmGuard", "", Variant(on), SettingsTemporary, SettingsInternal);
        settings.SetValue("Game.ConfirmGuard", on);
    }
    ~ScopedConfirmGuard()
    {
        if (m_ownsSettings) {
            SettingsHandler::DestroyInstance();
        } else {
            SettingsHandler::TryGet()->SetValue("Game.ConfirmGuard", false);
        }
    }
    ScopedConfirmGuard(const ScopedConfirmGuard&) = delete;
    ScopedConfirmGuard& operator=(const ScopedConfirmGuard&) = delete;

private:
    bool m_ownsSettings = false;
};

} // namespace zov::test
