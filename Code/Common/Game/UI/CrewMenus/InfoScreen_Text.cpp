// The info screen's text composition: item names and prices, damage and critical
// texts, and the property lines of weapons and utilities.

#include "InfoScreen.h"

#include "ActionDefinition.h"
#include "ActorStatChanges.h"
#include "BundleDefinition.h"
#include "CollisionTypes.h"
#include "Constants.h"
#include "DifficultyDefinition.h"
#include "GameContext.h"
#include "HatDefinition.h"
#include "InfoPanelMisc.h"
#include "InfoPanelUtility.h"
#include "InfoPanelWeapon.h"
#include "LocalizationHandler.h"
#include "LocalizedFormat.h"
#include "LootDefinition.h"
#include "ProjectileDefinition.h"
#include "TreasureDefinition.h"
#include "UtilityDefinition.h"
#include "WeaponDefinition.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace zov {
namespace {

// Joins the lines inside PropertyLines and is also handed to the weapon panel along with the
// joined text, so one change here reaches both.
constexpr const char* kLineSeparator = " - ";
// The on-hit modifiers the cards describe.
constexpr const char* kCrippleModifier = "cripple";
constexpr const char* kStunModifier = "stun";

// A float turned into an int the card prints: truncated, not a number gives 0,
// the rest kept within the int range.
int32_t TruncateToInt(float value)
{
    // A NaN has to leave here: converting one to an integer is undefined behaviour, and the clamp
    // below would not remove it.
    if (std::isnan(value)) {
        return 0;
    }
    // The bounds are doubles because a float cannot hold 2147483647; it would round up to
    // 2147483648, which no longer fits. Infinities end at the nearer bound, and the cast then cuts
    // toward zero: 12.9 gives 12, -12.9 gives -12.
    const double clamped = std::clamp(static_cast<double>(value), static_cast<double>(std::numeric_limits<int32_t>::min()),
                                      static_cast<double>(std::numeric_limits<int32_t>::max()));
    return static_cast<int32_t>(clamped);
}

// Up to nine significant digits ("%.9g").
std::string ShortFloat(float value)
{
    // Room for the longest result with sign and exponent, such as "-1.17549435e-38". The format
    // drops trailing zeros, so 25.0 prints as "25".
    char text[32];
    std::snprintf(text, sizeof text, "%.*g", 9, static_cast<double>(value));
    return text;
}

// Decimal digits with their sign, "+" in front of a value above zero.
std::string SignedText(int32_t value)
{
    // Zero prints as a bare "0"; the callers here test for zero first and print a dash or no line
    // instead.
    return value > 0 ? "+" + std::to_string(value) : std::to_string(value);
}

// The extra amount is the width of the damage range, so half of it is added: 10 with an extra 5
// averages 12.5. The sum is done in doubles, where two large amounts cannot overflow.
double AverageDamage(const WeaponDefinition& weapon)
{
    return static_cast<double>(weapon.m_damage.m_amount) + static_cast<double>(weapon.m_damage.m_amountExtra) * 0.5;
}

// One rule behind CompareWeaponDamage, CompareWeaponCrit and the card's colours, so they agree on
// what counts as equal. 12.5 against 12 gives 2.
int32_t CompareValues(double first, double second)
{
    if (std::fabs(first - second) < 0.001) {
        return 0;
    }
    return first < second ? 1 : 2;
}

// The shown value goes in first, so a result of 1 means it is the lower one. Swapping the
// arguments would swap the worse and better colours.
const std::string& CompareColour(double shown, double other)
{
    switch (CompareValues(shown, other)) {
    case 0:
        return ColorSame();
    case 1:
        return ColorWorse();
    default:
        return ColorBetter();
    }
}

// Joins the property lines of one card.
class PropertyLines
{
public:
    void AddPlain(const char* key) { Add(LocalizationHandler::GetTextOrKey(key)); }

    // A template, so that plain numbers and ready-made texts such as "+5" are put into the
    // localized line by the same path.
    template <class T>
    void AddFormatted(const char* key, const T& argument)
    {
        Add((LocalizedFormat(InternString(key)) % argument).Str());
    }

    // A float argument only when it prints as a number.
    void AddFormattedFloat(const char* key, float argument)
    {
        // For an infinity or a NaN the whole line is dropped, not just its number.
        if (std::isfinite(argument)) {
            AddFormatted(key, argument);
        }
    }

