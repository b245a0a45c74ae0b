// Text layout and rasterisation with SDL_ttf, and the font registry.
//
// [SECTION] Registry
// [SECTION] UTF-8
// [SECTION] Layout
// [SECTION] Public API

#include "gfx/Text.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <tuple>
#include <unordered_map>

#include "core/Trace.h"

namespace eng::gfx {

namespace detail {
struct EmbeddedFontEntry {
    const char* face;
    const std::uint8_t* begin;
    const std::uint8_t* end;
};
extern const EmbeddedFontEntry kEmbeddedFonts[];
extern const std::size_t kEmbeddedFontCount;
}  // namespace detail

namespace {

// [SECTION] Registry

struct Registry {
    std::unordered_map<std::string, std::span<const uint8_t>> data;
    std::unordered_map<std::string, std::string> aliases;
    std::set<std::string> warned;
    std::map<std::tuple<const uint8_t*, int, int>, TTF_Font*> fonts;  // (data, size, outline)
};

Registry& reg() {
    static Registry* r = new Registry();  // kept until exit: fonts may be used by static objects
    return *r;
}

const std::string kDefault = "DejaVuSans";

std::span<const uint8_t> resolve(const std::string& name) {
    auto& r = reg();
    std::string n = name;
    for (int depth = 0; depth < 16; ++depth) {
        if (auto it = r.data.find(n); it != r.data.end()) return it->second;
        auto a = r.aliases.find(n);
        if (a == r.aliases.end()) break;
        n = a->second;
    }
    return {};
}

std::span<const uint8_t> resolveOrDefault(const std::string& name) {
    registerEngineFonts();
    if (!name.empty()) {
        auto d = resolve(name);
        if (!d.empty()) return d;
        if (reg().warned.insert(name).second) TRACE("font \"" + name + "\" is not registered; using the default font");
    }
    return resolve(kDefault);
}

TTF_Font* openFont(std::span<const uint8_t> data, int size, int outline) {
    if (data.empty()) return nullptr;
    if (!TTF_WasInit() && TTF_Init() != 0) {
        TRACE(std::string("SDL_ttf init failed: ") + TTF_GetError());
        return nullptr;
    }
    auto key = std::make_tuple(data.data(), size, outline);
    auto& fonts = reg().fonts;
    if (auto it = fonts.find(key); it != fonts.end()) return it->second;
    SDL_RWops* rw = SDL_RWFromConstMem(data.data(), int(data.size()));
    TTF_Font* f = rw ? TTF_OpenFontRW(rw, 1, size) : nullptr;
    if (!f) {
        TRACE(std::string("cannot open font: ") + TTF_GetError());
        return nullptr;
    }
    if (outline > 0) TTF_SetFontOutline(f, outline);
    TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    fonts[key] = f;
    return f;
}

// [SECTION] UTF-8

// Replaces malformed sequences (and NULs) by U+FFFD so SDL_ttf always gets valid text.
std::string sanitize(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = (unsigned char)s[i];
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        bool ok = len > 0 && i + size_t(len) <= s.size();
        uint32_t cp = 0;
        if (ok) {
            cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
            for (int k = 1; k < len && ok; ++k) {
                unsigned char cc = (unsigned char)s[i + size_t(k)];
                if ((cc & 0xC0) != 0x80) ok = false;
                cp = (cp << 6) | (cc & 0x3F);
            }
            if (ok && ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) ||
                       (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF)))
                ok = false;
        }
        if (!ok) {
            out += "\xEF\xBF\xBD";
            ++i;
            continue;
        }
        if (cp == 0)
            out += "\xEF\xBF\xBD";
        else
            out.append(s.substr(i, size_t(len)));
        i += size_t(len);
    }
    return out;
}

std::atomic<std::uint64_t> measured{0};

int textWidth(TTF_Font* f, const std::string& s) {
    if (s.empty() || !f) return 0;
    measured += s.size();
    int w = 0, h = 0;
    if (TTF_SizeUTF8(f, s.c_str(), &w, &h) != 0) return 0;
    return w;
}

// [SECTION] Layout

struct Metrics {
    int border = 0;  // pixels added on each side for outlines
    int shadowX = 0, shadowY = 0;
};

Metrics borderMetrics(const TextStyle& st) {
    Metrics m;
    float b = std::isfinite(st.borderSize) ? std::clamp(st.borderSize, 0.f, 64.f) : 0.f;
    if (st.border == TextBorder::Outline || st.border == TextBorder::OutlineFast) m.border = int(std::ceil(b));
    if (st.border == TextBorder::Shadow) m.shadowX = m.shadowY = int(std::ceil(b));
    return m;
}

