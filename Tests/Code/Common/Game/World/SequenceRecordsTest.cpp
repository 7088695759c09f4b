/*
 * Checks that a queue of sequence steps survives being written to bytes and read back, and that
 * damaged bytes are turned down. A table of makers supplies one filled step per kind; SavedQueue
 * turns a queue into bytes, and ReadQueueError reads bytes into a queue and hands back the error
 * text, empty on success. The steps come from a shared registry, so the fixture fills it before
 * each test and empties it afterwards. Hand-written and shortened byte streams cover older
 * versions and failures, and the closing tests exercise the arithmetic of camera moves without any
 * archive.
 */
#include "ArchiveBytes.h"
#include "ArchiveIO.h"
#include "CameraMove.h"
#include "DefinitionLoader.h"
#include "EncounterDefinition.h"
#include "MessageQueue.h"
#include "SequenceKinds.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zov {
namespace {

using test::Bytes;

// Goes through the queue's own Write, so two queues can be compared by their bytes without an
// equality operator on the step types.
Bytes SavedQueue(const MessageQueue& queue)
{
    OutputArchive archive(256);
    queue.Write(archive);
    return test::WrittenBytes(archive);
}

// Returns the text of the failure, or an empty string when the read succeeds. The target is the
// caller's own queue, so a test can look afterwards at what a failed read left in it.
std::string ReadQueueError(const Bytes& bytes, MessageQueue& into)
{
    return test::CorruptDataText(bytes, [&into](InputArchive& in) { into.Read(in); });
}

// The four coordinates differ from one another: a seed of 1 gives from (1, 2) and to (3, 4). A
// reader that drops or shifts one of them produces different bytes on the second save. Each kind
// with a camera passes its own seed.
CameraMove MovedCamera(float seed)
{
    CameraMove move;
    move.m_started = true;
    move.m_blocking = false;
    move.m_from = fpVector2(seed, seed + 1.0f);
    move.m_to = fpVector2(seed + 2.0f, seed + 3.0f);
    move.m_zoomFrom = 0.5f;
    move.m_zoomTo = 2.0f;
    move.m_elapsed = 0.25f;
    move.m_duration = 1.5f;
    move.m_speed = 300.0f;
    move.m_linger = 0.75f;
    move.m_curve = CurveType::SmoothStep;
    return move;
}

// Creates the step through the registry instead of constructing Kind directly, so
// RegisterSequenceKinds must have run first; the fixture's SetUp sees to that. It fills the
// skipped flag and the label, which belong to the part shared by the kinds, and leaves the rest to
// the caller.
template <typename Kind>
std::shared_ptr<Kind> MakeStep()
{
    std::unique_ptr<Sequence> created = CreateSequence(Kind::kTypeName);
    EXPECT_NE(created, nullptr) << Kind::kTypeName;
    // Ownership passes from the unique pointer to the shared one. The cast is unchecked and relies
    // on the registry creating a Kind under Kind's own type name.
    std::shared_ptr<Kind> step(static_cast<Kind*>(created.release()));
    step->m_skipped = true;
    step->m_name = std::string("label ") + Kind::kTypeName;
    return step;
}

// One row per kind: a step of that kind with every saved field away from its default.
struct FilledKind
{
    // Spelled out in each row instead of taken from kTypeName. The type name is part of the saved
    // bytes, so changing the constant has to show up as a failing test.
    const char* type;
    // A maker and not a finished step: each call gives a fresh step, so a test can alter one
    // without touching those of another queue.
    std::function<SequencePtr()> make;
};

// Building the table creates no steps yet. That happens when a row's make is called, and by then
// the registry must be filled. The order of the rows is also the order of the steps in
// FilledQueue.
std::vector<FilledKind> FilledKinds()
{
    return {
        {"wait",
         [] {
             auto s = MakeStep<SequenceWait>();
             s->m_duration = 1.25f;
             // Part of the current wait body but absent from its version 0, which loads with 0
             // here.
             s->m_actorId = 17;
             return s;
         }},
        {"actorEffect",
         [] {
             auto s = MakeStep<SequenceActorEffect>();
             s->m_actorId = 4;
             s->m_camera = MovedCamera(1.0f);
             s->m_state = ActorEffectState::Applied;
             s->m_hitPointChange = -3;
             s->m_text = "text";
             s->m_worldText = "damage_actor";
             s->m_secondLine = "second";
             s->m_sound = "heal";
             s->m_spawnChildObjects = true;
             s->m_tutorialPopup = "popup";
             return s;
         }},
        {"turn",
         [] {
             auto s = MakeStep<SequenceTurn>();
             s->m_event = SequenceTurnEvent::SelectActor;
             s->m_actorId = 9;
             s->m_delta = -1;
             return s;
         }},
        {"camera",
         [] {
             auto s = MakeStep<SequenceCamera>();
             s->m_camera = MovedCamera(2.0f);
             return s;
         }},
        {"enemyIntro",
         [] {
             auto s = MakeStep<SequenceEnemyIntro>();
             s->m_camera = MovedCamera(3.0f);
             s->m_actorIds = {5, 6, 7};
             return s;
         }},
        {"evacIntro",
         [] {
             auto s = MakeStep<SequenceEvacIntro>();
             s->m_activated = true;
             s->m_objectId = 12;
             s->m_camera = MovedCamera(4.0f);
             return s;
         }},
        {"spawn",
         [] {
             auto s = MakeStep<SequenceSpawn>();
             s->m_spawnerId = 3;
             s->m_actorIds = {8, 9};
             s->m_state = SpawnState::Close;
             s->m_camera = MovedCamera(5.0f);
             return s;
         }},
        {"evac",
         [] {
             auto s = MakeStep<SequenceEvac>();
             // Phase 8 still loads, while 9 is refused as an invalid EvacState in the range test
             // below.
             s->m_phase = 8;
             s->m_focusPoint = fpVector2(10.0f, 20.0f);
             s->m_delay = 0.5f;
             s->m_elapsed = 1.5f;
             s->m_duration = 2.5f;
             s->m_flightFrom = fpVector2(-1.0f, -2.0f);
             s->m_flightTo = fpVector2(3.0f, 4.0f);
             // Has to match the entry that SetUpTestSuite adds to the encounter table.
             s->m_shipName = "evac_ship";
             s->m_targetId = 21;
             s->m_noConfirmation = true;
             return s;
         }},
        {"projectile",
         [] {
             auto s = MakeStep<SequenceProjectile>();
             s->m_shooterId = 1;
             s->m_followId = 2;
             s->m_focusId = 3;
             // The three areas hold the numbers 1 to 12 without a repeat, so a reader that mixes
             // up two rectangles or loses a float gives other bytes when the step is saved again.
             s->m_focusArea = fpRect(1.0f, 2.0f, 3.0f, 4.0f);
             s->m_pathArea = fpRect(5.0f, 6.0f, 7.0f, 8.0f);
             s->m_viewArea = fpRect(9.0f, 10.0f, 11.0f, 12.0f);
             s->m_focusPriority = 6;
             s->m_linger = 0.5f;
             s->m_bulletTime = 3;
             s->m_focusSuppressed = true;
             s->m_focusAreaSet = true;
             s->m_focusReached = true;
             return s;
         }},
        {"board", [] { return MakeStep<SequenceBoard>(); }},
        {"conversation",
         [] {
             auto s = MakeStep<SequenceConversation>();
             s->m_camera = MovedCamera(6.0f);
             s->m_conversation = InternString("intro_talk");
             s->m_postTrigger = ConversationPostTrigger::Recruit;
             s->m_closeTalkBox = true;
             return s;
         }},
        {"objective",
         [] {
             auto s = MakeStep<SequenceObjective>();
             s->m_camera = MovedCamera(7.0f);
             s->m_mode = SequenceObjectiveMode::Update;
             s->m_timer = 0.75f;
             s->m_noCamera = true;
             s->m_announce = true;
             return s;
         }},
        {"alarm",
         [] {
             auto s = MakeStep<SequenceAlarm>();
             s->m_started = true;
             s->m_timer = 2.5f;
             return s;
         }},
        {"gameObjectEffect",
         [] {
             auto s = MakeStep<SequenceGameObjectEffect>();
             s->m_type = SequenceGameObjectEffectType::DisableObject;
             s->m_effectName = InternString("sparks");
             s->m_camera = MovedCamera(8.0f);
             s->m_state = SequenceGameObjectEffectState::Applied;
             s->m_objectId = 30;
             s->m_objectName = "crate";
             s->m_lingerTime = 1.5f;
             s->m_noCamera = true;
             return s;
         }},
        {"teleport",
         [] {
             auto s = MakeStep<SequenceTeleport>();
             s->m_actorId = 2;
             // The negative coordinate checks that a sign survives the trip.
             s->m_target = iVector2(-4, 7);
             s->m_departEffect = "depart";
             s->m_arriveEffect = "arrive";
             s->m_camera = MovedCamera(9.0f);
             s->m_state = SequenceTeleportState::Linger;
             return s;
         }},
        {"triggerTrap",
         [] {
             auto s = MakeStep<SequenceTriggerTrap>();
             s->m_camera = MovedCamera(10.0f);
             s->m_trapId = 44;
             s->m_fired = true;
             return s;
         }},
        {"endGame",
         [] {
             auto s = MakeStep<SequenceEndGame>();
             // Set because a step of this kind comes back finished whatever was saved. An
             // unfinished one would not match its own bytes after the round trip.
             s->m_finished = true;
             return s;
         }},
        {"newGamePlus", [] { return MakeStep<SequenceNewGamePlus>(); }},
        {"event",
         [] {
             auto s = MakeStep<SequenceEvent>();
             s->m_event.m_type = EventType::Teleport;
             s->m_event.m_floatValue = 2.5f;
             s->m_event.m_intValue = -6;
             s->m_event.m_text1 = InternString("one");
             s->m_event.m_text2 = InternString("two");
             s->m_event.m_text3 = InternString("three");
             s->m_event.m_instant = true;
             return s;
         }},
        {"hurt",
         [] {
             auto s = MakeStep<SequenceHurt>();
             s->m_focusArea = fpRect(1.0f, 1.0f, 100.0f, 120.0f);
             s->m_viewArea = fpRect(-5.0f, -5.0f, 300.0f, 200.0f);
             s->m_priority = 12;
             s->m_linger = 0.8f;
             return s;
         }},
        {"victory",
         [] {
             auto s = MakeStep<SequenceVictory>();
             s->m_camera = MovedCamera(11.0f);
             s->m_music = "boss_down";
             s->m_banner = "victory";
             s->m_bannerTitle = "title_key";
             s->m_bannerText = "text_key";
             s->m_completeTimer = 3.0f;
             s->m_fanfareTimer = 1.5f;
             s->m_bannerTimer = 1.0f;
             s->m_musicTimer = 0.5f;
             s->m_musicVolume = 0.25f;
             s->m_shake = true;
             return s;
         }},
        {"selfDestruct",
         [] {
             auto s = MakeStep<SequenceSelfDestruct>();
             s->m_camera = MovedCamera(12.0f);
             s->m_elapsed = 1.25f;
             s->m_duration = 2.0f;
             s->m_phase = 3;
             return s;
         }},
    };
}

// Shared setup for the tests that create sequence steps. The camera move tests need neither the
// registry nor the encounter table and so stand outside this fixture.
class SequenceRecordsTest : public ::testing::Test
{
protected:
    // Runs once before the first test of the suite. Nothing here takes the entry out of the
    // encounter table again, so it is added only when missing, for instance when the suite is
    // repeated in one process.
    static void SetUpTestSuite()
    {
        // The evacuation step names the encounter whose ship it flies to; its reader
        // refuses a name the table lacks.
        if (EncounterDefinition::GetTable().Find("evac_ship") == nullptr) {
            pugi::xml_document document;
            ASSERT_TRUE(document.load_string("<Root><Encounter><Name>evac_ship</Name></Encounter></Root>"));
            LoadDefinitionEntries(EncounterDefinition::GetTable(), document.document_element(), "test.xml");
        }
    }

