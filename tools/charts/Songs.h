// The songs of the default pack: their table (title, folder, tempo, singers, stage), the
// composition each chart and audio file is made from, and the chart files themselves.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace pack {

struct SongSpec {
    std::string title;   // chart `song` field, exact and case-sensitive ("Philly Nice")
    std::string folder;  // song folder under data/ and songs/ ("philly")
    int week = 0;        // story week, also the free-play week
    double bpm = 120;    // starting tempo
    int sections = 32;   // 16-step sections (4 beats each)
    std::string player1 = "bf";
    std::string player2 = "dad";
    std::string gfVersion;  // empty: the chart leaves the member out
    std::string stage;      // empty: the chart leaves the member out
    std::string noteStyle;  // empty: the chart leaves the member out
    double speed = 1.5;
    int root = 60;  // tonic, MIDI note
    bool minor = false;
    int tempoChangeSection = -1;  // first section at changeBpm, or -1
    double changeBpm = 0;
    int opponentTranspose = 0;     // semitones between the melody and the opponent's voice
    double opponentFormant = 1.0;  // vowel formant scale of the opponent's voice
    bool chip = false;             // square-wave instruments (the pixel week)
    std::string freeplayIcon;      // character of the free-play row
};

// Every song the story weeks and the free-play list reach, in free-play order.
const std::vector<SongSpec>& songTable();

struct MelodyNote {
    double step = 0;      // absolute start, in 16th-note steps from the song start
    double length = 1;    // in steps
    int midi = 60;        // sung pitch (before the opponent's transposition)
    bool player = false;  // sung by player1 (else player2)
    int direction = 0;    // 0 left, 1 down, 2 up, 3 right (follows the pitch)
};

struct SectionPlan {
    bool mustHit = false;  // camera and lanes 0-3 on the player
    bool vocal = false;    // someone sings in this section
    bool drums = true;
    double bpm = 120;
    bool changeBpm = false;
    std::vector<int> chord;  // MIDI notes of the section's chord (root first)
};

struct SongPlan {
    SongSpec spec;
    std::vector<SectionPlan> sections;
    std::vector<MelodyNote> melody;
    std::vector<double> sectionStartMs;  // one per section, plus the end of the last
    double stepMs(double step) const;    // song time of a (fractional) step
    double lengthSeconds() const;        // music length, tail included
};

SongPlan composeSong(const SongSpec& spec);

enum class Difficulty { Easy = 0, Normal = 1, Hard = 2 };

// Whether a melody note is charted at a difficulty (hard charts every sung note).
bool chartedAt(const MelodyNote& n, Difficulty d);

// The chart file's text: {"song": {...}} with every section and note.
std::string chartText(const SongPlan& plan, Difficulty d);

// Chart file name for the folder and difficulty: "<folder>-easy.json", "<folder>.json", "<folder>-hard.json".
std::string chartFileName(const std::string& folder, Difficulty d);

// Appends, per song, a task writing its three charts and its Inst.ogg / Voices.ogg.
void addSongTasks(const std::filesystem::path& packRoot, std::vector<std::function<void()>>& tasks);

}  // namespace pack
