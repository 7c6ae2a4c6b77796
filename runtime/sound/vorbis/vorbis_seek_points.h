// Where a move in a link without gaps starts the Vorbis file reader: pages on which the reader,
// started anew, decodes the frames of the whole decode, each with where in the link's frames
// (counted by its packets, not by its granule positions) that decode takes them up.
#pragma once

#include "runtime/sound/vorbis/vorbis_link_rules.h"

// A page the reader can start on (its raw seek): it drops the packet that began on the page
// before, and its decoder, started anew, yields nothing for the next (which only primes it)
// and believes the page's granule position as its first. Past the page's packets it decodes
// what the whole decode does.
struct VorbisSeekPoint {
  long long pageAt;
  ogg_int64_t frame;   // frames into the link after the page's packets, as the whole decode counts
  ogg_int64_t primed;  // frames the reader started on the page yields before `frame`
};

// The seek points found so far, a tracked block; a table that cannot grow keeps the ones it has
// (a move then starts further back).
struct SeekPointList {
  VorbisSeekPoint* points;
  int count;
  int capacity;
};

// Points are kept at least this many frames apart (the longest block's): a move decodes at most
// this and the pages up to the next point, and a file of many short pages keeps few.
constexpr ogg_int64_t kSeekPointSpacing = 8192;

// Takes a page of a link whose points begin at `linkFirst` in the list, the link's frames after
// its packets being `decoded`: a page the reader can start on becomes a point, unless the last
// is nearer than the spacing. Header pages, a link's last page (whose sound the reader's start
// passes over), pages with a packet that is not sound, and pages whose position the reader
// cannot compare with its count are not.
void NoteSeekPoint(SeekPointList* list, int linkFirst, const LinkPage& page, ogg_int64_t decoded);

// The last of a link's points at or before a frame of the link, or null.
const VorbisSeekPoint* SeekPointBefore(const VorbisSeekPoint* points, int count, ogg_int64_t frame);
