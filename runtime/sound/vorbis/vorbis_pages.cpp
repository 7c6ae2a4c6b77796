#include "runtime/sound/vorbis/vorbis_pages.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <unordered_set>

#include "runtime/platform/core/tracked_heap.h"

namespace {

constexpr int kPageReadBytes = 4096;

}  // namespace

void StartPageWalk(PageWalk* w, const DataStream& s, long long from, long long end) {
  ogg_sync_init(&w->sync);
  w->stream = &s;
  w->at = from;
  w->end = end;
  w->read = from;
  w->pageBefore = -1;
  s.Functions.Seek(s.Handle, static_cast<int>(from), SEEK_SET);
}

// The next whole page and where it begins; false at the end.
bool NextPage(PageWalk* w, ogg_page* page, long long* pageAt) {
  for (;;) {
    if (w->pageBefore >= 0 && w->at >= w->pageBefore) return false;
    const long n = ogg_sync_pageseek(&w->sync, page);
    if (n > 0) {
      *pageAt = w->at;
      w->at += n;
      return true;
    }
    if (n < 0) {
      w->at -= n;
      continue;
    }
    long long want = kPageReadBytes;
    if (w->end >= 0 && w->end - w->read < want) want = w->end - w->read;
    if (want <= 0) return false;
    char* buffer = ogg_sync_buffer(&w->sync, static_cast<long>(want));
    if (!buffer) return false;
    const size_t got =
        w->stream->Functions.Read(buffer, 1, static_cast<size_t>(want), w->stream->Handle);
    if (got == 0) return false;
    ogg_sync_wrote(&w->sync, static_cast<long>(got));
    w->read += static_cast<long long>(got);
  }
}

void EndPageWalk(PageWalk* w) { ogg_sync_clear(&w->sync); }

ogg_int64_t LinkLength(OggVorbis_File* vf, int link) {
  return std::max<ogg_int64_t>(ov_pcm_total(vf, link), 0);
}

