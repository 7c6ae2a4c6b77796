/*
 * Builds sound-file fixtures byte by byte: RIFF WAVE files from their chunks, Ogg Vorbis streams
 * encoded with libvorbis and cut into pages by libogg or OggPager, and MPEG audio frames with ID3
 * tags. EncodeVorbisPages returns each page with its granule and a header mark, and the chaining,
 * damaging, page-dropping and trimming helpers edit or reorder those pages before joining their
 * bytes. Edits meant to keep a page valid end in MendOggChecksums, which rescans the buffer for
 * pages and recomputes each CRC. Edits meant to break a page flip a byte without mending, or after
 * mending.
 */
#include "tests/media_fixtures/sound_files.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <stdexcept>

#include "runtime/sound/mpeg_audio_frames.h"
#include "tests/media_fixtures/ogg_pager.h"

// Low byte first, so 0x1234 appends 34 then 12, and bits above 16 are dropped.
void AppendLe16(Bytes& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

// The low half goes first, so 0x00010002 gives 02 00 01 00.
void AppendLe32(Bytes& out, uint32_t v) {
  AppendLe16(out, v & 0xFFFF);
  AppendLe16(out, v >> 16);
}

// A negative sizeField writes the body's real size, and any other value is written as given, so a
// chunk can claim a wrong size. An odd body gets one pad byte that the size field does not count.
Bytes WavChunk(const char* id, const Bytes& body, int64_t sizeField) {
  Bytes out(id, id + 4);
  AppendLe32(out,
             static_cast<uint32_t>(sizeField >= 0 ? sizeField : static_cast<int64_t>(body.size())));
  out.insert(out.end(), body.begin(), body.end());
  if (body.size() & 1) out.push_back(0);
  return out;
}

// The record is 16 bytes. withExtra adds a zero 2-byte extra-size field at offset 16, making it 18
// bytes.
Bytes FmtBody(int tag, int channels, int rate, int byteRate, int blockAlign, int bits,
              bool withExtra) {
  Bytes out;
  AppendLe16(out, static_cast<uint32_t>(tag));
  AppendLe16(out, static_cast<uint32_t>(channels));
  AppendLe32(out, static_cast<uint32_t>(rate));
  AppendLe32(out, static_cast<uint32_t>(byteRate));
  AppendLe16(out, static_cast<uint32_t>(blockAlign));
  AppendLe16(out, static_cast<uint32_t>(bits));
  if (withExtra) AppendLe16(out, 0);
  return out;
}

// The RIFF size counts "WAVE" and every chunk, which is the file length minus 8.
Bytes RiffWave(const std::vector<Bytes>& chunks) {
  Bytes body = {'W', 'A', 'V', 'E'};
  for (const Bytes& c : chunks) body.insert(body.end(), c.begin(), c.end());
  Bytes out = {'R', 'I', 'F', 'F'};
  AppendLe32(out, static_cast<uint32_t>(body.size()));
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

// Block align is bytes per frame: 16-bit stereo gives 4, and at 44,100 Hz that gives a byte rate
// of 176,400.
Bytes PcmWavFile(int bits, int channels, int rate, const Bytes& pcm) {
  const int align = channels * bits / 8;
  return RiffWave({WavChunk("fmt ", FmtBody(1, channels, rate, rate * align, align, bits)),
                   WavChunk("data", pcm)});
}

// Puts a whole Ogg stream in the data chunk under the given format tag, with the frame count in a
// fact chunk. The byte rate and block align are fixed, not derived from the stream. The entries of
// chunksAfter must already be built chunks.
Bytes VorbisInWav(const Bytes& ogg, int channels, int rate, int frames, int tag,
                  const std::vector<Bytes>& chunksAfter) {
  Bytes fmt = FmtBody(tag, channels, rate, 11000, 1, 16, true);
  fmt[16] = 8;  // eight bytes of the codec's own after the record
  fmt.insert(fmt.end(), {0x01, 0x02, 0x02, 0x20, 0x31, 0x12, 0x01, 0x20});
  Bytes fact;
  AppendLe32(fact, static_cast<uint32_t>(frames));
  std::vector<Bytes> chunks = {WavChunk("fmt ", fmt), WavChunk("fact", fact),
                               WavChunk("data", ogg)};
  chunks.insert(chunks.end(), chunksAfter.begin(), chunksAfter.end());
  return RiffWave(chunks);
}

// Negative samples go through uint16_t, so -1 becomes FF FF.
Bytes Samples16ToBytes(const std::vector<int16_t>& samples) {
  Bytes out;
  out.reserve(samples.size() * 2);
  for (int16_t s : samples) AppendLe16(out, static_cast<uint16_t>(s));
  return out;
}

// An odd trailing byte is ignored. Each pair is read low byte first as signed, so FF 7F gives
// 32767 and 00 80 gives -32768.
std::vector<int16_t> BytesToSamples16(const Bytes& bytes) {
  std::vector<int16_t> out(bytes.size() / 2);
  for (size_t i = 0; i < out.size(); ++i)
    out[i] = static_cast<int16_t>(static_cast<uint16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8));
  return out;
}

// Encodes at VBR quality 0.5 and picks the audio page layout by parameter. With segmentsPerPage
// above 0, every audio packet goes through OggPager at that lacing count. Otherwise the first
// audioPacketsOnHeaderPage audio packets share pages with the comment and codebook headers, and
// the rest get a page each under pagePerPacket, or are paged by libogg.
std::vector<OggPageBytes> EncodeVorbisPages(const std::vector<int16_t>& samples, int channels,
                                            int rate, uint32_t serial, bool pagePerPacket,
                                            int audioPacketsOnHeaderPage, int segmentsPerPage) {
  vorbis_info vi;
  vorbis_info_init(&vi);
  // Only vorbis_info is set up at this point, so it is the only thing cleared before throwing.
  if (vorbis_encode_init_vbr(&vi, channels, rate, 0.5f) != 0) {
    vorbis_info_clear(&vi);
    throw std::runtime_error("vorbis_encode_init_vbr refused the format");
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_dsp_state vd;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block vb;
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, static_cast<int>(serial));

  std::vector<OggPageBytes> pages;
  ogg_page og;
  auto appendPage = [&pages](const ogg_page& page, bool header) {
    OggPageBytes p;
    p.bytes.assign(page.header, page.header + page.header_len);
    p.bytes.insert(p.bytes.end(), page.body, page.body + page.body_len);
    p.granule = ogg_page_granulepos(&page);
    p.header = header;
    pages.push_back(std::move(p));
  };

  ogg_packet header, comments, codebooks;
  vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
  // The identification header is flushed alone, so the stream's first page carries only that
  // packet.
  ogg_stream_packetin(&os, &header);
  while (ogg_stream_flush(&os, &og) != 0) appendPage(og, true);
  ogg_stream_packetin(&os, &comments);
  ogg_stream_packetin(&os, &codebooks);
  // With no audio packets to share their page, the comment and codebook headers are flushed now.
  // Otherwise they stay queued until the first audio packets join them.
  if (audioPacketsOnHeaderPage == 0)
    while (ogg_stream_flush(&os, &og) != 0) appendPage(og, true);
  int audioPackets = 0;
  // Sound on pages of a fixed count of lacing values, numbered on after the headers'.
  OggPager pager(serial, segmentsPerPage, static_cast<uint32_t>(pages.size()));

  // A trailing partial frame is ignored.
  const size_t frames = samples.size() / static_cast<size_t>(channels);
  const size_t chunk = 1024;
  size_t done = 0;
  bool eos = false;
  while (!eos) {
    // Feeds at most 1024 frames per pass, so 2,500 frames go in as 1024, 1024 and 452. After that,
    // n is 0 and a write of 0 marks the end of input. The loop runs until a page, or in pager mode
    // a packet, flagged end-of-stream comes out.
    const size_t n = std::min(chunk, frames - done);
    if (n == 0) {
      vorbis_analysis_wrote(&vd, 0);
    } else {
      float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
      // Deinterleaves into the per-channel float buffers, scaling so -32768 becomes -1.0 and 32767
      // lands just under 1.0.
      for (size_t i = 0; i < n; ++i)
        for (int c = 0; c < channels; ++c)
          buffer[c][i] =
              samples[(done + i) * static_cast<size_t>(channels) + static_cast<size_t>(c)] /
              32768.0f;
      vorbis_analysis_wrote(&vd, static_cast<int>(n));
      done += n;
    }
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&vd, &packet) == 1) {
        // No page exists until the final Flush, so the end is taken from the packet itself.
        if (segmentsPerPage > 0) {
          pager.Add(packet);
          eos = packet.e_o_s != 0;
          continue;
        }
        ogg_stream_packetin(&os, &packet);
        // The first packets wait for the header page, which the last of them closes.
        if (++audioPackets < audioPacketsOnHeaderPage && !packet.e_o_s) continue;
        // With audioPacketsOnHeaderPage 3, packets 1 and 2 stay queued, and packet 3, or an
        // earlier end-of-stream packet, flushes them with the headers. Those pages are marked as
        // header pages although they carry sound. From packet 4 on, this test is false.
        if (audioPackets <= audioPacketsOnHeaderPage) {
          // One page as far as its 255 segments go, not the 4 KiB a plain flush stops at.
          while (ogg_stream_flush_fill(&os, &og, INT_MAX) != 0) {
            appendPage(og, true);
            if (ogg_page_eos(&og)) eos = true;
          }
          continue;
        }
        // ogg_stream_flush gives each packet its own page. ogg_stream_pageout returns only the
        // pages libogg considers full, leaving the rest queued for later packets.
        while ((pagePerPacket ? ogg_stream_flush(&os, &og) : ogg_stream_pageout(&os, &og)) != 0) {
          appendPage(og, false);
          if (ogg_page_eos(&og)) eos = true;
        }
      }
    }
  }

  // The pager was numbered on from the header page count, and Flush(true) sets end-of-stream on
  // its last page.
  if (segmentsPerPage > 0)
    for (OggPageBytes& page : pager.Flush(true)) pages.push_back(std::move(page));
  // Frees the libvorbis and libogg state, the reverse of how it was set up.
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return pages;
}

