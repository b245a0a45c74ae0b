// The results screen: the play's counts, ratios and mean offset, the hit graph, best scores and leaving.
//
// [SECTION] Helpers
// [SECTION] Construction and figures
// [SECTION] Creation
// [SECTION] Best scores
// [SECTION] Per frame
// [SECTION] By-name access
#include "ResultsScreen.h"

#include <cmath>

#include "Controls.h"
#include "CoolUtil.h"
#include "FreeplayState.h"
#include "HelperFunctions.h"
#include "Highscore.h"
#include "HitGraph.h"
#include "KeyBinds.h"
#include "LoadingState.h"
#include "MainMenuState.h"
#include "OFLSprite.h"
#include "Paths.h"
#include "PlaySession.h"
#include "PlayState.h"
#include "PlayerSettings.h"
#include "Ratings.h"
#include "Replay.h"
#include "Song.h"
#include "core/Reflection.h"
#include "core/Text.h"
#include "core/Trace.h"
#include "flixel/FlxCamera.h"
#include "flixel/FlxEase.h"
#include "flixel/FlxG.h"
#include "flixel/FlxRandom.h"
#include "flixel/FlxSound.h"
#include "flixel/FlxSoundFrontEnd.h"
#include "flixel/FlxSprite.h"
#include "flixel/FlxText.h"
#include "flixel/FlxTween.h"
#include "input/FlxKey.h"
#include "input/FlxKeyboard.h"

// [SECTION] Helpers
namespace {

// The week alone decides, with no test for story mode, so the colour and music follow it in either
// mode. The title and the extra message in create also require story mode.
bool specialWeek() { return playSession().storyWeek == 7; }

std::string songTitle() {
    eng::Value s = playSession().SONG.get("song");
    return s.isNull() ? std::string() : s.asString();
}

std::string replaceAll(std::string s, const std::string& from, const std::string& to) {
    // Stepping past the inserted text keeps a replacement that contains the searched text from
    // being found again without end. from must not be empty, as an empty text is found at every
    // position.
    for (size_t at = 0; (at = s.find(from, at)) != std::string::npos; at += to.size()) s.replace(at, from.size(), to);
    return s;
}

// Without a play instance the accuracy is 0, which GenerateLetterRank shows as "N/A".
double accuracy() { return playSession().instance ? playSession().instance->accuracy : 0; }
int score() { return playSession().instance ? playSession().instance->songScore : 0; }

std::string number(double v) { return eng::formatReal(std::isfinite(v) ? v : 0); }

bool justPressed(int key) { return FlxG::keys && FlxG::keys->justPressed(key); }

void playCancel() { FlxG::sound->play(Paths::sound("cancelMenu")); }

}  // namespace

// [SECTION] Construction and figures
ResultsScreen::ResultsScreen() {
    // The music may be gone by the time the first point is drawn; its length is taken now.
    if (FlxG::sound && FlxG::sound->music) songLength = FlxG::sound->music->length();
}

// A zero divisor gives 0, so a play without goods shows 0:1. Otherwise one decimal is kept by
// truncation, and create rounds that to a whole number: 7 sicks to 2 goods is 3.5 here and 4:1 on
// screen.
double ResultsScreen::ratio(int dividend, int divisor) {
    if (divisor == 0) return 0;
    return HelperFunctions::truncateFloat(double(dividend) / double(divisor), 1);
}

// Spaces become hyphens, then two titles are mapped to their chart names: "Dad Battle" turns into
// "Dad-Battle" and then "Dadbattle". The lower-case spellings are mapped only on request; loading
// a chart asks for it, saving a score does not.
std::string ResultsScreen::chartKey(const std::string& song, bool lowerAliases) {
    std::string key = replaceAll(song, " ", "-");
    if (key == "Dad-Battle" || (lowerAliases && key == "dad-battle")) key = "Dadbattle";
    if (key == "Philly-Nice" || (lowerAliases && key == "philly-nice")) key = "Philly";
    return key;
}

void ResultsScreen::startMusic(const std::string& key, bool looped, double volume) {
    music = std::make_shared<FlxSound>();
    music->loadEmbedded(Paths::music(key), looped, true);
    music->setVolume(volume);
    // Starts at a random point in the first half of the track, so the length must be known and
    // loading has to come first.
    music->play(false, FlxG::random->integer(0, int(music->length() / 2)));
    FlxG::sound->list.push_back(music);
}