    // The on-hit lines of a damage block: cripple and stun, with their chance in percent.
    void AddOnHit(const DamageInfo& damage, const char* crippleKey, const char* stunKey)
    {
        // The chance is a fraction, so 0.25 is passed on as 25. Other modifiers add nothing, and
        // two entries with the same modifier give two lines. The names are compared by their
        // characters, not by address.
        for (const OnHitModifier& entry : damage.m_onHit) {
            const std::string_view modifier(entry.m_modifier.c_str());
            if (modifier == kCrippleModifier) {
                AddFormattedFloat(crippleKey, entry.m_chance * 100.0f);
            } else if (modifier == kStunModifier) {
                AddFormattedFloat(stunKey, entry.m_chance * 100.0f);
            }
        }
    }

    const std::string& Text() const { return m_text; }

private:
    void Add(const std::string& line)
    {
        // The separator goes in front of a line once there is text, so the result neither starts
        // nor ends with one.
        if (!m_text.empty()) {
            m_text += kLineSeparator;
        }
        m_text += line;
    }

    std::string m_text;
};

} // namespace

const std::string& ColorSame()
{
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // valid. ShowWeapon also appends this tag after a coloured value to return to the normal
    // colour.
    static const std::string kText = "{color 0.25, 0.097, 0, 1}";
    return kText;
}

const std::string& ColorWorse()
{
    static const std::string kText = "{color 0.76, 0.15, 0.18, 1}";
    return kText;
}

const std::string& ColorBetter()
{
    static const std::string kText = "{color 0.25, 0.48, 0, 1}";
    return kText;
}

std::string GetItemDisplayName(const ItemDefinition& item)
{
    // Leaving before the tags are added keeps a nameless item from showing a lone rarity or bundle
    // tag.
    if (item.GetLocalizedNameId().empty()) {
        return std::string();
    }
    std::string text = LocalizationHandler::GetTextOrKey(item.GetLocalizedNameId());
    // Two rarity types have a tag text; an item of another type gets its name without one.
    if (item.GetRarity().m_type == RarityType::Rare) {
        text += " " + LocalizationHandler::GetTextOrKey("weapon_rare_tag");
    } else if (item.GetRarity().m_type == RarityType::Default) {
        text += " " + LocalizationHandler::GetTextOrKey("weapon_default_tag");
    }
    // An unknown bundle, or one without an icon, adds nothing. The image tag follows the text
    // without a space.
    if (const BundleDefinition* bundle = BundleDefinition::GetTable().Find(item.GetBundle());
        bundle != nullptr && !bundle->m_icon.empty()) {
        text += std::string("{image ") + bundle->m_icon.c_str() + "}";
    }
    return text;
}

int32_t GetItemSellValue(const ItemDefinition& item)
{
    const Constants& constants = Constants::GetDefault();
    const float share =
        item.GetRarity().m_type == RarityType::Rare ? constants.m_rareItemSellValue : constants.m_itemSellValue;
    // A cost of 25 at a share of 0.25 is 6.25 and pays 6. The product is a float and may exceed an
    // int, which TruncateToInt absorbs.
    return TruncateToInt(static_cast<float>(item.GetLoot().m_cost) * share);
}

std::string FormatDamageRange(const WeaponDefinition& weapon)
{
    const DamageInfo& damage = weapon.m_damage;
    if (damage.m_amountExtra == 0) {
        return std::to_string(damage.m_amount);
    }
    // The second number is the sum, not the extra amount itself. It is added in 64 bits, so two
    // large amounts print correctly instead of overflowing.
    return std::to_string(damage.m_amount) + "-" +
           std::to_string(static_cast<int64_t>(damage.m_amount) + damage.m_amountExtra);
}

std::string FormatCritBonus(const WeaponDefinition& weapon)
{
    const int32_t amount = weapon.m_damage.m_critAmount;
    if (amount == 0) {
        return "-";
    }
    // A negative bonus carries its own sign: "-3", never "+-3".
    return SignedText(amount);
}

int32_t CompareWeaponDamage(const WeaponDefinition& first, const WeaponDefinition& second)
{
    // Because averages are compared, 10-15 (12.5) ranks above a flat 12 although its lower end is
    // smaller.
    return CompareValues(AverageDamage(first), AverageDamage(second));
}

