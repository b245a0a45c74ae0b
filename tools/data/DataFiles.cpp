/*
 * Produces the pack's small text and script files, a generated banner picture, the HUD font and a
 * set of test fixtures. dataFiles only builds path and text pairs in memory, and writeDataFiles
 * puts them on disk together with the binary files. The picture is drawn as raw pixels and wrapped
 * by a minimal PNG encoder, so no image library is needed. The free-play list comes from the song
 * table, while the character, stage and style lists are kept by hand and have to cover the names
 * that table uses.
 */
#include "data/DataFiles.h"

#include <algorithm>
#include <cstdint>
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
    // Every entry gets a line end, the last included; joined() strips that final one again.
    for (const char* l : ls) out += std::string(l) + "\n";
    return out;
}

// Lines joined by LF with no line end after the last: readers that split at "\n" without
// trimming would otherwise see an empty last entry.
std::string joined(std::initializer_list<const char*> ls) {
    std::string out = lines(ls);
    // Needs at least one line, since pop_back on an empty string is undefined.
    out.pop_back();
    return out;
}

std::string freeplayList() {
    std::string out;
    // The colon separates title, icon and week, so a title in the song table must not contain one.
    // Rows keep the table's order.
    for (const SongSpec& s : songTable()) out += s.title + ":" + s.freeplayIcon + ":" + std::to_string(s.week) + "\n";
    return out;
}

// Bopeebo's modchart: it acts only inside events. Its banner picture is written by writeDataFiles.
const char* kBopeeboModchart =
    R"LUA(-- Bopeebo: swaying receptors, camera pulses, a banner, scripted notes and a window nudge.
local sway = 0
local placing = false
local spin = false
local nudged = false
local wx, wy = 0, 0

function start(song)
  makeSprite("banner", "banner", false)
  setActorAlpha(0, "banner")
  setActorX(math.floor((screenWidth - getActorWidth("banner")) / 2), "banner")
  setActorY(90, "banner")
  wx, wy = getWindowX(), getWindowY()
end

function update(elapsed)
  local t = songPos / 1000
  for i = 0, 7 do
    setActorX(_G["defaultStrum" .. i .. "X"] + math.floor(sway * math.sin(t * 2 + i * 0.6)), i)
    setActorY(_G["defaultStrum" .. i .. "Y"] + math.floor(sway * 0.5 * math.cos(t * 2 + i * 0.6)), i)
  end
  camHudAngle = sway * 0.08 * math.sin(t)
  if placing then
    local speed = math.floor(scrollspeed * 100 + 0.5) / 100
    local dir = downscroll == 1 and 1 or -1
    for n = 0, getRenderedNotes() - 1 do
      if not isSustain(n) then
        local y = strumLineY + dir * (songPos - getRenderedNoteStrumtime(n)) * 0.45 * speed
        setRenderedNotePos(getRenderedNoteCalcX(n), y, n)
        setRenderedNoteAngle(spin and (songPos - getRenderedNoteStrumtime(n)) * 0.3 or 0, n)
      end
    end
  end
end

function beatHit(beat)
  if beat == 4 then
    -- a stage sprite: 90 px below the top of the view, which looks 100 px above the opponent's middle
    local top = getActorY("dad") + getActorHeight("dad") / 2 - 100 - (screenHeight / 2 - 90) / cameraZoom
    setActorY(math.floor(top), "banner")
    tweenFadeIn("banner", 1, 0.5, "bannerShown")
  end
  if beat == 8 then sway = 24 end
  if beat % 8 == 0 and beat > 0 then
    tweenCameraZoomOut(cameraZoom + 0.05, 0.15, "zoomBack")
    tweenHudZoomOut(1.04, 0.15, "")
  end
  if beat == 16 then placing = true spin = true end
  if beat == 24 then
    spin = false
    tweenPos(5, defaultStrum5X, defaultStrum5Y + 30, 0.4, "strumDipped")
  end
  if beat == 32 and not nudged then
    nudged = true
    setWindowPos(wx + 6, wy)
  end
  if beat == 33 and nudged then setWindowPos(wx, wy) end
  if beat == 40 then sway = 0 setStrumlineY(strumLineY) end
