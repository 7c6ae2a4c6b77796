#include "runtime/sound/vorbis/vorbis_seek_points.h"

#include <algorithm>

namespace {

// What the reader started on the page yields before the page's packets end: the overlap of each
// packet with the one before, from the one after the packet that primes its decoder. Where the
// page's granule position, its decoder's first, is below that count, the decoder cuts the
// difference from the start of the last packet's sound (never more than that sound). False when
// it cannot start there.
bool YieldOfRestart(const LinkPage& page, ogg_int64_t* yield) {
  if (page.last || page.headerPackets > 0 || !page.onlySound || page.granule == -1) return false;
  const int primer = page.continued ? 1 : 0;
  if (page.blockCount <= primer) return false;
  ogg_int64_t frames = 0;
  ogg_int64_t lastFrames = 0;
  for (int i = primer + 1; i < page.blockCount; ++i) {
    lastFrames = (page.blocks[i - 1] + page.blocks[i]) / 4;
    frames += lastFrames;
  }
  ogg_int64_t over = 0;
  if (!GranuleDistance(page.granule, frames, &over)) return false;
  *yield = over > 0 ? frames - std::min(over, lastFrames) : frames;
  return true;
}

}  // namespace

void NoteSeekPoint(SeekPointList* list, int linkFirst, const LinkPage& page, ogg_int64_t decoded) {
  if (list->count > linkFirst && decoded - list->points[list->count - 1].frame < kSeekPointSpacing)
    return;
  ogg_int64_t yield = 0;
  if (!YieldOfRestart(page, &yield)) return;
  AppendToTrackedTable(&list->points, &list->count, &list->capacity,
                       VorbisSeekPoint{page.at, decoded, yield});
}

const VorbisSeekPoint* SeekPointBefore(const VorbisSeekPoint* points, int count,
                                       ogg_int64_t frame) {
  const VorbisSeekPoint* after =
      std::upper_bound(points, points + count, frame,
                       [](ogg_int64_t f, const VorbisSeekPoint& p) { return f < p.frame; });
  return after == points ? nullptr : after - 1;
}
