// The rules a link's pages keep, read page by page from what each page holds (its number, its
// granule position, the blocks of the packets that end on it, whether it ends the stream): the
// gaps in its numbers become holes of silence, and granule positions its packets do not give,
// or gaps that claim more than the link could have lost, make it damaged.
#pragma once

#include <ogg/ogg.h>

#include <climits>
#include <cstddef>

#include "runtime/platform/core/tracked_heap.h"

// A gap in a link's pages (pages missing, or failing their check), in frames of the sound:
// the sound before it ends at `lostFrom`; the reader takes up again on the page at `pageAt`,
// whose sound runs up to `resumeBy`, the first granule position after the gap. When that
// position is on the link's last page, the reader's own start there passes the page's sound
// over, and the runtime decodes it (`tail`): its first frame after the one that primes the
// decoder lands on `tailFrom`.
struct VorbisHole {
  long long lostFrom;
  long long pageAt;
  long long resumeBy;
  bool tail;
  long long tailFrom;
  long long linkEnd;  // where the link's pages end in the stream; -1 at the stream's end
  int link;
};

// The holes found so far, a tracked block; a table that cannot grow keeps the ones it has.
struct HoleList {
  VorbisHole* holes;
  int count;
  int capacity;
};

// The last of the holes, in stream order, whose span holds the frame, or null. In stream order
// each hole's span begins where the one before ends or later, so the search goes by position.
const VorbisHole* FindHole(const VorbisHole* holes, int count, long long frame);

// Appends an entry to a table in a tracked block that doubles as it grows: false, the table as
// it was, when it cannot grow.
template <typename T>
bool AppendToTrackedTable(T** table, int* count, int* capacity, const T& entry) {
  if (*count == *capacity) {
    if (*capacity > INT_MAX / 2 / static_cast<int>(sizeof(T))) return false;
    const int grown = *capacity ? *capacity * 2 : 4;
    void* block =
        ReallocTracked(*table, sizeof(T) * static_cast<size_t>(grown), __FILE__, __LINE__);
    if (!block) return false;
    *table = static_cast<T*>(block);
    *capacity = grown;
  }
  (*table)[(*count)++] = entry;
  return true;
}

// The most frames one page can hold: 255 packets of the longest blocks.
constexpr long long kMostPageFrames = 255LL * 4096;
// The most frames a tail the runtime decodes may hold, a block it allocates: one page's worth.
// A last page that claims more is silence, as the reader would leave it.
constexpr long long kMostTailFrames = kMostPageFrames;

// `b - a` when it fits: granule positions come from the file and may lie anywhere, so they are
// compared before they are subtracted.
bool GranuleDistance(ogg_int64_t a, ogg_int64_t b, ogg_int64_t* out);
// A sum of frame counts (none negative), held at the largest when it would pass it.
ogg_int64_t AddFrames(ogg_int64_t a, ogg_int64_t b);

// What one page of the link's stream holds, as the rules read it.
struct LinkPage {
  long long number;
  ogg_int64_t granule;  // -1: the page says no packet ends on it
  bool last;            // it ends the link's stream
  long long at;         // where it begins in the stream
  int headerPackets;    // of the link's three header packets, those that end on it
  int blockCount;
  long blocks[255];  // the block size of each packet of sound that ends on it, in order
  bool continued;    // its first packet began on the page before
  bool onlySound;    // every packet that ends on it is one of sound
};

// What the packets after a gap yield as a decoder started there decodes them: the first only
// primes it (`first`: what it would yield after the packet before the gap), each later one the
// overlap of its block with the one before (`after` in all, `last` the last one's).
struct PacketsAfterGap {
  ogg_int64_t first;  // -1 before the first packet
  ogg_int64_t after;
  ogg_int64_t last;
};

// The granule positions the next one is checked against (the first after a packet of sound is
// not), and the frames the packets yielded since each: the last one, across a gap, and the
// anchor (the link's first, or its first after its last gap) without one, so that positions
// written a little off the packets' count agree without the error building up.
struct GranuleReference {
  bool set;
  ogg_int64_t granule;
  ogg_int64_t since;
  bool gapSince;
  ogg_int64_t anchor;
  ogg_int64_t sinceAnchor;
};

// What a decoder started at the link's first page cuts from what the packets yield, as it counts
// them: where a granule position is below its count (at its first position, from the start,
// or on the last page, from the end; never more than the packet that carries it).
struct DecodedCount {
  ogg_int64_t lastFrames;  // the last packet's
  bool positioned;         // a granule position has set its count
  ogg_int64_t at;          // its count at the last granule position, and the frames since
  ogg_int64_t since;
  ogg_int64_t cut;
};

// What a link's pages keep and its gaps claim to have lost.
struct KeptAndLost {
  ogg_int64_t keptPages;    // on which a header packet or a packet of sound ends
  ogg_int64_t lostPages;    // by the jumps in the page numbers
  ogg_int64_t soundFrames;  // what the packets that are there yield
  ogg_int64_t claimed;      // the frames the gaps claim beyond the packets after them
};

// One link's pages read so far.
struct LinkRules {
  int link;
  long long linkEnd;
  long long nextNumber;  // -1 before the first page
  long lastBlock;        // of the last packet of sound; 0 before the first
  ogg_int64_t granule;   // the last granule position met
  bool waiting;          // the last hole has no granule position after it yet
  PacketsAfterGap counted;
  GranuleReference reference;
  DecodedCount decoded;
  KeptAndLost tally;
  bool gaps;
  ogg_int64_t tolerance;
  int firstHole;  // the link's first hole in the list
};

// `longBlock`: the link's long block size, in frames: how far a granule position may lie off
// the packets' count (muxers that write positions from timestamps in milliseconds put them off
// by tens of frames).
void StartLinkRules(LinkRules* rules, int link, long long linkEnd, long longBlock,
                    const HoleList& list);
// Takes the link's next page: false when the page breaks a rule (its granule position
// disagrees with the packets, or it says no packet ends on it and one does).
bool TakeLinkPage(LinkRules* rules, const LinkPage& page, HoleList* list);
// After the link's last page: false, and the link's holes taken out of the list, when its gaps
// claim more than its pages could have held; else its holes in frames of the sound, the link
// beginning at `linkFrame` and lasting `length`, a gap that loses none of its sound left out.
bool EndLinkRules(const LinkRules& rules, ogg_int64_t linkFrame, ogg_int64_t length,
                  HoleList* list);
// What the link plays once its pages are all read: without a gap, what a decoder started on its
// first page yields (what the reader plays, whatever its granule positions claim); with gaps,
// its length as the reader counts it (`readerLength`; 0 where the reader found no granule
// position at the link's end) up to what its packets yield and its gaps claim.
ogg_int64_t LinkPlays(const LinkRules& rules, ogg_int64_t readerLength);
// Takes the link's holes out of the list, as for a damaged link.
void DropLinkHoles(const LinkRules& rules, HoleList* list);