    void SetUp() override
    {
        // Clearing first lets the registration start from an empty registry even if an earlier
        // test left kinds behind.
        ClearSequenceTypes();
        RegisterSequenceKinds();
    }
    // Keeps the kinds registered here from reaching tests outside this fixture.
    void TearDown() override { ClearSequenceTypes(); }

    // A queue of one step of every kind, each filled.
    static MessageQueue FilledQueue()
    {
        MessageQueue queue;
        for (const FilledKind& kind : FilledKinds()) {
            queue.m_sequences.push_back(kind.make());
        }
        return queue;
    }
};

// Saves a queue of one step, loads it, saves the result and compares the two byte strings. That
// comparison covers whatever the writer emits, so no kind needs its own list of field checks here;
// a new saved field needs only a value other than its default in the table above.
TEST_F(SequenceRecordsTest, EveryKindRoundTripsItsSavedFields)
{
    for (const FilledKind& kind : FilledKinds()) {
        SCOPED_TRACE(kind.type);
        MessageQueue queue;
        queue.m_sequences.push_back(kind.make());
        const Bytes saved = SavedQueue(queue);

        MessageQueue loaded;
        // Fatal, because the lines below index the loaded step. It also ends the loop, so the
        // kinds after a failing one are not tried in that run.
        ASSERT_EQ(ReadQueueError(saved, loaded), "");
        ASSERT_EQ(loaded.m_sequences.size(), 1u);
        EXPECT_EQ(loaded.m_sequences[0]->m_type, kind.type);
        EXPECT_TRUE(loaded.m_sequences[0]->m_skipped);
        EXPECT_EQ(loaded.m_sequences[0]->m_name, queue.m_sequences[0]->m_name);
        // Any saved field that did not come back would be written as its default.
        EXPECT_EQ(SavedQueue(loaded), saved);
    }
}

TEST_F(SequenceRecordsTest, KindsAreRegisteredUnderTheirTypeNames)
{
    const std::vector<FilledKind> kinds = FilledKinds();
    // Counts the rows of the table. A new kind needs a row of its own there, and this number then
    // rises with it.
    ASSERT_EQ(kinds.size(), 22u);
    for (const FilledKind& kind : kinds) {
        EXPECT_EQ(kind.make()->m_type, kind.type);
    }
}

// Pins the smallest record: one byte for the queue's version and one for a step count of zero.
TEST_F(SequenceRecordsTest, EmptyQueueIsTwoZeroBytes)
{
    MessageQueue queue;
    const Bytes saved = SavedQueue(queue);
    EXPECT_EQ(saved, (Bytes{0, 0}));
    MessageQueue loaded;
    // The target starts with a step in it, which shows that reading replaces the contents instead
    // of adding to them.
    loaded.m_sequences.push_back(MakeStep<SequenceBoard>());
    EXPECT_EQ(ReadQueueError(saved, loaded), "");
    EXPECT_TRUE(loaded.m_sequences.empty());
}

// The end game step is saved without being marked finished and still loads as finished, while the
// other kind keeps what was saved. Their skipped flags are opposite and both survive, so the load
// overrides the finished flag alone.
TEST_F(SequenceRecordsTest, EndGameComesBackFinishedAndNewGamePlusAsSaved)
{
    MessageQueue queue;
    auto endGame = MakeStep<SequenceEndGame>();
    endGame->m_skipped = false;
    auto newGamePlus = MakeStep<SequenceNewGamePlus>();
    queue.m_sequences = {endGame, newGamePlus};

    MessageQueue loaded;
    ASSERT_EQ(ReadQueueError(SavedQueue(queue), loaded), "");
    ASSERT_EQ(loaded.m_sequences.size(), 2u);
    EXPECT_TRUE(loaded.m_sequences[0]->m_finished);
    EXPECT_FALSE(loaded.m_sequences[0]->m_skipped);
    EXPECT_FALSE(loaded.m_sequences[1]->m_finished);
    EXPECT_TRUE(loaded.m_sequences[1]->m_skipped);
}

// A queue of one step of type, its base part unfinished and unnamed; body() writes the rest.
Bytes HandWrittenQueue(const char* type, const std::function<void(OutputArchive&)>& body)
{
    OutputArchive archive(64);
    ArchiveWriteVersion(archive, 0);
    // The number of steps, which follows the queue's version.
    ArchiveWriteVarint(archive, 1);
    ArchiveWriteString(archive, type);
    // Starts the part shared by the kinds: a version of its own, two flags and an empty label. The
    // stream carries no field tags, so these writes must keep exactly the order in which the
    // reader takes them.
    ArchiveWriteVersion(archive, 0);
    ArchiveWriteBool(archive, false);
    ArchiveWriteBool(archive, false);
    ArchiveWriteString(archive, "");
    // The callback begins with another version, that of the kind's own body, which counts
    // separately from the queue's and the shared part's.
    body(archive);
    return test::WrittenBytes(archive);
}

// Builds old records by hand, since the writer produces only the current layout. These byte
// sequences stand for data already saved and must not be adapted when the current layout changes.
TEST_F(SequenceRecordsTest, VersionZeroBodiesOfWaitAndProjectileStillLoad)
{
    MessageQueue loaded;
    const Bytes wait = HandWrittenQueue("wait", [](OutputArchive& out) {
        ArchiveWriteVersion(out, 0);
        ArchiveWriteFloat(out, 0.75f);
    });
    ASSERT_EQ(ReadQueueError(wait, loaded), "");
    const auto& readWait = static_cast<const SequenceWait&>(*loaded.m_sequences.at(0));
    EXPECT_EQ(readWait.m_duration, 0.75f);
    // The old body ends after the duration, so the reader has to leave the actor id at 0 and must
    // not try to read one.
    EXPECT_EQ(readWait.m_actorId, 0);

    const Bytes projectile = HandWrittenQueue("projectile", [](OutputArchive& out) {
        ArchiveWriteVersion(out, 0);
        // Three ids come first, then twelve floats for three rectangles of four values each.
        for (int32_t id : {1, 2, 3}) {
            ArchiveWriteInt32(out, id);
        }
        for (int i = 0; i < 12; ++i) {
            ArchiveWriteFloat(out, 1.0f);
        }
        ArchiveWriteInt32(out, 4);
        ArchiveWriteFloat(out, 0.5f);
        ArchiveWriteInt32(out, 2); // bullet time, four bytes in this version
        // The middle flag differs from its neighbours. If the reader took fewer than four bytes
        // for the bullet time, the flags would be read too early and the checks below would fail.
        ArchiveWriteBool(out, true);
        ArchiveWriteBool(out, false);
        ArchiveWriteBool(out, true);
    });
    // Reads into the same queue again. The wait step from before is replaced, so index 0 now holds
    // the projectile.
    ASSERT_EQ(ReadQueueError(projectile, loaded), "");
    const auto& readProjectile = static_cast<const SequenceProjectile&>(*loaded.m_sequences.at(0));
    EXPECT_EQ(readProjectile.m_bulletTime, 2);
    EXPECT_TRUE(readProjectile.m_focusSuppressed);
    EXPECT_FALSE(readProjectile.m_focusAreaSet);
    EXPECT_TRUE(readProjectile.m_focusReached);
}

// Each row saves a step holding a value its reader refuses and expects that reader's own message.
// The writer stores the value unchecked, which is what makes it possible to produce such bytes
// here.
TEST_F(SequenceRecordsTest, EnumerationsOutOfRangeFailAfterTheWholeBody)
{
    struct Case
    {
        const char* message;
        std::function<SequencePtr()> make;
    };
    const Case cases[] = {
        {"Invalid ActorEffectState",
         [] {
             auto s = MakeStep<SequenceActorEffect>();
             s->m_state = static_cast<ActorEffectState>(2);
             return s;
         }},
        {"Invalid ConversationPostTrigger",
         [] {
             auto s = MakeStep<SequenceConversation>();
             // A negative value has to be refused as well, not only one that is too large.
             s->m_postTrigger = static_cast<ConversationPostTrigger>(-1);
             return s;
         }},
        {"Invalid EvacState",
         [] {
             auto s = MakeStep<SequenceEvac>();
             s->m_phase = 9;
             return s;
         }},
        // The type is checked first, whatever the state holds.
        {"Invalid SequenceGameObjectEffect type",
         [] {
             auto s = MakeStep<SequenceGameObjectEffect>();
             s->m_type = static_cast<SequenceGameObjectEffectType>(8);
             s->m_state = static_cast<SequenceGameObjectEffectState>(5);
             return s;
         }},
        {"Invalid SequenceGameObjectEffect state",
         [] {
             auto s = MakeStep<SequenceGameObjectEffect>();
             s->m_state = static_cast<SequenceGameObjectEffectState>(2);
             return s;
         }},
        {"Invalid SequenceObjective mode",
         [] {
             auto s = MakeStep<SequenceObjective>();
             s->m_mode = static_cast<SequenceObjectiveMode>(2);
             return s;
         }},
        {"Invalid SequenceSpawn state",
         [] {
             auto s = MakeStep<SequenceSpawn>();
             s->m_state = static_cast<SpawnState>(3);
             return s;
         }},
        {"Invalid SequenceTeleport state",
         [] {
             auto s = MakeStep<SequenceTeleport>();
             s->m_state = static_cast<SequenceTeleportState>(4);
             return s;
         }},
        {"Invalid SequenceTurn event",
         [] {
             auto s = MakeStep<SequenceTurn>();
             s->m_event = static_cast<SequenceTurnEvent>(200);
             return s;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        MessageQueue queue;
        queue.m_sequences.push_back(c.make());
        MessageQueue loaded;
        EXPECT_EQ(ReadQueueError(SavedQueue(queue), loaded), c.message);
        // The refused step must not stay behind half read.
        EXPECT_TRUE(loaded.m_sequences.empty());
    }
}

// The broken step comes last, after one good step of each kind in the table. The steps read before
// the failure must go too, so a caller never sees part of a queue.
TEST_F(SequenceRecordsTest, FailedReadLeavesTheQueueEmpty)
{
    MessageQueue queue = FilledQueue();
    queue.m_sequences.push_back(MakeStep<SequenceBoard>());
    // Changes only the stored name. The writer then emits a type the registry does not know,
    // followed by the ordinary content of a board step.
    queue.m_sequences.back()->m_type = "notAKind";

    // Filled beforehand, so that the empty queue at the end proves both the old and the newly read
    // steps were dropped.
    MessageQueue loaded = FilledQueue();
    EXPECT_EQ(ReadQueueError(SavedQueue(queue), loaded), "Invalid Sequence type.");
    EXPECT_TRUE(loaded.m_sequences.empty());
}

// Cuts the record at every length from 0 to one byte short of the whole, so each field is cut both
// at its edge and in its middle. Every pass builds a new filled queue, which makes the running
// time grow faster than the record does.
TEST_F(SequenceRecordsTest, EveryTruncationFailsWithoutLeavingSteps)
{
    const Bytes saved = SavedQueue(FilledQueue());
    for (size_t size = 0; size < saved.size(); ++size) {
        MessageQueue loaded = FilledQueue();
        const std::string error = ReadQueueError(Bytes(saved.begin(), saved.begin() + size), loaded);
        EXPECT_NE(error, "") << "cut at " << size;
        EXPECT_TRUE(loaded.m_sequences.empty()) << "cut at " << size;
    }
}

// GetCameraMove hands out a pointer to the step's own move, or null when there is none to play.
// The checks compare addresses, so a pointer to a copy would not pass.
TEST_F(SequenceRecordsTest, CameraMovesOnlyWhereTheKindHasOne)
{
    auto effect = MakeStep<SequenceGameObjectEffect>();
    EXPECT_EQ(effect->GetCameraMove(), &effect->m_camera);
    effect->m_noCamera = true;
    EXPECT_EQ(effect->GetCameraMove(), nullptr);

    // A conversation has no move until its entries are resolved, as after a load.
    auto conversation = MakeStep<SequenceConversation>();
    EXPECT_EQ(conversation->GetCameraMove(), nullptr);
    // A null entry is enough to make the move available here, so the answer does not hang on what
    // the entry holds.
    conversation->m_entries.push_back(nullptr);
    EXPECT_EQ(conversation->GetCameraMove(), &conversation->m_camera);

    EXPECT_EQ(MakeStep<SequenceWait>()->GetCameraMove(), nullptr);
}

// Elapsed time is already 0.5 while the duration is still unset. The move must answer with its
// start then, and not divide by zero or jump to the end.
TEST(CameraMove, PositionAndZoomHoldTheStartForNoDurationOrAnUnknownCurve)
{
    CameraMove move;
    move.m_from = fpVector2(10.0f, 20.0f);
    move.m_to = fpVector2(110.0f, 220.0f);
    move.m_zoomFrom = 1.5f;
    move.m_zoomTo = 3.0f;
    move.m_elapsed = 0.5f;
    EXPECT_EQ(move.Position(), move.m_from);
    EXPECT_EQ(move.Zoom(), 1.5f);

    move.m_duration = 1.0f;
    // Halfway through: 10 + 0.5 * (110 - 10) = 60 and 20 + 0.5 * (220 - 20) = 120, and the zoom is
    // 1.5 + 0.5 * (3 - 1.5) = 2.25.
    EXPECT_EQ(move.Position(), fpVector2(60.0f, 120.0f));
    EXPECT_EQ(move.Zoom(), 2.25f);

    // A value outside the enumeration leads back to the start, even with the move half done.
    move.m_curve = static_cast<CurveType>(12);
    EXPECT_EQ(move.Position(), move.m_from);
    EXPECT_EQ(move.Zoom(), 1.5f);
}

TEST(CameraMove, StartTakesTheCameraAndWorksOutTheDuration)
{
    CameraMove kept;
    kept.m_to = fpVector2(300.0f, 400.0f);
    kept.m_speed = 100.0f;
    kept.Start(fpVector2(0.0f, 0.0f), 1.25f, 0.8f);
    EXPECT_TRUE(kept.m_started);
    EXPECT_EQ(kept.m_zoomFrom, 1.25f);
    EXPECT_EQ(kept.m_zoomTo, 0.8f); // 1.0 means the camera's own target zoom
    // The way from (0, 0) to (300, 400) is 500 long, and at a speed of 100 it takes 5.
    EXPECT_FLOAT_EQ(kept.m_duration, 5.0f);

    CameraMove zoomed;
    zoomed.m_zoomTo = 2.0f;
    zoomed.m_duration = 1.0f;
    zoomed.Start(fpVector2(5.0f, 5.0f), 1.0f, 0.8f);
    // A target zoom other than 1.0 is kept, and the 0.8 passed in is ignored.
    EXPECT_EQ(zoomed.m_zoomTo, 2.0f);

    // Neither speed nor duration: the camera holds still.
    CameraMove still;
    still.m_to = fpVector2(50.0f, 50.0f);
    still.m_zoomTo = 2.0f;
    still.Start(fpVector2(5.0f, 6.0f), 1.5f, 0.8f);
    // Both targets are overwritten with the camera's current position and zoom, so the old target
    // of (50, 50) has no effect any more.
    EXPECT_EQ(still.m_to, fpVector2(5.0f, 6.0f));
    EXPECT_EQ(still.m_zoomTo, 1.5f);
}

TEST(CameraMove, AdvanceStopsAtTheDurationThenLingers)
{
    CameraMove move;
    move.m_duration = 1.0f;
    move.Advance(0.75f);
    EXPECT_EQ(move.m_linger, 0.0f);
    move.Advance(0.5f);
    EXPECT_EQ(move.m_elapsed, 1.0f);
    // The second step would reach 1.25, so elapsed stops at 1.0. The linger takes the whole step
    // of 0.5, not just the 0.25 beyond the end.
    EXPECT_EQ(move.m_linger, 0.5f);
}

} // namespace
} // namespace zov