namespace {

// The headers of the link being walked: whether its Vorbis stream has begun and how many of
// its three header packets have decoded; before that, what its first other stream carries.
struct LinkHeaders {
  ogg_stream_state stream;
  vorbis_info info;
  vorbis_comment comment;
  bool vorbis;
  int count;
  const char* codec;
  bool named;  // `codec` is settled: a skeleton's is not
};

void StartLinkHeaders(LinkHeaders* h) {
  ogg_stream_init(&h->stream, 0);
  vorbis_info_init(&h->info);
  vorbis_comment_init(&h->comment);
  h->vorbis = false;
  h->count = 0;
  h->codec = nullptr;
  h->named = false;
}

// The marks that open the first packet of the streams an Ogg file carries besides Vorbis.
struct CodecMark {
  const char* mark;
  size_t length;
  const char* name;
};

const char kSkeleton[] = "Skeleton";
// Octal escapes: \177 and \200 are the marks' bytes 0x7F and 0x80.
const CodecMark kCodecMarks[] = {
    {"OpusHead", 8, "Opus"},   {"\177FLAC", 5, "FLAC"},     {"fLaC", 4, "FLAC"},
    {"Speex   ", 8, "Speex"},  {"\200theora", 7, "Theora"}, {"CELT    ", 8, "CELT"},
    {"PCM     ", 8, "PCM"},    {"\200kate", 5, "Kate"},     {"BBCD", 5, "Dirac"},
    {"fishead", 8, kSkeleton},
};

// What a stream's first packet names; null when it is none of the marks.
const char* CodecOf(const ogg_packet& packet) {
  for (const CodecMark& m : kCodecMarks)
    if (packet.bytes >= static_cast<long>(m.length) &&
        std::memcmp(packet.packet, m.mark, m.length) == 0)
      return m.name;
  return nullptr;
}

// The link's first stream names its codec, unless it is a skeleton, which only describes the
// others.
void NoteCodec(LinkHeaders* h, const ogg_packet* packet) {
  if (h->named) return;
  h->codec = packet ? CodecOf(*packet) : nullptr;
  h->named = h->codec != kSkeleton;
}

void EndLinkHeaders(LinkHeaders* h) {
  ogg_stream_clear(&h->stream);
  vorbis_comment_clear(&h->comment);
  vorbis_info_clear(&h->info);
}

// Takes one page of the link; false when its headers cannot all decode.
bool TakeHeaderPage(LinkHeaders* h, ogg_page* page) {
  if (h->count == 3) return true;
  ogg_packet packet;
  if (!h->vorbis) {
    // The link's Vorbis stream is the first whose opening page holds an identification header.
    if (!ogg_page_bos(page)) return true;
    ogg_stream_reset_serialno(&h->stream, ogg_page_serialno(page));
    ogg_stream_pagein(&h->stream, page);
    const bool whole = ogg_stream_packetout(&h->stream, &packet) > 0;
    if (!whole || !vorbis_synthesis_idheader(&packet)) {
      NoteCodec(h, whole ? &packet : nullptr);
      return true;
    }
    h->vorbis = true;
    h->count = 1;
    return vorbis_synthesis_headerin(&h->info, &h->comment, &packet) == 0;
  }
  if (ogg_page_serialno(page) != h->stream.serialno) return true;
  ogg_stream_pagein(&h->stream, page);
  while (h->count < 3) {
    const int got = ogg_stream_packetout(&h->stream, &packet);
    if (got == 0) break;
    if (got < 0 || vorbis_synthesis_headerin(&h->info, &h->comment, &packet) != 0) return false;
    ++h->count;
  }
  return true;
}

// The reader takes a stream whose first page begins this far in at most.
constexpr long long kFirstPageWithin = 65536;
// The streams whose opening pages one link may have.
constexpr int kMostLinkStreams = 16;

// The link being walked: the streams it opened, its headers, and what followed them.
struct WalkedLink {
  int index;  // -1 before the first
  long long start;
  int serials[kMostLinkStreams];
  int serialCount;
  LinkHeaders headers;
  bool soundPage;  // a page of its sound with a granule position after its headers
  bool strayPage;  // a page of a stream it did not open, before such a page of sound
};

void BeginWalkedLink(WalkedLink* link, long long start) {
  EndLinkHeaders(&link->headers);
  StartLinkHeaders(&link->headers);
  ++link->index;
  link->start = start;
  link->serialCount = 0;
  link->soundPage = false;
  link->strayPage = false;
}

// Where the sound ends when the link is damaged: nothing plays when it is the first, whatever
// lies before its opening page.
long long DamagedLinkAt(const WalkedLink& link) { return link.index > 0 ? link.start : 0; }

bool LinkHasStream(const WalkedLink& link, int serial) {
  for (int i = 0; i < link.serialCount; ++i)
    if (link.serials[i] == serial) return true;
  return false;
}

// Whether the reader's open takes the link whole when pages of other links follow it
// (`nextLink`: another link's opening pages). Past the headers of a link after the first, the
// open reads on to the link's first page of sound, passing over what it meets on the way: an
// opening page passed over, or no sound before the end, leaves it looking for the next link in
// the wrong place.
bool LinkOpensBeforeMore(const WalkedLink& link, bool nextLink) {
  if (link.headers.count < 3) return false;
  return link.index == 0 || link.soundPage || (!nextLink && !link.strayPage);
}

// Why a first link without its three headers fails.
int HeadersFault(const WalkedLink& link) {
  return link.headers.vorbis ? SoundOggVorbisHeaders : SoundOggNotVorbis;
}

// A link begins at an opening page that follows a page of the link before. The reader ends a
// link at the first page of a stream the link did not open (once past its headers and, but in
// the first link, its first page of sound), and fails unless that page opens a link whose headers
// decode. A failed open keeps what it read of the links before inside the Vorbis library. It
// finds where each link ends by its streams' serial numbers, so a later link that opens a stream
// under one an earlier link opened is damaged: the reader would take its pages for that link's.
// The stream is walked up to `end` (-1: its end).
long long WalkToDamagedLink(const DataStream& s, long long end, FirstLinkFault* first) {
  PageWalk walk;
  StartPageWalk(&walk, s, 0, end);
  walk.pageBefore = kFirstPageWithin;
  WalkedLink link;
  link.index = -1;
  link.start = 0;
  link.serialCount = 0;
  StartLinkHeaders(&link.headers);
  bool afterOpeningPage = false;
  std::unordered_set<int> openedSerials;  // of the streams every link so far opened
  long long damaged = -1;
  int fault = 0;  // of the link where the open fails
  ogg_page page;
  long long pageAt = 0;
  while (damaged < 0 && NextPage(&walk, &page, &pageAt)) {
    walk.pageBefore = -1;
    const bool opening = ogg_page_bos(&page) != 0;
    const int serial = ogg_page_serialno(&page);
    if (opening && !afterOpeningPage) {
      if (link.index >= 0 && !LinkOpensBeforeMore(link, true)) {
        damaged = DamagedLinkAt(link);
        fault = HeadersFault(link);
        break;
      }
      BeginWalkedLink(&link, pageAt);
    }
    afterOpeningPage = opening;
    if (link.index < 0) {
      damaged = 0;
      fault = SoundOggOpeningPageLost;
      break;
    }
    if (opening) {
      // The reader refuses a link whose opening pages repeat a stream, and cannot tell a link
      // that opens one an earlier link opened from that one.
      if (!openedSerials.insert(serial).second || link.serialCount == kMostLinkStreams) {
        damaged = DamagedLinkAt(link);
        fault = SoundOggOpeningPagesRepeat;
        break;
      }
      link.serials[link.serialCount++] = serial;
    } else if (!LinkHasStream(link, serial) && link.headers.count == 3) {
      if (link.index == 0 || link.soundPage) {
        damaged = pageAt;  // the link plays up to it, as the last
        break;
      }
      link.strayPage = true;
    }
    const bool afterHeaders = link.headers.count == 3;
    if (!TakeHeaderPage(&link.headers, &page)) {
      damaged = DamagedLinkAt(link);
      fault = SoundOggVorbisHeaders;
    } else if (afterHeaders && serial == link.headers.stream.serialno &&
               ogg_page_granulepos(&page) != -1) {
      link.soundPage = true;
    }
  }
  // No page at all leaves no fault: the stream may be no Ogg stream.
  if (damaged < 0 && (link.index < 0 || !LinkOpensBeforeMore(link, false))) {
    damaged = DamagedLinkAt(link);
    fault = link.index < 0 ? 0 : HeadersFault(link);
  }
  *first = {damaged == 0 ? fault : 0, link.headers.codec};
  EndLinkHeaders(&link.headers);
  EndPageWalk(&walk);
  return damaged;
}

// The walks of a stream before the cut where its sound ends holds: damage takes one and its
// check another; each more takes junk laid before a cut to claim a page past it, as no writer
// of files lays it. A stream that needs more is refused.
constexpr int kMostWalks = 4;

}  // namespace