int32_t CompareWeaponCrit(const WeaponDefinition& first, const WeaponDefinition& second)
{
    // Compares the bonus amounts alone; the critical chance plays no part.
    return CompareValues(first.m_damage.m_critAmount, second.m_damage.m_critAmount);
}

std::string ComposeWeaponProperties(const WeaponDefinition& weapon, const ProjectileDefinition& projectile)
{
    PropertyLines lines;
    // A range line needs a life of exactly 0. Distances of 800 and 3000 still count as short and
    // long; anything between them gets no line.
    if (projectile.m_life == 0.0f && projectile.m_distance <= 800.0f) {
        lines.AddPlain("weapon_property_short_range");
    } else if (projectile.m_life == 0.0f && projectile.m_distance >= 3000.0f) {
        lines.AddPlain("weapon_property_long_range");
    }
    // Several projectiles without any spread are not described as scatter fire.
    if (weapon.m_projectileCount > 1 && weapon.m_spread > 0.0f) {
        lines.AddFormatted("weapon_property_scatter_fire", weapon.m_projectileCount);
    }
    const WeaponDefinition::RapidFire& rapid = weapon.m_rapidFire;
    if (rapid.m_shots > 1) {
        // An offset beyond 0.05 to either side makes the shots a spray: -0.1 to 0.1 is a spray, 0
        // to 0 a burst.
        const bool sprays = rapid.m_angleOffsetMin < -0.05f || rapid.m_angleOffsetMax > 0.05f;
        lines.AddFormatted(sprays ? "weapon_property_bullet_spray" : "weapon_property_burst_fire", rapid.m_shots);
    }
    if (weapon.m_ammo > 1) {
        lines.AddFormatted("weapon_property_ammo", weapon.m_ammo);
    }

    const uint32_t stop = projectile.m_objectStopMask;
    const uint32_t bounce = projectile.m_objectBounceMask;
    const bool stopsAtActors = (stop & CollisionType::kActor) != 0;
    const bool stopsAtCover = (stop & CollisionType::kCover) != 0;
    const bool bouncesOffCover = (bounce & CollisionType::kCover) != 0;
    // Cover counts as pierced when the projectile neither stops at it nor bounces off it. Piercing
    // both kinds gives one combined line; the other branch can then add at most one of the two
    // single lines.
    if (!stopsAtCover && !bouncesOffCover && !stopsAtActors) {
        lines.AddPlain("weapon_property_pierce_character_cover");
    } else {
        if (!stopsAtActors) {
            lines.AddPlain("weapon_property_pierce_characters");
        }
        if (!stopsAtCover && !bouncesOffCover) {
            lines.AddPlain("weapon_property_pierce_cover");
        }
    }
    if (projectile.m_maxBounces == 0) {
        lines.AddPlain("weapon_property_no_ricochet");
    }
    const float radius = projectile.m_damage.m_damageRadius;
    // Tested from the largest down, so a radius of 450 gives the large line alone.
    if (radius >= 425.0f) {
        lines.AddPlain("weapon_property_area_large");
    } else if (radius >= 325.0f) {
        lines.AddPlain("weapon_property_area_medium");
    } else if (radius >= 210.0f) {
        lines.AddPlain("weapon_property_area_small");
    }
    // Separate from the size steps: a radius of 100 is too small for an area line but still gets
    // this one.
    if (radius > 0.0f) {
        lines.AddPlain("weapon_property_friendly_fire");
    }
    // The weapon and its projectile each carry a damage block. Both are listed, so a stun present
    // in both appears twice.
    lines.AddOnHit(weapon.m_damage, "weapon_property_cripple", "weapon_property_stun");
    lines.AddOnHit(projectile.m_damage, "weapon_property_cripple", "weapon_property_stun");
    // A sight line of 300 or shorter gets no line at all.
    if (projectile.m_sightLine.m_length >= 10000.0f) {
        lines.AddPlain("weapon_property_laser_sight_full");
    } else if (projectile.m_sightLine.m_length > 300.0f) {
        lines.AddPlain("weapon_property_laser_sight_short");
    }
    if (projectile.m_gravityFactor > 1.0f) {
        lines.AddPlain("weapon_property_arcing_projectile");
    }
    if (!weapon.m_moveAndShoot) {
        lines.AddPlain("weapon_property_cannot_move_and_shoot");
    }
    // Stretches factors from 0.5 down to 0 over 0 to 100 percent: 0.25 gives 0.25 * 100 * 2 = 50.
    // A factor of 0.5 or more prints nothing.
    if (weapon.m_damage.m_critFactor < 0.5f) {
        lines.AddFormattedFloat("weapon_property_critical_chance", (0.5f - weapon.m_damage.m_critFactor) * 100.0f * 2.0f);
    }
    return lines.Text();
}

