// Entry points: runs every art job on a few threads, and renders the character contact sheet.
#include "Art.h"

#include "ArtJobs.h"

#include <algorithm>
#include <cstring>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <thread>

// Gathers the jobs of all four areas before any thread starts, so the list no longer changes while
// workers read it. A failing job does not stop the others; the collected messages are thrown as
// one exception once all workers have finished.
void generateArt(const std::filesystem::path& packRoot) {
    using namespace art;
    PackPaths paths{packRoot};
    std::vector<Job> jobs;
    addCharacterJobs(jobs, paths);
    addUiJobs(jobs, paths);
    addMenuJobs(jobs, paths);
    addStageJobs(jobs, paths);

    // Index of the next untaken job. The atomic post-increment hands each index to a single
    // thread, so no job runs twice, and a slow job holds up one worker while the others carry on.
    std::atomic<size_t> next{0};
    std::mutex errorMutex;
    std::string errors;
    // hardware_concurrency may return 0 when the count is unknown; the outer max still gives one
    // worker then. With 4 hardware threads this yields 4, with 16 it yields 6.
    unsigned n = std::max(1u, std::min(6u, std::thread::hardware_concurrency()));
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < n; ++t) {
        pool.emplace_back([&] {
            for (size_t i = next++; i < jobs.size(); i = next++) {
                // An exception that left the thread function would end the program through
                // std::terminate, so it is turned into text here, with the job's name in front.
                try {
                    jobs[i].run();
                } catch (const std::exception& e) {
                    std::lock_guard<std::mutex> lock(errorMutex);
                    errors += jobs[i].name + ": " + e.what() + "\n";
                }
            }
        });
    }
    // Joining first means that errors can be read below without the lock, and that the locals
    // captured by reference outlive the workers.
    for (auto& th : pool) th.join();
    if (!errors.empty()) throw std::runtime_error("art generation failed:\n" + errors);
}

namespace {

// A frame's stored rectangle, and where it sits in its full frame (fw x fh) when trimmed.
struct SheetFrame {
    std::string name;
    // Rectangle in the sheet, in pixels. For a trimmed frame this is the cut box, not the full
    // frame.
    int x, y, w, h;
    // ox, oy is the stored box's corner inside the full frame. The zeros are placeholders:
    // readFrames sets fw and fh for each frame, and the contact sheet divides by them.
    int ox = 0, oy = 0, fw = 0, fh = 0;
};

// Returns the raw, still escaped value, or an empty string when the attribute is absent. The
// leading space in the search text makes the match start at a whole attribute name, so "width"
// cannot match the tail of a longer name.
std::string attr(const std::string& tag, const std::string& key) {
    std::string k = " " + key + "=\"";
    size_t p = tag.find(k);
    if (p == std::string::npos) return {};
    p += k.size();
    size_t e = tag.find('"', p);
    return tag.substr(p, e - p);
}

// Undoes xmlEscape. The ampersand entity comes last: "&amp;lt;" must become "&lt;", and decoding
// it first would let the "&lt;" step turn it into "<".
std::string unescape(std::string s) {
    const std::pair<const char*, const char*> ents[] = {
        {"&quot;", "\""}, {"&apos;", "'"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}};
    for (auto [from, to] : ents) {
        // Each replacement is one character long, so searching on from p + 1 skips it and never
        // decodes its own result again.
        for (size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + 1)) s.replace(p, strlen(from), to);
    }
    return s;
}