// Length in bytes of the longest prefix of word[pos..] that fits `width`, at least one character.
// Returns 0 when the whole rest fits. The width of a prefix never shrinks as characters are added
// (each glyph only widens the extent), so the first prefix that is too wide is found by doubling the
// prefix and then halving the interval: O(k log k) measured bytes for a line of k bytes, where
// trying every prefix of the rest in turn was quadratic in the word's length.
size_t fittingPrefix(TTF_Font* f, std::string_view word, size_t pos, int width) {
    std::vector<size_t> ends{pos};  // ends[k]: offset after the first k characters of the rest
    auto endOf = [&](size_t k) {
        while (ends.size() <= k && ends.back() < word.size()) {
            size_t i = ends.back() + 1;
            while (i < word.size() && ((unsigned char)word[i] & 0xC0) == 0x80) ++i;
            ends.push_back(i);
        }
        return std::min(k, ends.size() - 1);
    };
    auto tooWide = [&](size_t k) { return textWidth(f, std::string(word.substr(pos, ends[k] - pos))) > width; };
    size_t fits = 0, over = 1;  // prefix of `fits` characters fits; `over` is the next one tried
    for (;;) {
        size_t k = endOf(over);
        if (tooWide(k)) {
            over = k;
            break;
        }
        if (ends[k] == word.size()) return 0;
        fits = k;
        over = k * 2;
    }
    while (over - fits > 1) {
        size_t mid = fits + (over - fits) / 2;
        if (tooWide(mid))
            over = mid;
        else
            fits = mid;
    }
    return ends[std::max<size_t>(fits, 1)] - pos;
}

// The widest and tallest text image; nothing laid out past it can be drawn.
constexpr int kMaxSide = 16384;
// Paragraphs longer than this are measured only as far as they can be drawn: a prefix that fits is
// found by doubling, so a paragraph of megabytes costs about what fits its lines.
constexpr size_t kLongText = 4096;

// Breaks one paragraph into lines, adding at most `maxLines` lines in all to `lines`.
void wrapParagraph(TTF_Font* f, const std::string& para, int width, std::vector<std::string>& lines,
                   std::vector<bool>& lastOfParagraph, size_t maxLines) {
    const bool longText = para.size() > kLongText;
    if (width <= 0) {
        // Without a wrap width, a line wider than the widest image keeps what fits that width.
        size_t cut = longText ? fittingPrefix(f, para, 0, kMaxSide) : 0;
        lines.push_back(cut ? para.substr(0, cut) : para);
        lastOfParagraph.push_back(true);
        return;
    }
    auto fits = [&](const std::string& s) {
        return s.size() > kLongText ? fittingPrefix(f, s, 0, width) == 0 : textWidth(f, s) <= width;
    };
    // (A long paragraph goes straight to the word loop, which gives the same single line when it fits.)
    if (!longText && fits(para)) {
        lines.push_back(para);
        lastOfParagraph.push_back(true);
        return;
    }
    std::string line;
    size_t i = 0;
    auto push = [&](std::string l) {
        lines.push_back(std::move(l));
        lastOfParagraph.push_back(false);
        return lines.size() < maxLines;
    };
    while (i < para.size()) {
        size_t sp = para.find(' ', i);
        std::string_view word(para.data() + i, (sp == std::string::npos ? para.size() : sp) - i);
        i = sp == std::string::npos ? para.size() : sp + 1;
        std::string candidate = line.empty() ? std::string(word) : line + " " + std::string(word);
        if (fits(candidate)) {
            line = std::move(candidate);
            continue;
        }
        if (!line.empty() && !push(line)) return;
        line.clear();
        // A word wider than the line is broken between characters.
        size_t pos = 0;
        while (size_t cut = fittingPrefix(f, word, pos, width)) {
            if (!push(std::string(word.substr(pos, cut)))) return;
            pos += cut;
        }
        line = std::string(word.substr(pos));
    }
    lines.push_back(line);
    lastOfParagraph.push_back(true);
}

std::atomic<std::uint64_t> laidOut{0};

