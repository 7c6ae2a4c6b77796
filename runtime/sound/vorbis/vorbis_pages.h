// The Ogg page analysis of a Vorbis file, done by walking its pages past the Vorbis file
// reader: where the reader's open would fail (the damaged link), where a link lies and whether
// its last header page holds sound, and the holes of the links that play.
#pragma once

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include "runtime/platform/files/data_stream.h"
#include "runtime/sound/sound_converter.h"
#include "runtime/sound/vorbis/vorbis_link_rules.h"
#include "runtime/sound/vorbis/vorbis_seek_points.h"

// The pages of the stream between two offsets, read past the reader (whose position the caller
// puts back).
struct PageWalk {
  ogg_sync_state sync;
  const DataStream* stream;
  long long at;   // where the next page or skipped byte begins
  long long end;  // -1: the end of the stream
  long long read;
  long long pageBefore;  // no page begins here or later: the walk ends; -1 none
};

void StartPageWalk(PageWalk* walk, const DataStream& s, long long from, long long end);
// The next whole page and where it begins; false at the end.
bool NextPage(PageWalk* walk, ogg_page* page, long long* pageAt);
void EndPageWalk(PageWalk* walk);

// A link's length as the reader counts it; none for a link it has no length for.
ogg_int64_t LinkLength(OggVorbis_File* vf, int link);

// Why the reader's open would fail at the first link: a SoundOggFault, or none when no Ogg
// page begins within its reach (the stream may not be Ogg at all). `codec`, of
// SoundOggNotVorbis: what the link's first stream carries, named from its first packet (a
// skeleton passed over); null when unknown.
struct FirstLinkFault {
  int fault;
  const char* codec;
};

// Where the reader's open of the stream would fail: where the first link it cannot take
// begins (0: the first link, and why in `first`), or where a page of a link that lost its
// opening pages follows whole links; -1 when it can open every link.
long long FindDamagedLink(const DataStream& s, FirstLinkFault* first);

// Where a link lies in the stream, and, when its last header page also holds sound, where
// that page begins: the reader's own seek starts such a link on the page after it, passing that
// sound over, for targets up to the link's first granule position after it.
struct LinkPlace {
  long long linkAt;
  long long soundPageAt;  // -1: no sound on a header page
  ogg_int64_t lateUpTo;   // samples into the link
};

// `streamEnd`: where the reader's stream ends (-1: the stream's end). The stream's position is
// put back.
LinkPlace FindLinkPlace(const DataStream& s, OggVorbis_File* vf, int link, long long streamEnd);

// What the pages tell of one of the reader's links.
struct VorbisLinkPages {
  // What it plays (LinkPlays), in frames; of a damaged link, what it claims to hold (its
  // packets' sound, or the reader's count).
  ogg_int64_t frames;
  bool damaged;  // its pages break the rules (vorbis_link_rules.h)
  // The reader's count of the link is its length, within the error its granule positions may
  // have: the reader's own seek, which finds a frame by that count, lands where asked.
  bool readerCounts;
  bool lostTooMuch;  // damaged by what its gaps claim, not by a granule position
  // Its seek points in the list, in stream order: a link without gaps that is not damaged has
  // them where it has pages the reader can start on.
  int firstPoint;
  int pointCount;
};

// Reads every link's pages by the rules (the stream's position is put back): into `links`, one
// for each of the reader's links, the holes of the links that are not damaged, in stream order,
// into `holes`, their frames counted from the first link on, and the seek points of the links
// without gaps into `points` (each empty: no tracked block).
void FindVorbisLinks(const DataStream& s, OggVorbis_File* vf, long long streamEnd,
                     VorbisLinkPages* links, HoleList* holes, SeekPointList* points);
