/*
 * Turns Sparrow XML or packer text into frames and attaches them to a graphic. The two parsers
 * need only the text and the image size, and they drop bad entries one at a time, so one faulty
 * cell does not cost the rest. The loaders above them put the result in a new collection and store
 * it on the graphic under "sparrow" or "packer". While it is stored there, a later call for the
 * same graphic and format returns that collection and ignores the text passed in.
 */
#include "flixel/FlxAtlasFrames.h"

#include <charconv>
#include <cmath>
#include <pugixml.hpp>

#include "assets/OpenFLAssets.h"
#include "core/Reflection.h"
#include "core/Text.h"
#include "core/Trace.h"
#include "flixel/FlxG.h"
#include "flixel/FlxGraphic.h"

namespace {

// Largest coordinate accepted from a description (far above any texture size).
constexpr double kMaxCoord = 1 << 20;

// Accepts a text only when the whole of it, after trimming, is one number: "12" passes, "12px" and
// "+12" fail. On failure out keeps its old value.
bool readNumber(std::string_view text, double& out) {
    text = eng::trim(text);
    if (text.empty()) return false;
    double v = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || ptr != text.data() + text.size()) return false;
    // from_chars also reads "inf" and "nan", which would slip through or upset the later size
    // checks. Negative values pass, since trim offsets are normally written that way.
    if (!std::isfinite(v) || std::fabs(v) > kMaxCoord) return false;
    out = v;
    return true;
}

// A missing attribute counts as success with present = false and out untouched, so the caller
// decides which ones are required. False means the attribute is there but unreadable.
bool attrNumber(const pugi::xml_node& node, const char* name, double& out, bool& present) {
    pugi::xml_attribute a = node.attribute(name);
    present = bool(a);
    if (!a) return true;
    return readNumber(a.value(), out);
}

// A frame must have a positive size and lie inside the image (when its size is known).
bool checkFrame(const FlxFrame& f, int imageWidth, int imageHeight, std::string& why) {
    if (f.frame.width <= 0 || f.frame.height <= 0) {
        why = "empty area";
        return false;
    }
    if (f.frame.x < 0 || f.frame.y < 0) {
        why = "negative position";
        return false;
    }
    // Touching the edge is allowed: in a 128 pixel wide image, x = 96 with width 32 ends at 128
    // and passes. An image size of 0 means unknown and turns this test off.
    if (imageWidth > 0 && imageHeight > 0 && (f.frame.right() > imageWidth || f.frame.bottom() > imageHeight)) {
        why = "outside the image";
        return false;
    }
    if (f.sourceSize.x <= 0 || f.sourceSize.y <= 0) {
        why = "empty frame size";
        return false;
    }
    return true;
}

}  // namespace

FlxAtlasFrames::FlxAtlasFrames(std::shared_ptr<FlxGraphic> p)
    : FlxFramesCollection(std::move(p), FlxFrameCollectionType::ATLAS) {}

bool FlxAtlasFrames::parseSparrow(std::string_view xml, int imageWidth, int imageHeight, std::vector<FlxFrame>& out,
                                  std::string& error) {
    pugi::xml_document doc;
    // A document that fails to load ends the parse here, before anything is added to out.
    pugi::xml_parse_result res = doc.load_buffer(xml.data(), xml.size());
    if (!res) {
        error = std::string("unreadable atlas XML: ") + res.description() + " at offset " + std::to_string(res.offset);
        return false;
    }
    pugi::xml_node root = doc.child("TextureAtlas");
    if (!root) {
        error = "atlas XML has no TextureAtlas element";
        return false;
    }
    for (pugi::xml_node sub : root.children("SubTexture")) {
        FlxFrame f;
        f.name = sub.attribute("name").value();
        double x = 0, y = 0, w = 0, h = 0, fx = 0, fy = 0, fw = 0, fh = 0;
        bool px, py, pw, ph, pfx, pfy, pfw, pfh;
        bool ok = attrNumber(sub, "x", x, px) && attrNumber(sub, "y", y, py) && attrNumber(sub, "width", w, pw) &&
                  attrNumber(sub, "height", h, ph) && attrNumber(sub, "frameX", fx, pfx) &&
                  attrNumber(sub, "frameY", fy, pfy) && attrNumber(sub, "frameWidth", fw, pfw) &&
                  attrNumber(sub, "frameHeight", fh, pfh);
        // ok must be tested first: the && chain stops at the first unreadable attribute, leaving
        // the later flags uninitialised.
        if (!ok || !px || !py || !pw || !ph) {
            TRACE("atlas frame \"" + f.name + "\" skipped: missing or bad number");
            continue;
        }
        std::string rot = sub.attribute("rotated").value();
        f.rotated = rot == "true";
        f.frame = FlxRect(x, y, w, h);
        // Shown size: a rotated cell is stored turned, so its picture is h x w.
        double shownW = f.rotated ? h : w, shownH = f.rotated ? w : h;
        // Trimming counts only when both frameX and frameY are given; otherwise frameWidth and
        // frameHeight are ignored too. The sign flips: frameX = -5 means the picture starts 5
        // pixels inside its untrimmed frame, so offset.x becomes 5. A missing frameWidth or
        // frameHeight falls back to the shown size.
        bool trimmed = pfx && pfy;
        if (trimmed) {
            f.offset = FlxPoint(-fx, -fy);
            f.sourceSize = FlxPoint(pfw ? fw : shownW, pfh ? fh : shownH);
        } else {
            f.sourceSize = FlxPoint(shownW, shownH);
        }
        std::string why;
        // The bounds are tested on the cell as stored in the image, not on the turned picture: a
        // rotated 40 x 60 cell must fit as 40 x 60, though its shown size is 60 x 40.
        if (!checkFrame(f, imageWidth, imageHeight, why)) {
            TRACE("atlas frame \"" + f.name + "\" skipped: " + why);
            continue;
        }
        out.push_back(std::move(f));
    }
    return true;
}