TextLayout layoutWith(TTF_Font* f, const std::string& text, const TextStyle& st, std::vector<bool>* lastOut) {
    laidOut += text.size();
    TextLayout L;
    std::vector<bool> last;
    Metrics m = borderMetrics(st);
    L.lineHeight = (f ? TTF_FontLineSkip(f) : 0) + st.lineSpacing;
    // Lines below the tallest image are never drawn: they are not laid out.
    const size_t maxLines = size_t(L.lineHeight > 0 ? kMaxSide / L.lineHeight + 1 : kMaxSide);
    size_t pos = 0;
    while (L.lines.size() < maxLines) {
        size_t nl = text.find('\n', pos);
        std::string para = text.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
        if (!para.empty() && para.back() == '\r') para.pop_back();
        wrapParagraph(f, para, st.wrapWidth, L.lines, last, maxLines);
        if (nl == std::string::npos) break;
        pos = nl + 1;
    }
    int maxW = 0;
    for (auto& l : L.lines) {
        L.lineWidths.push_back(textWidth(f, l));
        maxW = std::max(maxW, L.lineWidths.back());
    }
    int pad = std::clamp(st.padding, 0, 1024);
    L.width = (st.wrapWidth > 0 ? st.wrapWidth : maxW) + 2 * m.border + m.shadowX + 2 * pad;
    L.height = int(L.lines.size()) * std::max(L.lineHeight, 0) + 2 * m.border + m.shadowY + 2 * pad;
    if (lastOut) *lastOut = std::move(last);
    return L;
}

int clampSize(int s) { return std::clamp(s, 1, 512); }

// Composites an SDL_ttf surface (coverage in its alpha) in `argb` at (x, y).
void blit(TextImage& img, SDL_Surface* s, int x, int y, uint32_t argb) {
    if (!s) return;
    SDL_Surface* conv = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    if (!conv) return;
    SDL_LockSurface(conv);
    double ca = ((argb >> 24) & 255) / 255.0;
    double cr = (argb >> 16) & 255, cg = (argb >> 8) & 255, cb = argb & 255;
    for (int sy = 0; sy < conv->h; ++sy) {
        int dy = y + sy;
        if (dy < 0 || dy >= img.height) continue;
        const uint32_t* row = (const uint32_t*)((const uint8_t*)conv->pixels + size_t(sy) * conv->pitch);
        for (int sx = 0; sx < conv->w; ++sx) {
            int dx = x + sx;
            if (dx < 0 || dx >= img.width) continue;
            double a = ((row[sx] >> 24) & 255) / 255.0 * ca;
            if (a <= 0) continue;
            uint8_t* d = &img.rgba[(size_t(dy) * img.width + dx) * 4];
            double da = d[3] / 255.0, oa = a + da * (1 - a);
            d[0] = uint8_t(std::lround((cr * a + d[0] * da * (1 - a)) / oa));
            d[1] = uint8_t(std::lround((cg * a + d[1] * da * (1 - a)) / oa));
            d[2] = uint8_t(std::lround((cb * a + d[2] * da * (1 - a)) / oa));
            d[3] = uint8_t(std::lround(oa * 255));
        }
    }
    SDL_UnlockSurface(conv);
    SDL_FreeSurface(conv);
}

SDL_Surface* renderRun(TTF_Font* f, const std::string& s) {
    if (s.empty() || !f) return nullptr;
    SDL_Color white{255, 255, 255, 255};
    return TTF_RenderUTF8_Blended(f, s.c_str(), white);
}

}  // namespace

// [SECTION] Public API

std::uint64_t laidOutBytes() { return laidOut.load(); }
std::uint64_t measuredBytes() { return measured.load(); }

TextLayout measureText(std::string_view utf8, const TextStyle& style) {
    TextStyle st = style;
    st.size = clampSize(st.size);
    TTF_Font* f = openFont(resolveOrDefault(st.font), st.size, 0);
    return layoutWith(f, sanitize(utf8), st, nullptr);
}