// [SECTION] Creation
void ResultsScreen::create() {
    // The members are added from back to front: the dark backdrop first, so that it lies under the
    // texts and the graph.
    FlxSubState::create();
    background = std::make_shared<FlxSprite>(0, 0);
    background->makeGraphic(FlxG::width, FlxG::height, FlxColor(0xFF000000));
    background->scrollFactor.set(0, 0);
    background->alpha = 0;
    add(background);

    // Both tracks start silent; update raises the volume bit by bit.
    if (specialWeek())
        startMusic("nebulaintro", false, 0);
    else
        startMusic("breakfast", true, 0);

    const FlxColor color = specialWeek() ? FlxColor(0xFF9867C5) : FlxColor(FlxColor::WHITE);
    // The texts start outside the window, above or below it, and the tweens at the end of create
    // slide them in.
    text = std::make_shared<FlxText>(20, -55, 0, "Song Cleared!");
    text->setSize(34);
    text->setBorderStyle(FlxTextBorderStyle::OUTLINE, FlxColor::BLACK, 4, 1);
    text->color = color;
    text->scrollFactor.set(0, 0);
    add(text);
    if (playSession().isStoryMode) text->setText(specialWeek() ? "Quorvex Finished!" : "Week Cleared!");

    const std::string middle =
        playSession().isStoryMode && specialWeek() ? "%  You can now use a purple mic from the options\n\n" : "%\n\n";
    const double acc = accuracy();
    // Story mode shows the misses of the whole campaign, other plays those of the one song. The
    // sicks, goods and bads come from the same session counters in both modes.
    comboText = std::make_shared<FlxText>(
        20, -75, 0,
        "Judgements:\nSicks - " + std::to_string(playSession().sicks) + "\nGoods - " +
            std::to_string(playSession().goods) + "\nBads - " + std::to_string(playSession().bads) +
            "\n\nCombo Breaks: " +
            std::to_string(playSession().isStoryMode ? playSession().campaignMisses : playSession().misses) +
            "\nHighest Combo: " + std::to_string(playSession().highestCombo) + "\n\nScore: " + std::to_string(score()) +
            "\nAccuracy: " + number(HelperFunctions::truncateFloat(acc, 2)) + middle +
            Ratings::GenerateLetterRank(acc) + "\n\nF1 - View replay\nF2 - Replay song\n" + std::string(16, ' '));
    comboText->setSize(28);
    comboText->setBorderStyle(FlxTextBorderStyle::OUTLINE, FlxColor::BLACK, 4, 1);
    comboText->color = color;
    comboText->scrollFactor.set(0, 0);
    add(comboText);

    contText = std::make_shared<FlxText>(FlxG::width - 475, FlxG::height + 50, 0,
                                         std::string("Press ") + (KeyBinds::gamepad ? "A" : "ENTER") + " to continue.");
    contText->setSize(28);
    contText->setBorderStyle(FlxTextBorderStyle::OUTLINE, FlxColor::BLACK, 4, 1);
    contText->color = color;
    contText->scrollFactor.set(0, 0);
    add(contText);

    anotherBackground = std::make_shared<FlxSprite>(FlxG::width - 500, 45);
    anotherBackground->makeGraphic(450, 240, FlxColor(0xFF000000));
    anotherBackground->scrollFactor.set(0, 0);
    anotherBackground->alpha = 0;
    add(anotherBackground);

    graph = std::make_shared<HitGraph>(FlxG::width - 500, 45, 495, 240);
    // Uses the length taken in the constructor and must be set before points are added.
    graph->songLength = songLength;
    graph->alpha = 0;
    graphSprite = std::make_shared<OFLSprite>(FlxG::width - 510, 45, 460, 240, graph);
    graphSprite->scrollFactor.set(0, 0);
    graphSprite->alpha = 0;
    add(graphSprite);

    const double sa = ratio(playSession().sicks, playSession().goods);
    const double ga = ratio(playSession().goods, playSession().bads);

    double sum = 0;
    size_t count = 0;
    int sf = 0;
    // Without a replay record the graph stays empty, and the safe frames and the mean show 0.
    if (playSession().rep) {
        const ReplayRecord& rec = playSession().rep->replay;
        sf = rec.sf;
        for (size_t i = 0; i < rec.songNotes.size(); ++i) {
            const eng::List* e = rec.songNotes[i].asList();
            if (!e) continue;
            // A record whose file could not be written has not been through parseRecord, so short
            // entries are tolerated here and read as offset 0.
            const double offset = e->size() >= 4 ? (*e)[3].asFloat() : 0;
            // A sustain length of -1 marks a piece of a hold note.
            const bool piece = e->size() >= 2 && (*e)[1].asFloat() == -1;
            const std::string judge = i < rec.songJudgements.size() ? rec.songJudgements[i] : std::string();
            // The mean is the taps' timing: hold pieces are taken early as they enter their window,
            // and a miss carries the safe zone, not a timing.
            if (!piece && judge != "miss") {
                sum += offset;
                ++count;
            }
            // Hold pieces stay out of the graph as well, but misses are drawn although they do not
            // count in the mean.
            if (piece) continue;
            graph->addToHistory(offset, judge, e->empty() ? 0 : (*e)[0].asFloat());
        }
    }
    // Called once all points are in, so that the graph works from the full history.
    graph->update();
    // No such entries: the mean is 0 rather than the NaN of an empty division.
    const double mean = count ? HelperFunctions::truncateFloat(sum / double(count), 2) : 0;

    // The name is optional, so an unknown difficulty leaves the end of the line blank.
    const auto diff = CoolUtil::difficultyFromInt(playSession().storyDifficulty);
    settingsText = std::make_shared<FlxText>(
        20, FlxG::height + 50, 0,
        "SF: " + std::to_string(sf) + " | Ratio (SA/GA): " + number(std::floor(sa + 0.5)) + ":1 " +
            number(std::floor(ga + 0.5)) + ":1 | Mean: " + number(mean) + "ms | Played on " + songTitle() + " " +
            (diff ? eng::text::toUpper(*diff) : std::string()));
    settingsText->setSize(16);
    settingsText->setBorderStyle(FlxTextBorderStyle::OUTLINE, FlxColor::BLACK, 2, 1);
    settingsText->color = color;
    settingsText->scrollFactor.set(0, 0);
    add(settingsText);

    FlxTween::tween(background, {{"alpha", 0.5}}, 0.5);
    TweenOptions expo;
    expo.ease = FlxEase::expoInOut;
    FlxTween::tween(text, {{"y", 20.0}}, 0.5, expo);
    FlxTween::tween(comboText, {{"y", 145.0}}, 0.5, expo);
    // The footer ends above the play screen's own bottom line of text (its watermark and, in upscroll, its score
    // line from 693 px down), which still shows through the half-dark backdrop: 30 and 20 px higher than a
    // footer reaching the window's bottom edge.
    FlxTween::tween(contText, {{"y", FlxG::height - 75.0}}, 0.5, expo);
    FlxTween::tween(settingsText, {{"y", FlxG::height - 55.0}}, 0.5, expo);
    // The callback holds weak pointers, so a tween that outlives the screen neither keeps the
    // graph alive nor touches a destroyed one.
    std::weak_ptr<HitGraph> wg = graph;
    std::weak_ptr<OFLSprite> ws = graphSprite;
    TweenOptions fade;
    // The panel's tween also drives the graph: its progress runs from 0 to 1, so the graph ends
    // fully opaque while the panel behind it stops at 0.6.
    fade.onUpdate = [wg, ws](FlxTween& t) {
        if (auto g = wg.lock()) g->alpha = t.percent();
        if (auto s = ws.lock()) s->alpha = t.percent();
    };
    FlxTween::tween(anotherBackground, {{"alpha", 0.6}}, 0.5, fade);

    // Cameras are drawn in list order, so the last one puts the screen on top of the play. Calling
    // back() on an empty list would be undefined, hence the test.
    if (!FlxG::cameras.list.empty()) cameras = {FlxG::cameras.list.back()};
    FlxG::sound->play(Paths::sound("results"));
}

