// Sound effects, music and data text files that screens name, with the lengths and exact
// contents they rely on.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <regex>
#include <set>

#include "audio/OggWriter.h"
#include "pack/PackTestUtil.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;
using testing_support::packDir;

namespace {

// Keeps empty pieces: "a\n" split at LF gives "a" and "", and an empty text gives one empty piece.
// The tests depend on this to notice a trailing newline or a blank line.
std::vector<std::string> split(const std::string& text, char sep) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        auto end = text.find(sep, start);
        out.push_back(text.substr(start, end - start));
        if (end == std::string::npos) return out;
        start = end + 1;
    }
}

// Text made of whitespace alone has no first character to keep and yields an empty string. b is
// the index of the last kept character, hence the + 1.
std::string trim(const std::string& s) {
    auto a = s.find_first_not_of(" \t\r\n"), b = s.find_last_not_of(" \t\r\n");
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

// Trimmed whole text, split at LF, each line trimmed.
std::vector<std::string> coolText(const fs::path& p) {
    auto text = packtest::readFile(p);
    // A missing file looks like an empty list, so callers need a check on the number of lines to
    // notice it.
    if (!text) return {};
    // Trimming the whole text first drops trailing newlines, so the list does not end in an empty
    // line. Blank lines in the middle stay, as empty strings.
    auto lines = split(trim(*text), '\n');
    for (auto& l : lines) l = trim(l);
    return lines;
}

}  // namespace

TEST(PackSounds, EveryNamedSoundAndMusicDecodesWithItsLength) {
    struct Case {
        std::string file;
        double minSeconds;
    };
    const std::string S = "assets/sounds/";
    std::vector<Case> cases = {
        {"assets/week3/sounds/train_passes.ogg", 4.7},  // the train starts moving at 4.7 s
        {"assets/music/freakyMenu.ogg", 9.4},           // beat 8 of the 51 BPM title intro
        {"assets/sounds/Senpai_Dies.ogg", 4.8},         // the cut-scene's fade ends at 4.8 s
        {"assets/music/breakfast.ogg", 1},
        {"assets/music/gameOver.ogg", 1},
        {"assets/music/gameOver-pixel.ogg", 1},
        {"assets/music/gameOverEnd.ogg", 1},
        {"assets/music/gameOverEnd-pixel.ogg", 1},
        {"assets/music/Lunchbox.ogg", 1},
        {"assets/music/LunchboxScary.ogg", 1},
        {"assets/music/nebulaintro.ogg", 1},
        {"assets/music/nebula.ogg", 1},
    };
    // These effects only need to be audible and longer than 0.02 s. Senpai_Dies is also in the
    // table above, so it is checked twice and the longer limit decides.
    for (const char* k : {"scrollMenu",
                          "confirmMenu",
                          "cancelMenu",
                          "results",
                          "SNAP",
                          "GF_1",
                          "GF_2",
                          "GF_3",
                          "GF_4",
                          "missnote1",
                          "missnote2",
                          "missnote3",
                          "intro3",
                          "intro2",
                          "intro1",
                          "introGo",
                          "intro3-pixel",
                          "intro2-pixel",
                          "intro1-pixel",
                          "introGo-pixel",
                          "carPass0",
                          "carPass1",
                          "thunder_1",
                          "thunder_2",
                          "tom",
                          "Lights_Turn_On",
                          "Lights_Shut_off",
                          "ANGRY",
                          "ANGRY_TEXT_BOX",
                          "pixelText",
                          "clickText",
                          "Senpai_Dies",
                          "qzx_loss_sfx",
                          "qzx_loss_sfx-pixel"}) {
        cases.push_back({S + k + ".ogg", 0.02});
    }
    for (const Case& c : cases) {
        auto pcm = packtest::decodeOgg(packDir() / c.file);
        ASSERT_TRUE(pcm) << c.file;
        // The decoded samples are mixed down to mono, but channels still holds the count stored in
        // the file.
        EXPECT_EQ(pcm->channels, 2) << c.file;
        EXPECT_GT(pcm->seconds(), c.minSeconds) << c.file;
        // The limit is low enough for quiet effects to pass, while a file of plain silence
        // measures 0 and fails.
        EXPECT_GT(pcm->rms(0, pcm->seconds()), 0.005) << c.file << " is silent";
    }
}

TEST(PackSounds, EncodingIsDeterministic) {
    pack::Stereo s(0.3);
    pack::Rng rng(3);
    pack::noiseBurst(s, 0, 0.3, 0.5f, 4000, 200, rng);
    // Both calls get the same buffer and arguments, so a difference could only come from something
    // in the encoder that varies between calls.
    EXPECT_EQ(pack::encodeOgg(s, 0.3f, 9), pack::encodeOgg(s, 0.3f, 9));
    // A buffer of zero length is the edge case: the encoder must still produce headers that a
    // decoder accepts.
    auto empty = pack::encodeOgg(pack::Stereo(0), 0.3f, 1);
    auto p = testing_support::tempDir("ogg") / "empty.ogg";
    std::FILE* f = std::fopen(p.c_str(), "wb");
    std::fwrite(empty.data(), 1, empty.size(), f);
    // Must come before decoding: closing flushes the buffered bytes, and decodeOgg opens the file
    // by its path.
    std::fclose(f);
    auto pcm = packtest::decodeOgg(p);
    ASSERT_TRUE(pcm) << "an empty buffer still makes a valid file";
    // An empty sample list inside a present result means a valid stream without audio; a broken
    // file would have given no result at all.
    EXPECT_EQ(pcm->mono.size(), 0u);
}

