// Drives the game's definition readers over arbitrary bytes taken as a definition file:
// parse, then build every game definition kind from whatever entries the document holds
// (templates, abstract and override entries included) and run PostLoad on them. Data
// errors are AssertReleaseError, documented and caught here; anything else is a bug.

#include "FuzzDefinitions.h"
#include "FuzzInput.h"
#include "AIDefinition.h"
#include "ActorDefinition.h"
#include "ActionDefinition.h"
#include "AnimationDefinition.h"
#include "AnimationMarkerDefinition.h"
#include "Assert.h"
#include "BodyPartDefinition.h"
#include "BundleDefinition.h"
#include "BackdropBodyDefinition.h"
#include "BackdropDefinition.h"
#include "BannerDefinition.h"
#include "BarkDefinition.h"
#include "Constants.h"
#include "ConversationDefinition.h"
#include "CutsceneDefinition.h"
#include "DamageTypeDefinition.h"
#include "DefinitionLoader.h"
#include "DefinitionTable.h"
#include "DialogDefinition.h"
#include "EffectDefinition.h"
#include "EncounterDefinition.h"
#include "EnvironmentDefinition.h"
#include "GameObjectDefinition.h"
#include "GiftDefinition.h"
#include "GroupDefinition.h"
#include "HatDefinition.h"
#include "HullDecalDefinition.h"
#include "HullDefinition.h"
#include "LootDefinition.h"
#include "MaterialDefinition.h"
#include "MenuDefinition.h"
#include "ModifierDefinition.h"
#include "PerkDefinition.h"
#include "PickupDefinition.h"
#include "PhysicalObjectDefinition.h"
#include "PointerDefinition.h"
#include "ProjectileDefinition.h"
#include "MissionObjectiveDefinition.h"
#include "ModalDefinition.h"
#include "RankingDefinition.h"
#include "RareHatDefinition.h"
#include "TipDefinition.h"
#include "QuestDefinition.h"
#include "Random.h"
#include "RareHatDefinition.h"
#include "SpaceActorDefinition.h"
#include "SpaceCharacterDefinition.h"
#include "SpaceLocationDefinition.h"
#include "TrailDefinition.h"
#include "VisualTrail.h"
#include "PhysicalTexture.h"
#include "Projectile.h"
#include "TutorialDefinition.h"
#include "TutorialPopupDefinition.h"
#include "TreasureDefinition.h"
#include "UtilityDefinition.h"
#include "WeaponDefinition.h"
#include "WorldTextDefinition.h"
#include "Xml.h"
#include "DifficultyDefinition.h"
#include "ExperienceDefinition.h"
#include "FactionDefinition.h"
#include "OutsetDefinition.h"
#include "PersonaDefinition.h"
#include "TerritoryDefinition.h"

#include <pugixml.hpp>

#include <cstddef>
#include <cstdint>
#include <cstring>

