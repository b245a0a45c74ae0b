#include "data/DataFiles.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "audio/OggWriter.h"
#include "audio/Synth.h"
#include "charts/Songs.h"
#include "pack/PackFiles.h"

namespace pack {
namespace {

std::string lines(std::initializer_list<const char*> ls) {
  std::string out;
  for (const char* l : ls) out += std::string(l) + "\n";
  return out;
}

// Lines joined by LF with no line end after the last: readers that split at "\n" without
// trimming would otherwise see an empty last entry.
std::string joined(std::initializer_list<const char*> ls) {
  std::string out = lines(ls);
  out.pop_back();
  return out;
}

std::string freeplayList() {
  std::string out;
  for (const SongSpec& s : songTable()) out += s.title + ":" + s.freeplayIcon + ":" + std::to_string(s.week) + "\n";
  return out;
}

}  // namespace

std::vector<TextFile> dataFiles() {
  const std::string D = "assets/data/";
  std::vector<TextFile> f;
  // Shown while the pack is cached: piece 1 before 45 items are done, piece 2 after.
  // "pisscry" shows the crying emote and "Quossel" swaps the week-seven singer.
  f.push_back({D + "LoadingTextByTobrin.txt",
               joined({"Tuning the speakers--Almost there", "Polishing arrows--pisscry", "Waking the crowd--Quossel",
                      "Counting the beats--Still counting", "Warming up the vocals--Mic check done",
                      "Sweeping the stage--Lights are on", "Stretching the fingers--Ready when you are"})});
  f.push_back({D + "introText.txt",
               joined({"keep the beat--keep the peace", "arrows up--spirits higher", "four lanes--one heart",
                      "no notes were harmed--in the making", "sing it back--sing it better",
                      "left down up right--repeat"})});
  f.push_back({D + "freeplaySonglist.txt", freeplayList()});
  // Chart editor settings: line 5 is the autosave interval in seconds, line 8 shows the countdown.
  f.push_back({D + "assSettings.txt",
               lines({"chart editor settings", "lines five and eight are read", "-", "autosave interval (s):", "300",
                      "show countdown:", "-", "true"})});
  f.push_back({D + "characterList.txt",
               lines({"bf", "dad", "gf", "spooky", "pico", "mom", "mom-car", "parents-christmas", "monster",
                      "monster-christmas", "senpai", "senpai-angry", "spirit", "bf-car", "bf-christmas", "bf-pixel",
                      "bf-pixel-dead", "gf-car", "gf-christmas", "gf-pixel", "quossel", "quorvex", "quorvex2"})});
  f.push_back({D + "gfVersionList.txt", lines({"gf", "gf-car", "gf-christmas", "gf-pixel"})});
  f.push_back({D + "stageList.txt",
               lines({"stage", "halloween", "philly", "limo", "mall", "mallEvil", "school", "schoolEvil", "lab"})});
  f.push_back({D + "noteStyleList.txt", lines({"normal", "pixel"})});
  // The school week's dialogue: ":speaker:text", speakers "dad" (left) and "bf" (right).
  f.push_back({D + "senpai/senpaiDialogue.txt",
               lines({":dad:Oh, a new face at the school gate.", ":dad:They say you can hold a tune. Show me.",
                      ":bf:Beep bop!", ":dad:Ha! Fine, keep up if you can."})});
  f.push_back({D + "roses/rosesDialogue.txt",
               lines({":dad:Not bad... for a beginner.", ":dad:But I am not done with you yet!",
                      ":bf:Bep?"})});
  f.push_back({D + "thorns/thornsDialogue.txt",
               lines({":dad:You should not have come back here.", ":dad:This school is mine now.",
                      ":dad:Sing, and let us see who fades first.", ":bf:Beeeep!"})});
  return f;
}

void writeDataFiles(const std::filesystem::path& packRoot) {
  for (const TextFile& t : dataFiles()) writeFile(packRoot / t.file, t.text);
  std::filesystem::create_directories(packRoot / "mods/introMod");
  // The HUD opens assets/fonts/vcr.ttf by path: the face the program embeds for "VCR OSD Mono" (IBM
  // 3270, a free monospaced screen face) stands in for it, so both ways give the same glyphs.
  const char* font = "/usr/share/fonts/truetype/3270/3270-Regular.ttf";
  std::ifstream in(font, std::ios::binary);
  if (!in) throw std::runtime_error(std::string("missing font ") + font + " (package fonts-3270)");
  std::ostringstream bytes;
  bytes << in.rdbuf();
  writeFile(packRoot / "assets/fonts/vcr.ttf", bytes.str());
}

void writeFixtures(const std::filesystem::path& packRoot) {
  const auto dir = packRoot / "fixtures";
  // A chart with every member kind, an unknown member and a tempo change.
  writeFile(dir / "charts/example.json",
            "{\"song\":{\"song\":\"Tutorial\",\"bpm\":100,\"needsVoices\":true,\"speed\":1,\"player1\":\"bf\","
            "\"player2\":\"gf\",\n"
            " \"notes\":[{\"sectionNotes\":[[0,0,0],[600,5,300]],\"lengthInSteps\":16,\"typeOfSection\":0,"
            "\"mustHitSection\":true},\n"
            "          {\"sectionNotes\":[[2400,2,0]],\"lengthInSteps\":16,\"typeOfSection\":0,"
            "\"mustHitSection\":false,\"changeBPM\":true,\"bpm\":150,\"altAnim\":false}],\n"
            " \"validScore\":false,\"extraMember\":42}}\n");
  writeFile(dir / "charts/trailing.json",
            "{\"song\":{\"song\":\"Fixture\",\"bpm\":120,\"needsVoices\":false,\"speed\":1,\"player1\":\"bf\","
            "\"player2\":\"dad\",\"notes\":[],\"validScore\":true}}\ngarbage after the chart");
  writeFile(dir / "charts/truncated.json", "{\"song\":{\"song\":\"Broken\",\"bpm\":120,\"notes\":[{\"sectionNo");
  writeFile(dir / "charts/notjson.json", "this is not a chart\n");
  // Two seconds with a click on every beat at 120 BPM (for clock and sync tests).
  Stereo click(2.0);
  for (int b = 0; b < 4; ++b) sweep(click, b * 0.5, 0.01, 96, 96, 0.8f, Timbre::Warm);
  writeOgg(dir / "audio/click120.ogg", click);
  writeOgg(dir / "audio/silence.ogg", Stereo(0.5));
}

}  // namespace pack