std::string ComposeUtilityProperties(const UtilityDefinition& utility)
{
    const ActorStatChanges& changes = utility.GetStatChanges();
    const PropertyMap& properties = changes.m_properties;
    PropertyLines lines;
    // A property the utility does not set reads as 0 and is treated as no change, here and in the
    // rows below.
    const int32_t walk = properties.GetInt("WalkDistance", 0);
    const int32_t run = properties.GetInt("RunDistance", 0);
    // The order of the rows is the order of the lines on the card.
    const std::pair<const char*, const char*> signedRows[] = {
        {"HitPoints", "utility_property_health"},
        {"WalkDistance", "utility_property_move"},
        {"RunDistance", "utility_property_run"},
        {"DamageShrug", "utility_property_mend"},
    };
    for (const auto& [property, key] : signedRows) {
        const int32_t value = properties.GetInt(property, 0);
        // Running as far as walking says nothing the move line does not.
        if (value == 0 || (std::string_view(property) == "RunDistance" && run == walk)) {
            continue;
        }
        lines.AddFormatted(key, SignedText(value));
    }
    if (properties.GetInt("JumpHeight", 0) > 0) {
        lines.AddPlain("utility_property_jump_height");
    }
    const float dodge = properties.GetFloat("DodgeMelee", 0.0f);
    // The product is tested because a large finite dodge can still overflow when multiplied by
    // 100; a NaN passes the first test and stops here. 0.25 prints "+25", while a negative value
    // brings its own minus from ShortFloat.
    if (dodge != 0.0f && std::isfinite(dodge * 100.0f)) {
        lines.AddFormatted("utility_property_dodge_melee", (dodge > 0.0f ? "+" : "") + ShortFloat(dodge * 100.0f));
    }
    if (const int32_t returned = properties.GetInt("MeleeReturnDamage", 0); returned != 0) {
        lines.AddFormatted("utility_property_return_melee_damage", SignedText(returned));
    }
    if (const DamageInfo* shot = changes.FindDamage(ActorStatChanges::kShootDamageKey)) {
        if (shot->m_amount != 0) {
            lines.AddFormatted("utility_property_shoot_damage", SignedText(shot->m_amount));
        }
        if (shot->m_critAmount != 0) {
            lines.AddFormatted("utility_property_shoot_crit_damage", SignedText(shot->m_critAmount));
        }
        // Measured from 1, unlike the weapon line, which measures from 0.5: a factor of 0.75
        // prints "+25", and 1 or more prints nothing.
        const float chance = (1.0f - shot->m_critFactor) * 100.0f;
        if (shot->m_critFactor < 1.0f && std::isfinite(chance)) {
            lines.AddFormatted("utility_property_shoot_crit_chance", "+" + ShortFloat(chance));
        }
        lines.AddOnHit(*shot, "utility_property_shoot_cripple", "utility_property_shoot_stun");
    }
    if (const DamageInfo* hit = changes.FindDamage(ActorStatChanges::kMeleeDamageKey)) {
        if (hit->m_amount != 0) {
            lines.AddFormatted("utility_property_melee_damage", SignedText(hit->m_amount));
        }
        lines.AddOnHit(*hit, "utility_property_melee_cripple", "utility_property_melee_stun");
    }
    for (const mapped_const_string_ref& name : changes.m_actions) {
        // An action name without a definition is skipped. Free actions use their own wording.
        if (const ActionDefinition* action = ActionDefinition::GetTable().Find(name)) {
            lines.AddFormatted(action->m_free ? "utility_property_add_action_free" : "utility_property_add_action",
                               LocalizationHandler::GetTextOrKey(action->m_localizedNameId));
        }
    }
    return lines.Text();
}