// [SECTION] Best scores
void ResultsScreen::saveBest() {
    // Title and difficulty come from the session, so this has to run before a caller replaces SONG
    // or storyDifficulty.
    const std::string key = chartKey(songTitle(), false);
    Highscore::saveScore(key, score(), playSession().storyDifficulty);
    Highscore::saveCombo(key, Ratings::GenerateLetterRank(accuracy()), playSession().storyDifficulty);
}

// [SECTION] Per frame
void ResultsScreen::update(double elapsed) {
    if (music) {
        // The steps scale with elapsed time, so the rise does not depend on the frame rate: about
        // 3 seconds to 0.3 for the special week, about 50 seconds to 0.5 otherwise.
        if (specialWeek()) {
            if (music->volume() < 0.3) music->setVolume(music->volume() + 0.1 * elapsed);
        } else if (music->volume() < 0.5) {
            music->setVolume(music->volume() + 0.01 * elapsed);
        }
        // The intro track does not loop. When it ends, the looping track takes over at full
        // volume, which is above both limits, so the rise stops.
        if (!music->playing()) startMusic("nebula", true, 1);
    }

    // player1 is null until PlayerSettings::init has run, and the keys below still work without
    // it.
    auto controls = PlayerSettings::player1 ? PlayerSettings::player1->controls : nullptr;
    if (controls && controls->get_ACCEPT()) {
        if (music) music->fadeOut(0.3);
        // Dropping the replay here keeps the next song from being started as a playback.
        playSession().loadRep = false;
        playSession().rep = nullptr;
        saveBest();
        if (playSession().isStoryMode) {
            FlxG::sound->playMusic(Paths::music("freakyMenu"));
            FlxG::switchState(std::make_shared<MainMenuState>());
        } else {
            FlxG::switchState(std::make_shared<FreeplayState>());
        }
    } else if (justPressed(FlxKey::F1)) {
        // The replay just saved (or played back); a play whose file could not be written has none.
        const std::string path = playSession().rep ? playSession().rep->path : std::string();
        TRACE(path);
        if (path.empty() || path == "na") {
            TRACE("no replay file to view");
            playCancel();
        } else {
            // A failed load still returns a record, with the default song name. Whether the screen
            // is left then depends on the chart lookup below.
            auto rep = Replay::LoadReplay(path);
            // Name and difficulty come from the replay and not from the session.
            const std::string chart = Highscore::formatSong(chartKey(rep->replay.songName, true), rep->replay.songDiff);
            eng::Value song = Song::loadFromJson(chart, rep->replay.songName);
            if (song.isNull()) {
                TRACE("the chart " + chart + " of the replay could not be loaded");
                playCancel();
            } else {
                // The session changes only once the chart is there, so after a failure the screen
                // stays usable with its figures intact.
                playSession().rep = rep;
                playSession().loadRep = true;
                // Stores the finished play under its own title and difficulty, before the lines
                // below put the replay's in their place.
                saveBest();
                if (music) music->fadeOut(0.3);
                playSession().SONG = song;
                // The replay runs as a single song, so leaving it leads to freeplay, and week 0
                // turns off the special look.
                playSession().isStoryMode = false;
                playSession().storyDifficulty = rep->replay.songDiff;
                playSession().storyWeek = 0;
                FlxG::switchState(LoadingState::getNextState(std::make_shared<PlayState>()));
            }
        }
    } else if (justPressed(FlxKey::F2)) {
        const std::string title = songTitle();
        // The difficulty stays as it was played, which is why this branch does not assign it
        // again.
        const std::string chart = Highscore::formatSong(chartKey(title, true), playSession().storyDifficulty);
        eng::Value song = Song::loadFromJson(chart, title);
        if (song.isNull()) {
            TRACE("the chart " + chart + " could not be loaded");
            playCancel();
        } else {
            // With the record and the flag cleared, the song starts as a fresh play and not as a
            // playback.
            playSession().rep = nullptr;
            playSession().loadRep = false;
            saveBest();
            if (music) music->fadeOut(0.3);
            playSession().SONG = song;
            playSession().isStoryMode = false;
            playSession().storyWeek = 0;
            FlxG::switchState(LoadingState::getNextState(std::make_shared<PlayState>()));
        }
    }

    // Runs in each frame, also after a switch was requested above.
    FlxSubState::update(elapsed);
}

// [SECTION] By-name access
ECLASS_REGISTER(ResultsScreen, .constructor<>().field("songLength", &ResultsScreen::songLength))