// The reader is opened on the stream cut where the sound ends, and a cut can hide pages: junk
// before it that begins as a page does and claims a body past it leaves the reader waiting for
// the rest, where the whole stream gave the rest and the junk failed its check. So the cut stream
// is walked again, until a walk finds nothing more to cut.
long long FindDamagedLink(const DataStream& s, FirstLinkFault* first) {
  long long damaged = WalkToDamagedLink(s, -1, first);
  for (int walk = 2; damaged > 0; ++walk) {
    FirstLinkFault within;
    const long long earlier = WalkToDamagedLink(s, damaged, &within);
    if (earlier < 0) break;  // the cut holds
    if (walk == kMostWalks) {
      *first = {SoundOggUnopened, nullptr};
      return 0;
    }
    damaged = earlier;
    *first = within;
  }
  return damaged;
}

namespace {

// The reader's end of a link: where the next begins, or for its last link the stream's end.
// (It ends its last link where that link's last page begins.)
long long ReaderLinkEnd(OggVorbis_File* vf, int link, long long linkAt, long long streamEnd) {
  return link + 1 < ov_streams(vf) ? linkAt + ov_raw_total(vf, link) : streamEnd;
}

}  // namespace

LinkPlace FindLinkPlace(const DataStream& s, OggVorbis_File* vf, int link, long long streamEnd) {
  LinkPlace place = {0, -1, 0};
  for (int i = 0; i < link; ++i) place.linkAt += ov_raw_total(vf, i);
  const long long linkEnd = ReaderLinkEnd(vf, link, place.linkAt, streamEnd);
  const long serial = ov_serialnumber(vf, link);
  const int readerAt = s.Functions.Tell(s.Handle);
  PageWalk walk;
  StartPageWalk(&walk, s, place.linkAt, linkEnd);
  ogg_page page;
  long long pageAt = 0;
  int packetsEnded = 0;
  bool done = false;
  while (!done && NextPage(&walk, &page, &pageAt)) {
    if (ogg_page_serialno(&page) != serial) continue;
    if (place.soundPageAt >= 0) {
      place.lateUpTo = ogg_page_granulepos(&page);
      done = place.lateUpTo != -1;
      continue;
    }
    const int segments = page.header[26];
    for (int i = 0; i < segments && packetsEnded < 3; ++i) {
      if (page.header[27 + i] == 255) continue;
      if (++packetsEnded == 3 && i + 1 < segments) place.soundPageAt = pageAt;
    }
    if (place.soundPageAt >= 0)
      place.lateUpTo = LLONG_MAX;
    else
      done = packetsEnded == 3;
  }
  EndPageWalk(&walk);
  s.Functions.Seek(s.Handle, readerAt, SEEK_SET);
  return place;
}

