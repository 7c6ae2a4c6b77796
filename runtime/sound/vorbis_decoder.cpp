// The Ogg Vorbis decoder: the Vorbis file reader over the converter's DataStream, delivering
// little-endian PCM of the configured sample width.
#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "runtime/platform/core/tracked_heap.h"
#include "runtime/sound/sound_decoders_internal.h"
#include "runtime/sound/sound_system.h"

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

namespace {

constexpr int kVorbisBlockSize = 4096;
constexpr int kPageReadBytes = 4096;
// The most frames a tail the runtime decodes may hold: one page of 255 packets of the longest
// blocks. A last page that claims more is silence, as the reader would leave it.
constexpr long long kMostTailFrames = 255LL * 4096;

// `b - a` when it fits: granule positions come from the file and may lie anywhere, so they are
// compared before they are subtracted.
bool GranuleDistance(ogg_int64_t a, ogg_int64_t b, ogg_int64_t* out) {
  if (a >= 0 ? b < LLONG_MIN + a : b > LLONG_MAX + a) return false;
  *out = b - a;
  return true;
}

// A sum of frame counts (none negative), held at the largest when it would pass it.
ogg_int64_t AddFrames(ogg_int64_t a, ogg_int64_t b) {
  return a > LLONG_MAX - b ? LLONG_MAX : a + b;
}

// A link's length as the reader counts it; none for a link it has no length for.
ogg_int64_t LinkLength(OggVorbis_File* vf, int link) {
  return std::max<ogg_int64_t>(ov_pcm_total(vf, link), 0);
}

// The reader sees the stream up to Vorbis.StreamEnd, or all of it when that is -1.
size_t ReadCallback(void* buffer, size_t size, size_t count, void* source) {
  const SoundConverter* c = static_cast<SoundConverter*>(source);
  const DataStream& s = c->Stream;
  if (c->Vorbis.StreamEnd >= 0 && size > 0) {
    const int at = s.Functions.Tell(s.Handle);
    const size_t left = at >= 0 && at < c->Vorbis.StreamEnd
                            ? static_cast<size_t>(c->Vorbis.StreamEnd - at) / size
                            : 0;
    if (count > left) count = left;
    if (count == 0) return 0;
  }
  return s.Functions.Read(buffer, size, count, s.Handle);
}

int SeekCallback(void* source, ogg_int64_t offset, int origin) {
  const SoundConverter* c = static_cast<SoundConverter*>(source);
  const DataStream& s = c->Stream;
  if (origin == SEEK_END && c->Vorbis.StreamEnd >= 0) {
    offset += c->Vorbis.StreamEnd;
    origin = SEEK_SET;
  }
  return s.Functions.Seek(s.Handle, static_cast<int>(offset), origin);
}

// The stream belongs to the converter's owner.
int CloseCallback(void*) { return 0; }

long TellCallback(void* source) {
  const DataStream& s = static_cast<SoundConverter*>(source)->Stream;
  return s.Functions.Tell(s.Handle);
}

const ov_callbacks kStreamCallbacks = {&ReadCallback, &SeekCallback, &CloseCallback, &TellCallback};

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

// The headers of the link being walked: whether its Vorbis stream has begun and how many of
// its three header packets have decoded.
struct LinkHeaders {
  ogg_stream_state stream;
  vorbis_info info;
  vorbis_comment comment;
  bool vorbis;
  int count;
};

void StartLinkHeaders(LinkHeaders* h) {
  ogg_stream_init(&h->stream, 0);
  vorbis_info_init(&h->info);
  vorbis_comment_init(&h->comment);
  h->vorbis = false;
  h->count = 0;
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
    if (ogg_stream_packetout(&h->stream, &packet) <= 0 || !vorbis_synthesis_idheader(&packet))
      return true;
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

// Where the reader's open of the stream would fail: where the first link it cannot take
// begins (0: the first link), or where a page of a link that lost its opening pages follows
// whole links; -1 when it can open every link. A link begins at an opening page that follows a
// page of the link before. The reader ends a link at the first page of a stream the link did not
// open (once past its headers and, but in the first link, its first page of sound), and fails
// unless that page opens a link whose headers decode. A failed open keeps what it read of the
// links before inside the Vorbis library.
long long FindDamagedLink(const DataStream& s) {
  PageWalk walk;
  StartPageWalk(&walk, s, 0, -1);
  walk.pageBefore = kFirstPageWithin;
  WalkedLink link;
  link.index = -1;
  link.start = 0;
  link.serialCount = 0;
  StartLinkHeaders(&link.headers);
  bool afterOpeningPage = false;
  long long damaged = -1;
  ogg_page page;
  long long pageAt = 0;
  while (damaged < 0 && NextPage(&walk, &page, &pageAt)) {
    walk.pageBefore = -1;
    const bool opening = ogg_page_bos(&page) != 0;
    const int serial = ogg_page_serialno(&page);
    if (opening && !afterOpeningPage) {
      if (link.index >= 0 && !LinkOpensBeforeMore(link, true)) {
        damaged = DamagedLinkAt(link);
        break;
      }
      BeginWalkedLink(&link, pageAt);
    }
    afterOpeningPage = opening;
    if (link.index < 0) {
      damaged = 0;
      break;
    }
    if (opening) {
      // The reader refuses a link whose opening pages repeat a stream.
      if (LinkHasStream(link, serial) || link.serialCount == kMostLinkStreams) {
        damaged = DamagedLinkAt(link);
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
    if (!TakeHeaderPage(&link.headers, &page))
      damaged = DamagedLinkAt(link);
    else if (afterHeaders && serial == link.headers.stream.serialno &&
             ogg_page_granulepos(&page) != -1)
      link.soundPage = true;
  }
  if (damaged < 0 && (link.index < 0 || !LinkOpensBeforeMore(link, false)))
    damaged = DamagedLinkAt(link);
  EndLinkHeaders(&link.headers);
  ogg_sync_clear(&walk.sync);
  return damaged;
}

// Where a link lies in the stream, and, when its last header page also holds sound, where
// that page begins: the reader's own seek starts such a link on the page after it, passing that
// sound over, for targets up to the link's first granule position after it.
struct LinkPlace {
  long long linkAt;
  long long soundPageAt;  // -1: no sound on a header page
  ogg_int64_t lateUpTo;   // samples into the link
};

LinkPlace FindLinkPlace(SoundConverter* c, int link) {
  OggVorbis_File* vf = c->Vorbis.File;
  LinkPlace place = {0, -1, 0};
  for (int i = 0; i < link; ++i) place.linkAt += ov_raw_total(vf, i);
  // The reader's end of its last link is where that link's last page begins.
  const long long linkEnd =
      link + 1 < ov_streams(vf) ? place.linkAt + ov_raw_total(vf, link) : c->Vorbis.StreamEnd;
  const long serial = ov_serialnumber(vf, link);
  const DataStream& s = c->Stream;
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
  ogg_sync_clear(&walk.sync);
  s.Functions.Seek(s.Handle, readerAt, SEEK_SET);
  return place;
}

// The last hole whose span holds the frame, or null.
const VorbisHole* HoleAt(const SoundConverter* c, ogg_int64_t frame) {
  for (int i = c->Vorbis.HoleCount - 1; i >= 0; --i) {
    const VorbisHole& h = c->Vorbis.Holes[i];
    if (h.lostFrom <= frame && frame <= h.resumeBy) return &h;
  }
  return nullptr;
}

// The byte that silence is in the converter's sample width: unsigned 8-bit samples centre on
// 0x80.
int SilenceByte(const SoundConverter* c) { return c->Vorbis.SampleWidth == 1 ? 0x80 : 0; }

// The silence of a lost span, up to a block of it.
void FillSilence(SoundConverter* c) {
  const int align = c->OutputFormat.nBlockAlign;
  const int frames =
      static_cast<int>(std::min<int64_t>(c->Vorbis.SilenceLeft, kVorbisBlockSize / align));
  std::memset(c->Block, SilenceByte(c), static_cast<size_t>(frames) * static_cast<size_t>(align));
  c->Vorbis.SilenceLeft -= frames;
  c->BlockOffset = 0;
  c->BlockFill = frames * align;
}

void FreeTail(SoundConverter* c) {
  FreeTracked(c->Vorbis.Tail);
  c->Vorbis.Tail = nullptr;
  c->Vorbis.TailSize = 0;
  c->Vorbis.TailOffset = 0;
}

// The decoded tail, up to a block of it; the tail is freed once delivered.
void ServeTail(SoundConverter* c) {
  const int align = c->OutputFormat.nBlockAlign;
  const int bytes =
      std::min(c->Vorbis.TailSize - c->Vorbis.TailOffset, kVorbisBlockSize / align * align);
  std::memcpy(c->Block, c->Vorbis.Tail + c->Vorbis.TailOffset, static_cast<size_t>(bytes));
  c->Vorbis.TailOffset += bytes;
  c->BlockOffset = 0;
  c->BlockFill = bytes;
  if (c->Vorbis.TailOffset == c->Vorbis.TailSize) FreeTail(c);
}

// A decoded sample as the reader delivers it: scaled, rounded to the nearest (an even one at a
// half), and clipped, a sample that is not a number going to the lowest.
int RoundClipped(double v, int low, int high) {
  if (!(v > low)) return low;
  if (v >= high) return high;
  return static_cast<int>(std::lrint(v));
}

// Frames of the decoder's output in the converter's sample width, as the reader writes them.
void StoreFrames(float** pcm, int channels, int from, int count, int width, uint8_t* out) {
  for (int j = from; j < from + count; ++j) {
    for (int ch = 0; ch < channels; ++ch) {
      if (width == 1) {
        *out++ = static_cast<uint8_t>(
            RoundClipped(static_cast<double>(pcm[ch][j] * 128.f), -128, 127) + 128);
      } else {
        const int v = RoundClipped(static_cast<double>(pcm[ch][j] * 32768.f), -32768, 32767);
        *out++ = static_cast<uint8_t>(v & 0xFF);
        *out++ = static_cast<uint8_t>((v >> 8) & 0xFF);
      }
    }
  }
}

// Decodes a hole's tail, its frames from `from` up to the hole's end, into the converter's
// tail: the pages from the one after the gap up to the link's last, with a decoder of the
// link's own. Its first packet only primes the decoder; the frames land from `tailFrom` on,
// one after another, and none is trimmed by the decoder (the hole's end cuts them). What the
// packets do not give stays silent. The stream's position is the caller's to put back.
int DecodeTail(SoundConverter* c, const VorbisHole& hole, ogg_int64_t from) {
  FreeTail(c);
  if (from >= hole.resumeBy) return 0;
  const int align = c->OutputFormat.nBlockAlign;
  const int width = c->Vorbis.SampleWidth;
  const size_t bytes = static_cast<size_t>(hole.resumeBy - from) * static_cast<size_t>(align);
  uint8_t* tail = static_cast<uint8_t*>(AllocTracked(bytes, __FILE__, __LINE__));
  if (!tail) return -1;
  std::memset(tail, SilenceByte(c), bytes);
  c->Vorbis.Tail = tail;
  c->Vorbis.TailSize = static_cast<int>(bytes);
  c->Vorbis.TailOffset = 0;

  OggVorbis_File* vf = c->Vorbis.File;
  vorbis_info* info = ov_info(vf, hole.link);
  if (!info || info->channels != c->OutputFormat.nChannels) return 0;
  vorbis_dsp_state dsp;
  if (vorbis_synthesis_init(&dsp, info) != 0) return 0;
  vorbis_block block;
  vorbis_block_init(&dsp, &block);
  const int serial = static_cast<int>(ov_serialnumber(vf, hole.link));
  ogg_stream_state packets;
  ogg_stream_init(&packets, serial);
  PageWalk walk;
  StartPageWalk(&walk, c->Stream, hole.pageAt, hole.linkEnd);
  ogg_page page;
  long long pageAt = 0;
  ogg_int64_t at = hole.tailFrom;  // where the next decoded frame lands
  bool lastPage = false;
  while (!lastPage && at < hole.resumeBy && NextPage(&walk, &page, &pageAt)) {
    if (ogg_page_serialno(&page) != serial) continue;
    lastPage = ogg_page_eos(&page) != 0;
    ogg_stream_pagein(&packets, &page);
    ogg_packet packet;
    int got;
    while (at < hole.resumeBy && (got = ogg_stream_packetout(&packets, &packet)) != 0) {
      if (got < 0) continue;
      packet.granulepos = -1;
      packet.e_o_s = 0;
      if (vorbis_synthesis(&block, &packet) != 0 || vorbis_synthesis_blockin(&dsp, &block) != 0)
        continue;
      float** pcm = nullptr;
      int n;
      while ((n = vorbis_synthesis_pcmout(&dsp, &pcm)) > 0) {
        const int skip = static_cast<int>(std::clamp<ogg_int64_t>(from - at, 0, n));
        const int keep = static_cast<int>(std::clamp<ogg_int64_t>(hole.resumeBy - at, 0, n)) - skip;
        if (keep > 0)
          StoreFrames(pcm, info->channels, skip, keep, width,
                      tail + static_cast<size_t>(at + skip - from) * static_cast<size_t>(align));
        at += n;
        vorbis_synthesis_read(&dsp, n);
      }
    }
  }
  ogg_sync_clear(&walk.sync);
  ogg_stream_clear(&packets);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  return 0;
}

int MoveIntoHole(SoundConverter* c, const VorbisHole& hole, ogg_int64_t frame);

// One read of the reader into the block: 0, or -1 at the end, at an error, or at a link of
// another channel count. `fillHoles`: a gap in the pages plays as the silence of what it lost.
// `frame`: where the block begins in the sound. The reader's own count is not used for it: in a
// first link whose granule positions start above 0 it takes up their raw values as it reads on.
int ReadVorbisBlock(SoundConverter* c, bool fillHoles, ogg_int64_t frame) {
  OggVorbis_File* vf = c->Vorbis.File;
  const int width = c->Vorbis.SampleWidth;
  const VorbisHole* filled = nullptr;  // the last hole filled by this read
  for (;;) {
    if (c->Vorbis.SilenceLeft > 0) {
      FillSilence(c);
      return 0;
    }
    if (c->Vorbis.TailOffset < c->Vorbis.TailSize) {
      ServeTail(c);
      return 0;
    }
    int link = 0;
    const long got = ov_read(vf, reinterpret_cast<char*>(c->Block), kVorbisBlockSize, 0, width,
                             width != 1 ? 1 : 0, &link);
    if (got == OV_HOLE) {
      // The reader itself reads on after the gap, as if nothing were lost there, and the
      // sound would end early by the lost span. A read fills holes only onward in the
      // stream: a report that leads back reads on as the reader does.
      const VorbisHole* hole = fillHoles ? HoleAt(c, frame) : nullptr;
      if (hole && (!filled || hole > filled)) {
        filled = hole;
        if (MoveIntoHole(c, *hole, frame) != 0) return -1;
        if (c->BlockFill > 0) return 0;
      }
      continue;
    }
    if (got <= 0) return -1;
    // A chained link with other channels would break the frames apart.
    const vorbis_info* info = ov_info(vf, link);
    if (!info || info->channels != c->OutputFormat.nChannels) return -1;
    c->BlockOffset = 0;
    c->BlockFill = static_cast<int>(got);
    return 0;
  }
}

// The sound ends at its length (DataSize), whatever the reader has beyond it.
void KeepWithinLength(SoundConverter* c) {
  if (!c->Vorbis.Seekable) return;
  const int left = c->DataSize - c->Position;
  if (c->BlockFill > left) c->BlockFill = left > 0 ? left : 0;
}

int StepVorbis(SoundConverter* c) {
  if (ReadVorbisBlock(c, true, c->Position / c->OutputFormat.nBlockAlign) != 0) return -1;
  KeepWithinLength(c);
  return c->BlockFill > 0 ? 0 : -1;
}

// The reader's link of a sample position, as its own seek chooses it: the last link that
// begins at or before it. Its first sample goes to `linkStart`.
int LinkOfSample(OggVorbis_File* vf, ogg_int64_t sample, ogg_int64_t* linkStart) {
  const int links = static_cast<int>(ov_streams(vf));
  int link = 0;
  ogg_int64_t at = 0;
  *linkStart = 0;
  for (int i = 0; i < links && at <= sample; ++i) {
    link = i;
    *linkStart = at;
    at = AddFrames(at, LinkLength(vf, i));
  }
  return link;
}

// Starts the reader on a page. A reader still in the page's link takes the link's last page
// for one that may end short and passes over its sound, so a link wholly on its last header
// page would start at its end. A seek first to where the reader's links end (where the last
// page begins: past every link but the last, and past the last link's own pages before it)
// takes the reader out of the link, and it comes to the page as to a link it enters.
int StartOnPage(OggVorbis_File* vf, long long pageAt) {
  if (ov_raw_seek(vf, ov_raw_total(vf, -1)) != 0) return -1;
  return ov_raw_seek(vf, pageAt);
}

// Decodes from `at`, where the reader stands, up to the target, keeping in the block what
// follows it.
int DecodeUpTo(SoundConverter* c, ogg_int64_t at, ogg_int64_t frame, bool fillHoles) {
  const int align = c->OutputFormat.nBlockAlign;
  while (at < frame) {
    if (ReadVorbisBlock(c, fillHoles, at) != 0) return -1;
    const ogg_int64_t frames = c->BlockFill / align;
    if (at + frames > frame) {
      const int skip = static_cast<int>((frame - at) * align);
      c->BlockOffset += skip;
      c->BlockFill -= skip;
      KeepWithinLength(c);
      return 0;
    }
    at += frames;
    c->BlockFill = 0;
  }
  return 0;
}

// Starts the reader on a page and decodes up to the target.
int MoveByDecoding(SoundConverter* c, long long pageAt, ogg_int64_t frame) {
  if (StartOnPage(c->Vorbis.File, pageAt) != 0) return -1;
  const ogg_int64_t at = ov_pcm_tell(c->Vorbis.File);
  if (at < 0) return -1;
  return DecodeUpTo(c, at, frame, true);
}

// Puts the reader at a frame of a hole's span: in the silence up to where the page after the
// gap takes up (its first packet only primes the decoder), or in that page's sound.
int MoveIntoHole(SoundConverter* c, const VorbisHole& hole, ogg_int64_t frame) {
  OggVorbis_File* vf = c->Vorbis.File;
  if (StartOnPage(vf, hole.pageAt) != 0) return -1;
  if (hole.tail) {
    // The reader passed the link's last page over and stands at the link's end, where the
    // next link takes up after the tail.
    const ogg_int64_t from = std::max<ogg_int64_t>(frame, hole.tailFrom);
    c->Vorbis.SilenceLeft = from - frame;
    const DataStream& s = c->Stream;
    const int readerAt = s.Functions.Tell(s.Handle);
    const int decoded = DecodeTail(c, hole, from);
    s.Functions.Seek(s.Handle, readerAt, SEEK_SET);
    return decoded;
  }
  const ogg_int64_t resume = ov_pcm_tell(vf);
  if (resume < 0) return -1;
  if (frame < resume) {
    c->Vorbis.SilenceLeft = resume - frame;
    return 0;
  }
  // Up to the gap's first granule position the page's sound comes before any other gap.
  return DecodeUpTo(c, resume, frame, false);
}

int MoveVorbis(SoundConverter* c, int target) {
  c->BlockFill = 0;
  c->BlockOffset = 0;
  c->Position = target;
  c->Vorbis.SilenceLeft = 0;
  FreeTail(c);
  OggVorbis_File* vf = c->Vorbis.File;
  const ogg_int64_t frame = target / c->OutputFormat.nBlockAlign;
  if (!c->Vorbis.Seekable) return ov_pcm_seek(vf, frame) == 0 ? 0 : -1;
  ogg_int64_t linkStart = 0;
  const int link = LinkOfSample(vf, frame, &linkStart);
  const LinkPlace place = FindLinkPlace(c, link);
  if (place.soundPageAt >= 0 && frame - linkStart <= place.lateUpTo)
    return MoveByDecoding(c, place.soundPageAt, frame);
  // The reader's own seek starts on the last page before the target and would decode on
  // through a gap as if nothing were lost there.
  if (const VorbisHole* hole = HoleAt(c, frame)) return MoveIntoHole(c, *hole, frame);
  if (ov_pcm_seek(vf, frame) == 0) return 0;
  // The reader's own seek fails in some damaged links (one whose pages after the headers are
  // lost, say): decoding from the link's start gets there all the same.
  return MoveByDecoding(c, place.linkAt, frame);
}

// The links the sound plays: from the first that holds samples on, up to one of another
// channel count that holds samples (a link without samples plays nothing, whatever its
// format).
int FirstSoundLink(OggVorbis_File* vf) {
  const long links = ov_streams(vf);
  for (long i = 0; i < links; ++i)
    if (ov_pcm_total(vf, static_cast<int>(i)) > 0) return static_cast<int>(i);
  return 0;
}

int SizeVorbis(SoundConverter* c) { return c->DataSize; }

// The link after the last that plays: a link of another channel count that holds samples
// ends them.
int PlayedLinksEnd(OggVorbis_File* vf, int firstLink, int channels) {
  const int links = static_cast<int>(ov_streams(vf));
  for (int i = firstLink; i < links; ++i) {
    const ogg_int64_t n = ov_pcm_total(vf, i);
    if (n < 0) return i;
    if (n == 0) continue;
    const vorbis_info* info = ov_info(vf, i);
    if (!info || info->channels != channels) return i;
  }
  return links;
}

// The bytes of the links from `firstLink` up to `end`.
int CountVorbisBytes(SoundConverter* c, int firstLink, int end) {
  OggVorbis_File* vf = c->Vorbis.File;
  if (!c->Vorbis.Seekable) return 0;
  ogg_int64_t samples = 0;
  for (int i = firstLink; i < end; ++i) samples = AddFrames(samples, LinkLength(vf, i));
  const int align = c->OutputFormat.nBlockAlign;
  return samples > INT_MAX / align ? INT_MAX / align * align : static_cast<int>(samples * align);
}

// The holes found so far; a table that cannot grow keeps the ones it has.
struct HoleList {
  VorbisHole* holes;
  int count;
  int capacity;
};

bool AddHole(HoleList* list, const VorbisHole& hole) {
  if (list->count == list->capacity) {
    const int capacity = list->capacity ? list->capacity * 2 : 4;
    void* grown = ReallocTracked(list->holes, sizeof(VorbisHole) * static_cast<size_t>(capacity),
                                 __FILE__, __LINE__);
    if (!grown) return false;
    list->holes = static_cast<VorbisHole*>(grown);
    list->capacity = capacity;
  }
  list->holes[list->count++] = hole;
  return true;
}

// Where a granule position lies in a link whose last is `last`: frames into the link, clamped
// to its length.
ogg_int64_t FramesIntoLink(ogg_int64_t g, ogg_int64_t last, ogg_int64_t length) {
  if (g >= last) return length;
  ogg_int64_t before = 0;
  if (!GranuleDistance(g, last, &before) || before >= length) return 0;
  return length - before;
}

// What the packets after a gap yield as a decoder started there decodes them: the first only
// primes it (`first`: what it would yield after the packet before the gap), each later one the
// overlap of its block with the one before (`after` in all, `last` the last one's).
struct PacketsAfterGap {
  ogg_int64_t first;  // -1 before the first packet
  ogg_int64_t after;
  ogg_int64_t last;
};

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

// Whether a granule position agrees with the packets counted since the one before it
// (`reference`): the frames they yield (`since`), exactly, or up to them on the link's last page,
// whose end may be cut. Across a gap any more is what the lost pages held (`*lost`), which the
// caller bounds. Positions that do not would give the sound a length and moves its packets do
// not give.
bool GranuleAgrees(ogg_int64_t reference, ogg_int64_t g, ogg_int64_t since, bool lastPage, bool gap,
                   ogg_int64_t* lost) {
  ogg_int64_t span = 0;
  *lost = 0;
  if (!GranuleDistance(reference, g, &span) || span < 0) return false;
  if (gap) {
    *lost = std::max<ogg_int64_t>(span - since, 0);
    return true;
  }
  return lastPage ? span <= since : span == since;
}

// What a link's pages keep and its gaps claim to have lost.
struct KeptAndLost {
  ogg_int64_t keptPages;    // on which a header packet or a packet of sound ends
  ogg_int64_t lostPages;    // by the jumps in the page numbers
  ogg_int64_t soundFrames;  // what the packets that are there yield
  ogg_int64_t claimed;      // the frames the gaps claim beyond the packets after them
};

// A link's page numbers may jump by up to 2^32 and a page may hold 255 packets of the longest
// blocks, so by those alone a few pages could claim hours of silence. What the link keeps tells
// what it could have lost: no more pages than it keeps (pages that hold nothing count for
// nothing), and no more sound than its packets yield, or than one page can hold when they yield
// less. Past that it is damage. A lost page may hold far more than the link's average page (a
// quiet stretch packs hundreds of short packets), so no page is weighed alone; the silence stays
// within the sound the link's packets yield, or the most a page of them could.
bool LostMoreThanKept(const KeptAndLost& t) {
  return t.lostPages > t.keptPages ||
         t.claimed > std::max<ogg_int64_t>(t.soundFrames, kMostTailFrames);
}

// The gaps of one link as the reader meets them: a page of the link's stream whose number does
// not follow the one before. Gaps that come before the next granule position are one hole, and
// when that position is on the link's last page, a tail. The link's granule positions count
// from its last less its length, as the reader counts them. False, and no holes, when a granule
// position disagrees with the link's packets, a page that says no packet ends on it ends one, or
// the gaps claim more than the link's pages could have held.
bool FindLinkHoles(SoundConverter* c, int link, long long linkAt, long long linkEnd,
                   ogg_int64_t linkFrame, HoleList* list) {
  OggVorbis_File* vf = c->Vorbis.File;
  const long serial = ov_serialnumber(vf, link);
  vorbis_info* info = ov_info(vf, link);
  const bool blocks = info && info->codec_setup;
  const int first = list->count;
  PageWalk walk;
  StartPageWalk(&walk, c->Stream, linkAt, linkEnd);
  ogg_stream_state packets;
  ogg_stream_init(&packets, static_cast<int>(serial));
  ogg_page page;
  long long pageAt = 0;
  long long nextNumber = -1;
  ogg_int64_t granule = 0;
  bool waiting = false;  // the last hole has no granule position after it yet
  long lastBlock = 0;
  PacketsAfterGap counted = {-1, 0, 0};
  // The granule position the next one is checked against (the first after a packet of sound is
  // not), and what came since it.
  bool referenced = false;
  ogg_int64_t reference = 0;
  ogg_int64_t since = 0;
  bool gapSince = false;
  // What the gaps claim against what the link keeps, weighed at its end (LostMoreThanKept).
  KeptAndLost tally = {};
  long packetCount = 0;
  bool agrees = true;
  while (agrees && NextPage(&walk, &page, &pageAt)) {
    if (ogg_page_serialno(&page) != serial) continue;
    const long long number = ogg_page_pageno(&page);
    if (nextNumber >= 0 && number != nextNumber) {
      if (waiting)
        list->holes[list->count - 1].pageAt = pageAt;
      else
        waiting = AddHole(list, {granule, pageAt, -1, false, 0, linkEnd, link});
      counted = {-1, 0, 0};
      gapSince = true;
      const ogg_int64_t lost = number > nextNumber ? number - nextNumber : 0;
      tally.lostPages = AddFrames(tally.lostPages, lost);
    }
    nextNumber = number + 1;
    ogg_stream_pagein(&packets, &page);
    ogg_packet packet;
    int got;
    bool packetEnds = false;
    bool headerEnds = false;
    ogg_int64_t pageFrames = 0;
    while ((got = ogg_stream_packetout(&packets, &packet)) != 0) {
      if (got > 0 && packetCount++ < 3) headerEnds = true;
      const long block = got > 0 && blocks ? vorbis_packet_blocksize(info, &packet) : 0;
      if (block <= 0) continue;
      const ogg_int64_t frames = lastBlock ? (lastBlock + block) / 4 : 0;
      lastBlock = block;
      packetEnds = true;
      since += frames;
      pageFrames += frames;
      if (!waiting) continue;
      if (counted.first < 0)
        counted.first = frames;
      else
        counted.after += frames;
      counted.last = frames;
    }
    if (packetEnds || headerEnds) ++tally.keptPages;
    tally.soundFrames = AddFrames(tally.soundFrames, pageFrames);
    const ogg_int64_t g = ogg_page_granulepos(&page);
    if (g == -1) {
      agrees = !packetEnds;
      continue;
    }
    if (referenced) {
      ogg_int64_t lost = 0;
      agrees = GranuleAgrees(reference, g, since, ogg_page_eos(&page) != 0, gapSince, &lost);
      if (gapSince) tally.claimed = AddFrames(tally.claimed, lost);
    }
    if (referenced || packetEnds) {
      referenced = true;
      reference = g;
      since = 0;
      gapSince = false;
    }
    if (waiting) {
      VorbisHole& h = list->holes[list->count - 1];
      h.resumeBy = g;
      // The reader's own start on a link's last page passes its sound over.
      if (ogg_page_eos(&page) && counted.after > 0 && counted.after <= kMostTailFrames) {
        h.tail = true;
        h.tailFrom = TailBeforeEnd(counted, granule, g);
      }
    }
    granule = g;
    waiting = false;
  }
  ogg_sync_clear(&walk.sync);
  ogg_stream_clear(&packets);
  if (LostMoreThanKept(tally)) agrees = false;
  if (!agrees) {
    list->count = first;
    return false;
  }
  const ogg_int64_t length = LinkLength(vf, link);
  const auto frameOf = [&](ogg_int64_t g) {
    return AddFrames(linkFrame, FramesIntoLink(g, granule, length));
  };
  int kept = first;
  for (int i = first; i < list->count; ++i) {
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

// The holes of the links that play, found by walking their pages (the reader's position is put
// back). Returns the first of them whose granule positions its packets disagree with, or `end`.
int FindHoles(SoundConverter* c, int firstLink, int end) {
  OggVorbis_File* vf = c->Vorbis.File;
  const DataStream& s = c->Stream;
  const int readerAt = s.Functions.Tell(s.Handle);
  HoleList list = {nullptr, 0, 0};
  long long linkAt = 0;
  ogg_int64_t linkFrame = 0;
  for (int link = 0; link < end; ++link) {
    const long long bytes = ov_raw_total(vf, link);
    // The reader's end of its last link is where that link's last page begins.
    const long long linkEnd = link + 1 < ov_streams(vf) ? linkAt + bytes : c->Vorbis.StreamEnd;
    if (link >= firstLink && !FindLinkHoles(c, link, linkAt, linkEnd, linkFrame, &list)) {
      end = link;
      break;
    }
    linkAt += bytes;
    linkFrame = AddFrames(linkFrame, LinkLength(vf, link));
  }
  s.Functions.Seek(s.Handle, readerAt, SEEK_SET);
  if (list.count == 0) {
    FreeTracked(list.holes);
    list.holes = nullptr;
  }
  c->Vorbis.Holes = list.holes;
  c->Vorbis.HoleCount = list.count;
  return end;
}

void ReleaseVorbis(SoundConverter* c) {
  if (c->Vorbis.Opened) ov_clear(c->Vorbis.File);
  FreeTracked(c->Vorbis.File);
  FreeTracked(c->Vorbis.Holes);
  FreeTracked(c->Vorbis.Tail);
  std::memset(&c->Vorbis, 0, sizeof(c->Vorbis));
}

// Opens the reader on the stream, or, when a later link of a chained file is damaged, on the
// links before it. The walk comes first: the reader's open of a file with such a link fails,
// and leaves what it read of the links before inside the Vorbis library.
int OpenReader(SoundConverter* c) {
  const long long damaged = FindDamagedLink(c->Stream);
  // A damaged first link, or no link at all, is refused without the reader's open: the open
  // passes over more than the walk does among the first link's headers (another link's opening
  // page, say), and would go on to fail at a later link.
  if (damaged == 0 || damaged > INT_MAX) return -1;
  c->Vorbis.StreamEnd = damaged > 0 ? static_cast<int>(damaged) : -1;
  c->Stream.Functions.Seek(c->Stream.Handle, 0, SEEK_SET);
  // A failed open clears the reader itself.
  if (ov_open_callbacks(c, c->Vorbis.File, nullptr, 0, kStreamCallbacks) != 0) return -1;
  c->Vorbis.EndsAtDamagedLink = damaged > 0 ? 1 : 0;
  return 0;
}

}  // namespace

const SoundConverterKindFunctions kVorbisConverterFunctions = {&StepVorbis, &MoveVorbis,
                                                               &SizeVorbis, &ReleaseVorbis};

int OpenVorbisDecoder(SoundConverter* c) {
  c->Kind = SoundConverterVorbis;
  c->Vorbis.File =
      static_cast<OggVorbis_File*>(AllocTrackedZero(sizeof(OggVorbis_File), __FILE__, __LINE__));
  if (!c->Vorbis.File) return -1;
  if (OpenReader(c) != 0) {
    ReleaseVorbis(c);
    return -1;
  }
  c->Vorbis.Opened = 1;
  OggVorbis_File* vf = c->Vorbis.File;
  c->Vorbis.Seekable = ov_seekable(vf) ? 1 : 0;

  const int firstLink = c->Vorbis.Seekable ? FirstSoundLink(vf) : -1;
  const vorbis_info* info = ov_info(vf, firstLink);
  // Bytes per sample: 2 unless start-up chose 1 (it is 0 before sound starts).
  const int width = gSoundSystem.vorbisSampleWidth == 1 ? 1 : 2;
  if (!info || info->channels <= 0 || info->channels > 0xFFFF || info->rate <= 0) {
    ReleaseVorbis(c);
    return -1;
  }
  c->Vorbis.SampleWidth = width;
  WaveFormat& f = c->OutputFormat;
  std::memset(&f, 0, sizeof(f));
  f.wFormatTag = WAVE_FORMAT_PCM;
  f.nChannels = static_cast<WORD>(info->channels);
  f.nSamplesPerSec = static_cast<DWORD>(info->rate);
  f.nBlockAlign = static_cast<WORD>(info->channels * width);
  f.wBitsPerSample = static_cast<WORD>(width * 8);
  f.nAvgBytesPerSec = f.nBlockAlign * f.nSamplesPerSec;
  f.cbSize = 0;
  c->BlockSize = kVorbisBlockSize;
  c->DataSize = 0;
  if (c->Vorbis.Seekable) {
    const int end = PlayedLinksEnd(vf, firstLink, f.nChannels);
    // Granule positions that the packets disagree with make the link damaged: the sound ends
    // before it, and a file whose first link that plays is so is refused.
    const int agreed = FindHoles(c, firstLink, end);
    if (agreed == firstLink) {
      ReleaseVorbis(c);
      return -1;
    }
    if (agreed < end) c->Vorbis.EndsAtDamagedLink = 1;
    c->DataSize = CountVorbisBytes(c, firstLink, agreed);
  }
  // The reader may stand in a later link after the open (a chained file whose first link is
  // one page), and its own seeks pass over sound on a header page: the move to frame 0 goes
  // past both. A file that cannot go there plays from where it stands.
  if (c->Vorbis.Seekable) MoveVorbis(c, 0);
  return 0;
}

bool SoundEndsAtDamagedLink(const SoundConverter* c) {
  return c->Valid && c->Kind == SoundConverterVorbis && c->Vorbis.EndsAtDamagedLink;
}

bool SoundHasLostPages(const SoundConverter* c) {
  return c->Valid && c->Kind == SoundConverterVorbis && c->Vorbis.HoleCount > 0;
}
