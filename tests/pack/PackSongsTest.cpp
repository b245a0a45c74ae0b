// The songs the menus reach: three charts each, audio long enough for the play screen's
// beat-numbered events, notes on the beat grid, vocals sounding exactly where notes are.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "charts/Songs.h"
#include "pack/PackTestUtil.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;
using nlohmann::json;
using testing_support::packDir;

namespace {

// The story weeks in play order (the story menu's table).
const std::vector<std::vector<std::string>> kWeeks = {
    {"Tutorial"},
    {"Bopeebo", "Fresh", "Dad Battle"},
    {"Spookeez", "South", "Monster"},
    {"Pico", "Philly Nice", "Blammed"},
    {"Satin Panties", "High", "Milf"},
    {"Cocoa", "Eggnog", "Winter Horrorland"},
    {"Senpai", "Roses", "Thorns"},
    {"Vembri", "Overload", "BSOD"},
};

// The last beat each song's play-screen events look at.
const std::map<std::string, int> kLastEventBeat = {
    {"Tutorial", 47}, {"Bopeebo", 130},     {"Fresh", 112}, {"Blammed", 190}, {"Cocoa", 170},
    {"Eggnog", 220},  {"Philly Nice", 250}, {"Milf", 199},  {"BSOD", 8},
};

// Titles keep their display spelling, such as "Philly Nice"; callers turn them into folder names
// with packtest::songFolder.
std::vector<std::string> allTitles() {
    std::vector<std::string> t;
    for (const auto& w : kWeeks) t.insert(t.end(), w.begin(), w.end());
    return t;
}

// An unreadable file gives a null value and malformed text a discarded one. is_object() is false
// for both, so test that before indexing into the result.
json loadChart(const std::string& folder, const std::string& file) {
    auto text = packtest::readFile(packDir() / "assets/data" / folder / file);
    if (!text) return json();
    return json::parse(text->substr(0, text->rfind('}') + 1), nullptr, false);
}

// Song time of each section's start, following the chart's tempo changes.
struct TempoMap {
    // Both vectors are indexed by section, but startMs has one more element: the end of the last
    // section.
    std::vector<double> startMs, bpm;
    explicit TempoMap(const json& song) {
        double b = song["bpm"].get<double>(), t = 0;
        for (const auto& s : song["notes"]) {
            // A change takes effect before its own section is measured and stays until the next
            // change. A bpm member without changeBPM set is ignored.
            if (s.value("changeBPM", false)) b = s["bpm"].get<double>();
            startMs.push_back(t);
            bpm.push_back(b);
            // A step is a quarter of a beat, hence 60000 / 4 = 15000 ms divided by the BPM. At 150
            // BPM a step lasts 100 ms and a 16-step section 1600 ms.
            t += s.value("lengthInSteps", 16) * 15000.0 / b;
        }
        startMs.push_back(t);
    }
    // Relies on four beats per section, which holds while lengthInSteps is 16, as the song test
    // expects. At a constant 120 BPM, beat 9 falls in section 2: 4000 ms plus one beat of 500 ms
    // gives 4500 ms.
    double beatMs(int beat) const {
        std::size_t sec = std::size_t(beat / 4);
        // A beat past the last section has no time; -1 lets the caller tell that apart from a real
        // position.
        if (sec >= bpm.size()) return -1;
        return startMs[sec] + (beat % 4) * 60000.0 / bpm[sec];
    }
};

using NoteKey = std::tuple<long, int>;  // (time in µs, lane relative to the singer)
// Reduces a chart to a set so that difficulties can be compared whatever the order of their notes.
// Hold lengths are left out, and two notes with the same time, side and lane count once.
std::set<NoteKey> noteSet(const json& song) {
    std::set<NoteKey> out;
    for (const auto& s : song["notes"]) {
        bool must = s["mustHitSection"].get<bool>();
        for (const auto& n : s["sectionNotes"]) {
            int lane = n[1].get<int>();
            // The lane halves swap meaning with mustHitSection: lanes 0 to 3 are the player's when
            // it is true, lanes 4 to 7 when it is false. Lane 1 in a true section and lane 5 in a
            // false one both become key 11.
            bool player = (lane < 4) == must;
            // Rounding to whole microseconds keeps tiny floating-point differences between charts
            // from making equal notes look different.
            out.insert({std::lround(n[0].get<double>() * 1000), (lane % 4) + (player ? 10 : 0)});
        }
    }
    return out;
}

class SongTest : public ::testing::TestWithParam<std::string> {};

}  // namespace

