#pragma once

#include "mapped_const_string_ref.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace zov {

class GiftDefinition;
class OutsetDefinition;
class Persistent;
class SettingsHandler;
struct GameVersion;

// The campaign's side of starting a world: outsets, gifts, new game plus and version
// stamps, on the campaign object alone. The Game adds the world's side (removing the
// player's actors, the space map) around these. Names inside an outset that no
// definition has are skipped; money stays within the purse's 0..999999.
class CampaignSetup
{
public:
    // Replaces the campaign's starting package: lists, money, crew experience, quests,
    // location records and territory.
    static void ApplyOutset(Persistent& campaign, const OutsetDefinition& outset);
    // Adds the outset's money, crew, items and hats; clears nothing.
    static void ApplyAdditiveOutset(Persistent& campaign, const OutsetDefinition& outset);

    // A gift without a required setting, or whose setting is registered and true. Without
    // a settings store only gifts without a condition are unlocked.
    static bool IsGiftUnlocked(const GiftDefinition& gift, const SettingsHandler* settings);
    // Adds the gift's outset once per campaign; false (nothing changed) for an unknown or
    // already granted name.
    static bool GrantGift(Persistent& campaign, std::string_view name);

    // The survivors of a finished campaign: crew and their hats, hats, difficulty, the
    // completion certificates plus one, the shown tutorial popups, the tutorial-skip and
    // new-game-plus flags and the play time; the new campaign is tagged "post_ngp".
    static void CarryOverNewGamePlus(Persistent& newCampaign, const Persistent& oldCampaign);

    // Stores the running version when the campaign's is older by the compare key (the
    // first part does not count); true when it did.
    static bool StampGameVersion(Persistent& campaign, const GameVersion& running);
    // The constants' start size plus the slots of the master loot taken so far, each
    // location counted once.
    static int32_t ComputeInventorySize(const Persistent& campaign);
    // Records content packs not seen before; true when anything was added.
    static bool UpdateContentSets(Persistent& campaign, const std::vector<mapped_const_string_ref>& packNames);

private:
    static void AddOutsetCrew(Persistent& campaign, const OutsetDefinition& outset);
    static void AddOutsetItems(Persistent& campaign, const OutsetDefinition& outset);
    static void AddOutsetHats(Persistent& campaign, const OutsetDefinition& outset);
};

} // namespace zov
