// Fuzzes text layout and rasterisation with arbitrary bytes (texts come from charts, song
// lists and scripts). First bytes choose the style; the rest is the text. CPU only.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "gfx/Text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    eng::gfx::TextStyle st;
    st.size = 4 + data[0] % 40;
    st.wrapWidth = data[1] % 3 == 0 ? 0 : data[1] * 2;
    st.align = eng::gfx::TextAlign(data[2] % 4);
    st.border = eng::gfx::TextBorder(data[3] % 4);
    st.borderSize = float(data[3] % 7);
    static const char* fonts[] = {"", "DejaVuSansMono", "DejaVuSerif", "unknown"};
    st.font = fonts[data[2] / 64];
    std::string_view text(reinterpret_cast<const char*>(data + 4), std::min<size_t>(size - 4, 2048));
    eng::gfx::measureText(text, st);
    auto img = eng::gfx::renderText(text, st);
    if (img.rgba.size() != size_t(img.width) * size_t(img.height) * 4) __builtin_trap();
    return 0;
}