// Bad lines are traced and skipped, so the result is true for any text; an empty one simply gives
// no frames.
bool FlxAtlasFrames::parsePacker(std::string_view text, int imageWidth, int imageHeight, std::vector<FlxFrame>& out,
                                 std::string& error) {
    int lineNo = 0;
    for (const std::string& raw : eng::split(std::string(text), "\n")) {
        // Counted before blank lines are skipped, so the number in a trace matches the line in the
        // text.
        ++lineNo;
        std::string line = eng::trim(raw);
        if (line.empty()) continue;
        // The first "=" ends the name. A second one lands among the numbers and gets the line
        // skipped.
        size_t eq = line.find('=');
        if (eq == std::string::npos) {
            TRACE("packer atlas line " + std::to_string(lineNo) + " skipped: no \"=\"");
            continue;
        }
        FlxFrame f;
        f.name = eng::trim(std::string_view(line).substr(0, eq));
        std::vector<double> nums;
        bool bad = false;
        for (const std::string& part : eng::split(eng::trim(std::string_view(line).substr(eq + 1)), " ")) {
            // Several spaces in a row produce empty parts, which are not errors.
            if (eng::trim(part).empty()) continue;
            double v;
            if (!readNumber(part, v)) {
                bad = true;
                break;
            }
            nums.push_back(v);
        }
        // Numbers after the fourth are not used, but they still have to be readable: "a = 0 0 32
        // 32 x" is dropped whole.
        if (bad || nums.size() < 4) {
            TRACE("packer atlas line " + std::to_string(lineNo) + " skipped: expected \"name = x y width height\"");
            continue;
        }
        f.frame = FlxRect(nums[0], nums[1], nums[2], nums[3]);
        f.sourceSize = FlxPoint(nums[2], nums[3]);
        std::string why;
        if (!checkFrame(f, imageWidth, imageHeight, why)) {
            TRACE("packer atlas frame \"" + f.name + "\" skipped: " + why);
            continue;
        }
        out.push_back(std::move(f));
    }
    (void)error;
    return true;
}

std::shared_ptr<FlxAtlasFrames> FlxAtlasFrames::fromSparrow(std::shared_ptr<FlxGraphic> graphic, std::string_view xml) {
    if (!graphic) return nullptr;
    if (auto cached = std::dynamic_pointer_cast<FlxAtlasFrames>(graphic->cachedFrames("sparrow"))) return cached;
    auto fc = std::make_shared<FlxAtlasFrames>(graphic);
    std::vector<FlxFrame> frames;
    std::string error;
    if (!parseSparrow(xml, graphic->width(), graphic->height(), frames, error))
        TRACE("atlas for \"" + graphic->key + "\": " + error);
    for (auto& f : frames) fc->addFrame(std::move(f));
    // Stored even when the parse failed, so a broken description yields the same empty collection
    // on the next call instead of being parsed again.
    graphic->cacheFrames("sparrow", fc);
    return fc;
}

std::shared_ptr<FlxAtlasFrames> FlxAtlasFrames::fromSpriteSheetPacker(std::shared_ptr<FlxGraphic> graphic,
                                                                      std::string_view text) {
    if (!graphic) return nullptr;
    if (auto cached = std::dynamic_pointer_cast<FlxAtlasFrames>(graphic->cachedFrames("packer"))) return cached;
    auto fc = std::make_shared<FlxAtlasFrames>(graphic);
    std::vector<FlxFrame> frames;
    std::string error;
    if (!parsePacker(text, graphic->width(), graphic->height(), frames, error))
        TRACE("atlas for \"" + graphic->key + "\": " + error);
    for (auto& f : frames) fc->addFrame(std::move(f));
    graphic->cacheFrames("packer", fc);
    return fc;
}

namespace {
// A missing description becomes empty text, so an image that did load still gets a collection,
// only without frames.
std::string readDescription(const std::string& id) {
    if (auto t = openfl::Assets::getText(id)) return *t;
    TRACE("atlas description \"" + id + "\" not found");
    return {};
}
}  // namespace

std::shared_ptr<FlxAtlasFrames> FlxAtlasFrames::fromSparrowAssets(const std::string& imageId,
                                                                  const std::string& xmlId) {
    auto g = FlxG::bitmap.add(imageId);
    if (!g) return nullptr;
    // fromSparrow makes the same check, but its argument is evaluated before the call; testing
    // here avoids reading the description again.
    if (auto cached = std::dynamic_pointer_cast<FlxAtlasFrames>(g->cachedFrames("sparrow"))) return cached;
    return fromSparrow(g, readDescription(xmlId));
}

std::shared_ptr<FlxAtlasFrames> FlxAtlasFrames::fromPackerAssets(const std::string& imageId, const std::string& txtId) {
    auto g = FlxG::bitmap.add(imageId);
    if (!g) return nullptr;
    if (auto cached = std::dynamic_pointer_cast<FlxAtlasFrames>(g->cachedFrames("packer"))) return cached;
    return fromSpriteSheetPacker(g, readDescription(txtId));
}

// Instances made through reflection have no graphic and no frames; constructor arguments are
// ignored.
ECLASS_REGISTER(FlxAtlasFrames,
                .empty([] {
                    return std::make_shared<FlxAtlasFrames>(nullptr);
                }).construct([](std::vector<eng::Value>&) { return std::make_shared<FlxAtlasFrames>(nullptr); }))
