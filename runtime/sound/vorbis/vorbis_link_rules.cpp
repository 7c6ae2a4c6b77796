#include "runtime/sound/vorbis/vorbis_link_rules.h"

#include <algorithm>
#include <climits>

#include "runtime/platform/core/tracked_heap.h"

bool GranuleDistance(ogg_int64_t a, ogg_int64_t b, ogg_int64_t* out) {
  if (a >= 0 ? b < LLONG_MIN + a : b > LLONG_MAX + a) return false;
  *out = b - a;
  return true;
}

ogg_int64_t AddFrames(ogg_int64_t a, ogg_int64_t b) {
  return a > LLONG_MAX - b ? LLONG_MAX : a + b;
}

const VorbisHole* FindHole(const VorbisHole* holes, int count, long long frame) {
  const VorbisHole* after =
      std::upper_bound(holes, holes + count, frame,
                       [](long long f, const VorbisHole& hole) { return f < hole.lostFrom; });
  if (after == holes) return nullptr;
  const VorbisHole* hole = after - 1;
  return frame <= hole->resumeBy ? hole : nullptr;
}

namespace {

// Where a granule position lies in a link whose last is `last`: frames into the link, clamped
// to its length.
ogg_int64_t FramesIntoLink(ogg_int64_t g, ogg_int64_t last, ogg_int64_t length) {
  if (g >= last) return length;
  ogg_int64_t before = 0;
  if (!GranuleDistance(g, last, &before) || before >= length) return 0;
  return length - before;
}

// The frames of a tail before its granule position `g`: what its packets yield, less what the
// end of the link cuts from its last packet. The cut is known only from the granule position
// before the gap (`before`) when nothing was lost there: the count from it then passes `g`
// within the last packet. Otherwise no cut is known, and the page's sound ends at `g`.
ogg_int64_t TailBeforeEnd(const PacketsAfterGap& p, ogg_int64_t before, ogg_int64_t g) {
  const ogg_int64_t reach = p.first + p.after;
  ogg_int64_t span = 0;
  if (GranuleDistance(before, g, &span) && span <= reach && reach - span < p.last)
    return p.after - (reach - span);
  return p.after;
}

// Whether a granule position agrees with the packets: the frames they yielded since the anchor
// (`since`), within `tolerance` either way, or on the link's last page, whose end may be cut, up
// to that. Measured from the anchor, an error in each position does not build up; positions
// that lie further off would give the sound a length and moves its packets do not give.
bool GranuleAgrees(ogg_int64_t anchor, ogg_int64_t g, ogg_int64_t since, bool lastPage,
                   ogg_int64_t tolerance) {
  ogg_int64_t span = 0;
  if (!GranuleDistance(anchor, g, &span) || span < 0) return false;
  const ogg_int64_t off = span - since;
  return off <= tolerance && (lastPage || off >= -tolerance);
}

// Across a gap a granule position may pass the packets' count since the one before it
// (`reference`) by what the lost pages held (`*lost`), which the caller bounds; it may not go
// back.
bool LostAcrossGap(ogg_int64_t reference, ogg_int64_t g, ogg_int64_t since, ogg_int64_t* lost) {
  ogg_int64_t span = 0;
  *lost = 0;
  if (!GranuleDistance(reference, g, &span) || span < 0) return false;
  *lost = std::max<ogg_int64_t>(span - since, 0);
  return true;
}

// A link's page numbers may jump by up to 2^32 and a page may hold 255 packets of the longest
// blocks, so by those alone a few pages could claim hours of silence. What the link keeps tells
// what it could have lost: no more pages than it keeps (pages that hold nothing count for
// nothing), and no more sound than its packets yield, or than one page can hold when they yield
// less. Past that it is damage. A lost page may hold far more than the link's average page (a
// quiet stretch packs hundreds of short packets), so no page is weighed alone; the silence stays
// within the sound the link's packets yield, or the most a page of them could.
bool LostMoreThanKept(const KeptAndLost& t) {
  return t.lostPages > t.keptPages ||
         t.claimed > std::max<ogg_int64_t>(t.soundFrames, kMostPageFrames);
}

// A page whose number does not follow the one before opens a hole, or, before the hole before
// it has a granule position after it, moves where that hole takes up. Gaps that come before
// the next granule position are one hole.
void NoteGap(LinkRules* r, const LinkPage& page, HoleList* list) {
  if (r->nextNumber >= 0 && page.number != r->nextNumber) {
    if (r->waiting)
      list->holes[list->count - 1].pageAt = page.at;
    else
      r->waiting =
          AppendToTrackedTable(&list->holes, &list->count, &list->capacity,
                               VorbisHole{r->granule, page.at, -1, false, 0, r->linkEnd, r->link});
    r->counted = {-1, 0, 0};
    r->reference.gapSince = true;
    r->gaps = true;
    const ogg_int64_t lost = page.number > r->nextNumber ? page.number - r->nextNumber : 0;
    r->tally.lostPages = AddFrames(r->tally.lostPages, lost);
  }
  r->nextNumber = page.number + 1;
}

// The frames the page's packets of sound yield, each the overlap of its block with the one
// before (the link's first primes the decoder), counted since the reference and, after a gap,
// for the hole.
ogg_int64_t CountPageSound(LinkRules* r, const LinkPage& page) {
  ogg_int64_t pageFrames = 0;
  for (int i = 0; i < page.blockCount; ++i) {
    const long block = page.blocks[i];
    const ogg_int64_t frames = r->lastBlock ? (r->lastBlock + block) / 4 : 0;
    r->lastBlock = block;
    r->reference.since += frames;
    r->reference.sinceAnchor += frames;
    r->decoded.since += frames;
    r->decoded.lastFrames = frames;
    pageFrames += frames;
    if (!r->waiting) continue;
    if (r->counted.first < 0)
      r->counted.first = frames;
    else
      r->counted.after += frames;
    r->counted.last = frames;
  }
  return pageFrames;
}

// Checks a granule position against the references. The first after a packet of sound, and the
// first after a gap, is the new anchor.
bool CheckGranule(LinkRules* r, const LinkPage& page) {
  GranuleReference& ref = r->reference;
  const ogg_int64_t g = page.granule;
  if (!ref.set && page.blockCount == 0) return true;
  bool agrees = true;
  if (!ref.set || ref.gapSince) {
    ogg_int64_t lost = 0;
    if (ref.set) agrees = LostAcrossGap(ref.granule, g, ref.since, &lost);
    r->tally.claimed = AddFrames(r->tally.claimed, lost);
    ref = {true, g, 0, false, g, 0};
    return agrees;
  }
  agrees = GranuleAgrees(ref.anchor, g, ref.sinceAnchor, page.last, r->tolerance);
  ref.granule = g;
  ref.since = 0;
  return agrees;
}

// The decoder sets its count at the first granule position carried by a packet, and believes
// each later one; where a position is below its count, it cuts the packet that carries it at its
// first position (from the start) and on the last page (from the end).
void CountDecoded(DecodedCount* d, const LinkPage& page, ogg_int64_t soundFrames) {
  if (page.granule == -1 || page.blockCount == 0) return;
  ogg_int64_t over = 0;
  bool known = false;
  if (!d->positioned) {
    known = GranuleDistance(page.granule, soundFrames, &over);
  } else if (GranuleDistance(page.granule, d->at, &over) && over <= LLONG_MAX - d->since) {
    over += d->since;
    known = true;
  }
  if (known && over > 0 && (!d->positioned || page.last))
    d->cut = AddFrames(d->cut, std::min(over, d->lastFrames));
  d->positioned = true;
  d->at = page.granule;
  d->since = 0;
}

// The first granule position after a gap is where the hole's sound runs up to. The reader's
// own start on a link's last page passes its sound over: the runtime decodes that tail.
void CloseHole(LinkRules* r, const LinkPage& page, HoleList* list) {
  if (!r->waiting) return;
  VorbisHole& h = list->holes[list->count - 1];
  h.resumeBy = page.granule;
  if (page.last && r->counted.after > 0 && r->counted.after <= kMostTailFrames) {
    h.tail = true;
    h.tailFrom = TailBeforeEnd(r->counted, r->granule, page.granule);
  }
  r->waiting = false;
}

}  // namespace