TEST(PackData, LoadingLinesKeepTheirSpecialPieces) {
    auto text = packtest::readFile(packDir() / "assets/data/LoadingTextByTobrin.txt");
    ASSERT_TRUE(text);
    // Splitting at LF would leave the CR attached to the last piece of each line, and that piece
    // would then no longer equal the expected word.
    EXPECT_EQ(text->find('\r'), std::string::npos) << "CR LF would defeat the exact matches";
    std::set<std::string> second;
    for (const auto& line : split(*text, '\n')) {
        auto pos = line.find("--");
        ASSERT_NE(pos, std::string::npos) << line;
        // Takes the text between the first and second separator. In "ab--cd--ef" they are at 2 and
        // 6, so 6 - 2 - 2 = 2 characters give "cd". Without a second separator the count becomes
        // huge and the rest of the line is taken.
        second.insert(line.substr(pos + 2, line.find("--", pos + 2) - pos - 2));
    }
    EXPECT_TRUE(second.count("pisscry"));
    EXPECT_TRUE(second.count("Quossel"));
}

TEST(PackData, IntroLinesAndEditorSettings) {
    auto intro = packtest::readFile(packDir() / "assets/data/introText.txt");
    ASSERT_TRUE(intro);
    // Every entry, the last included, is a pair: the readers do not trim or skip empty lines.
    for (const auto& line : split(*intro, '\n')) EXPECT_NE(line.find("--"), std::string::npos) << "'" << line << "'";
    auto settings = packtest::readFile(packDir() / "assets/data/assSettings.txt");
    ASSERT_TRUE(settings);
    auto lines = split(*settings, '\n');  // read untrimmed
    ASSERT_GE(lines.size(), 8u);
    // regex_match must cover the whole line, so a stray space or CR fails. "1" and "1.25" pass;
    // ".5" and "-1" do not.
    EXPECT_TRUE(std::regex_match(lines[4], std::regex("[0-9]+(\\.[0-9]+)?"))) << lines[4];
    EXPECT_EQ(lines[7], "true");
}

TEST(PackData, EditorListsCoverEveryChartValue) {
    // The lists are trimmed line by line, so the sets below hold bare names that can be compared
    // directly with chart values.
    auto ids = coolText(packDir() / "assets/data/characterList.txt");
    auto gfs = coolText(packDir() / "assets/data/gfVersionList.txt");
    auto stages = coolText(packDir() / "assets/data/stageList.txt");
    auto styles = coolText(packDir() / "assets/data/noteStyleList.txt");
    std::set<std::string> idSet(ids.begin(), ids.end()), gfSet(gfs.begin(), gfs.end()),
        stageSet(stages.begin(), stages.end()), styleSet(styles.begin(), styles.end());
    // Counting the set and not the lines means a repeated id cannot stand in for a missing one.
    // Adding a character means raising this number.
    EXPECT_EQ(idSet.size(), 23u) << "one line per character id";
    EXPECT_TRUE(styleSet.count("normal") && styleSet.count("pixel"));
    for (auto& e : fs::recursive_directory_iterator(packDir() / "assets/data")) {
        // Every .json file below assets/data is taken for a chart with a song member, so another
        // kind of JSON file placed there would break this loop.
        if (e.path().extension() != ".json") continue;
        auto text = packtest::readFile(e.path());
        auto song = nlohmann::json::parse(text->substr(0, text->rfind('}') + 1))["song"];
        EXPECT_TRUE(idSet.count(song["player1"])) << e.path();
        EXPECT_TRUE(idSet.count(song["player2"])) << e.path();
        // gfVersion, stage and noteStyle are optional and checked only where present, as Tutorial
        // omits them. The two players are required in every chart.
        if (song.contains("gfVersion")) {
            EXPECT_TRUE(gfSet.count(song["gfVersion"])) << e.path();
        }
        if (song.contains("stage")) {
            EXPECT_TRUE(stageSet.count(song["stage"])) << e.path();
        }
        if (song.contains("noteStyle")) {
            EXPECT_TRUE(styleSet.count(song["noteStyle"])) << e.path();
        }
    }
}

TEST(PackData, SchoolDialogueLines) {
    // A line is a speaker between colons followed by at least one character of text, such as
    // ":dad:Hello".
    const std::regex line(":(dad|bf):.+");
    for (const char* song : {"senpai", "roses", "thorns"}) {
        auto lines = coolText(packDir() / "assets/data" / song / (std::string(song) + "Dialogue.txt"));
        // Also catches a missing file, for which coolText returns no lines.
        ASSERT_GE(lines.size(), 2u) << song;
        std::set<std::string> speakers;
        for (const auto& l : lines) {
            EXPECT_TRUE(std::regex_match(l, line)) << song << ": " << l;
            // Searching from index 1 skips the leading colon. In ":dad:Hello" the next one is at
            // 4, so 4 - 1 = 3 characters give "dad".
            speakers.insert(l.substr(1, l.find(':', 1) - 1));
        }
        EXPECT_EQ(speakers.size(), 2u) << song << " has both speakers";
    }
}

TEST(PackData, HudFontIsATrueTypeFile) {
    auto font = packtest::readFile(packDir() / "assets/fonts/vcr.ttf");
    ASSERT_TRUE(font);
    ASSERT_GT(font->size(), 4u);
    // The explicit length is needed because the expected bytes include zeros; built from the bare
    // literal, the string would end at the first one.
    EXPECT_EQ(font->substr(0, 4), std::string("\0\1\0\0", 4));
}
