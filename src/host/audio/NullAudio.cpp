/*
 * Works out what would be playing by comparing clock times, with no device behind it. Play()
 * stores a start time and PlayOneShot() an end time, and IsPlaying() compares them with the clock
 * when asked, so no update per frame is needed. Both also write a record through Note(). Calls
 * with an unknown id do nothing.
 */
#include "host/audio/NullAudio.h"

#include <algorithm>
#include <cmath>

#include "host/audio/AudioClip.h"
#include "host/core/Engine.h"

namespace qv {
namespace {

// The same allowance as timed waits: a sum of float frame times must not lose the last frame.
constexpr double kEpsilon = 1e-6;

// Without an engine both clocks read 0, so a started clip of ordinary length counts as playing
// until it is stopped.
double PlaybackClock() { return Engine::exists() ? Engine::current().clock().unscaledTime : 0.0; }
double GameClock() { return Engine::exists() ? Engine::current().clock().time : 0.0; }

}  // namespace

NullAudio::Source* NullAudio::find(SourceId id) {
    auto it = sources_.find(id);
    return it == sources_.end() ? nullptr : &it->second;
}

const NullAudio::Source* NullAudio::find(SourceId id) const {
    auto it = sources_.find(id);
    return it == sources_.end() ? nullptr : &it->second;
}

SourceId NullAudio::CreateSource() {
    const SourceId id = nextId_++;
    sources_.emplace(id, Source{});
    return id;
}

void NullAudio::DestroySource(SourceId id) { sources_.erase(id); }

void NullAudio::SetOwner(SourceId id, const std::string& path) {
    if (Source* s = find(id)) s->owner = path;
}

void NullAudio::SetClip(SourceId id, std::shared_ptr<const AudioClip> clip) {
    Source* s = find(id);
    if (!s || s->clip == clip) return;
    s->clip = std::move(clip);
    s->clipPlaying = false;  // a new clip waits for its Play
}

void NullAudio::SetVolume(SourceId id, float volume) {
    if (Source* s = find(id)) s->volume = volume;
}

void NullAudio::SetLoop(SourceId id, bool loop) {
    Source* s = find(id);
    if (!s || s->loop == loop) return;
    // A looping clip told to stop looping finishes the pass it is in.
    if (s->clipPlaying && s->loop && s->clip && s->clip->length() > 0.0) {
        const double length = s->clip->length();
        // Whole passes already played are moved into the start time. A 2 s clip started at 10 and
        // told to stop looping at 15 has done floor(5 / 2) = 2 passes, so its start becomes 14 and
        // it ends at 16. Without this it would count as over at once.
        const double passes = std::floor((PlaybackClock() - s->clipStarted) / length + kEpsilon);
        s->clipStarted += passes * length;
    }
    s->loop = loop;
}

void NullAudio::SetSpatialBlend(SourceId id, float blend) {
    if (Source* s = find(id)) s->spatialBlend = blend;
}

void NullAudio::Play(SourceId id) {
    Source* s = find(id);
    if (!s || !s->clip) return;
    s->clipPlaying = true;
    // Playing again restarts the clip from its beginning; one-shots under way are left alone.
    s->clipStarted = PlaybackClock();
    Note(*s, *s->clip, s->volume, false);
}

void NullAudio::PlayOneShot(SourceId id, std::shared_ptr<const AudioClip> clip, float volumeScale) {
    Source* s = find(id);
    if (!s || !clip) return;
    const double now = PlaybackClock();
    // Ended one-shots are dropped here, so the list does not grow with every shot. IsPlaying() is
    // const and merely passes over them.
    std::erase_if(s->oneShotEnds, [now](double end) { return now + kEpsilon >= end; });
    s->oneShotEnds.push_back(now + clip->length());
    Note(*s, *clip, s->volume * volumeScale, true);
}

void NullAudio::Stop(SourceId id) {
    if (Source* s = find(id)) {
        s->clipPlaying = false;
        s->oneShotEnds.clear();
    }
}

bool NullAudio::IsPlaying(SourceId id) const {
    const Source* s = find(id);
    if (!s) return false;
    const double now = PlaybackClock();
    if (s->clipPlaying && s->clip && (s->loop || now + kEpsilon < s->clipStarted + s->clip->length())) return true;
    return std::any_of(s->oneShotEnds.begin(), s->oneShotEnds.end(),
                       [now](double end) { return now + kEpsilon < end; });
}

void NullAudio::Note(const Source& source, const AudioClip& clip, float volume, bool oneShot) {
    // Trimming in blocks avoids shifting the whole list at each play. At 20000 records the oldest
    // 10000 go, and the new one makes 10001.
    if (played_.size() >= 2 * kPlayedKept) played_.erase(played_.begin(), played_.end() - kPlayedKept);
    played_.push_back({clip.name(), volume, source.owner, GameClock(), oneShot, source.spatialBlend});
}

}  // namespace qv
