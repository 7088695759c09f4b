// Shows every crew member and item of the sample campaign on the info screen after
// the bytes have rewritten the numbers the cards read: damage blocks (amounts, extra
// amounts, critical amounts and factors, radii, on-hit chances), fire patterns,
// projectile lives, distances, masks and sight lines, utility properties, costs, sell
// shares, money and its multiplier, and the crew's experience. Each item is shown
// against a weapon the bytes pick. Nothing may crash, and no printed number may be
// anything but finite: a label showing "nan" or "inf" is a bug.

#include "ActorStatChanges.h"
#include "Constants.h"
#include "CrewRoster.h"
#include "DifficultyDefinition.h"
#include "FuzzInput.h"
#include "HatDefinition.h"
#include "InfoPanel.h"
#include "InfoScreen.h"
#include "InfoScreenEnvironment.h"
#include "Label.h"
#include "LootDefinition.h"
#include "PersonaDefinition.h"
#include "ProjectileDefinition.h"
#include "TreasureDefinition.h"
#include "UtilityDefinition.h"
#include "WeaponDefinition.h"

#include "FuzzSourceTreeInit.h"

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

// Compiled in a batch with the other targets: its names stay in here.
namespace InfoScreenFuzzTarget {

namespace {

using namespace zov;

struct Setup
{
    std::unique_ptr<test::InfoScreenEnvironment> env;
    std::shared_ptr<InfoScreen> screen;
    std::vector<std::string> names;
    std::vector<std::string> weapons;
};

template <class Table>
void AddNames(const Table& table, std::vector<std::string>& names)
{
    for (size_t i = 0; i < table.GetCount(); ++i) {
        names.emplace_back(table.GetAt(i).GetName().c_str());
    }
}

Setup& Prepare()
{
    static Setup setup;
    if (!setup.screen) {
        setup.env = std::make_unique<test::InfoScreenEnvironment>("InfoScreenFuzz");
        setup.screen = std::make_shared<InfoScreen>(setup.env->Components(), &setup.env->Context());
        AddNames(PersonaDefinition::GetTable(), setup.names);
        AddNames(WeaponDefinition::GetTable(), setup.names);
        AddNames(UtilityDefinition::GetTable(), setup.names);
        AddNames(TreasureDefinition::GetTable(), setup.names);
        AddNames(HatDefinition::GetTable(), setup.names);
        AddNames(LootDefinition::GetTable(), setup.names);
        AddNames(WeaponDefinition::GetTable(), setup.weapons);
    }
    return setup;
}

// A value the bytes choose among the awkward ones and their own bits.
float PickFloat(fuzz::ByteReader& bytes)
{
    static const float kValues[] = {0.0f, -1.0f, 0.5f, 1e30f, -1e30f, 210.0f, 3000.0f, 800.0f};
    const uint8_t pick = bytes.Byte();
    return pick < 8 ? kValues[pick] : bytes.Float();
}

int32_t PickInt(fuzz::ByteReader& bytes)
{
    static const int32_t kValues[] = {0, -3, 5, 2147483647, -2147483647 - 1, 1, 10};
    const uint8_t pick = bytes.Byte();
    return pick < 7 ? kValues[pick] : static_cast<int32_t>(bytes.Word());
}

void Rewrite(DamageInfo& damage, fuzz::ByteReader& bytes)
{
    damage.m_amount = PickInt(bytes);
    damage.m_amountExtra = PickInt(bytes);
    damage.m_critAmount = PickInt(bytes);
    damage.m_critFactor = PickFloat(bytes);
    damage.m_damageRadius = PickFloat(bytes);
    for (OnHitModifier& entry : damage.m_onHit) {
        entry.m_chance = PickFloat(bytes);
    }
    // Kept short: the tables live on from run to run.
    if (damage.m_onHit.size() > 2) {
        damage.m_onHit.clear();
    }
    if (bytes.Byte() & 1) {
        damage.m_onHit.push_back({InternString((bytes.Byte() & 1) ? "cripple" : "stun"), PickFloat(bytes)});
    }
}

void Rewrite(fuzz::ByteReader& bytes)
{
    for (size_t i = 0; i < WeaponDefinition::GetTable().GetCount(); ++i) {
        WeaponDefinition& weapon = WeaponDefinition::GetTable().GetAt(i);
        Rewrite(weapon.m_damage, bytes);
        weapon.m_projectileCount = PickInt(bytes);
        weapon.m_ammo = PickInt(bytes);
        weapon.m_spread = PickFloat(bytes);
        weapon.m_rapidFire.m_shots = PickInt(bytes);
        weapon.m_rapidFire.m_angleOffsetMin = PickFloat(bytes);
        weapon.m_rapidFire.m_angleOffsetMax = PickFloat(bytes);
    }
    for (size_t i = 0; i < ProjectileDefinition::GetTable().GetCount(); ++i) {
        ProjectileDefinition& projectile = ProjectileDefinition::GetTable().GetAt(i);
        Rewrite(projectile.m_damage, bytes);
        projectile.m_life = PickFloat(bytes);
        projectile.m_distance = PickFloat(bytes);
        projectile.m_gravityFactor = PickFloat(bytes);
        projectile.m_maxBounces = PickInt(bytes);
        projectile.m_objectStopMask = bytes.Word();
        projectile.m_objectBounceMask = bytes.Word();
        projectile.m_sightLine.m_length = PickFloat(bytes);
    }
    for (size_t i = 0; i < UtilityDefinition::GetTable().GetCount(); ++i) {
        auto& changes = const_cast<ActorStatChanges&>(UtilityDefinition::GetTable().GetAt(i).GetStatChanges());
        for (const char* property :
             {"HitPoints", "WalkDistance", "RunDistance", "DamageShrug", "JumpHeight", "MeleeReturnDamage"}) {
            changes.m_properties.GetOrAdd(property) = Variant(PickInt(bytes));
        }
        changes.m_properties.GetOrAdd("DodgeMelee") = Variant(PickFloat(bytes));
        for (const char* key : {ActorStatChanges::kShootDamageKey, ActorStatChanges::kMeleeDamageKey}) {
            if (bytes.Byte() & 1) {
                Rewrite(changes.m_damage[InternString(key)], bytes);
            }
        }
    }
    for (size_t i = 0; i < DifficultyDefinition::GetTable().GetCount(); ++i) {
        DifficultyDefinition::GetTable().GetAt(i).m_moneyMultiplier = PickFloat(bytes);
    }
    auto& constants = const_cast<Constants&>(Constants::GetDefault());
    constants.m_itemSellValue = PickFloat(bytes);
    constants.m_rareItemSellValue = PickFloat(bytes);
    for (auto& [name, member] : Prepare().env->Campaign().GetCrewRoster().GetMembers()) {
        if (member.GetLevelCategory("upgrades") != nullptr) {
            member.SetUpgradeValue("upgrades", PickInt(bytes));
        }
    }
}

// A word of letters only that reads "nan" or "inf" in any case.
bool ShowsNonNumber(const std::string& text)
{
    std::string word;
    for (size_t i = 0; i <= text.size(); ++i) {
        const char c = i < text.size() ? text[i] : ' ';
        if (std::isalpha(static_cast<unsigned char>(c))) {
            word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            continue;
        }
        if (word == "nan" || word == "inf" || word == "infinity") {
            return true;
        }
        word.clear();
    }
    return false;
}

void CheckLabels(const MenuItem& item, const std::string& name)
{
    for (const std::shared_ptr<MenuItem>& child : item.GetChildren()) {
        if (const auto* label = dynamic_cast<const Label*>(child.get())) {
            const std::string text = label->GetDisplayText();
            if (ShowsNonNumber(text)) {
                std::fprintf(stderr, "%s: %s shows \"%s\"\n", name.c_str(), label->GetName().c_str(), text.c_str());
                std::abort();
            }
        }
        CheckLabels(*child, name);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Setup& setup = Prepare();
    fuzz::ByteReader bytes{data, size};
    Rewrite(bytes);
    for (const std::string& name : setup.names) {
        const std::string& carried = setup.weapons[bytes.Byte() % setup.weapons.size()];
        setup.screen->SetItem(name, carried, true);
        CheckLabels(*setup.screen->GetCurrentPanel(), name);
    }
    return 0;
}

} // namespace InfoScreenFuzzTarget