Bytes EncodeOggVorbis(const std::vector<int16_t>& samples, int channels, int rate,
                      bool pagePerPacket, int audioPacketsOnHeaderPage) {
  // The page layout is whatever EncodeVorbisPages chose, under one fixed serial.
  Bytes out;
  for (const OggPageBytes& page :
       EncodeVorbisPages(samples, channels, rate, 12345, pagePerPacket, audioPacketsOnHeaderPage))
    out.insert(out.end(), page.bytes.begin(), page.bytes.end());
  return out;
}

namespace {

// Each link's pages under a serial number of its own.
std::vector<std::vector<OggPageBytes>> ChainedLinkPages(const std::vector<OggVorbisLink>& links,
                                                        int rate) {
  // A link rate of 0 falls back to the shared rate, and the serials 7001, 7002 and so on give each
  // link a serial of its own.
  std::vector<std::vector<OggPageBytes>> out;
  for (size_t i = 0; i < links.size(); ++i)
    out.push_back(EncodeVorbisPages(
        links[i].samples, links[i].channels, links[i].rate ? links[i].rate : rate,
        7001 + static_cast<uint32_t>(i), false, links[i].audioPacketsOnHeaderPage));
  return out;
}

// Counts pages not marked header, so pages that mix headers and sound are left out of the count.
size_t AudioPages(const std::vector<OggPageBytes>& pages) {
  return static_cast<size_t>(
      std::count_if(pages.begin(), pages.end(), [](const OggPageBytes& p) { return !p.header; }));
}

void SpoilLink(std::vector<OggPageBytes>* link, OggLinkDamage damage) {
  const auto firstSound =
      std::find_if(link->begin(), link->end(), [](const OggPageBytes& p) { return !p.header; });
  switch (damage) {
    case OggLinkDamage::OpeningPageFailsCheck: {
      Bytes& page = link->at(0).bytes;
      // A byte in the page's middle is flipped without mending, so the stored checksum no longer
      // matches.
      page[page.size() / 2] ^= 0x20;
      return;
    }
    case OggLinkDamage::OpeningPageTwice:
      // The link now starts with two identical pages of the same serial and number.
      link->insert(link->begin(), link->at(0));
      return;
    case OggLinkDamage::CodebooksPageFailsCheck: {
      // This case and the next take the second page of the link to be the one holding the
      // codebooks. The next case throws when the packet is not found there.
      Bytes& page = link->at(1).bytes;
      page[page.size() / 2] ^= 0x20;
      return;
    }
    case OggLinkDamage::CodebooksDoNotDecode: {
      Bytes& page = link->at(1).bytes;
      const char mark[] = "\x05vorbis";
      // Finds the codebook packet by its type byte and name, then changes the name's first letter.
      // The mended checksum still passes, but the packet no longer names itself correctly.
      const auto at = std::search(page.begin(), page.end(), mark, mark + 7);
      if (at == page.end()) throw std::runtime_error("no codebooks packet on the page");
      at[1] = 'W';
      MendOggChecksums(&page);
      return;
    }
    case OggLinkDamage::CutAfterFirstPage:
      // Keeps only the identification page.
      link->resize(1);
      return;
    case OggLinkDamage::FirstSoundPageFailsCheck:
    case OggLinkDamage::CutInFirstSoundPage: {
      // firstSound was found before the switch, and no case has changed the vector up to here.
      if (firstSound == link->end()) throw std::runtime_error("the link has no page of sound");
      Bytes& page = firstSound->bytes;
      if (damage == OggLinkDamage::FirstSoundPageFailsCheck) {
        page[page.size() / 2] ^= 0x20;
      } else {
        // Halves the first sound page and drops every later page of this link, so the next link's
        // pages follow the cut bytes directly.
        page.resize(page.size() / 2);
        link->erase(firstSound + 1, link->end());
      }
      return;
    }
  }
}

}  // namespace