namespace {

// The packets of the link's stream, read page by page into what the link's rules read of each.
struct LinkPackets {
  ogg_stream_state stream;
  vorbis_info* info;  // null when the reader has no codebooks for the link
  int packetCount;
};

void SummarisePage(LinkPackets* p, ogg_page* page, long long pageAt, LinkPage* out) {
  out->number = ogg_page_pageno(page);
  out->granule = ogg_page_granulepos(page);
  out->last = ogg_page_eos(page) != 0;
  out->at = pageAt;
  out->headerPackets = 0;
  out->blockCount = 0;
  out->continued = ogg_page_continued(page) != 0;
  out->onlySound = true;
  ogg_stream_pagein(&p->stream, page);
  ogg_packet packet;
  int got;
  while ((got = ogg_stream_packetout(&p->stream, &packet)) != 0) {
    if (got > 0 && p->packetCount++ < 3) ++out->headerPackets;
    const long block = got > 0 && p->info ? vorbis_packet_blocksize(p->info, &packet) : 0;
    if (block > 0 && out->blockCount < 255)
      out->blocks[out->blockCount++] = block;
    else
      out->onlySound = false;
  }
}

// Reads one link's pages by its rules, into what they tell of it, its holes (none when it is
// damaged) and its seek points (none when it has gaps or is damaged).
VorbisLinkPages ReadLinkPages(const DataStream& s, OggVorbis_File* vf, int link, long long linkAt,
                              long long linkEnd, ogg_int64_t linkFrame, HoleList* list,
                              SeekPointList* points) {
  const long serial = ov_serialnumber(vf, link);
  vorbis_info* info = ov_info(vf, link);
  LinkPackets packets = {{}, info && info->codec_setup ? info : nullptr, 0};
  ogg_stream_init(&packets.stream, static_cast<int>(serial));
  LinkRules rules;
  StartLinkRules(&rules, link, linkEnd, packets.info ? vorbis_info_blocksize(info, 1) : 0, *list);
  PageWalk walk;
  StartPageWalk(&walk, s, linkAt, linkEnd);
  ogg_page page;
  LinkPage facts;
  long long pageAt = 0;
  const int firstPoint = points->count;
  bool kept = true;
  while (kept && NextPage(&walk, &page, &pageAt)) {
    if (ogg_page_serialno(&page) != serial) continue;
    SummarisePage(&packets, &page, pageAt, &facts);
    kept = TakeLinkPage(&rules, facts, list);
    // Without a gap so far, what the link plays up to here is what its packets decode to.
    if (kept && !rules.gaps) NoteSeekPoint(points, firstPoint, facts, LinkPlays(rules, 0));
  }
  EndPageWalk(&walk);
  ogg_stream_clear(&packets.stream);
  const ogg_int64_t readerLength = LinkLength(vf, link);
  const ogg_int64_t frames = LinkPlays(rules, readerLength);
  if (rules.gaps) points->count = firstPoint;
  if (kept && EndLinkRules(rules, linkFrame, frames, list)) {
    const ogg_int64_t off = readerLength > frames ? readerLength - frames : frames - readerLength;
    return {frames, false,      readerLength > 0 && off <= rules.tolerance,
            false,  firstPoint, points->count - firstPoint};
  }
  DropLinkHoles(rules, list);
  points->count = firstPoint;
  return {std::max(rules.tally.soundFrames, readerLength), true, false, kept, firstPoint, 0};
}

}  // namespace

void FindVorbisLinks(const DataStream& s, OggVorbis_File* vf, long long streamEnd,
                     VorbisLinkPages* links, HoleList* list, SeekPointList* points) {
  const int readerAt = s.Functions.Tell(s.Handle);
  *list = {nullptr, 0, 0};
  *points = {nullptr, 0, 0};
  long long linkAt = 0;
  ogg_int64_t linkFrame = 0;
  const int count = static_cast<int>(ov_streams(vf));
  for (int link = 0; link < count; ++link) {
    const long long linkEnd = ReaderLinkEnd(vf, link, linkAt, streamEnd);
    links[link] = ReadLinkPages(s, vf, link, linkAt, linkEnd, linkFrame, list, points);
    linkAt += ov_raw_total(vf, link);
    if (!links[link].damaged) linkFrame = AddFrames(linkFrame, links[link].frames);
  }
  s.Functions.Seek(s.Handle, readerAt, SEEK_SET);
  if (list->count == 0) {
    FreeTracked(list->holes);
    *list = {nullptr, 0, 0};
  }
  if (points->count == 0) {
    FreeTracked(points->points);
    *points = {nullptr, 0, 0};
  }
}
