// Renders a composed song: the instrumental (drums, bass, chords, lead) and the vocals, which sing
// exactly the melody notes the hard chart holds, both singers, so a missed note drops its voice.
#pragma once

#include "audio/Synth.h"
#include "charts/Songs.h"

namespace pack {

struct RenderOptions {
    bool leadPlaysMelody = false;  // menu music: the lead carries the melody (there are no vocals)
};

Stereo renderInstrumental(const SongPlan& plan, const RenderOptions& options = {});
Stereo renderVocals(const SongPlan& plan);

}  // namespace pack