// Reads either description format, chosen by extension: .xml is scanned for SubTexture tags,
// anything else is taken as "name = x y w h" lines. Frames come back in file order, which the
// contact sheet relies on to find first and middle frames.
std::vector<SheetFrame> readFrames(const std::filesystem::path& desc) {
    std::ifstream f(desc);
    std::stringstream ss;
    ss << f.rdbuf();
    std::string text = ss.str();
    std::vector<SheetFrame> out;
    if (desc.extension() == ".xml") {
        for (size_t p = text.find("<SubTexture"); p != std::string::npos; p = text.find("<SubTexture", p + 1)) {
            std::string tag = text.substr(p, text.find("/>", p) - p);
            SheetFrame fr{unescape(attr(tag, "name")), std::stoi(attr(tag, "x")), std::stoi(attr(tag, "y")),
                          std::stoi(attr(tag, "width")), std::stoi(attr(tag, "height"))};
            // An untrimmed frame is its own full frame; the frame attributes below override this
            // when present.
            fr.fw = fr.w, fr.fh = fr.h;
            if (!attr(tag, "frameX").empty() && !attr(tag, "frameY").empty()) {
                // The file stores the offset negated: a box cut 12 px from the left has
                // frameX="-12", which gives ox = 12.
                fr.ox = -std::stoi(attr(tag, "frameX"));
                fr.oy = -std::stoi(attr(tag, "frameY"));
                if (!attr(tag, "frameWidth").empty()) fr.fw = std::stoi(attr(tag, "frameWidth"));
                if (!attr(tag, "frameHeight").empty()) fr.fh = std::stoi(attr(tag, "frameHeight"));
            }
            out.push_back(fr);
        }
    } else {
        std::istringstream lines(text);
        std::string line;
        while (std::getline(lines, line)) {
            // Lines without the separator, such as blank ones, are skipped.
            size_t eq = line.find(" = ");
            if (eq == std::string::npos) continue;
            SheetFrame fr{line.substr(0, eq), 0, 0, 0, 0};
            std::istringstream nums(line.substr(eq + 3));
            nums >> fr.x >> fr.y >> fr.w >> fr.h;
            fr.fw = fr.w, fr.fh = fr.h;
            out.push_back(fr);
        }
    }
    return out;
}

}  // namespace