Bytes JoinLinks(const std::vector<std::vector<OggPageBytes>>& links) {
  Bytes out;
  for (const std::vector<OggPageBytes>& link : links)
    for (const OggPageBytes& page : link)
      out.insert(out.end(), page.bytes.begin(), page.bytes.end());
  return out;
}

Bytes EncodeChainedOggVorbis(const std::vector<OggVorbisLink>& links, int rate,
                             size_t* firstLinkAudioPages) {
  const std::vector<std::vector<OggPageBytes>> pages = ChainedLinkPages(links, rate);
  // Counted before joining, since the joined bytes no longer carry the header marks.
  if (firstLinkAudioPages) *firstLinkAudioPages = pages.empty() ? 0 : AudioPages(pages[0]);
  return JoinLinks(pages);
}

Bytes EncodeDamagedChainedOggVorbis(const std::vector<OggVorbisLink>& links, int rate,
                                    size_t damaged, OggLinkDamage damage,
                                    size_t* damagedLinkAudioPages) {
  std::vector<std::vector<OggPageBytes>> pages = ChainedLinkPages(links, rate);
  // Counted before SpoilLink, so this is the undamaged link's count. at() throws std::out_of_range
  // for an index past the last link.
  if (damagedLinkAudioPages) *damagedLinkAudioPages = AudioPages(pages.at(damaged));
  SpoilLink(&pages.at(damaged), damage);
  return JoinLinks(pages);
}

