#pragma once

#include "FrameTime.h"
#include "FuzzWorldChecks.h"
#include "Game.h"
#include "PatchsetLibrary.h"
#include "SampleGameHost.h"
#include "SettingsHandler.h"
#include "WorldState.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace zov::fuzz {

// Puts bytes in the host's save slot alone and builds a Game from it as "continue" does.
// The load either takes the load-failure path (one LoadFailedEvent, which the caller
// counts in loadFailures, the broken-profile menu asked for, the slot left as it was) or
// the mission plays on for updates frames, nothing pending between them and no id filed
// twice; anything else aborts. The shared patch layers are dropped after the game.
inline void PlaySavedGame(test::SampleGameHost& host, const std::vector<uint8_t>& bytes, int& loadFailures, int updates)
{
    host.store->files.clear();
    host.Slot() = bytes;
    loadFailures = 0;
    {
        std::unique_ptr<Game> game = host.Build(true);
        if (loadFailures > 1) {
            std::abort();
        }
        if (loadFailures == 1) {
            const std::string trigger = SettingsHandler::GetInstance()->GetString("Menus.TriggerMenu");
            if ((trigger != "profiles_menu_profile_broken" && trigger != "profiles_menu_profile_newer") ||
                host.Slot() != bytes) {
                std::abort();
            }
        } else if (!UpdatesKeepWorldSettled(updates, [&](const FrameTime& frame) -> const WorldState& {
                       game->Update(frame);
                       return game->GetWorld();
                   })) {
            std::abort();
        }
    }
    PatchsetLibrary::Clear();
}

} // namespace zov::fuzz
