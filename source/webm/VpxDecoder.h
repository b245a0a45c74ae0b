#pragma once
// webm.VpxDecoder: one VP8/VP9 decoder context that draws its decoded pictures into a bitmap.
#include <memory>
#include <string>

#include "core/Object.h"
#include "webm/ExtensionWebm.h"

namespace openfl {
class BitmapData;
}

namespace webm {

class VpxDecoder : public eng::Object {
    ECLASS(VpxDecoder, eng::Object)
public:
    static decltype(&extension::hx_vpx_codec_iface_name) hx_vpx_codec_iface_name;
    static decltype(&extension::hx_vpx_codec_dec_init) hx_vpx_codec_dec_init;
    static decltype(&extension::hx_vpx_codec_decode) hx_vpx_codec_decode;
    static decltype(&extension::hx_vpx_codec_get_frame) hx_vpx_codec_get_frame;

    // The codec interface name.
    static std::string version;
    static std::string get_version();

    VpxDecoder();

    std::shared_ptr<extension::Decoder> context;

    // Decodes one compressed frame into the context.
    void decode(const extension::Bytes& data);
    // Draws the newest decoded picture into `bitmapData`. A picture of another size than the bitmap
    // first replaces it with an opaque bitmap of the picture's size, so a copy never overruns it.
    // Without a bitmap (a stopped player's) nothing is drawn. True when a picture was drawn.
    bool getAndRenderFrame(std::shared_ptr<openfl::BitmapData>& bitmapData);
};

}  // namespace webm