namespace {

// The page number is the little-endian 32-bit field at byte 18 of an Ogg page header, and the CRC
// is recomputed afterwards.
void SetPageNumber(Bytes* page, uint32_t number) {
  for (int b = 0; b < 4; ++b)
    (*page)[18 + static_cast<size_t>(b)] = static_cast<uint8_t>(number >> (8 * b));
  MendOggChecksums(page);
}

}  // namespace

// Missing drops the listed pages and leaves gaps in the numbering. NumbersJump keeps every page
// but adds 4 to the numbers from each listed page on, so with lost {5}, page 5 becomes 9 and page
// 6 becomes 10. FailsCheck keeps the numbering and spoils one byte after any renumbering.
Bytes VorbisFileLosingPages(const std::vector<OggPageBytes>& pages, const std::vector<size_t>& lost,
                            LostOggPage how) {
  Bytes out;
  uint32_t jump = 0;
  for (size_t i = 0; i < pages.size(); ++i) {
    const bool isLost = std::find(lost.begin(), lost.end(), i) != lost.end();
    if (isLost && how == LostOggPage::Missing) continue;
    Bytes page = pages[i].bytes;
    if (isLost && how == LostOggPage::NumbersJump) jump += 4;
    if (jump > 0) SetPageNumber(&page, static_cast<uint32_t>(i) + jump);
    // The last byte is the body's.
    if (isLost && how == LostOggPage::FailsCheck) page.back() ^= 0x20;
    out.insert(out.end(), page.begin(), page.end());
  }
  return out;
}

