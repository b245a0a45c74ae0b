/*
 * Wraps the libvpx primitives in an object that owns one decoder context. Compressed frames go in
 * through decode(), and getAndRenderFrame() then fetches the newest picture and copies its pixels
 * into the caller's bitmap.
 */
#include "webm/VpxDecoder.h"

#include "core/Reflection.h"
#include "gfx/BitmapData.h"

namespace webm {

decltype(&extension::hx_vpx_codec_iface_name) VpxDecoder::hx_vpx_codec_iface_name = &extension::hx_vpx_codec_iface_name;
decltype(&extension::hx_vpx_codec_dec_init) VpxDecoder::hx_vpx_codec_dec_init = &extension::hx_vpx_codec_dec_init;
decltype(&extension::hx_vpx_codec_decode) VpxDecoder::hx_vpx_codec_decode = &extension::hx_vpx_codec_decode;
decltype(&extension::hx_vpx_codec_get_frame) VpxDecoder::hx_vpx_codec_get_frame = &extension::hx_vpx_codec_get_frame;

// Runs at static initialisation. The pointer it calls through holds a constant address, set before
// dynamic initialisation starts.
std::string VpxDecoder::version = VpxDecoder::get_version();

std::string VpxDecoder::get_version() { return hx_vpx_codec_iface_name(); }

VpxDecoder::VpxDecoder() : context(hx_vpx_codec_dec_init()) {}

void VpxDecoder::decode(const extension::Bytes& data) { hx_vpx_codec_decode(*context, data); }

bool VpxDecoder::getAndRenderFrame(std::shared_ptr<openfl::BitmapData>& bitmapData) {
    if (!bitmapData) return false;
    std::optional<extension::Frame> frame = hx_vpx_codec_get_frame(*context);
    if (!frame) return false;
    // The caller's pointer is reseated here, so other holders of the old bitmap keep the old
    // picture. A 1280x720 frame for a 640x360 bitmap allocates a new 1280x720 one.
    if (bitmapData->width() != frame->width || bitmapData->height() != frame->height)
        bitmapData = std::make_shared<openfl::BitmapData>(frame->width, frame->height, false, 0);
    return bitmapData->setPixelBytes(frame->pixels.data(), frame->pixels.size(),
                                     openfl::BitmapData::PixelFormat::BGRA32, true);
}

}  // namespace webm

ECLASS_REGISTER_AS(
    webm::VpxDecoder, "webm.VpxDecoder",
    .staticField("version", &webm::VpxDecoder::version).staticMethod("get_version", &webm::VpxDecoder::get_version))