void StartLinkRules(LinkRules* r, int link, long long linkEnd, long longBlock,
                    const HoleList& list) {
  *r = {};
  r->link = link;
  r->linkEnd = linkEnd;
  r->tolerance = longBlock;
  r->nextNumber = -1;
  r->counted = {-1, 0, 0};
  r->firstHole = list.count;
}

bool TakeLinkPage(LinkRules* r, const LinkPage& page, HoleList* list) {
  NoteGap(r, page, list);
  const ogg_int64_t pageFrames = CountPageSound(r, page);
  if (page.blockCount > 0 || page.headerPackets > 0) ++r->tally.keptPages;
  r->tally.soundFrames = AddFrames(r->tally.soundFrames, pageFrames);
  if (page.granule == -1) return page.blockCount == 0;
  const bool agrees = CheckGranule(r, page);
  CountDecoded(&r->decoded, page, r->tally.soundFrames);
  CloseHole(r, page, list);
  r->granule = page.granule;
  return agrees;
}

ogg_int64_t LinkPlays(const LinkRules& r, ogg_int64_t readerLength) {
  if (!r.gaps) return std::max<ogg_int64_t>(r.tally.soundFrames - r.decoded.cut, 0);
  const ogg_int64_t most = AddFrames(r.tally.soundFrames, r.tally.claimed);
  return readerLength > 0 ? std::min(readerLength, most) : most;
}

void DropLinkHoles(const LinkRules& r, HoleList* list) { list->count = r.firstHole; }

bool EndLinkRules(const LinkRules& r, ogg_int64_t linkFrame, ogg_int64_t length, HoleList* list) {
  if (LostMoreThanKept(r.tally)) {
    DropLinkHoles(r, list);
    return false;
  }
  // The link's granule positions count from its last less its length, as the reader counts
  // them.
  const auto frameOf = [&](ogg_int64_t g) {
    return AddFrames(linkFrame, FramesIntoLink(g, r.granule, length));
  };
  int kept = r.firstHole;
  for (int i = r.firstHole; i < list->count; ++i) {
    VorbisHole h = list->holes[i];
    h.lostFrom = frameOf(h.lostFrom);
    h.resumeBy = h.resumeBy == -1 ? AddFrames(linkFrame, length) : frameOf(h.resumeBy);
    // Until now the frames of the tail before its granule position.
    if (h.tail) h.tailFrom = h.resumeBy - h.tailFrom;
    // A gap that loses no sound of the link needs nothing.
    if (h.lostFrom < h.resumeBy) list->holes[kept++] = h;
  }
  list->count = kept;
  return true;
}