// Compiled in a batch with the other targets: its names stay in here.
namespace GameDefinitionFileFuzzTarget {

namespace {

using namespace zov;

// T is named at the call and After is deduced from the callback. The table is built afresh for
// each call and dies with it, so no entries carry over from one kind or input to the next, and a
// callback must not keep references into it.
template <class T, class After>
void LoadInto(const pugi::xml_node& root, const char* entryTag, After after)
{
    DefinitionTable<T> table("Root", entryTag, "Name", "", 0);
    // Errors in loading and in each PostLoad are swallowed inside this call, so the callback runs
    // whatever happened. It may get an empty table, or entries whose PostLoad stopped halfway, and
    // has to cope with both.
    fuzz::LoadDefinitionsLeniently(table, root);
    // The first AssertReleaseError leaves the callback for good and skips the entries it had not
    // reached. A callback that must try every entry needs its own try inside its loop. Any other
    // exception passes through to the fuzzer.
    try {
        after(table);
    } catch (const AssertReleaseError&) {
    }
}

// For kinds with nothing to exercise beyond loading and PostLoad: the empty callback makes the
// shared path above do just those two.
template <class T>
void LoadInto(const pugi::xml_node& root, const char* entryTag)
{
    LoadInto<T>(root, entryTag, [](const DefinitionTable<T>&) {});
}

// A trail behind a short flight with far jumps, as the world renderer feeds and ages it:
// whatever the definition holds, it ends with a bounded number of points.
void FlyTrail(const TrailDefinition& definition)
{
    VisualTrail trail;
    // The trail holds a plain pointer into the caller's table, which is fine because the trail is
    // a local that ends before the table does.
    trail.m_definition = &definition;
    // The third vector is the reciprocal of the size, 1/64 by 1/16 for a 64 x 16 texture; change
    // the two together.
    trail.m_texture =
        Texture(std::make_shared<PhysicalTexture>("trail", fpVector2(64.0f, 16.0f), iVector2(64, 16),
                                                  fpVector2(1.0f / 64.0f, 1.0f / 16.0f), 4, TextureSampling()));
    Projectile projectile;
    projectile.m_velocity = fpVector2(600.0f, -30.0f);
    for (const ProjectilePathPoint& sample :
         {ProjectilePathPoint{0.0f, fpVector2(0.0f, 0.0f)}, ProjectilePathPoint{0.02f, fpVector2(5000.0f, 10.0f)}}) {
        ProjectileEvent record;
        record.m_velocity = projectile.m_velocity;
        // Taken before the push below, so the record carries the index of the point it belongs to:
        // 0 for the first and 1 for the second. After the push it would be one too high.
        record.m_pointIndex = static_cast<int64_t>(projectile.m_pathPoints.size());
        projectile.m_pathPoints.push_back(sample);
        projectile.m_events.push_back(record);
    }
    // Constant arguments, so the same definition gets the same flight when an input is replayed.
    Random random(1, 2);
    constexpr size_t kMostPerStep = 3 * VisualTrail::kMaxPointsPerStep + 3;
    for (int step = 1; step <= 6; ++step) {
        projectile.m_elapsed += 1.0f / 60.0f;
        // Counted anew in each step, right before Extend, so the check covers the growth of one
        // call and not the trail's total length.
        const size_t before = trail.m_points.size();
        // The position moves by a million along x at every step, from 1.0e6 to 6.0e6, so a trail
        // that placed points by distance alone would blow up here.
        trail.Extend(projectile, fpVector2(1.0e6f * static_cast<float>(step), 0.0f), fpVector2(), random);
        // Written as a sum because the sizes are unsigned: if a call left 3 points where there
        // were 5, 3 - 5 would wrap to a huge number and trip the check.
        if (trail.m_points.size() > before + kMostPerStep) {
            // A trap and not an exception, since LoadInto drops AssertReleaseError and would hide
            // a failed check.
            __builtin_trap();
        }
        // Ageing comes after the check, so whatever it does to the number of points cannot mask
        // growth in Extend.
        trail.Advance(1.0f / 60.0f);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Owns the parsed tree. The root taken from it below is only a handle, so the document has to
    // stay alive until the last LoadInto is done.
    Xml::FileInputDocument document;
    if (!fuzz::ParseDefinitionFile(document, fuzz::CopyInput(data, size), size)) {
        return 0;
    }
    const pugi::xml_node root = document.GetRoot();
    // One line per game definition kind, with its entry tag.
    LoadInto<GameObjectDefinition>(root, "GameObject");
    LoadInto<ModifierDefinition>(root, "Modifier");
    LoadInto<PerkDefinition>(root, "Perk");
    LoadInto<HatDefinition>(root, "Hat");
    LoadInto<UtilityDefinition>(root, "Utility");
    LoadInto<TreasureDefinition>(root, "Treasure");
    LoadInto<LootDefinition>(root, "Loot");
    LoadInto<PickupDefinition>(root, "Pickup");
    LoadInto<RareHatDefinition>(root, "RareHat");
    LoadInto<GiftDefinition>(root, "Gift");
    LoadInto<DamageTypeDefinition>(root, "DamageType");
    LoadInto<WeaponDefinition>(root, "Weapon");
    LoadInto<ProjectileDefinition>(root, "Projectile");
    LoadInto<Constants>(root, "Settings");
    LoadInto<MenuDefinition>(root, "MenuDefinition");
    LoadInto<ActorDefinition>(root, "Actor");
    LoadInto<AIDefinition>(root, "AI");
    LoadInto<BodyPartDefinition>(root, "BodyPart");
    LoadInto<ActionDefinition>(root, "Action");
    // The state machines also build their animation machines, which nest one another by name.
    LoadInto<AnimationDefinition>(root, "Animation", [](const DefinitionTable<AnimationDefinition>& table) {
        // Has to come before the loop, since CreateAnimationMachine is given only a name and not
        // the table.
        BuildAnimationMachines(table);
        for (size_t i = 0; i < table.GetCount(); ++i) {
            CreateAnimationMachine(table.GetAt(i).GetName().c_str());
        }
        ClearAnimationMachines();
    });
    LoadInto<AnimationMarkerDefinition>(root, "MarkerDefinition");
    LoadInto<PhysicalObjectDefinition>(root, "PhysicalObject");
    LoadInto<MaterialDefinition>(root, "Material");
    LoadInto<EffectDefinition>(root, "Effect");
    LoadInto<TrailDefinition>(root, "Trail", [](const DefinitionTable<TrailDefinition>& table) {
        for (size_t i = 0; i < table.GetCount(); ++i) {
            // Each definition gets a new trail and projectile, so points left by one cannot count
            // against the next.
            FlyTrail(table.GetAt(i));
        }
    });
    LoadInto<BannerDefinition>(root, "Banner");
    LoadInto<BarkDefinition>(root, "Bark");
    LoadInto<PointerDefinition>(root, "Pointer");
    LoadInto<WorldTextDefinition>(root, "WorldText");
    LoadInto<EnvironmentDefinition>(root, "Environment");
    LoadInto<BackdropBodyDefinition>(root, "Body");
    LoadInto<BackdropDefinition>(root, "Backdrop");
    LoadInto<HullDecalDefinition>(root, "HullDecal");
    LoadInto<HullDefinition>(root, "Hull");
    LoadInto<GroupDefinition>(root, "Group");
    // The generator reader runs inside the encounter's; the layout check runs after it, as
    // the level generator would.
    LoadInto<EncounterDefinition>(root, "Encounter", [](const DefinitionTable<EncounterDefinition>& table) {
        for (size_t i = 0; i < table.GetCount(); ++i) {
            // Caught per encounter, so one bad layout does not keep the later encounters from
            // being tried. Within one encounter, a failed CheckLayout skips the two calls after
            // it.
            try {
                const EncounterDefinition& encounter = table.GetAt(i);
                encounter.m_generator.CheckLayout();
                encounter.m_generator.GetInnerAreaOffset();
                encounter.GetAlarmTier(1);
            } catch (const AssertReleaseError&) {
            }
        }
    });
    LoadInto<BundleDefinition>(root, "BundleDefinition");
    // Objectives, modals and the teaching aids; the tutorial lookups run over every flavour.
    LoadInto<MissionObjectiveDefinition>(root, "Objective");
    LoadInto<ModalDefinition>(root, "Modal");
    LoadInto<TutorialDefinition>(root, "Tutorial", [](const DefinitionTable<TutorialDefinition>& table) {
        for (size_t i = 0; i < table.GetCount(); ++i) {
            // Twelve flavours, 0 to 11 inclusive, with two lookups each, so 24 lookups per
            // tutorial; the results are not used.
            for (int32_t flavour = 0; flavour <= 11; ++flavour) {
                table.GetAt(i).GetFirstIndicator(flavour);
                table.GetAt(i).FindIndicators("tile", flavour);
            }
        }
    });
    LoadInto<TutorialPopupDefinition>(root, "TutorialPopup");
    LoadInto<TipDefinition>(root, "Tip");
    LoadInto<RankingDefinition>(root, "Ranking", [](const DefinitionTable<RankingDefinition>& table) {
        // Works on the whole table at once, so it runs a single time, also when no ranking was
        // loaded.
        RankingDefinition::SumRankings(table);
    });
    LoadInto<QuestDefinition>(root, "Quest");
    LoadInto<SpaceLocationDefinition>(root, "Location");
    // Every dialog is walked by each response of each line, as the playback would.
    LoadInto<ConversationDefinition>(root, "Conversation", [](const DefinitionTable<ConversationDefinition>& table) {
        // Made only when there is none yet, so the stream is kept from one input to the next and
        // does not start again at seed 1.
        if (GetGlobalRandom() == nullptr) {
            CreateGlobalRandom(1);
        }
        for (size_t i = 0; i < table.GetCount(); ++i) {
            const ConversationDefinition& conversation = table.GetAt(i);
            // Goes one past both ends on purpose: with 2 dialogs the indices are -1, 0, 1 and 2. A
            // null result is skipped below.
            for (int32_t index = -1; index <= conversation.GetDialogCount(); ++index) {
                const std::shared_ptr<const DialogDefinition> dialog = conversation.GetDialog(index);
                if (!dialog) {
                    continue;
                }
                for (int32_t line = 0; line < dialog->GetLineCount(); ++line) {
                    const auto& responses = dialog->GetLines()[static_cast<size_t>(line)].m_responses;
                    // The bound is inclusive, so a line with 2 responses is asked for 0, 1 and 2,
                    // and a line with none is still asked for 0. The returned line is not
                    // followed; the outer loop visits every line by index, so lines that lead back
                    // to each other cannot keep the walk going forever.
                    for (size_t response = 0; response <= responses.size(); ++response) {
                        dialog->GetNextLine(line, static_cast<int32_t>(response));
                    }
                }
            }
        }
    });
    LoadInto<CutsceneDefinition>(root, "CutsceneDefinition", [](const DefinitionTable<CutsceneDefinition>& table) {
        for (size_t i = 0; i < table.GetCount(); ++i) {
            // The name is fixed, so the lookup runs whether or not the fuzzed cutscene has such an
            // entry.
            table.GetAt(i).FindEntry("intro");
        }
    });
    LoadInto<DifficultyDefinition>(root, "Difficulty", [](const DefinitionTable<DifficultyDefinition>& table) {
        for (size_t i = 0; i < table.GetCount(); ++i) {
            // The sum is fixed, so only the definition's own values vary between inputs.
            table.GetAt(i).GetMoneyAfterDefeat(1000000);
        }
    });
    LoadInto<ExperienceDefinition>(root, "Experience");
    LoadInto<FactionDefinition>(root, "Faction");
    LoadInto<PersonaDefinition>(root, "Persona", [](const DefinitionTable<PersonaDefinition>& table) {
        for (size_t i = 0; i < table.GetCount(); ++i) {
            table.GetAt(i).FindLevelCategory("combat");
        }
    });
    LoadInto<OutsetDefinition>(root, "Outset");
    LoadInto<TerritoryDefinition>(root, "Territory");
    LoadInto<SpaceActorDefinition>(root, "SpaceActor");
    LoadInto<SpaceCharacterDefinition>(root, "SpaceCharacter");
    return 0;
}

} // namespace GameDefinitionFileFuzzTarget