TEST_P(SongTest, ChartsAudioAndGrid) {
    const std::string title = GetParam(), folder = packtest::songFolder(title);
    SCOPED_TRACE(title);
    // The order easy, normal, hard matters, because the checks below pick charts by index.
    json charts[3] = {loadChart(folder, folder + "-easy.json"), loadChart(folder, folder + ".json"),
                      loadChart(folder, folder + "-hard.json")};
    for (const auto& c : charts) {
        // Fatal, since the lines below index into the song object and a failed load has none.
        ASSERT_TRUE(c.is_object() && c.contains("song"));
        const json& s = c["song"];
        EXPECT_EQ(s["song"], title) << "play-screen events compare the title exactly";
        EXPECT_GT(s["bpm"].get<double>(), 0);
        EXPECT_TRUE(s["needsVoices"].get<bool>());
        EXPECT_FALSE(s["player1"].get<std::string>().empty());
        EXPECT_FALSE(s["player2"].get<std::string>().empty());
    }
    // Grid, singer and audio checks run on the hard chart alone. The subset checks further down
    // carry the note times and lanes over to the easier charts.
    const json& hard = charts[2]["song"];
    TempoMap tempo(hard);

    // Notes on the sixteenth grid of their own section, valid lanes, non-negative holds.
    bool singers[2] = {false, false}, cameras[2] = {false, false}, sustains = false;
    for (std::size_t i = 0; i < hard["notes"].size(); ++i) {
        const json& sec = hard["notes"][i];
        EXPECT_EQ(sec["lengthInSteps"], 16);
        bool must = sec["mustHitSection"].get<bool>();
        cameras[must] = true;
        // The grid is measured from the section's own start at its own tempo, so positions stay
        // whole numbers after a tempo change. At 100 BPM a step is 150 ms, and a note at 2850 ms
        // in a section starting at 2400 ms is at step 3.
        double step = 15000.0 / tempo.bpm[i];
        for (const auto& n : sec["sectionNotes"]) {
            double t = n[0].get<double>(), within = (t - tempo.startMs[i]) / step;
            int lane = n[1].get<int>();
            ASSERT_TRUE(lane >= 0 && lane < 8);
            EXPECT_GE(within, -1e-3);
            EXPECT_LT(within, 16.0);
            EXPECT_NEAR(within, std::round(within), 1e-3) << "off the grid at " << t;
            EXPECT_GE(n[2].get<double>(), 0.0);
            sustains |= n[2].get<double>() > 0;
            // The same side rule as in noteSet, with the bool used as the index: 1 is the player,
            // 0 the opponent.
            singers[(lane < 4) == must] = true;
        }
    }
    EXPECT_TRUE(singers[0] && singers[1]) << "both singers have notes";
    EXPECT_TRUE(cameras[0] && cameras[1]) << "camera sections for both sides";
    EXPECT_TRUE(sustains);

    // Easier charts pick from the harder ones.
    auto e = noteSet(charts[0]["song"]), n = noteSet(charts[1]["song"]), h = noteSet(hard);
    // Strictly smaller sizes together with the inclusion checks below mean that each harder chart
    // adds at least one note.
    EXPECT_LT(e.size(), n.size());
    EXPECT_LT(n.size(), h.size());
    for (const auto& k : e) EXPECT_TRUE(n.count(k));
    for (const auto& k : n) EXPECT_TRUE(h.count(k));

    // Audio: both files, long enough for every charted note and event beat.
    auto inst = packtest::decodeOgg(packDir() / "assets/songs" / folder / "Inst.ogg");
    auto voices = packtest::decodeOgg(packDir() / "assets/songs" / folder / "Voices.ogg");
    ASSERT_TRUE(inst && voices);
    EXPECT_NEAR(inst->seconds(), voices->seconds(), 0.05);
    // The last element is the end of the final section, so the instrumental covers every position
    // at which a note may start.
    EXPECT_GE(inst->seconds() * 1000, tempo.startMs.back());
    if (auto it = kLastEventBeat.find(title); it != kLastEventBeat.end()) {
        // Asks for one beat beyond the last event, so that beat plays out in full. Tutorial's 47
        // becomes beat 48, the first of section 12, so its chart needs at least 13 sections.
        double ms = tempo.beatMs(it->second + 1);
        ASSERT_GT(ms, 0) << "chart too short for beat " << it->second;
        EXPECT_GT(inst->seconds() * 1000, ms);
    }
    EXPECT_GT(inst->rms(0, inst->seconds()), 0.05) << "instrumental is nearly silent";

    // The vocals sing at every hard note and are silent before the first one.
    double first = 1e18;
    int quiet = 0, total = 0;
    for (const auto& sec : hard["notes"])
        for (const auto& note : sec["sectionNotes"]) {
            double t = note[0].get<double>() / 1000.0;
            first = std::min(first, t);
            ++total;
            // Listens from 30 to 70 ms after the note, so a voice that fades in still counts. A
            // window past the end of the audio measures 0 and counts as quiet. Counting first lets
            // one message report how many notes fail.
            if (voices->rms(t + 0.03, t + 0.07) < 0.02) ++quiet;
        }
    EXPECT_EQ(quiet, 0) << quiet << " of " << total << " notes have no voice";
    // Stops 50 ms short of the first note to leave room for its onset. If the note comes earlier
    // than that, the range is empty and rms returns 0.
    EXPECT_LT(voices->rms(0, first - 0.05), 1e-3);
}

