// The Ogg Vorbis decoder: the Vorbis file reader over the converter's DataStream, delivering
// little-endian PCM of the configured sample width, with the silence of lost pages and the sound
// the reader passes over decoded by the runtime. What it knows of the pages comes from their
// analysis (vorbis_pages.h).
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "runtime/platform/core/tracked_heap.h"
#include "runtime/sound/sound_decoders_internal.h"
#include "runtime/sound/sound_system.h"
#include "runtime/sound/vorbis/vorbis_pages.h"

namespace {

constexpr int kVorbisBlockSize = 4096;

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

// The last hole whose span holds the frame, or null.
const VorbisHole* HoleAt(const SoundConverter* c, ogg_int64_t frame) {
  return FindHole(c->Vorbis.Holes, c->Vorbis.HoleCount, frame);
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
  EndPageWalk(&walk);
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
    // A chained link with other channels would break the frames apart, one of another rate
    // play at the wrong speed.
    const vorbis_info* info = ov_info(vf, link);
    if (!info || info->channels != c->OutputFormat.nChannels ||
        info->rate != static_cast<long>(c->OutputFormat.nSamplesPerSec))
      return -1;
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

// A link's length in the sound: what its pages tell it plays.
ogg_int64_t LinkFrames(const SoundConverter* c, int link) { return c->Vorbis.Links[link].frames; }

// The link of a frame of the sound, the last that begins at or before it among those that
// play. Its first frame goes to `linkStart`.
int LinkOfFrame(const SoundConverter* c, ogg_int64_t frame, ogg_int64_t* linkStart) {
  int link = 0;
  ogg_int64_t at = 0;
  *linkStart = 0;
  for (int i = 0; i < c->Vorbis.PlayedLinks && at <= frame; ++i) {
    link = i;
    *linkStart = at;
    at = AddFrames(at, LinkFrames(c, i));
  }
  return link;
}

// Where a link begins in the reader's count. Its links' lengths there come from their granule
// positions, and may not be what they play.
ogg_int64_t ReaderLinkStart(OggVorbis_File* vf, int link) {
  ogg_int64_t at = 0;
  for (int i = 0; i < link; ++i) at = AddFrames(at, LinkLength(vf, i));
  return at;
}

// The frame of the sound that a position of the reader in a link stands for.
ogg_int64_t SoundFrameOf(const SoundConverter* c, int link, ogg_int64_t readerAt) {
  ogg_int64_t start = 0;
  for (int i = 0; i < link; ++i) start = AddFrames(start, LinkFrames(c, i));
  const ogg_int64_t into = readerAt - ReaderLinkStart(c->Vorbis.File, link);
  return AddFrames(start, std::clamp<ogg_int64_t>(into, 0, LinkFrames(c, link)));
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

// Starts the reader on a page of a link and decodes up to the target.
int MoveByDecoding(SoundConverter* c, int link, long long pageAt, ogg_int64_t frame) {
  if (StartOnPage(c->Vorbis.File, pageAt) != 0) return -1;
  const ogg_int64_t at = ov_pcm_tell(c->Vorbis.File);
  if (at < 0) return -1;
  return DecodeUpTo(c, SoundFrameOf(c, link, at), frame, true);
}

// Starts the reader anew on a seek point's page of a link that begins at `linkStart` in the
// sound, and decodes up to the target, at or after the point's frame: what the reader yields
// before that frame is its own start, and passed over. (The page is neither a header page nor
// its link's last, where the reader's start would pass sound over.)
int MoveFromSeekPoint(SoundConverter* c, const VorbisSeekPoint& point, ogg_int64_t linkStart,
                      ogg_int64_t frame) {
  if (ov_raw_seek(c->Vorbis.File, point.pageAt) != 0) return -1;
  return DecodeUpTo(c, linkStart + point.frame - point.primed, frame, false);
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
  const ogg_int64_t readerAt = ov_pcm_tell(vf);
  if (readerAt < 0) return -1;
  const ogg_int64_t resume = SoundFrameOf(c, hole.link, readerAt);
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
  const int link = LinkOfFrame(c, frame, &linkStart);
  const ogg_int64_t into = frame - linkStart;
  // A link without gaps is counted by its packets, and a move in it lands on the frame asked for
  // within a few pages' decoding: from the last seek point before the target, or before the
  // first from the link's start. (The reader's own seek finds frames by granule positions, which
  // muxers write off the packets' count.)
  const VorbisLinkPages& pages = c->Vorbis.Links[link];
  if (const VorbisSeekPoint* point =
          SeekPointBefore(c->Vorbis.Points + pages.firstPoint, pages.pointCount, into))
    return MoveFromSeekPoint(c, *point, linkStart, frame);
  const LinkPlace place = FindLinkPlace(c->Stream, vf, link, c->Vorbis.StreamEnd);
  if (pages.pointCount > 0) return MoveByDecoding(c, link, place.linkAt, frame);
  if (place.soundPageAt >= 0 && into <= place.lateUpTo)
    return MoveByDecoding(c, link, place.soundPageAt, frame);
  // The reader's own seek starts on the last page before the target and would decode on
  // through a gap as if nothing were lost there.
  if (const VorbisHole* hole = HoleAt(c, frame)) return MoveIntoHole(c, *hole, frame);
  // The reader's own seek finds a frame by its count of the link, and guesses where to look
  // from the link's length there: it is asked only where that count is the link's length and
  // for a frame inside it. Where it has no length for the link (no granule position at its end)
  // it looks without end, and where its count starts elsewhere (positions below 0, as a cut
  // copy of a file writes them) it lands elsewhere.
  if (c->Vorbis.Links[link].readerCounts && into < LinkLength(vf, link) &&
      ov_pcm_seek(vf, ReaderLinkStart(vf, link) + into) == 0)
    return 0;
  // The reader's own seek fails in some damaged links (one whose pages after the headers are
  // lost, say): decoding from the link's start gets there all the same.
  return MoveByDecoding(c, link, place.linkAt, frame);
}

int SizeVorbis(SoundConverter* c) { return c->DataSize; }

// Refuses the Ogg stream for a fault the caller's line names.
int RefuseOgg(SoundConverter* c, int fault, const char* codec) {
  c->Refusal = {SoundRefusalOgg, {}, fault, codec};
  return -1;
}

// The links the sound plays, by what their pages tell: from the first that holds sound (a link
// without sound plays nothing, whatever its format) up to a link of another channel count or
// rate that holds sound (the buffers play one format), or a damaged link. -1 when the first is
// damaged.
int FindPlayedLinks(SoundConverter* c, int* end) {
  OggVorbis_File* vf = c->Vorbis.File;
  const VorbisLinkPages* links = c->Vorbis.Links;
  const int count = static_cast<int>(ov_streams(vf));
  int first = 0;
  while (first < count && links[first].frames <= 0) ++first;
  if (first == count) first = 0;
  const vorbis_info* firstInfo = count > 0 ? ov_info(vf, first) : nullptr;
  if (!firstInfo) return RefuseOgg(c, SoundOggUnopened, nullptr);
  if (links[first].damaged)
    return RefuseOgg(c, links[first].lostTooMuch ? SoundOggLostTooMuch : SoundOggGranulePositions,
                     nullptr);
  for (*end = first + 1; *end < count; ++*end) {
    const VorbisLinkPages& link = links[*end];
    const vorbis_info* info = ov_info(vf, *end);
    if (link.frames > 0 &&
        (!info || info->channels != firstInfo->channels || info->rate != firstInfo->rate)) {
      // The sound ends here, before the damaged link the reader's stream may end at.
      c->Vorbis.EndsAtOtherFormat = info ? 1 : 0;
      c->Vorbis.EndsAtDamagedLink = 0;
      break;
    }
    if (link.damaged) {
      c->Vorbis.EndsAtDamagedLink = 1;
      break;
    }
  }
  return first;
}

// The bytes of the links from `firstLink` up to `end`.
int CountVorbisBytes(SoundConverter* c, int firstLink, int end) {
  ogg_int64_t samples = 0;
  for (int i = firstLink; i < end; ++i) samples = AddFrames(samples, LinkFrames(c, i));
  const int align = c->OutputFormat.nBlockAlign;
  return samples > INT_MAX / align ? INT_MAX / align * align : static_cast<int>(samples * align);
}

// Reads the pages of the reader's links; the holes of those that play are kept. -1 when the
// first link that holds sound is damaged, or the table cannot be made.
int AnalyseLinks(SoundConverter* c, int* firstLink) {
  OggVorbis_File* vf = c->Vorbis.File;
  const size_t count = static_cast<size_t>(ov_streams(vf));
  c->Vorbis.Links = static_cast<VorbisLinkPages*>(
      AllocTracked(sizeof(VorbisLinkPages) * std::max<size_t>(count, 1), __FILE__, __LINE__));
  if (!c->Vorbis.Links) return -1;
  HoleList holes;
  SeekPointList points;
  FindVorbisLinks(c->Stream, vf, c->Vorbis.StreamEnd, c->Vorbis.Links, &holes, &points);
  c->Vorbis.Holes = holes.holes;
  c->Vorbis.Points = points.points;
  int end = 0;
  *firstLink = FindPlayedLinks(c, &end);
  if (*firstLink < 0) return -1;
  c->Vorbis.PlayedLinks = end;
  while (holes.count > 0 && holes.holes[holes.count - 1].link >= end) --holes.count;
  c->Vorbis.HoleCount = holes.count;
  return 0;
}

void ReleaseVorbis(SoundConverter* c) {
  if (c->Vorbis.Opened) ov_clear(c->Vorbis.File);
  FreeTracked(c->Vorbis.File);
  FreeTracked(c->Vorbis.Links);
  FreeTracked(c->Vorbis.Holes);
  FreeTracked(c->Vorbis.Points);
  FreeTracked(c->Vorbis.Tail);
  std::memset(&c->Vorbis, 0, sizeof(c->Vorbis));
}

// Whether the stream begins with the capture pattern that opens an Ogg page.
bool BeginsWithPageMark(const DataStream& s) {
  char mark[4] = {};
  s.Functions.Seek(s.Handle, 0, SEEK_SET);
  return s.Functions.Read(mark, 1, sizeof mark, s.Handle) == sizeof mark &&
         std::memcmp(mark, "OggS", sizeof mark) == 0;
}

// Opens the reader on the stream, or, when a later link of a chained file is damaged, on the
// links before it. The walk comes first: the reader's open of a file with such a link fails,
// and leaves what it read of the links before inside the Vorbis library.
int OpenReader(SoundConverter* c) {
  FirstLinkFault first;
  const long long damaged = FindDamagedLink(c->Stream, &first);
  // A damaged first link, or no link at all, is refused without the reader's open: the open
  // passes over more than the walk does among the first link's headers (another link's opening
  // page, say), and would go on to fail at a later link. A stream with no whole page is Ogg
  // still when it begins as a page does: its first page is cut or fails its check.
  if (damaged == 0) {
    if (first.fault == 0 && BeginsWithPageMark(c->Stream)) first.fault = SoundOggOpeningPageLost;
    return first.fault != 0 ? RefuseOgg(c, first.fault, first.codec) : -1;
  }
  if (damaged > INT_MAX) return -1;
  c->Vorbis.StreamEnd = damaged > 0 ? static_cast<int>(damaged) : -1;
  c->Stream.Functions.Seek(c->Stream.Handle, 0, SEEK_SET);
  // A failed open clears the reader itself.
  if (ov_open_callbacks(c, c->Vorbis.File, nullptr, 0, kStreamCallbacks) != 0)
    return RefuseOgg(c, SoundOggUnopened, nullptr);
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

  // Granule positions that the packets disagree with make the link damaged: the sound ends
  // before it, and a file whose first link that holds sound is so is refused.
  int firstLink = -1;
  if (c->Vorbis.Seekable && AnalyseLinks(c, &firstLink) != 0) {
    ReleaseVorbis(c);
    return -1;
  }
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
  if (c->Vorbis.Seekable) c->DataSize = CountVorbisBytes(c, firstLink, c->Vorbis.PlayedLinks);
  // The reader may stand in a later link after the open (a chained file whose first link is
  // one page), and its own seeks pass over sound on a header page: the move to frame 0 goes
  // past both. A file that cannot go there plays from where it stands.
  if (c->Vorbis.Seekable) MoveVorbis(c, 0);
  return 0;
}

bool SoundEndsAtDamagedLink(const SoundConverter* c) {
  return c->Valid && c->Kind == SoundConverterVorbis && c->Vorbis.EndsAtDamagedLink;
}

bool SoundEndsAtLinkOfOtherFormat(const SoundConverter* c, int* channels, long* rate) {
  if (!c->Valid || c->Kind != SoundConverterVorbis || !c->Vorbis.EndsAtOtherFormat) return false;
  const vorbis_info* info = ov_info(c->Vorbis.File, c->Vorbis.PlayedLinks);
  *channels = info->channels;
  *rate = info->rate;
  return true;
}

bool SoundHasLostPages(const SoundConverter* c) {
  return c->Valid && c->Kind == SoundConverterVorbis && c->Vorbis.HoleCount > 0;
}