int renderContactSheet(const std::filesystem::path& packRoot, const std::filesystem::path& outPng) {
    using namespace art;
    // Every character atlas, one row each: per animation prefix, its first and middle frames.
    const char* atlases[] = {"assets/shared/images/characters/BOYFRIEND.xml",
                             "assets/shared/images/Quorvex/game/bfPurple.xml",
                             "assets/images/characters/bfCar.xml",
                             "assets/images/characters/bfChristmas.xml",
                             "assets/images/characters/bfPixel.xml",
                             "assets/images/characters/bfPixelsDEAD.xml",
                             "assets/shared/images/characters/DADDY_DEAREST.xml",
                             "assets/images/characters/GF_assets.xml",
                             "assets/images/characters/gfChristmas.xml",
                             "assets/images/characters/gfCar.xml",
                             "assets/images/characters/gfPixel.xml",
                             "assets/images/characters/Mom_Assets.xml",
                             "assets/images/characters/momCar.xml",
                             "assets/images/characters/Monster_Assets.xml",
                             "assets/images/characters/monsterChristmas.xml",
                             "assets/images/characters/mom_dad_christmas_assets.xml",
                             "assets/images/characters/Pico_QZX_assetss.xml",
                             "assets/images/characters/senpai.xml",
                             "assets/images/characters/spirit.txt",
                             "assets/images/characters/spooky_kids_assets.xml",
                             "assets/images/characters/quossel.xml",
                             "assets/images/characters/quorvex.xml",
                             "assets/images/characters/quorvex2.xml",
                             "assets/images/dude.xml"};
    const int cell = 120, label = 14, rowLabel = 170, maxCells = 24;
    struct Row {
        std::string title;
        // Owned by the row and released after the sheet has been drawn.
        cairo_surface_t* img;
        std::vector<std::pair<std::string, SheetFrame>> cells;
    };
    std::vector<Row> rows;
    for (const char* rel : atlases) {
        auto desc = packRoot / rel;
        auto png = desc;
        png.replace_extension(".png");
        if (!std::filesystem::exists(desc) || !std::filesystem::exists(png)) {
            std::fprintf(stderr, "contact sheet: missing %s\n", desc.c_str());
            continue;
        }
        Row r{desc.stem().string(), cairo_image_surface_create_from_png(png.c_str()), {}};
        // Cairo reports a failed load through the status of the returned surface, not through a
        // null pointer, so the status has to be asked for.
        if (cairo_surface_status(r.img) != CAIRO_STATUS_SUCCESS) {
            std::fprintf(stderr, "contact sheet: cannot read %s\n", png.c_str());
            return 1;
        }
        std::map<std::string, std::vector<SheetFrame>> byPrefix;
        std::vector<std::string> order;
        for (const auto& f : readFrames(desc)) {
            // Drops the four-digit frame number, so "idle0000" and "idle0001" both group under
            // "idle". Names of four characters or fewer are kept whole.
            std::string prefix = f.name.size() > 4 ? f.name.substr(0, f.name.size() - 4) : f.name;
            // The map sorts its keys, so order separately remembers the sequence in which prefixes
            // first appear in the atlas.
            if (!byPrefix.count(prefix)) order.push_back(prefix);
            byPrefix[prefix].push_back(f);
        }
        for (const auto& p : order) {
            const auto& fs = byPrefix[p];
            r.cells.emplace_back(p, fs.front());
            // With one or two frames the first one is enough. With 5 frames the middle is index 5
            // / 2 = 2, labelled "#2".
            if (fs.size() > 2 && int(r.cells.size()) < maxCells)
                r.cells.emplace_back(p + " #" + std::to_string(fs.size() / 2), fs[fs.size() / 2]);
        }
        if (int(r.cells.size()) > maxCells) r.cells.resize(maxCells);
        rows.push_back(std::move(r));
    }
    // Each row takes cell + label = 134 px, so the third row starts at 2 * 134 + 5 = 273. The
    // width is fixed for maxCells even when the rows are shorter.
    const int W = rowLabel + maxCells * cell, H = int(rows.size()) * (cell + label) + 10;
    cairo_surface_t* sheet = newSurface(W, H);
    cairo_t* cr = cairo_create(sheet);
    setColor(cr, hex(0x8A8FA8));
    cairo_paint(cr);
    for (size_t ri = 0; ri < rows.size(); ++ri) {
        const Row& r = rows[ri];
        double y0 = ri * (cell + label) + 5;
        text(cr, r.title, 6, y0 + cell / 2.0, 13, true, hex(0xFFFFFF), hex(0x000000), 1.5, Anchor::Left);
        for (size_t ci = 0; ci < r.cells.size(); ++ci) {
            const auto& [name, f] = r.cells[ci];
            double x0 = rowLabel + ci * cell;
            setColor(cr, (ci + ri) % 2 ? hex(0x9AA0B8) : hex(0xA6ACC4));
            cairo_rectangle(cr, x0, y0, cell, cell + label);
            cairo_fill(cr);
            // Scaled by the full frame so trimmed frames keep their place and size.
            double s = std::min((cell - 4.0) / f.fw, (cell - 4.0) / f.fh);
            cairo_save(cr);
            cairo_rectangle(cr, x0, y0, cell, cell);
            cairo_clip(cr);
            // Centres the scaled full frame in the cell. A 400x200 frame gets s = min(116 / 400,
            // 116 / 200) = 0.29, is drawn 116x58 and starts 2 px from the left and 31 px from the
            // top.
            cairo_translate(cr, x0 + (cell - f.fw * s) / 2, y0 + (cell - f.fh * s) / 2);
            cairo_scale(cr, s, s);
            // Shifts the whole sheet so that the stored corner (x, y) lands on (ox, oy): with x =
            // 300 and ox = 12 the shift is -288.
            cairo_set_source_surface(cr, r.img, f.ox - f.x, f.oy - f.y);
            // The filter belongs to the pattern just created by setting the source, so it must be
            // set after that call. Nearest keeps enlarged pixel art sharp.
            cairo_pattern_set_filter(cairo_get_source(cr), s < 1 ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
            // Filling just the stored box keeps neighbouring frames of the sheet out of the cell.
            cairo_rectangle(cr, f.ox, f.oy, f.w, f.h);
            cairo_fill(cr);
            cairo_restore(cr);
            std::string shortName = name.size() > 20 ? name.substr(0, 20) : name;
            text(cr, shortName, x0 + cell / 2.0, y0 + cell + label - 3, 9, false, hex(0x101018), hex(0), 0);
        }
    }
    cairo_destroy(cr);
    for (auto& r : rows) cairo_surface_destroy(r.img);
    try {
        savePng(sheet, {outPng});
    } catch (const std::exception& e) {
        std::fprintf(stderr, "contact sheet: %s\n", e.what());
        cairo_surface_destroy(sheet);
        return 1;
    }
    cairo_surface_destroy(sheet);
    return 0;
}
