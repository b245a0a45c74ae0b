// The play screen's data model and its by-name interface: initial values, every field, static and
// method by name with its conversions and class checks, unknown names, the note order.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "Ana.h"
#include "Analysis.h"
#include "BackgroundDancer.h"
#include "BackgroundGirls.h"
#include "PlaySession.h"
#include "WiggleEffect.h"
#include "flixel/FlxSound.h"
#include "Boyfriend.h"
#include "Character.h"
#include "HealthIcon.h"
#include "ModchartState.h"
#include "Note.h"
#include "PlayState.h"
#include "Replay.h"
#include "WebmHandler.h"
#include "core/Error.h"
#include "core/Reflection.h"
#include "flixel/FlxBar.h"
#include "flixel/FlxCamera.h"
#include "flixel/FlxObject.h"
#include "flixel/FlxSprite.h"
#include "flixel/FlxText.h"
#include "flixel/FlxTimer.h"
#include "game_common/GameTestSupport.h"

namespace {

using eng::Value;

// Kinds of field, by the conversion a by-name write applies.
enum class Kind {
    // The four scalar kinds come first, and a write to one converts the incoming value to the
    // field's type. The list kinds and filter kinds convert item by item, and the remaining kinds
    // hold one object and check its class.
    Bool,
    Int,
    Float,
    // A plain string field. Text_ further down is a different kind, an FlxText object on the
    // screen, so a row with the wrong one of the two would be tested with the wrong conversion.
    Text,
    // Unlike the other lists, this one can be absent: a fresh screen reads null for it, and
    // writing a value that is not a list brings it back to null rather than to an empty list.
    BoolList,
    FloatList,
    TextList,
    EntryList,
    Sprite,
    Text_,
    Bar,
    Camera,
    Object,
    Sound,
    Timer,
    Icon,
    Group,
    SpriteGroup,
    Analysis_,
    Wiggle,
    WiggleList,
    NoteList,
    Dancers,
    Girls,
    Filters,
    FilterMap
};

// Pairs a field name with the checks it gets. The name is compared with a std::string taken from
// the class info, so the match is on the characters and not on the pointer.
struct FieldCase {
    const char* name;
    Kind kind;
};

// Every instance field in declaration order.
const std::vector<FieldCase> kFields = {
    {"IconAni", Kind::Int},
    {"addbruh", Kind::Float},
    {"halloweenLevel", Kind::Bool},
    {"songLength", Kind::Float},
    {"velkEngineWatermark", Kind::Text_},
    {"storyDifficultyText", Kind::Text},
    {"iconRPC", Kind::Text},
    {"detailsText", Kind::Text},
    {"detailsPausedText", Kind::Text},
    {"vocals", Kind::Sound},
    {"originalX", Kind::Float},
    {"notes", Kind::Group},
    {"unspawnNotes", Kind::NoteList},
    {"strumLine", Kind::Sprite},
    {"curSection", Kind::Int},
    {"camFollow", Kind::Object},
    {"camZooming", Kind::Bool},
    {"gfSpeed", Kind::Int},
    {"health", Kind::Float},
    {"combo", Kind::Int},
    {"accuracy", Kind::Float},
    {"accuracyDefault", Kind::Float},
    {"totalNotesHit", Kind::Float},
    {"totalNotesHitDefault", Kind::Float},
    {"totalPlayed", Kind::Int},
    {"ss", Kind::Bool},
    {"healthBarBG", Kind::Sprite},
    {"healthBar", Kind::Bar},
    {"songPositionBar", Kind::Float},
    {"generatedMusic", Kind::Bool},
    {"startingSong", Kind::Bool},
    {"iconP1", Kind::Icon},
    {"iconP2", Kind::Icon},
    {"camHUD", Kind::Camera},
    {"camGame", Kind::Camera},
    {"notesHitArray", Kind::FloatList},
    {"currentFrames", Kind::Int},
    {"dialogue", Kind::TextList},
    {"halloweenBG", Kind::Sprite},
    {"isHalloween", Kind::Bool},
    {"phillyCityLights", Kind::SpriteGroup},
    {"phillyTrain", Kind::Sprite},
    {"trainSound", Kind::Sound},
    {"limo", Kind::Sprite},
    {"grpLimoDancers", Kind::Dancers},
    {"fastCar", Kind::Sprite},
    {"songName", Kind::Text_},
    {"upperBoppers", Kind::Sprite},
    {"bottomBoppers", Kind::Sprite},
    {"santa", Kind::Sprite},
    {"fc", Kind::Bool},
    {"bgGirls", Kind::Girls},
    {"wiggleShit", Kind::Wiggle},
    {"talking", Kind::Bool},
    {"songScore", Kind::Int},
    {"songScoreDef", Kind::Int},
    {"scoreTxt", Kind::Text_},
    {"replayTxt", Kind::Text_},
    {"defaultCamZoom", Kind::Float},
    {"funneEffect", Kind::Sprite},
    {"inCutscene", Kind::Bool},
    {"triggeredAlready", Kind::Bool},
    {"allowedToHeadbang", Kind::Bool},
    {"botPlayState", Kind::Text_},
    {"saveNotes", Kind::EntryList},
    {"saveJudge", Kind::TextList},
    {"replayAna", Kind::Analysis_},
    {"filters", Kind::Filters},
    {"uiCamera", Kind::Camera},
    {"filterMap", Kind::FilterMap},
    {"onlyonce1", Kind::Bool},
    {"onlyonce2", Kind::Bool},
    {"onlyonce3", Kind::Bool},
    {"onlyonce4", Kind::Bool},
    {"svY", Kind::Float},
    {"addSpeed", Kind::Float},
    {"lastnoteRating", Kind::Text},
    {"bffirstnote", Kind::Bool},
    {"one", Kind::BoolList},
    {"two", Kind::BoolList},
    {"three", Kind::BoolList},
    {"contCycle", Kind::Int},
    {"executeModchart", Kind::Bool},
    {"fuzzy", Kind::Sprite},
    {"startTimer", Kind::Timer},
    {"CBTimer", Kind::Timer},
    {"perfectMode", Kind::Bool},
    {"luaWiggles", Kind::WiggleList},
    {"previousFrameTime", Kind::Int},
    {"lastReportedPlayheadPosition", Kind::Int},
    {"songTime", Kind::Float},
    {"songStarted", Kind::Bool},
    {"debugNum", Kind::Int},
    {"paused", Kind::Bool},
    {"startedCountdown", Kind::Bool},
    {"canPause", Kind::Bool},
    {"nps", Kind::Int},
    {"maxNPS", Kind::Int},
    {"stopUpdate", Kind::Bool},
    {"removedVideo", Kind::Bool},
    {"endingSong", Kind::Bool},
    {"hits", Kind::FloatList},
    {"offsetTest", Kind::Float},
    {"timeShown", Kind::Int},
    {"currentTimingShown", Kind::Text_},
    {"upHold", Kind::Bool},
    {"downHold", Kind::Bool},
    {"rightHold", Kind::Bool},
    {"leftHold", Kind::Bool},
    {"fuckingVolume", Kind::Float},
    {"useVideo", Kind::Bool},
    {"playingDathing", Kind::Bool},
    {"videoSprite", Kind::Sprite},
    {"mashing", Kind::Int},
    {"mashViolations", Kind::Int},
    {"etternaModeScore", Kind::Int},
    {"fastCarCanDrive", Kind::Bool},
    {"trainMoving", Kind::Bool},
    {"trainFrameTiming", Kind::Float},
    {"trainCars", Kind::Int},
    {"trainFinishing", Kind::Bool},
    {"trainCooldown", Kind::Int},
    {"startedMoving", Kind::Bool},
    {"danced", Kind::Bool},
    {"lightningStrikeBeat", Kind::Int},
    {"lightningOffset", Kind::Int},
    {"rewindT", Kind::Float},
    {"takeY", Kind::Float},
    {"rewindR", Kind::Float},
    {"acTime", Kind::Float},
    {"finishR", Kind::Float},
    {"curLight", Kind::Int},
};

// The expected argument count of a method as the class info reports it, such as 2 for noteMiss and
// 0 for beatHit.
struct MethodCase {
    const char* name;
    int arity;
};

// The row order matters as much as the names: the class listing is compared with this table index
// by index, so a method added in the middle of the class needs its row at the same place here.
const std::vector<MethodCase> kMethods = {
    {"addObject", 1},
    {"removeObject", 1},
    {"create", 0},
    {"schoolIntro", 1},
    {"startCountdown", 0},
    {"getKey", 1},
    {"handleInput", 1},
    {"startSong", 0},
    {"generateSong", 1},
    {"sortByShit", 2},
    {"generateStaticArrows", 1},
    {"tweenCamIn", 0},
    {"openSubState", 1},
    {"closeSubState", 0},
    {"resyncVocals", 0},
    {"update", 1},
    {"endSong", 0},
    {"popUpScore", 1},
    {"keyShit", 0},
    {"findByTime", 1},
    {"findByTimeIndex", 1},
    {"focusOut", 0},
    {"focusIn", 0},
    {"backgroundVideo", 1},
    {"noteMiss", 2},
    {"updateAccuracy", 0},
    {"getKeyPresses", 1},
    {"goodNoteHit", 2},
    {"resetFastCar", 0},
    {"fastCarDrive", 0},
    {"trainStart", 0},
    {"updateTrainPos", 0},
    {"trainReset", 0},
    {"lightningStrikeShit", 0},
    {"stepHit", 0},
    {"beatHit", 0},
    {"onComplete", 0},
    {"generatePiss", 1},
};

// An object of the right class for each object kind, and one of a wrong class.
Value rightObject(Kind k) {
    // Builds a new object on each call, so a test that compares identity must keep the returned
    // Value and compare with that one, not call again.
    switch (k) {
        case Kind::Sprite: return Value(std::make_shared<FlxSprite>());
        case Kind::Text_: return Value(std::make_shared<FlxText>());
        case Kind::Bar: return Value(std::make_shared<FlxBar>());
        case Kind::Camera: return Value(std::make_shared<FlxCamera>());
        case Kind::Object: return Value(std::make_shared<FlxObject>());
        case Kind::Sound: return Value(std::make_shared<FlxSound>());
        case Kind::Timer: return Value(std::make_shared<FlxTimer>());
        case Kind::Icon: return Value(std::make_shared<HealthIcon>("bf", true));
        // The three typed groups are separate C++ types with no common element type implied, so
        // each kind needs a group of exactly its own element class.
        case Kind::Group: return Value(std::make_shared<FlxTypedGroup<Note>>());
        case Kind::SpriteGroup: return Value(std::make_shared<FlxTypedGroup<FlxSprite>>());
        case Kind::Dancers: return Value(std::make_shared<FlxTypedGroup<BackgroundDancer>>());
        case Kind::Girls: return Value(std::make_shared<BackgroundGirls>(0, 0));
        case Kind::Analysis_: return Value(std::make_shared<Analysis>());
        case Kind::Wiggle: return Value(std::make_shared<WiggleEffect>());
        // Scalar, list and filter kinds end here with an empty Value, as they have no single
        // object to hand out. A new object kind needs its own case above, or its row would never
        // be tried with an object of the right class.
        default: return Value();
    }
}

// Adds nothing to the shared fixture. Instance fields start afresh with each PlayState a test
// builds, but statics live in playSession(), which is why the statics test puts its values back at
// the end.
class PlayStateNames : public game_test::GameTest {};

TEST_F(PlayStateNames, FreshScreenHoldsTheInitialValues) {
    // The test never calls create, so the values below are what construction alone leaves behind,
    // before any song or stage is set up.
    auto ps = std::make_shared<PlayState>();
    EXPECT_EQ(ps->health, 1.0);
    EXPECT_EQ(ps->gfSpeed, 1);
    EXPECT_TRUE(ps->canPause);
    EXPECT_TRUE(ps->fc);
    EXPECT_TRUE(ps->talking);
    EXPECT_TRUE(ps->bffirstnote);
    EXPECT_TRUE(ps->fastCarCanDrive);
    EXPECT_EQ(ps->trainCars, 8);
    EXPECT_EQ(ps->lightningOffset, 8);
    // Exact equality works because no arithmetic lies between the field and the literal. It also
    // pins the precision: a field narrowed to float would widen back to a slightly different
    // number than 1.05.
    EXPECT_EQ(ps->defaultCamZoom, 1.05);
    EXPECT_EQ(ps->IconAni, -1);
    EXPECT_EQ(ps->addbruh, 0.1);
    EXPECT_EQ(ps->fuckingVolume, 1.0);
    // The outer parentheses are needed because the preprocessor would otherwise split the macro
    // arguments at the comma inside the braces.
    EXPECT_EQ(ps->dialogue, (std::vector<std::string>{"dad:blah blah blah", "bf:coolswag"}));
    // ASSERT rather than EXPECT, because the next line dereferences the pointer; a null must end
    // the test here instead of crashing it.
    ASSERT_TRUE(ps->replayAna);
    EXPECT_TRUE(ps->replayAna->anaArray.empty());
    ASSERT_TRUE(ps->wiggleShit);
    ASSERT_TRUE(ps->fuzzy);
    EXPECT_EQ(ps->fuzzy->x, 400);
    EXPECT_EQ(ps->fuzzy->y, 130);
    // An absent list and an empty list are different states. `one` has no value and reads null by
    // name, while unspawnNotes is empty but still reads as a list, so a caller can tell the two
    // apart.
    EXPECT_FALSE(ps->one.has_value());
    EXPECT_TRUE(ps->unspawnNotes.empty());
    EXPECT_TRUE(getProperty(*ps, "one").isNull());
    EXPECT_TRUE(getProperty(*ps, "vocals").isNull());
    EXPECT_TRUE(getProperty(*ps, "unspawnNotes").isList());
    EXPECT_TRUE(getProperty(*ps, "filterMap").isNull());
}

TEST_F(PlayStateNames, ClassListsEveryFieldAndMethodInDeclarationOrder) {
    const eng::ClassInfo& info = PlayState::staticClassInfo();
    std::vector<std::string> fields, methods;
    // Splits the members into two lists while keeping the order within each, so fields and methods
    // may be interleaved in the class without upsetting the comparison. Whatever is not a method
    // counts as a field. Statics are listed separately by staticNames, so one turning up here
    // would make the field count wrong.
    for (const auto& m : info.ownMembers())
        (m.kind == eng::MemberInfo::Kind::Method ? methods : fields).push_back(m.name);
    // The counts equal the number of rows in the two tables. They must be checked first and must
    // stop the test: the loops below run to the table sizes and index the collected lists, so a
    // shorter list would be read past its end and a longer one would have an unchecked tail.
    // Adding a field means changing both the table and this number.
    ASSERT_EQ(fields.size(), 132u);
    ASSERT_EQ(methods.size(), 38u);
    for (size_t i = 0; i < kFields.size(); ++i) EXPECT_EQ(fields[i], kFields[i].name) << i;
    for (size_t i = 0; i < kMethods.size(); ++i) EXPECT_EQ(methods[i], kMethods[i].name) << i;
    // Compares addresses, so it relies on staticClassInfo returning the same object for a class on
    // every call.
    ASSERT_EQ(info.base(), &MusicBeatState::staticClassInfo());
    EXPECT_TRUE(info.canCreate());
    // Creation by name returns a general object pointer; the cast succeeds only if the object
    // really is a PlayState, so a null result or another class fails the next line.
    auto made = eng::createInstance("PlayState");
    EXPECT_TRUE(std::dynamic_pointer_cast<PlayState>(made));
}

TEST_F(PlayStateNames, EveryFieldReadsAndWritesWithItsConversion) {
    auto ps = std::make_shared<PlayState>();
    // One screen takes all the rows in turn, and the trace adds the field name to any failure
    // message. A failed ASSERT leaves the whole test, not just the current row, so later fields
    // then go unchecked.
    for (const FieldCase& f : kFields) {
        SCOPED_TRACE(f.name);
        switch (f.kind) {
            case Kind::Bool:
                // Writes an integer on purpose. Reading back the type Bool shows that the value
                // was converted on the way in, not merely stored and judged true later.
                ASSERT_TRUE(setProperty(*ps, f.name, Value(1)));
                EXPECT_EQ(getProperty(*ps, f.name).type(), Value::Type::Bool);
                EXPECT_TRUE(getProperty(*ps, f.name).asBool());
                ASSERT_TRUE(setProperty(*ps, f.name, Value("")));
                EXPECT_FALSE(getProperty(*ps, f.name).asBool());
                break;
            case Kind::Int:
                // 7.9 tells truncation from rounding: cutting off the fraction gives 7, rounding
                // would give 8. The text \"-3\" then shows that strings are parsed, sign included.
                ASSERT_TRUE(setProperty(*ps, f.name, Value(7.9)));
                EXPECT_EQ(getProperty(*ps, f.name).type(), Value::Type::Int);
                EXPECT_EQ(getProperty(*ps, f.name).asInt(), 7);
                ASSERT_TRUE(setProperty(*ps, f.name, Value("-3")));
                EXPECT_EQ(getProperty(*ps, f.name).asInt(), -3);
                break;
            case Kind::Float:
                // An integer goes in and a Float must come out, so the field's own type decides
                // and not the writer's. Both 2 and 0.25 are exact in binary, which makes plain
                // equality valid.
                ASSERT_TRUE(setProperty(*ps, f.name, Value(int64_t(2))));
                EXPECT_EQ(getProperty(*ps, f.name).type(), Value::Type::Float);
                EXPECT_EQ(getProperty(*ps, f.name).asFloat(), 2.0);
                ASSERT_TRUE(setProperty(*ps, f.name, Value("0.25")));
                EXPECT_EQ(getProperty(*ps, f.name).asFloat(), 0.25);
                break;
            case Kind::Text:
                ASSERT_TRUE(setProperty(*ps, f.name, Value(12)));
                EXPECT_EQ(getProperty(*ps, f.name).type(), Value::Type::String);
                EXPECT_EQ(getProperty(*ps, f.name).asString(), "12");
                break;
            case Kind::BoolList:
                // Each item is converted by its truth value and none is dropped: 1, 0, \"x\" and
                // null become true, false, true and false. The result keeps four items.
                ASSERT_TRUE(setProperty(*ps, f.name, eng::lst({1, 0, "x", Value()})));
                EXPECT_TRUE(Value::deepEquals(getProperty(*ps, f.name), eng::lst({true, false, true, false})));
                ASSERT_TRUE(setProperty(*ps, f.name, Value(3)));
                EXPECT_TRUE(getProperty(*ps, f.name).isNull());
                break;
            case Kind::FloatList:
                ASSERT_TRUE(setProperty(*ps, f.name, eng::lst({1, "2.5"})));
                EXPECT_TRUE(Value::deepEquals(getProperty(*ps, f.name), eng::lst({1.0, 2.5})));
                // A value that is not a list clears the field to an empty list here, where the
                // nullable bool lists become null. The write still reports success.
                ASSERT_TRUE(setProperty(*ps, f.name, Value(3)));
                EXPECT_TRUE(Value::deepEquals(getProperty(*ps, f.name), eng::lst({})));
                break;
            case Kind::TextList:
                ASSERT_TRUE(setProperty(*ps, f.name, eng::lst({"a", 2})));
                EXPECT_TRUE(Value::deepEquals(getProperty(*ps, f.name), eng::lst({"a", "2"})));
                break;
            // The braces give `entry` its own scope. Without them the later case labels would jump
            // past its initialisation, which C++ does not allow.
            case Kind::EntryList: {
                Value entry = eng::lst({100, 0, 1, 12.5});
                ASSERT_TRUE(setProperty(*ps, f.name, eng::lst({entry})));
                EXPECT_TRUE(Value::deepEquals(getProperty(*ps, f.name), eng::lst({entry})));
                break;
            }
            case Kind::NoteList: {
                auto n = std::make_shared<Note>(10, 1, nullptr);
                // An item of the wrong class does not shorten the list or fail the write; its slot
                // stays as a null pointer. Positions are therefore kept, and code walking the
                // notes after such a write has to expect null entries.
                ASSERT_TRUE(setProperty(*ps, f.name, eng::lst({Value(n), Value(std::make_shared<FlxSprite>())})));
                ASSERT_EQ(ps->unspawnNotes.size(), 2u);
                EXPECT_EQ(ps->unspawnNotes[0], n);
                EXPECT_EQ(ps->unspawnNotes[1], nullptr);  // not a Note
                break;
            }
            case Kind::WiggleList:
                // Follows the same rule as the note list: two items go in, two slots come out, and
                // the number 1 leaves the second one empty.
                ASSERT_TRUE(setProperty(*ps, f.name, eng::lst({rightObject(Kind::Wiggle), Value(1)})));
                ASSERT_EQ(ps->luaWiggles.size(), 2u);
                EXPECT_TRUE(ps->luaWiggles[0]);
                EXPECT_FALSE(ps->luaWiggles[1]);
                break;
            case Kind::Filters:
                // The outer list is the list of filters and the inner one describes a single
                // filter, so the expected size is 1 and not the five numbers inside.
                ASSERT_TRUE(setProperty(*ps, f.name, eng::lst({eng::lst({-1, 0, 0, 0, 255})})));
                ASSERT_EQ(ps->filters->size(), 1u);
                EXPECT_TRUE(getProperty(*ps, f.name).isList());
                break;
            case Kind::FilterMap:
                // A record turns into a map with the same keys. Writing a value that is not a
                // record drops the map altogether, so the pointer is null afterwards and must be
                // tested before use.
                ASSERT_TRUE(setProperty(*ps, f.name, eng::rec({{"Invert", eng::lst({-1, 0, 0, 0, 255})}})));
                ASSERT_TRUE(ps->filterMap);
                EXPECT_EQ(ps->filterMap->count("Invert"), 1u);
                ASSERT_TRUE(setProperty(*ps, f.name, Value(2)));
                EXPECT_FALSE(ps->filterMap);
                break;
            default: {
                Value right = rightObject(f.kind);
                ASSERT_TRUE(setProperty(*ps, f.name, right));
                // Compares identity: the screen has to hand back the very object it was given, not
                // an equal copy.
                EXPECT_EQ(getProperty(*ps, f.name).asObject(), right.asObject());
                // An object of another class stores null.
                Value wrong = f.kind == Kind::Analysis_ ? Value(std::make_shared<FlxSprite>())
                                                        : Value(std::make_shared<Replay>("x"));
                // The write returns true although the object is refused, so true means that the
                // name was found and not that the value was accepted. Writing the right object
                // first matters, as the null read afterwards then shows a stored object being
                // replaced.
                ASSERT_TRUE(setProperty(*ps, f.name, wrong));
                EXPECT_TRUE(getProperty(*ps, f.name).isNull());
                break;
            }
        }
    }
}

TEST_F(PlayStateNames, MethodsReadAsCallablesOfTheirArity) {
    auto ps = std::make_shared<PlayState>();
    const eng::ClassInfo& info = PlayState::staticClassInfo();
    for (const MethodCase& m : kMethods) {
        SCOPED_TRACE(m.name);
        // Reading a method by name yields a function value instead of null, which is how a caller
        // can tell a method from an unknown name.
        EXPECT_TRUE(getProperty(*ps, m.name).isFunction());
        const eng::MemberInfo* member = info.findMember(m.name);
        ASSERT_TRUE(member);
        EXPECT_EQ(member->kind, eng::MemberInfo::Kind::Method);
        EXPECT_EQ(member->arity, m.arity);
    }
    // Side-effect-free methods called by name with exactly their arity.
    auto early = std::make_shared<Note>(10, 0, nullptr), late = std::make_shared<Note>(20, 0, nullptr);
    // The order goes by the notes' times: 10 before 20 gives -1, the reverse gives 1, and equal
    // times give 0. The result is a three-way number, not a true-or-false answer.
    EXPECT_EQ(callMethod(*ps, "sortByShit", {Value(early), Value(late)}).asInt(), -1);
    EXPECT_EQ(callMethod(*ps, "sortByShit", {Value(late), Value(early)}).asInt(), 1);
    EXPECT_EQ(callMethod(*ps, "sortByShit", {Value(early), Value(early)}).asInt(), 0);
    // A call by name always has a Value to return, and for these two methods it is null. Leaving
    // out the argument list matches their arity of 0.
    EXPECT_TRUE(callMethod(*ps, "focusIn").isNull());
    EXPECT_TRUE(callMethod(*ps, "onComplete").isNull());
}

TEST_F(PlayStateNames, UnknownNamesReadNullAndFailToWrite) {
    auto ps = std::make_shared<PlayState>();
    // Acts as a control: a known name reads properly on the same screen, so the null that follows
    // comes from the unknown name and not from lookup failing in general.
    EXPECT_EQ(getProperty(*ps, "health").asFloat(), 1.0);
    EXPECT_TRUE(getProperty(*ps, "noSuchField").isNull());
    // A name of the beat-aware base is found there.
    EXPECT_EQ(getProperty(*ps, "curBeat").asInt(), 0);
    try {
        // Unlike a plain read, which answers null, the checked write raises an error for an
        // unknown name. The try block is used instead of EXPECT_THROW so that the message can be
        // compared exactly, with no space after the colon.
        eng::setFieldChecked(*ps, "noSuchField", Value(1));
        FAIL() << "no error";
    } catch (const eng::Error& e) {
        EXPECT_STREQ(e.what(), "Invalid field:noSuchField");
    }
    // Methods are not writable.
    EXPECT_THROW(eng::setFieldChecked(*ps, "beatHit", Value(1)), eng::Error);
    // Shows that the two refused writes left the screen usable: a known field still takes a value
    // and health goes from 1.0 to 1.5.
    EXPECT_NO_THROW(eng::setFieldChecked(*ps, "health", Value(1.5)));
    EXPECT_EQ(ps->health, 1.5);
}

TEST_F(PlayStateNames, StaticsReadAndWriteWithClassChecks) {
    const eng::ClassInfo& info = PlayState::staticClassInfo();
    const std::vector<std::string> expected = {"instance",
                                               "curStage",
                                               "SONG",
                                               "isStoryMode",
                                               "storyWeek",
                                               "storyPlaylist",
                                               "storyDifficulty",
                                               "weekSong",
                                               "weekScore",
                                               "shits",
                                               "bads",
                                               "goods",
                                               "sicks",
                                               "songEnd",
                                               "songPosBG",
                                               "songPosBar",
                                               "rep",
                                               "loadRep",
                                               "noteBools",
                                               "dad",
                                               "gf",
                                               "boyfriend",
                                               "prevCamFollow",
                                               "strumLineNotes",
                                               "playerStrums",
                                               "cpuStrums",
                                               "curSong",
                                               "misses",
                                               "campaignMisses",
                                               "offsetTesting",
                                               "campaignScore",
                                               "daPixelZoom",
                                               "theFunne",
                                               "repPresses",
                                               "repReleases",
                                               "timeCurrently",
                                               "timeCurrentlyR",
                                               "songOffset",
                                               "AMOGUS",
                                               "ppSpeed",
                                               "testChal",
                                               "rrFast",
                                               "perArr",
                                               "badDegen",
                                               "noArr",
                                               "contFuck",
                                               "contShake",
                                               "doubleTap",
                                               "loopsong",
                                               "doesnothing",
                                               "highestCombo",
                                               "luaModchart",
                                               "songRate",
                                               "webmHandler"};
    // Compares the whole list at once, so a missing, extra, renamed or moved static fails here. A
    // new static must be added to the expected names at its declared position.
    ASSERT_EQ(info.staticNames(), expected);

    // Boot values of the statics no test set before.
    EXPECT_EQ(playSession().songRate, 1.5);
    EXPECT_TRUE(playSession().theFunne);
    EXPECT_EQ(playSession().noteBools, std::vector<bool>(4, false));

    struct ObjCase {
        const char* name;
        Value right;
    };
    // The three strum statics take the same group type, so one object serves all three rows; each
    // is checked on its own through its name.
    auto group = std::make_shared<FlxTypedGroup<FlxSprite>>();
    const std::vector<ObjCase> objects = {
        {"dad", Value(std::make_shared<Character>(0, 0, "dad"))},
        {"gf", Value(std::make_shared<Character>(0, 0, "gf"))},
        {"boyfriend", Value(std::make_shared<Boyfriend>(0, 0, "bf"))},
        {"rep", Value(std::make_shared<Replay>("na"))},
        {"instance", Value(std::make_shared<PlayState>())},
        {"luaModchart", Value(std::make_shared<ModchartState>())},
        {"webmHandler", Value(std::make_shared<WebmHandler>())},
        {"strumLineNotes", Value(group)},
        {"playerStrums", Value(group)},
        {"cpuStrums", Value(group)},
        {"songPosBG", Value(std::make_shared<FlxSprite>())},
        {"songPosBar", Value(std::make_shared<FlxBar>())},
        {"prevCamFollow", Value(std::make_shared<FlxObject>())},
    };
    for (const ObjCase& c : objects) {
        SCOPED_TRACE(c.name);
        // As with fields, the right object goes in first and is compared by identity, and a camera
        // then replaces it. Each row therefore ends with its static back at null.
        ASSERT_TRUE(info.setStatic(c.name, c.right));
        EXPECT_EQ(info.getStatic(c.name).asObject(), c.right.asObject());
        // `dad` takes a Boyfriend (a Character); nothing takes a camera.
        ASSERT_TRUE(info.setStatic(c.name, Value(std::make_shared<FlxCamera>())));
        EXPECT_TRUE(info.getStatic(c.name).isNull());
    }
    // The loop left `dad` null, so an object found here can only come from this write. It shows
    // that the class check accepts a derived class and not just the exact one.
    EXPECT_TRUE(info.setStatic("dad", Value(std::make_shared<Boyfriend>(0, 0, "bf"))));
    EXPECT_TRUE(info.getStatic("dad").isObject());

    // SONG takes anything unchecked.
    ASSERT_TRUE(info.setStatic("SONG", Value(42)));
    EXPECT_EQ(info.getStatic("SONG").asInt(), 42);
    // Statics convert by their declared type just as fields do: the text \"6\" becomes the number
    // 6, and the integer 3 written to songOffset reads back as a Float.
    ASSERT_TRUE(info.setStatic("storyWeek", Value("6")));
    EXPECT_EQ(playSession().storyWeek, 6);
    ASSERT_TRUE(info.setStatic("songOffset", Value(int64_t(3))));
    EXPECT_EQ(info.getStatic("songOffset").type(), Value::Type::Float);
    ASSERT_TRUE(info.setStatic("storyPlaylist", eng::lst({"Bopeebo", 2})));
    EXPECT_EQ(playSession().storyPlaylist, (std::vector<std::string>{"Bopeebo", "2"}));
    // The new list replaces the old one completely. The four entries shrink to two, so the length
    // is not fixed at one entry per lane and follows whatever was written.
    ASSERT_TRUE(info.setStatic("noteBools", eng::lst({1, 0})));
    EXPECT_EQ(playSession().noteBools, (std::vector<bool>{true, false}));
    ASSERT_TRUE(info.setStatic("ppSpeed", Value(1)));
    EXPECT_TRUE(playSession().ppSpeed);

    // A name not in the list reads null and a write changes nothing.
    EXPECT_TRUE(info.getStatic("noSuchStatic").isNull());
    // False is kept for names that do not exist. The refused camera above still returned true, so
    // a caller cannot learn of a class mismatch from the return value and has to read the static
    // back.
    EXPECT_FALSE(info.setStatic("noSuchStatic", Value(1)));

    // The session outlives the test, and a static left set would keep its object alive and visible
    // to whatever runs next in the same process.
    playSession().dad = nullptr;
    playSession().gf = nullptr;
    playSession().boyfriend = nullptr;
    playSession().rep = nullptr;
    playSession().instance = nullptr;
    playSession().luaModchart = nullptr;
    playSession().webmHandler = nullptr;
    playSession().strumLineNotes = playSession().playerStrums = playSession().cpuStrums = nullptr;
    playSession().songPosBG = nullptr;
    playSession().songPosBar = nullptr;
    playSession().prevCamFollow = nullptr;
    playSession().storyPlaylist.clear();
    // Restores the four false entries that the boot-value check near the top of this test expects,
    // so the test can run again in the same process.
    playSession().noteBools = std::vector<bool>(4, false);
    playSession().ppSpeed = false;
    playSession().songOffset = 0;
}

TEST_F(PlayStateNames, PressEntryAndNoteOrder) {
    Ana a(1200.5, eng::lst({1200, 2, 0}), true, "sick", 2);
    EXPECT_EQ(a.hitTime, 1200.5);
    EXPECT_TRUE(a.hit);
    EXPECT_EQ(a.hitJudge, "sick");
    EXPECT_EQ(a.key, 2);
    // Arguments are matched by position, in the constructor's order: time, nearest note, hit,
    // judgement, key. The null given for the nearest note is kept as null and does not stop the
    // creation.
    auto made = eng::createInstance("Ana", {Value(5), Value(), Value(false), Value("miss"), Value(1)});
    auto ana = std::dynamic_pointer_cast<Ana>(made);
    ASSERT_TRUE(ana);
    EXPECT_EQ(ana->hitJudge, "miss");
    EXPECT_TRUE(ana->nearestNote.isNull());

    // The stable sort keeps equal times in their order.
    PlayState ps;
    // The second argument serves as a label: the notes at time 10 carry 1 and 2, so their order
    // after sorting can be told apart although their times are equal.
    std::vector<std::shared_ptr<Note>> v = {std::make_shared<Note>(30, 0, nullptr),
                                            std::make_shared<Note>(10, 1, nullptr),
                                            std::make_shared<Note>(10, 2, nullptr)};
    // std::stable_sort wants to know whether x comes before y, so the three-way result is compared
    // with 0. Passing the number itself would be wrong, as both -1 and 1 count as true. Times 30,
    // 10, 10 with labels 0, 1, 2 end up as labels 1, 2, 0.
    std::stable_sort(v.begin(), v.end(), [&](auto& x, auto& y) { return ps.sortByShit(x, y) < 0; });
    EXPECT_EQ(v[0]->noteData, 1);
    EXPECT_EQ(v[1]->noteData, 2);
    EXPECT_EQ(v[2]->noteData, 0);
}

}  // namespace