bool InfoScreen::ShowWeapon(const std::string& name)
{
    const WeaponDefinition* weapon = WeaponDefinition::GetTable().Find(name);
    if (weapon == nullptr) {
        return false;
    }
    const ProjectileDefinition* projectile = ProjectileDefinition::GetTable().Find(weapon->m_projectile);
    if (projectile == nullptr) {
        // The names stay stored; the card shown before stays.
        return true;
    }
    std::string damageText;
    std::string critText;
    // A compare name that finds no weapon, or finds the shown one, leads to plain values. Both
    // pointers come from the same table, so comparing addresses is enough.
    const WeaponDefinition* other = WeaponDefinition::GetTable().Find(m_compareName);
    if (other != nullptr && other != weapon) {
        // With 10-15 shown against a flat 8, this gives the better colour, "10-15", the normal
        // colour and " (8)".
        damageText = CompareColour(AverageDamage(*weapon), AverageDamage(*other)) + FormatDamageRange(*weapon) +
                     ColorSame() + " (" + FormatDamageRange(*other) + ")";
        critText = CompareColour(weapon->m_damage.m_critAmount, other->m_damage.m_critAmount) +
                   FormatCritBonus(*weapon) + ColorSame() + " (" + FormatCritBonus(*other) + ")";
    } else {
        damageText = ColorSame() + FormatDamageRange(*weapon);
        critText = ColorSame() + FormatCritBonus(*weapon);
    }
    // The card is filled before ShowPanel, so it does not come up with the previous weapon's
    // texts.
    m_weaponPanel->SetInfo(GetItemDisplayName(*weapon), weapon->GetLocalizedClassId().c_str(),
                           weapon->GetLocalizedDescriptionId().c_str(), weapon->GetPortrait().c_str(),
                           weapon->GetRarity(), GetItemSellValue(*weapon));
    m_weaponPanel->SetDamage(damageText, critText);
    m_weaponPanel->SetProperties(ComposeWeaponProperties(*weapon, *projectile), kLineSeparator);
    ShowPanel(m_weaponPanel);
    return true;
}

bool InfoScreen::ShowUtility(const std::string& name)
{
    const UtilityDefinition* utility = UtilityDefinition::GetTable().Find(name);
    if (utility == nullptr) {
        return false;
    }
    // Filled and shown in the same order as the weapon card, but without comparing against
    // m_compareName.
    m_utilityPanel->SetInfo(GetItemDisplayName(*utility), utility->GetLocalizedClassId().c_str(),
                            utility->GetLocalizedDescriptionId().c_str(), utility->GetPortrait().c_str(),
                            utility->GetRarity(), GetItemSellValue(*utility));
    m_utilityPanel->SetProperties(ComposeUtilityProperties(*utility));
    ShowPanel(m_utilityPanel);
    return true;
}

bool InfoScreen::ShowOtherItem(const std::string& name)
{
    const ItemDefinition* item = nullptr;
    std::string nameText;
    int32_t value = 0;
    // The tables are tried in this order, so a name present in several is taken from the first.
    // Hats and loot keep a value of 0.
    if (const TreasureDefinition* treasure = TreasureDefinition::GetTable().Find(name)) {
        item = treasure;
        nameText = GetItemDisplayName(*treasure);
        value = GetItemSellValue(*treasure);
    } else if (const HatDefinition* hat = HatDefinition::GetTable().Find(name)) {
        item = hat;
        nameText = GetItemDisplayName(*hat);
    } else if (const LootDefinition* loot = LootDefinition::GetTable().Find(name)) {
        item = loot;
        // For money the localized name is a format that takes the sum scaled by the difficulty:
        // 100 at a multiplier of 1.5 prints 150. Without a context there is no multiplier, and the
        // ordinary name is used.
        if (loot->GetMoney() != 0 && m_context != nullptr) {
            const float money =
                static_cast<float>(loot->GetMoney()) * m_context->GetDifficulty().m_moneyMultiplier;
            nameText = (LocalizedFormat(loot->GetLocalizedNameId()) % TruncateToInt(money)).Str();
        } else {
            nameText = GetItemDisplayName(*loot);
        }
    }
    if (item == nullptr) {
        return false;
    }
    m_miscPanel->SetInfo(nameText, item->GetLocalizedClassId().c_str(), item->GetLocalizedDescriptionId().c_str(),
                         item->GetPortrait().c_str(), item->GetRarity(), value);
    ShowPanel(m_miscPanel);
    return true;
}

} // namespace zov