// Writes the 64-bit granule at byte 6, so -1 becomes eight FF bytes, and keeps the struct's copy
// in step.
void SetOggPageGranule(OggPageBytes* page, int64_t granule) {
  for (int b = 0; b < 8; ++b)
    page->bytes[6 + static_cast<size_t>(b)] =
        static_cast<uint8_t>(static_cast<uint64_t>(granule) >> (8 * b));
  page->granule = granule;
  MendOggChecksums(&page->bytes);
}

void SetOggPageNumber(OggPageBytes* page, uint32_t number) { SetPageNumber(&page->bytes, number); }

// Takes the 27-byte fixed header of `of`, and with it the serial. Clearing the flags and the
// segment count leaves a page with no body, which is then renumbered and given granule -1, each
// step mending the CRC.
OggPageBytes EmptyOggPage(const OggPageBytes& of, uint32_t number) {
  OggPageBytes page = {Bytes(of.bytes.begin(), of.bytes.begin() + 27), -1, false};
  page.bytes[5] = 0;   // no flags
  page.bytes[26] = 0;  // no segments
  SetPageNumber(&page.bytes, number);
  SetOggPageGranule(&page, -1);
  return page;
}

Bytes VorbisFileEndingInEmptyPages(const std::vector<OggPageBytes>& pages, size_t soundPages,
                                   int emptyPages) {
  std::vector<OggPageBytes> kept;
  size_t sound = 0;
  for (const OggPageBytes& page : pages)
    if (page.header || sound++ < soundPages) kept.push_back(page);
  // Throws unless at least one sound page was dropped.
  if (kept.size() >= pages.size()) throw std::runtime_error("no page of sound left out");
  // Empty pages are numbered on from the kept count: 3 header pages with soundPages 2 give empty
  // pages 5, 6 and so on.
  const auto next = static_cast<uint32_t>(kept.size());
  for (int i = 0; i < emptyPages; ++i)
    kept.push_back(EmptyOggPage(pages.back(), next + static_cast<uint32_t>(i)));
  // With nothing lost and no jump, this only concatenates the pages.
  return VorbisFileLosingPages(kept, {}, LostOggPage::Missing);
}

// Keeps every header page and the sound pages from index `from` on, renumbering them 0, 1, 2 and
// so on without a gap. Granules and flags stay as they were.
Bytes VorbisFileFromPage(const std::vector<OggPageBytes>& pages, size_t from) {
  Bytes out;
  uint32_t number = 0;
  for (size_t i = 0; i < pages.size(); ++i) {
    if (!pages[i].header && i < from) continue;
    Bytes page = pages[i].bytes;
    SetPageNumber(&page, number++);
    out.insert(out.end(), page.begin(), page.end());
  }
  return out;
}