end

function bannerShown(id) tweenFadeOut(id, 0, 2, "") end
function zoomBack(who) tweenCameraZoomIn(cameraZoom, 0.3, "") end
function strumDipped(id) tweenPosIn(id, defaultStrum5X, defaultStrum5Y, 0.4, "") end

function playerTwoSing(lane, pos) setActorAngle(lane * 4 - 6, lane) end
function playerOneSing(lane, pos) setActorAngle(0, lane) end
)LUA";

// A PNG with stored (uncompressed) deflate blocks: enough for the small pictures written here.
uint32_t crc32(const std::string& bytes, uint32_t crc = 0) {
    // Inverting on entry and exit lets a finished checksum be passed back in to continue over more
    // bytes.
    crc = ~crc;
    for (unsigned char c : bytes) {
        crc ^= c;
        // Subtracting the low bit from zero gives a mask of all ones or all zeros, which applies
        // the reflected CRC-32 polynomial without a branch.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// PNG stores its integers with the high byte first: a width of 480 becomes 00 00 01 E0. The list
// form keeps the zero bytes, which a C string would cut off.
std::string be32(uint32_t v) { return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; }

std::string pngChunk(const std::string& type, const std::string& data) {
    // The length counts the data alone, but the checksum covers the type and the data.
    return be32(uint32_t(data.size())) + type + data + be32(crc32(type + data));
}

// rgba: width * height * 4 bytes, rows top to bottom.
std::string encodePng(int width, int height, const std::string& rgba) {
    std::string raw;
    for (int y = 0; y < height; ++y) {
        // Each row starts with a filter byte, 0 for unfiltered. The banner's raw data is therefore
        // 72 * (1 + 1920) = 138312 bytes.
        raw.push_back('\0');
        raw.append(rgba, size_t(y) * width * 4, size_t(width) * 4);
    }
    // The two-byte zlib header. PNG image data is a zlib stream, so the deflate blocks need this
    // in front and an Adler-32 checksum behind.
    std::string z = "\x78\x01";
    // Adler-32 over the uncompressed bytes, filter bytes included: a is a running sum starting at
    // 1, b the sum of all values of a, both modulo 65521.
    uint32_t a = 1, b = 0;
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    // A stored block has a 16-bit length, so the data is cut at 65535 bytes; the banner takes two
    // full blocks and one of 7242. The pos == 0 test writes one empty final block when there is no
    // data at all.
    for (size_t pos = 0; pos < raw.size() || pos == 0; pos += 65535) {
        size_t n = std::min<size_t>(65535, raw.size() - pos);
        bool last = pos + n >= raw.size();
        // The lowest bit marks the final block and the next two, both 0, mean stored. The rest of
        // the byte is padding, because the length has to start on a byte boundary.
        z.push_back(last ? '\x01' : '\x00');
        // Length and then its complement, low byte first, unlike the PNG fields. For 7242, which
        // is 0x1C4A, the four bytes are 4A 1C B5 E3.
        z.push_back(char(n & 0xFF));
        z.push_back(char(n >> 8));
        z.push_back(char(~n & 0xFF));
        z.push_back(char((~n >> 8) & 0xFF));
        z.append(raw, pos, n);
        if (last) break;
    }
    // The checksum closes the stream with the high byte first and b in the upper half.
    z += be32((b << 16) | a);
    // Eight bits per channel, colour type 6 for RGBA, then the default compression and filter
    // methods and no interlacing. The explicit length of 5 is needed because the literal contains
    // zero bytes.
    std::string ihdr = be32(uint32_t(width)) + be32(uint32_t(height)) + std::string("\x08\x06\x00\x00\x00", 5);
    return std::string("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", ihdr) + pngChunk("IDAT", z) + pngChunk("IEND", "");
}

// The Bopeebo script's banner: a rounded bar in the week's colours with a darker border.
std::string bannerPng() {
    const int w = 480, h = 72;
    // Zero bytes are fully transparent, so the pixels skipped at the rounded corners need no
    // writing.
    std::string px(size_t(w) * h * 4, '\0');
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Distance outside an inner rectangle inset by 18 pixels, 0 within it. At the corner
            // (0, 0) both are 18, and 648 exceeds 324, so the pixel is skipped; halfway along the
            // left edge dy is 0 and the pixel is kept.
            int dx = std::max({0, 18 - x, x - (w - 19)}), dy = std::max({0, 18 - y, y - (h - 19)});
            if (dx * dx + dy * dy > 18 * 18) continue;
            // Straight edges get a 4-pixel border. The radius of 14 around the same corner centres
            // continues it at that width through the curves.
            bool border = x < 4 || y < 4 || x >= w - 4 || y >= h - 4 || dx * dx + dy * dy > 14 * 14;
            // x + y is constant along a diagonal, so the colours alternate in slanted bands, 24
            // pixels wide along a row.
            bool stripe = ((x + y) / 24) % 2 == 0;
            unsigned char* p = reinterpret_cast<unsigned char*>(&px[(size_t(y) * w + x) * 4]);
            if (border) {
                p[0] = 40;
                p[1] = 20;
                p[2] = 70;
            } else if (stripe) {
                p[0] = 250;
                p[1] = 120;
                p[2] = 200;
            } else {
                p[0] = 120;
                p[1] = 200;
                p[2] = 250;
            }
            p[3] = 255;
        }
    return encodePng(w, h, px);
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
    f.push_back({D + "introText.txt", joined({"keep the beat--keep the peace", "arrows up--spirits higher",
                                              "four lanes--one heart", "no notes were harmed--in the making",
                                              "sing it back--sing it better", "left down up right--repeat"})});
    f.push_back({D + "freeplaySonglist.txt", freeplayList()});
    // Chart editor settings: line 5 is the autosave interval in seconds, line 8 shows the countdown.
    f.push_back({D + "assSettings.txt", lines({"chart editor settings", "lines five and eight are read", "-",
                                               "autosave interval (s):", "300", "show countdown:", "-", "true"})});
    // Includes each player and opponent name the song table uses, along with some it does not,
    // such as "mom" and "quossel".
    f.push_back({D + "characterList.txt", lines({"bf",
                                                 "dad",
                                                 "gf",
                                                 "spooky",
                                                 "pico",
                                                 "mom",
                                                 "mom-car",
                                                 "parents-christmas",
                                                 "monster",
                                                 "monster-christmas",
                                                 "senpai",
                                                 "senpai-angry",
                                                 "spirit",
                                                 "bf-car",
                                                 "bf-christmas",
                                                 "bf-pixel",
                                                 "bf-pixel-dead",
                                                 "gf-car",
                                                 "gf-christmas",
                                                 "gf-pixel",
                                                 "quossel",
                                                 "quorvex",
                                                 "quorvex2"})});
    f.push_back({D + "gfVersionList.txt", lines({"gf", "gf-car", "gf-christmas", "gf-pixel"})});
    // Holds each stage named in the song table; a new stage there needs an entry here too.
    f.push_back({D + "stageList.txt",
                 lines({"stage", "halloween", "philly", "limo", "mall", "mallEvil", "school", "schoolEvil", "lab"})});
    f.push_back({D + "noteStyleList.txt", lines({"normal", "pixel"})});
    // The school week's dialogue: ":speaker:text", speakers "dad" (left) and "bf" (right).
    f.push_back({D + "senpai/senpaiDialogue.txt",
                 lines({":dad:Oh, a new face at the school gate.", ":dad:They say you can hold a tune. Show me.",
                        ":bf:Beep bop!", ":dad:Ha! Fine, keep up if you can."})});
    // The directory must match the song's folder in the table, as with the other two dialogues.
    f.push_back({D + "roses/rosesDialogue.txt",
                 lines({":dad:Not bad... for a beginner.", ":dad:But I am not done with you yet!", ":bf:Bep?"})});
    f.push_back({D + "thorns/thornsDialogue.txt",
                 lines({":dad:You should not have come back here.", ":dad:This school is mine now.",
                        ":dad:Sing, and let us see who fades first.", ":bf:Beeeep!"})});
    // The script's switches start off, so receptors rest at their default places until beat 8 sets
    // sway to 24, and beat 40 returns it to 0. Placing stays on from beat 16, while spin ends at
    // beat 24. The window moves 6 pixels at beat 32 and back at beat 33, with nudged keeping the
    // move from repeating.
    f.push_back({D + "bopeebo/modchart.lua", kBopeeboModchart});
    return f;
}

void writeDataFiles(const std::filesystem::path& packRoot) {
    // Text files go first and the font last, so a missing font throws after the rest has been
    // written.
    for (const TextFile& t : dataFiles()) writeFile(packRoot / t.file, t.text);
    writeFile(packRoot / "assets/data/bopeebo/banner.png", bannerPng());
    // Creates an empty directory, and does nothing if it already exists.
    std::filesystem::create_directories(packRoot / "mods/introMod");
    // The HUD opens assets/fonts/vcr.ttf by path: the face the program embeds for "VCR OSD Mono" (a
    // copy of IBM 3270, a free monospaced screen face, named "VCR OSD Mono" by the build) stands in
    // for it, so both ways give the same glyphs.
    const char* font = PACK_VCR_FONT;
    // Binary mode stops line-end translation from altering the font's bytes on Windows.
    std::ifstream in(font, std::ios::binary);
    if (!in) throw std::runtime_error(std::string("missing font ") + font + " (made by the build from fonts-3270)");
    std::ostringstream bytes;
    bytes << in.rdbuf();
    writeFile(packRoot / "assets/fonts/vcr.ttf", bytes.str());
}

void writeFixtures(const std::filesystem::path& packRoot) {
    // In the example chart the first section lasts 16 * 150 = 2400 ms at 100 BPM, so the second
    // section's note at 2400 falls exactly on the change to 150. Lane 5 in the first section
    // belongs to the side it does not face.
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
    // The chart itself is complete, with an empty note list; only the text after its last brace
    // has to be cut away.
    writeFile(dir / "charts/trailing.json",
              "{\"song\":{\"song\":\"Fixture\",\"bpm\":120,\"needsVoices\":false,\"speed\":1,\"player1\":\"bf\","
              "\"player2\":\"dad\",\"notes\":[],\"validScore\":true}}\ngarbage after the chart");
    // Ends inside a member name, so no brace, bracket or quote left open is ever closed, unlike
    // the chart above.
    writeFile(dir / "charts/truncated.json", "{\"song\":{\"song\":\"Broken\",\"bpm\":120,\"notes\":[{\"sectionNo");
    // Has no brace at all, so there is no object for a reader to find.
    writeFile(dir / "charts/notjson.json", "this is not a chart\n");
    // Two seconds with a click on every beat at 120 BPM (for clock and sync tests).
    Stereo click(2.0);
    // Equal start and end notes make the sweep a steady 10 ms tone. Clicks start at 0, 0.5, 1.0
    // and 1.5 s, which are frames 0, 22050, 44100 and 66150.
    for (int b = 0; b < 4; ++b) sweep(click, b * 0.5, 0.01, 96, 96, 0.8f, Timbre::Warm);
    writeOgg(dir / "audio/click120.ogg", click);
    writeOgg(dir / "audio/silence.ogg", Stereo(0.5));
}

}  // namespace pack