TextImage renderText(std::string_view utf8, const TextStyle& style) {
    TextStyle st = style;
    st.size = clampSize(st.size);
    auto data = resolveOrDefault(st.font);
    TTF_Font* f = openFont(data, st.size, 0);
    std::string text = sanitize(utf8);
    std::vector<bool> last;
    TextImage img;
    img.layout = layoutWith(f, text, st, &last);
    Metrics m = borderMetrics(st);
    img.width = std::clamp(img.layout.width, 0, 16384);
    img.height = std::clamp(img.layout.height, 0, 16384);
    img.rgba.assign(size_t(img.width) * img.height * 4, 0);
    if (!f || img.width == 0 || img.height == 0) return img;
    TTF_Font* of = st.border == TextBorder::Outline && m.border > 0 ? openFont(data, st.size, m.border) : nullptr;
    int pad = std::clamp(st.padding, 0, 1024);
    int inner = st.wrapWidth > 0 ? st.wrapWidth : 0;
    for (auto& w : img.layout.lineWidths) inner = std::max(inner, st.wrapWidth > 0 ? st.wrapWidth : w);

    // Each line is drawn as runs (the whole line, or its words when justified) at x offsets.
    auto drawLine = [&](size_t li, int ox, int oy, uint32_t color, TTF_Font* font, int shift) {
        const std::string& line = img.layout.lines[li];
        int lw = img.layout.lineWidths[li];
        int y = pad + m.border + int(li) * img.layout.lineHeight + oy - shift;
        int x0 = pad + m.border + ox - shift;
        bool justify =
            st.align == TextAlign::Justify && st.wrapWidth > 0 && !last[li] && line.find(' ') != std::string::npos;
        if (!justify) {
            int x = x0;
            if (st.align == TextAlign::Center)
                x += (inner - lw) / 2;
            else if (st.align == TextAlign::Right)
                x += inner - lw;
            blit(img, renderRun(font, line), x, y, color);
            return;
        }
        std::vector<std::string> words;
        size_t p = 0;
        for (;;) {
            size_t sp = line.find(' ', p);
            words.push_back(line.substr(p, sp == std::string::npos ? std::string::npos : sp - p));
            if (sp == std::string::npos) break;
            p = sp + 1;
        }
        int wordsW = 0;
        for (auto& w : words) wordsW += textWidth(f, w);
        double gap = words.size() > 1 ? double(inner - wordsW) / double(words.size() - 1) : 0;
        double x = x0;
        for (auto& w : words) {
            blit(img, renderRun(font, w), int(std::lround(x)), y, color);
            x += textWidth(f, w) + gap;
        }
    };

    for (size_t li = 0; li < img.layout.lines.size(); ++li) {
        switch (st.border) {
            case TextBorder::Shadow: drawLine(li, m.shadowX, m.shadowY, st.borderColor, f, 0); break;
            case TextBorder::Outline:
                // The outlined glyphs are larger by the outline on every side; same line breaks.
                if (of) drawLine(li, 0, 0, st.borderColor, of, m.border);
                break;
            case TextBorder::OutlineFast:
                for (int k = 0; k < 4; ++k)
                    drawLine(li, (k & 1) ? m.border : -m.border, (k & 2) ? m.border : -m.border, st.borderColor, f, 0);
                break;
            case TextBorder::None: break;
        }
    }
    for (size_t li = 0; li < img.layout.lines.size(); ++li) drawLine(li, 0, 0, st.color, f, 0);
    return img;
}

void registerFontData(const std::string& name, std::span<const uint8_t> data) {
    if (data.empty()) {
        TRACE("registerFontData: no data for \"" + name + "\"");
        return;
    }
    reg().data[name] = data;
    reg().aliases.erase(name);
}

void registerFontAlias(const std::string& alias, const std::string& target) {
    if (alias == target) return;
    reg().aliases[alias] = target;
    reg().data.erase(alias);
}

bool hasFont(const std::string& nameOrPath) {
    registerEngineFonts();
    return !resolve(nameOrPath).empty();
}

std::span<const uint8_t> fontData(const std::string& nameOrPath) {
    registerEngineFonts();
    return resolve(nameOrPath);
}

std::string fontFamilyName(std::span<const uint8_t> data) {
    TTF_Font* f = openFont(data, 12, 0);
    if (!f) return "";
    const char* name = TTF_FontFaceFamilyName(f);
    return name ? name : "";
}

const std::string& defaultFontName() { return kDefault; }

std::span<const uint8_t> embeddedFont(std::string_view face) {
    for (size_t i = 0; i < detail::kEmbeddedFontCount; ++i) {
        const auto& e = detail::kEmbeddedFonts[i];
        if (face == e.face) return {e.begin, size_t(e.end - e.begin)};
    }
    return {};
}

void registerEngineFonts() {
    static bool done = false;
    if (done) return;
    done = true;
    for (size_t i = 0; i < detail::kEmbeddedFontCount; ++i) {
        const auto& e = detail::kEmbeddedFonts[i];
        reg().data[e.face] = {e.begin, size_t(e.end - e.begin)};
    }
    registerFontAlias("Nokia Cellphone FC Small", "DejaVuSansCondensed");
    registerFontAlias("flixel/fonts/nokiafc22.ttf", "DejaVuSansCondensed");
    registerFontAlias("Monsterrat", "DejaVuSans");
    registerFontAlias("flixel/fonts/monsterrat.ttf", "DejaVuSans");
}

void clearFontCache() {
    for (auto& [k, f] : reg().fonts) TTF_CloseFont(f);
    reg().fonts.clear();
}

}  // namespace eng::gfx