Bytes MpegFrames(uint8_t h1, uint8_t h2, uint8_t h3, int count) {
  const uint8_t header[4] = {0xFF, h1, h2, h3};
  MpegAudioHeader h;
  // The header is the sync byte 0xFF plus the three given bytes, and a nonzero result from the
  // parser means it was refused. Each frame is this header followed by zeros up to FrameBytes.
  if (ParseMpegAudioHeader(header, &h) != 0) throw std::runtime_error("not a frame header");
  Bytes out;
  for (int i = 0; i < count; ++i) {
    out.insert(out.end(), header, header + 4);
    out.insert(out.end(), static_cast<size_t>(h.FrameBytes - 4), 0);
  }
  return out;
}

Bytes Id3v2Tag(int bodyBytes, bool footer) {
  Bytes out = {'I', 'D',
               '3', static_cast<uint8_t>(footer ? 4 : 3),
               0,   static_cast<uint8_t>(footer ? 0x10 : 0)};
  // The size is four 7-bit bytes, most significant first, so 1,000 gives 00 00 07 68.
  for (int shift = 21; shift >= 0; shift -= 7)
    out.push_back(static_cast<uint8_t>((bodyBytes >> shift) & 0x7F));
  out.insert(out.end(), static_cast<size_t>(bodyBytes), 0);
  // The footer repeats the header's size bytes after its own six bytes.
  if (footer) {
    Bytes foot = {'3', 'D', 'I', 4, 0, 0x10};
    foot.insert(foot.end(), out.begin() + 6, out.begin() + 10);
    out.insert(out.end(), foot.begin(), foot.end());
  }
  return out;
}

// A 128-byte tag that starts with TAG and has every field zero.
Bytes Id3v1Tag() {
  Bytes out = {'T', 'A', 'G'};
  out.resize(128, 0);
  return out;
}

// The first packet begins the stream with granule 0 and is flushed alone onto the first page. The
// last packet ends the stream. The others get index times 960, so packet 3 has 2880. A single
// packet is both first and last.
Bytes OggStreamOfPackets(const std::vector<Bytes>& packets, uint32_t serial) {
  ogg_stream_state os;
  ogg_stream_init(&os, static_cast<int>(serial));
  Bytes out;
  const auto flush = [&out, &os] {
    ogg_page page;
    while (ogg_stream_flush(&os, &page) != 0) {
      out.insert(out.end(), page.header, page.header + page.header_len);
      out.insert(out.end(), page.body, page.body + page.body_len);
    }
  };
  for (size_t i = 0; i < packets.size(); ++i) {
    ogg_packet p = {};
    p.packet = const_cast<unsigned char*>(packets[i].data());
    p.bytes = static_cast<long>(packets[i].size());
    p.b_o_s = i == 0;
    p.e_o_s = i + 1 == packets.size();
    p.granulepos = i == 0 ? 0 : static_cast<ogg_int64_t>(i) * 960;
    p.packetno = static_cast<ogg_int64_t>(i);
    ogg_stream_packetin(&os, &p);
    if (i == 0) flush();
  }
  // The remaining packets are flushed together, as many pages as libogg's flush needs.
  flush();
  ogg_stream_clear(&os);
  return out;
}

// Scans a byte at a time until it finds OggS, sizes the page from its segment count and lacing
// values, has libogg recompute the CRC and jumps past the page. Bytes between pages, such as a
// WAVE header, are skipped, so a wrapped stream can be mended whole.
void MendOggChecksums(Bytes* file) {
  size_t at = 0;
  while (at + 27 <= file->size()) {
    uint8_t* p = file->data() + at;
    if (std::memcmp(p, "OggS", 4) != 0) {
      ++at;
      continue;
    }
    const size_t segments = p[26];
    // Stops at a page whose lacing table or body runs past the end, leaving it as it is.
    if (at + 27 + segments > file->size()) return;
    size_t body = 0;
    for (size_t i = 0; i < segments; ++i) body += p[27 + i];
    const size_t headerBytes = 27 + segments;
    if (at + headerBytes + body > file->size()) return;
    ogg_page page;
    page.header = p;
    page.header_len = static_cast<long>(headerBytes);
    page.body = p + headerBytes;
    page.body_len = static_cast<long>(body);
    ogg_page_checksum_set(&page);
    at += headerBytes + body;
  }
}