INSTANTIATE_TEST_SUITE_P(StoryWeeks, SongTest, ::testing::ValuesIn(allTitles()), [](const auto& info) {
    std::string n = info.param;
    // GoogleTest accepts only letters, digits and underscores in parameter names, so "Dad Battle"
    // becomes "Dad_Battle". The results must stay unique across the titles.
    for (char& c : n)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return n;
});

TEST(PackSongs, SongsFolderHoldsOnlySongFolders) {
    std::set<std::string> expected;
    for (const auto& t : allTitles()) expected.insert(packtest::songFolder(t));
    std::set<std::string> found;
    for (auto& e : fs::directory_iterator(packDir() / "assets/songs")) {
        EXPECT_TRUE(e.is_directory()) << e.path();
        found.insert(e.path().filename().string());
    }
    // Comparing whole sets catches both a missing song folder and a stray one.
    EXPECT_EQ(found, expected);
}

TEST(PackSongs, FreeplayListReachesExistingSongs) {
    auto text = packtest::readFile(packDir() / "assets/data/freeplaySonglist.txt");
    ASSERT_TRUE(text);
    std::set<std::string> titles;
    std::size_t start = 0;
    while (start < text->size()) {
        auto end = text->find('\n', start);
        // On a last line without a newline, end is npos and the oversized count simply takes the
        // rest of the text.
        std::string line = text->substr(start, end - start);
        start = end == std::string::npos ? text->size() : end + 1;
        if (line.empty()) continue;
        // Without a first colon, a is npos, a + 1 wraps to 0 and the second search finds nothing
        // either, so the check on b covers both colons.
        auto a = line.find(':'), b = line.find(':', a + 1);
        ASSERT_NE(b, std::string::npos) << line;
        std::string name = line.substr(0, a);
        EXPECT_NO_THROW((void)std::stoi(line.substr(b + 1))) << line;
        titles.insert(name);
        auto chart = loadChart(packtest::songFolder(name), packtest::songFolder(name) + ".json");
        ASSERT_TRUE(chart.is_object()) << name;
        EXPECT_EQ(chart["song"]["song"], name);
    }
    // The list may hold further songs as long as their charts load, but it must not lack a story
    // title.
    for (const auto& t : allTitles()) EXPECT_TRUE(titles.count(t)) << t << " missing from free play";
}

TEST(PackSongs, ChartVariants) {
    // Tutorial leaves the optional members out.
    auto tut = loadChart("tutorial", "tutorial.json")["song"];
    for (const char* k : {"gfVersion", "noteStyle", "stage"}) EXPECT_FALSE(tut.contains(k)) << k;
    // The school week is in the pixel note style.
    for (const char* s : {"senpai", "roses", "thorns"})
        EXPECT_EQ(loadChart(s, std::string(s) + ".json")["song"]["noteStyle"], "pixel");
    // At least one song changes tempo, and one chart has text after its last brace.
    bool tempoChange = false, trailing = false;
    for (const auto& t : allTitles()) {
        std::string f = packtest::songFolder(t);
        for (const char* suffix : {"-easy.json", ".json", "-hard.json"}) {
            auto text = packtest::readFile(packDir() / "assets/data" / f / (f + suffix));
            ASSERT_TRUE(text);
            auto tail = text->substr(text->rfind('}') + 1);
            // Whitespace after the last brace, such as a final newline, does not count as trailing
            // text.
            trailing |= tail.find_first_not_of(" \r\n\t") != std::string::npos;
            auto chart = json::parse(text->substr(0, text->rfind('}') + 1));
            for (const auto& s : chart["song"]["notes"])
                tempoChange |= s.value("changeBPM", false) && s["bpm"] != chart["song"]["bpm"];
        }
    }
    EXPECT_TRUE(tempoChange);
    EXPECT_TRUE(trailing);
}

TEST(PackSongs, CompositionIsDeterministicAndDifficultiesNest) {
    for (const pack::SongSpec& spec : pack::songTable()) {
        // Two runs from the same spec must agree, which exposes state that leaks from one
        // composition into the next.
        pack::SongPlan a = pack::composeSong(spec), b = pack::composeSong(spec);
        ASSERT_EQ(a.melody.size(), b.melody.size()) << spec.title;
        for (auto d : {pack::Difficulty::Easy, pack::Difficulty::Normal, pack::Difficulty::Hard})
            EXPECT_EQ(pack::chartText(a, d), pack::chartText(b, d)) << spec.title;
        for (const auto& m : a.melody) {
            // Only the step from easy to normal is checked here; the song test compares normal
            // with hard on the written charts.
            if (pack::chartedAt(m, pack::Difficulty::Easy)) {
                EXPECT_TRUE(pack::chartedAt(m, pack::Difficulty::Normal));
            }
            EXPECT_TRUE(m.direction >= 0 && m.direction < 4);
        }
    }
}
