// The analysis of the Ogg pages on files encoded by the test: damaged links end the sound or
// refuse the file, lost pages play as silence, and granule positions the packets do not give
// make the link damaged.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>

#include "tests/media_fixtures/encoded_media.h"
#include "tests/sound/vorbis/vorbis_test_support.h"

namespace {

// A first link whose codebooks come only after another link's opening page (a page of that
// link before it) is refused, and the file reader is not asked to open it: the reader reads
// such a first link and goes on to fail at the later link whose codebooks are lost, keeping
// what it read of it (the program's leak check would tell).
TEST(VorbisDecoder, AFileWhoseFirstLinkIsDamagedIsRefusedWithoutTheReadersOpen) {
  const auto link = [](uint32_t serial) {
    return EncodeVorbisPages(BytesToSamples16(MakeSinePcm(16, 1, 44100, 4410, 300.0, 8000.0)), 1,
                             44100, serial);
  };
  const std::vector<OggPageBytes> a = link(1), b = link(2), c = link(3);
  Bytes file;
  const auto add = [&file](const OggPageBytes& page) {
    file.insert(file.end(), page.bytes.begin(), page.bytes.end());
  };
  add(a[0]);
  add(b.back());
  add(b[0]);
  for (size_t i = 1; i < a.size(); ++i) add(a[i]);
  add(c[0]);
  for (size_t i = 2; i < c.size(); ++i) add(c[i]);

  const TrackedHeapTotals before = GetTrackedHeapTotals();
  {
    MemoryDataStream stream(file);
    SoundConverter conv;
    EXPECT_EQ(SetupSoundConverter(stream.stream(), &conv), -1);
  }
  EXPECT_EQ(GetTrackedHeapTotals().blocks, before.blocks);
}

// Whole and streamed, a chained file plays the same frames in the same format: a link without
// samples plays nothing and sets nothing, whatever its channels, and a later link whose opening
// or headers are damaged or cut ends the sound with one line, the links before it playing.
TEST_F(ChainedVorbis, WholeAndStreamedAlikeUpToADamagedLink) {
  const std::vector<int16_t> a = ToneSamples(1, 700, 500.0, 9000.0);
  const std::vector<int16_t> b = ToneSamples(1, 4410, 300.0, 7000.0);
  const std::vector<int16_t> c = ToneSamples(1, 4410, 800.0, 5000.0);
  const Bytes aAlone = DecodeOggWhole(EncodeOggVorbis(a, 1, 44100));
  ASSERT_EQ(aAlone.size(), a.size() * 2);
  const Bytes bAlone = DecodeOggWhole(EncodeOggVorbis(b, 1, 44100));
  Bytes aThenB = aAlone;
  aThenB.insert(aThenB.end(), bAlone.begin(), bAlone.end());
  const std::vector<OggVorbisLink> abc = {{a, 1}, {b, 1}, {c, 1}};

  const struct {
    const char* what;
    Bytes file;
    Bytes want;
    std::string line;
  } cases[] = {
      {"a first link of no samples in stereo", EncodeChainedOggVorbis({{{}, 2}, {b, 1}}, 44100),
       bAlone, ""},
      {"a middle link whose opening page fails its check",
       EncodeDamagedChainedOggVorbis(abc, 44100, 1, OggLinkDamage::OpeningPageFailsCheck), aAlone,
       kEndsAtDamagedLinkLine},
      {"a middle link whose opening page comes twice",
       EncodeDamagedChainedOggVorbis(abc, 44100, 1, OggLinkDamage::OpeningPageTwice), aAlone,
       kEndsAtDamagedLinkLine},
      {"a middle link whose codebooks page fails its check",
       EncodeDamagedChainedOggVorbis(abc, 44100, 1, OggLinkDamage::CodebooksPageFailsCheck), aAlone,
       kEndsAtDamagedLinkLine},
      {"a middle link cut after its first page",
       EncodeDamagedChainedOggVorbis(abc, 44100, 1, OggLinkDamage::CutAfterFirstPage), aAlone,
       kEndsAtDamagedLinkLine},
      {"a middle link whose codebooks do not decode",
       EncodeDamagedChainedOggVorbis(abc, 44100, 1, OggLinkDamage::CodebooksDoNotDecode), aAlone,
       kEndsAtDamagedLinkLine},
      {"a last link cut after its first page",
       EncodeDamagedChainedOggVorbis({{a, 1}, {b, 1}}, 44100, 1, OggLinkDamage::CutAfterFirstPage),
       aAlone, kEndsAtDamagedLinkLine},
      {"a third link whose codebooks page fails its check",
       EncodeDamagedChainedOggVorbis(abc, 44100, 2, OggLinkDamage::CodebooksPageFailsCheck), aThenB,
       kEndsAtDamagedLinkLine},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    ExpectPlays(k.file, k.want, 1, k.line);
  }
}

// The file reader tells where a link ends by the serial numbers of the streams it opened, so a
// later link that opens a stream under a serial number an earlier link used cannot be told from
// that link: the sound ends before it with the one line, whole and streamed, the links before it
// playing. Left to the reader, the first two files played as one damaged link and were refused;
// the third, whose reused stream has another beside it that never finishes its headers, failed
// the reader's open, which kept what it had read (the program's leak check would tell).
TEST_F(ChainedVorbis, ALinkReusingAnEarlierLinksSerialNumberEndsTheSoundBeforeIt) {
  const std::vector<int16_t> a = ToneSamples(1, 4410, 500.0, 9000.0);
  const std::vector<int16_t> b = ToneSamples(1, 4410, 300.0, 7000.0);
  const auto pages = [](const std::vector<int16_t>& samples, uint32_t serial) {
    return EncodeVorbisPages(samples, 1, 44100, serial);
  };
  const std::vector<OggPageBytes> a1 = pages(a, 1), b1 = pages(b, 1), b2 = pages(b, 2);
  const Bytes aAlone = DecodeOggWhole(JoinLinks({a1}));
  const Bytes aThenB = DecodeOggWhole(JoinLinks({a1, b2}));
  ASSERT_EQ(aAlone.size(), a.size() * 2);
  ASSERT_EQ(aThenB.size(), (a.size() + b.size()) * 2);
  // The second link's stream under serial 1, and beside it a stream under serial 7 that has
  // only its identification page, then pages that hold no packet.
  const std::vector<OggPageBytes> beside = pages(a, 7);
  const std::vector<OggPageBytes> mixed = {b1[0], beside[0]};
  const std::vector<OggPageBytes> rest(b1.begin() + 1, b1.end());
  const std::vector<OggPageBytes> besideEmpty = {EmptyOggPage(beside[0], 1),
                                                 EmptyOggPage(beside[0], 2)};

  const struct {
    const char* what;
    Bytes file;
    Bytes want;
  } cases[] = {
      {"a second link under the first's serial number", JoinLinks({a1, b1}), aAlone},
      {"a third link under the first's serial number", JoinLinks({a1, b2, pages(a, 1)}), aThenB},
      {"a second link under the first's serial number beside a stream never set up",
       JoinLinks({a1, mixed, rest, besideEmpty}), aAlone},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    ExpectPlays(k.file, k.want, 1, kEndsAtDamagedLinkLine);
  }
}

// The reader is opened on the file cut where the sound ends, and the cut can hide pages that
// the whole file shows: junk that begins as a page would and claims a body past the cut leaves
// the reader waiting for the rest at the cut's end, where in the whole file it failed its check
// and was passed over. Here each link after the first has its sound behind such junk, after a
// page of a stream it did not open, and a last link under the first's serial number ends the
// sound: cut there, the link before it shows the reader no sound, so the sound ends before that
// one, and so on back while the cut moves. The first link plays, with the one line, up to two
// such links; a third takes more walks of the file than any file's damage does, and the file is
// refused. Before, the reader's open of the cut file failed, keeping what it had read (the
// program's leak check would tell), and the file was refused.
TEST_F(ChainedVorbis, JunkThatTheCutLeavesUnfinishedHidesWhatLiesBehindItAsTheReaderSeesIt) {
  const std::vector<int16_t> a = ToneSamples(1, 4410, 500.0, 9000.0);
  const std::vector<OggPageBytes> first = EncodeVorbisPages(a, 1, 44100, 1);
  const std::vector<OggPageBytes> other = EncodeVorbisPages(a, 1, 44100, 99);
  // A page header that claims a body of whole segments of 255 bytes, `reach` bytes or a little
  // more, its checksum wrong.
  const auto junkReaching = [](size_t reach) {
    const size_t segments = reach / 255 + 1;
    Bytes junk = {'O', 'g', 'g', 'S', 0, 0};
    junk.resize(26, 0x11);
    junk.push_back(static_cast<uint8_t>(segments));
    junk.insert(junk.end(), segments, 255);
    return std::make_pair(junk, segments * 255);
  };
  const std::vector<OggPageBytes> last =
      EncodeVorbisPages(ToneSamples(1, 5 * 44100, 800.0, 5000.0), 1, 44100, 1);
  const Bytes firstAlone = JoinLinks({first});
  const Bytes want = DecodeOggWhole(firstAlone);
  ASSERT_EQ(want.size(), a.size() * 2);

  for (const uint32_t behindJunk : {1u, 2u, 3u}) {
    SCOPED_TRACE(testing::Message() << behindJunk << " links behind junk");
    Bytes file = firstAlone;
    const auto add = [&file](const Bytes& bytes) {
      file.insert(file.end(), bytes.begin(), bytes.end());
    };
    std::vector<size_t> junkEnds, linkStarts;
    for (uint32_t i = 0; i < behindJunk; ++i) {
      const std::vector<OggPageBytes> link =
          EncodeVorbisPages(ToneSamples(1, 4410, 300.0 + 100 * i, 7000.0), 1, 44100, 2 + i);
      linkStarts.push_back(file.size());
      size_t at = 0;
      for (; link[at].header; ++at) add(link[at].bytes);
      add(EmptyOggPage(other[0], 1 + i).bytes);
      size_t sound = 0;
      for (size_t j = at; j < link.size(); ++j) sound += link[j].bytes.size();
      const auto [junk, claimed] = junkReaching(sound + 100);
      junkEnds.push_back(file.size() + junk.size() + claimed);
      add(junk);
      for (; at < link.size(); ++at) add(link[at].bytes);
    }
    linkStarts.push_back(file.size());
    for (const OggPageBytes& page : last) add(page.bytes);
    for (size_t i = 0; i < behindJunk; ++i) {
      ASSERT_GT(junkEnds[i], linkStarts[i + 1]) << "the junk runs past the next link's start";
      ASSERT_LT(junkEnds[i], i + 2 < linkStarts.size() ? linkStarts[i + 2] : file.size())
          << "and ends before the start after that";
    }

    if (behindJunk < 3) {
      ExpectPlays(file, want, 1, kEndsAtDamagedLinkLine);
      continue;
    }
    MemoryDataStream stream(file);
    SoundConverter conv;
    EXPECT_EQ(SetupSoundConverter(stream.stream(), &conv), -1);
    SoundRefusal refusal;
    ASSERT_TRUE(SoundConverterRefusal(&conv, &refusal));
    EXPECT_EQ(refusal.OggFault, SoundOggUnopened);
  }
}

// A middle link whose only page of sound is lost (the page fails its check, or the file is cut
// inside it and the next link follows) has headers that decode and no sound before the next
// link: the sound ends before it with the one line, whole and streamed, the links before it
// playing. A first link of a few pages and one of a single page alike. A middle link that keeps
// other pages of sound plays on.
TEST_F(ChainedVorbis, AMiddleLinkThatLostItsOnlySoundPageEndsTheSoundBeforeIt) {
  const std::vector<int16_t> second = ToneSamples(1, 44100, 300.0, 7000.0);
  const std::vector<int16_t> third = ToneSamples(1, 44100, 800.0, 5000.0);
  for (const int firstFrames : {44100, 13230}) {
    const std::vector<int16_t> first = ToneSamples(1, firstFrames, 500.0, 9000.0);
    const Bytes want = DecodeOggWhole(EncodeOggVorbis(first, 1, 44100));
    ASSERT_EQ(want.size(), first.size() * 2);
    for (const OggLinkDamage damage :
         {OggLinkDamage::FirstSoundPageFailsCheck, OggLinkDamage::CutInFirstSoundPage}) {
      SCOPED_TRACE(testing::Message() << "first link of " << firstFrames << " frames, damage "
                                      << static_cast<int>(damage));
      size_t soundPages = 0;
      const Bytes file = EncodeDamagedChainedOggVorbis({{first, 1}, {second, 1}, {third, 1}}, 44100,
                                                       1, damage, &soundPages);
      ASSERT_EQ(soundPages, 1u);
      ExpectPlays(file, want, 1, kEndsAtDamagedLinkLine);
    }
  }

  // A middle link with more pages of sound plays on past the lost one, into the third link.
  const std::vector<int16_t> first = ToneSamples(1, 13230, 500.0, 9000.0);
  const std::vector<int16_t> longer = ToneSamples(1, 8 * 44100, 300.0, 7000.0);
  size_t soundPages = 0;
  const Bytes file =
      EncodeDamagedChainedOggVorbis({{first, 1}, {longer, 1}, {third, 1}}, 44100, 1,
                                    OggLinkDamage::FirstSoundPageFailsCheck, &soundPages);
  ASSERT_GT(soundPages, 2u);
  MemoryDataStream stream(file);
  SoundConverter conv;
  ASSERT_EQ(SetupSoundConverter(stream.stream(), &conv), 0);
  EXPECT_FALSE(SoundEndsAtDamagedLink(&conv));
  EXPECT_GT(ReadRest(&conv).size(), (first.size() + longer.size() / 2 + third.size()) * 2);
  TerminateSoundConverter(&conv);
}

// A chained file with a damaged later link (its codebooks page fails its check, or its only page
// of sound is lost) plays the links before it, and a load of it from its file, whole or
// streamed, says so in one line naming the file. Nothing is left behind, neither in the tracked
// heap nor at the program's leak check.
TEST_F(ChainedVorbis, AChainedFileWithADamagedLaterLinkPlaysTheLinkBeforeItWithOneLine) {
  const std::vector<int16_t> first = ToneSamples(1, 700, 500.0, 9000.0);
  const std::vector<int16_t> later = ToneSamples(1, 4410, 300.0, 7000.0);
  const Bytes want = DecodeOggWhole(EncodeOggVorbis(first, 1, 44100));
  const struct {
    const char* what;
    Bytes file;
  } cases[] = {
      {"a second link whose codebooks page fails its check",
       EncodeDamagedChainedOggVorbis({{first, 1}, {later, 1}}, 44100, 1,
                                     OggLinkDamage::CodebooksPageFailsCheck)},
      {"a middle link whose only sound page fails its check",
       EncodeDamagedChainedOggVorbis({{first, 1}, {later, 1}, {later, 1}}, 44100, 1,
                                     OggLinkDamage::FirstSoundPageFailsCheck)},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    const TrackedHeapTotals before = GetTrackedHeapTotals();
    {
      MemoryDataStream stream(k.file);
      SoundConverter conv;
      ASSERT_EQ(SetupSoundConverter(stream.stream(), &conv), 0);
      EXPECT_TRUE(SoundEndsAtDamagedLink(&conv));
      EXPECT_EQ(GetSoundConverterSize(&conv), static_cast<int>(want.size()));
      EXPECT_EQ(ReadRest(&conv), want);
      EXPECT_EQ(TerminateSoundConverter(&conv), 0);
    }
    EXPECT_EQ(GetTrackedHeapTotals().blocks, before.blocks);

    ExpectFileLoads(k.file, static_cast<int>(want.size() / 2), "壊れたリンクの手前で終わります");
  }
}

// A file of links of noise (no zero sample, so silence is told apart) whose link `link` lost
// pages, numbered from its first page (from its last when negative: -1 is the last).
struct LostPagesShape {
  int channels;
  int width;  // bytes per sample delivered
  std::vector<int> linkFrames;
  size_t link;
  std::vector<int> lost;
  LostOggPage how;
  bool pagePerPacket;
  // The page after a gap is its link's last, whose last packet the link's end cuts, and the page
  // before it is lost: nothing tells how much the end cuts, and the page's sound is taken to
  // end at the link's end.
  bool endCutUnknown;
  int64_t positionsFrom = 0;  // where the granule positions of link `link` start
};

struct LostPagesFile {
  Bytes file;
  Bytes want;
  std::vector<std::pair<int, int>> holes;  // the silence's first frame, and the sound's after it
};

// Where a run of frames (at least 64 of them) lies in a decode, from frame `from` on, as far as
// the decode reaches up to `end`; -1 nowhere.
int FindFrames(const Bytes& decode, const Bytes& run, int align, int from, int end) {
  for (int k = from; k + 64 <= end; ++k) {
    const size_t n = std::min(run.size(), static_cast<size_t>(end - k) * align);
    if (std::equal(run.begin(), run.begin() + static_cast<long>(n),
                   decode.begin() + static_cast<long>(k) * align))
      return k;
  }
  return -1;
}

// The file and what it plays: the intact file's decode, silent over each gap from the granule
// position before it up to where the sound of the page after it takes up. That sound is what a
// stream beginning on that page decodes (its first packet only primes the decoder), found in
// the intact decode: the decoder gives the very samples of the intact file from there on, each
// decoded from the two packets whose blocks overlap on it, so no tolerance is needed.
LostPagesFile MakeLostPagesFile(const LostPagesShape& k) {
  const int align = k.channels * k.width;
  LostPagesFile out;
  Bytes intact;
  std::vector<OggPageBytes> damaged;
  std::vector<size_t> lost;
  int linkStart = 0;
  for (size_t i = 0; i < k.linkFrames.size(); ++i) {
    std::vector<OggPageBytes> pages =
        EncodeVorbisPages(StreamSignal(k.linkFrames[i] * k.channels, 7 + static_cast<uint32_t>(i)),
                          k.channels, 44100, 4321 + static_cast<uint32_t>(i), k.pagePerPacket);
    if (i == k.link)
      for (OggPageBytes& page : pages)
        if (!page.header) SetOggPageGranule(&page, page.granule + k.positionsFrom);
    const Bytes whole = VorbisFileLosingPages(pages, {}, k.how);
    intact.insert(intact.end(), whole.begin(), whole.end());
    if (i == k.link) {
      damaged = pages;
      for (int p : k.lost)
        lost.push_back(p < 0 ? pages.size() + static_cast<size_t>(p) : static_cast<size_t>(p));
      const Bytes file = VorbisFileLosingPages(pages, lost, k.how);
      out.file.insert(out.file.end(), file.begin(), file.end());
    } else {
      out.file.insert(out.file.end(), whole.begin(), whole.end());
    }
    if (i < k.link) linkStart += k.linkFrames[i];
  }
  const Bytes whole = DecodeOggWhole(intact);
  int total = 0;
  for (int frames : k.linkFrames) total += frames;
  EXPECT_EQ(whole.size(), static_cast<size_t>(total) * align);
  const int linkEnd = linkStart + k.linkFrames[k.link];
  out.want = whole;
  for (size_t i = 0; i < lost.size(); ++i) {
    // A run of lost pages is one gap; a jump in the numbers is one before its page.
    const bool jump = k.how == LostOggPage::NumbersJump;
    const size_t first = lost[i];
    while (!jump && i + 1 < lost.size() && lost[i + 1] == lost[i] + 1) ++i;
    const size_t next = jump ? first : lost[i] + 1;
    if (first == 0 || next >= damaged.size() || damaged[first - 1].granule < 0) {
      ADD_FAILURE() << "a gap not between two pages of sound: " << first;
      return out;
    }
    const int lostFrom = linkStart + static_cast<int>(damaged[first - 1].granule - k.positionsFrom);
    const Bytes after = DecodeOggWhole(VorbisFileFromPage(damaged, next));
    const int resume = k.endCutUnknown && next + 1 == damaged.size()
                           ? linkEnd - static_cast<int>(after.size()) / align
                           : FindFrames(whole, after, align, lostFrom, linkEnd);
    if (resume < lostFrom) {
      ADD_FAILURE() << "the sound of page " << next << " is not found after frame " << lostFrom;
      return out;
    }
    const auto at = [&](int frame) { return out.want.begin() + static_cast<long>(frame) * align; };
    std::fill(at(lostFrom), at(resume), k.width == 1 ? 0x80 : 0);
    if (k.endCutUnknown)
      std::copy(after.begin(), after.begin() + (linkEnd - resume) * align, at(resume));
    out.holes.push_back({lostFrom, resume});
  }
  return out;
}

class LostVorbisPages : public VorbisSound {
 protected:
  // Lost pages play as silence, whole and streamed alike, for the length the pages give, with
  // one line for each load; and a move lands at the frame asked for: before a hole, in it, where
  // the sound takes up and after.
  static void ExpectLostPagesPlay(const LostPagesShape& k) {
    gSoundSystem.vorbisSampleWidth = k.width;
    const LostPagesFile f = MakeLostPagesFile(k);
    ASSERT_FALSE(f.holes.empty());
    ExpectPlays(f.file, f.want, k.channels, kLostPagesImageLine, k.width);

    const int align = k.channels * k.width;
    const int frames = static_cast<int>(f.want.size()) / align;
    MemoryDataStream stream(f.file);
    SoundConverter conv;
    ASSERT_EQ(SetupSoundConverter(stream.stream(), &conv), 0);
    EXPECT_TRUE(SoundHasLostPages(&conv));
    std::vector<int> targets;
    for (const auto& [lostFrom, resume] : f.holes)
      targets.insert(targets.end(), {lostFrom - 3000, lostFrom, (lostFrom + resume) / 2, resume - 1,
                                     resume, resume + 700});
    targets.push_back(0);
    for (int target : targets) {
      target = std::clamp(target, 0, frames);
      SCOPED_TRACE(target);
      ASSERT_EQ(SeekSoundConverter(&conv, target), 0);
      EXPECT_EQ(ReadRest(&conv),
                Bytes(f.want.begin() + static_cast<long>(target) * align, f.want.end()));
    }
    TerminateSoundConverter(&conv);
  }
};

// Each hole is silent from the granule position before the gap up to where the sound of the page
// after it takes up, that page's sound playing even when it is its link's last: mid-link and
// before the last page, lost or only numbered past, once or twice.
TEST_F(LostVorbisPages, PlayAsSilenceUpToWhereThePageAfterThemTakesUp) {
  using L = LostOggPage;
  const struct {
    const char* what;
    LostPagesShape shape;
  } cases[] = {
      {"a page mid-link failing its check, mono",
       {1, 2, {88200}, 0, {4}, L::FailsCheck, false, false}},
      {"a page of one packet missing mid-link, stereo",
       {2, 2, {44100}, 0, {20}, L::Missing, true, false}},
      {"the page before the last failing its check, stereo",
       {2, 2, {65536}, 0, {-2}, L::FailsCheck, false, false}},
      {"the numbers jumping before the last page, nothing lost, stereo",
       {2, 2, {88200}, 0, {-1}, L::NumbersJump, false, false}},
      {"two holes, one before the last page, mono",
       {1, 2, {65536}, 0, {3, -3, -2}, L::Missing, false, false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectLostPagesPlay(c.shape);
  }
}

// The same in 8-bit output, whose silence is 0x80; in a chain's middle link, the next link
// playing after it; in a link whose granule positions start above 0; and where the page after
// the gap is its link's last, whose end cuts it by an amount nothing tells.
TEST_F(LostVorbisPages, PlayAsSilenceIn8BitOutputChainsAndLinksThatStartAbove0) {
  using L = LostOggPage;
  const struct {
    const char* what;
    LostPagesShape shape;
  } cases[] = {
      {"the page before the last missing, mono, 8-bit",
       {1, 1, {65536}, 0, {-2}, L::Missing, false, false}},
      {"two holes, one before the last page, stereo, 8-bit",
       {2, 1, {65536}, 0, {3, -3, -2}, L::Missing, false, false}},
      {"the page before the last of a chain's middle link failing its check, mono",
       {1, 2, {20000, 65536, 30000}, 1, {-2}, L::FailsCheck, false, false}},
      {"a page mid-link and the page before the last missing in a link whose positions start "
       "at 1,000,000, mono",
       {1, 2, {65536}, 0, {3, -2}, L::Missing, false, false, 1000000}},
      {"the page before a last page that the end cuts missing, mono",
       {1, 2, {88200}, 0, {-2}, L::Missing, false, true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectLostPagesPlay(c.shape);
  }
}

// A page lost in a quiet stretch held many times the sound of the link's average page (silence
// packs hundreds of short packets into one page): it plays as silence all the same, for the
// length the pages give.
TEST_F(LostVorbisPages, APageLostInAQuietStretchPlaysThoughItHeldManyPagesWorth) {
  std::vector<int16_t> signal = StreamSignal(88200, 21);
  signal.resize(signal.size() + 6 * 44100, 0);
  const std::vector<int16_t> after = StreamSignal(88200, 22);
  signal.insert(signal.end(), after.begin(), after.end());
  const std::vector<OggPageBytes> pages = EncodeVorbisPages(signal, 1, 44100, 99);
  // The fullest page between two pages of sound, against the average of all.
  size_t fullest = 0;
  int64_t most = 0, total = 0, soundPages = 0;
  for (size_t i = 1; i + 1 < pages.size(); ++i) {
    if (pages[i].header || pages[i - 1].granule < 0 || pages[i].granule < 0) continue;
    const int64_t held = pages[i].granule - (pages[i - 1].header ? 0 : pages[i - 1].granule);
    total += held;
    ++soundPages;
    if (held > most && !pages[i - 1].header && pages[i + 1].granule >= 0) {
      most = held;
      fullest = i;
    }
  }
  ASSERT_GT(fullest, 0u);
  ASSERT_GT(most, 5 * total / soundPages) << "no page of the quiet stretch stands out";

  const Bytes file = VorbisFileLosingPages(pages, {fullest}, LostOggPage::Missing);
  MemoryDataStream stream(file);
  SoundConverter conv;
  ASSERT_EQ(SetupSoundConverter(stream.stream(), &conv), 0);
  EXPECT_TRUE(SoundHasLostPages(&conv));
  EXPECT_EQ(GetSoundConverterSize(&conv), 10 * 44100 * 2);
  TerminateSoundConverter(&conv);
}

// Loaded from its file, of every creation type, a file with a lost page keeps its 3 s and says
// so in one line naming the file; a whole file says nothing.
TEST_F(VorbisSound, AFileWithALostPageSaysSoInOneLineAndKeepsItsLength) {
  const LostPagesFile f =
      MakeLostPagesFile({1, 2, {132300}, 0, {4}, LostOggPage::FailsCheck, false, false});
  LogCapture log;
  log.folder().WriteFile("lost.ogg", std::string(f.file.begin(), f.file.end()));
  const std::string name = log.folder().WindowsPath() + "\\lost.ogg";
  for (int type : {0, 2, 3}) {
    SCOPED_TRACE(type);
    ASSERT_EQ(SetSoundCreateType(type), 0);
    const size_t start = log.Contents().size();
    const int h = LoadSoundFile(name.c_str(), 1, -1);
    ASSERT_NE(h, -1);
    EXPECT_EQ(GetSoundTotalSamples(h), 132300);
    EXPECT_EQ(GetSoundTotalMs(h), 3000);
    EXPECT_EQ(LogTexts(log.Contents().substr(start)),
              "右記の音声ファイルは欠けたページの間を無音で再生します：" + name + "\n");
    EXPECT_EQ(DeleteSoundHandle(h), 0);
  }
  const Bytes whole = EncodeOggVorbis(StreamSignal(132300, 7), 1, 44100);
  MemoryDataStream stream(whole);
  SoundConverter conv;
  ASSERT_EQ(SetupSoundConverter(stream.stream(), &conv), 0);
  EXPECT_FALSE(SoundHasLostPages(&conv));
  TerminateSoundConverter(&conv);
}

// Granule positions written from timestamps in milliseconds, as the muxers that copy Vorbis out
// of a WebM or Matroska file into Ogg write them (`ffmpeg -i x.webm -c:a copy x.ogg`): each page's
// a few tens of frames off what its packets yield, an error that does not build up. Such a file
// plays whole, what the Vorbis file reader plays read straight through and what FFmpeg's own
// decoder plays, its length what plays; a move lands where asked, whatever the positions' error.
// Files remuxed by FFmpeg's muxers, and one written with every position moved by up to 30 frames
// either way.
TEST_F(VorbisSound, PositionsWrittenFromMillisecondsPlayAsOtherPlayersPlayThem) {
  if (!HasEncoder("libvorbis")) GTEST_SKIP() << "FFmpeg has no libvorbis encoder";
  const auto remux = [](const char* muxer, int channels, int rate, int frames) {
    const std::vector<int16_t> signal = StreamSignal(frames * channels, 31);
    return RemuxSoundFile(EncodeSoundFile(muxer, "libvorbis", signal, channels, rate), "ogg");
  };
  std::vector<OggPageBytes> pages = EncodeVorbisPages(StreamSignal(2 * 88200, 32), 2, 44100, 33);
  const int64_t jitter[] = {30, -30, 14, -15, 29, 0, -27, 30, -1, 22};
  size_t sound = 0;
  for (OggPageBytes& page : pages)
    if (!page.header) SetOggPageGranule(&page, page.granule + jitter[sound++ % std::size(jitter)]);
  ASSERT_GT(sound, 4u);
  const OggFileCase cases[] = {
      {"remuxed from WebM, stereo, 44,100 Hz", remux("webm", 2, 44100, 3 * 44100), 2, 44100},
      {"remuxed from Matroska, mono, 48,000 Hz", remux("matroska", 1, 48000, 3 * 48000), 1, 48000},
      {"written with positions up to 30 frames off",
       VorbisFileLosingPages(pages, {}, LostOggPage::Missing), 2, 44100},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    ASSERT_FALSE(k.file.empty());
    const Bytes want = ReaderPlays(k.file);
    const int align = 2 * k.channels;
    const int frames = static_cast<int>(want.size()) / align;
    ASSERT_GT(frames, k.rate);
    int channels = 0;
    const std::vector<int16_t> ffmpeg = DecodeSoundFile(k.file, &channels);
    ASSERT_EQ(channels, k.channels);
    EXPECT_EQ(ffmpeg.size(), want.size() / 2);
    EXPECT_LT(AlignAndCompare(ffmpeg, BytesToSamples16(want), k.channels, 0).relativeRms, 0.001);

    MemoryDataStream stream(k.file);
    SoundConverter conv;
    if (SetupSoundConverter(stream.stream(), &conv) != 0) {
      ADD_FAILURE() << "refused";
      continue;
    }
    EXPECT_EQ(GetSoundConverterSize(&conv), static_cast<int>(want.size()));
    EXPECT_EQ(ReadRest(&conv), want);
    for (int frame : {1000, frames / 2, frames - 9000}) {
      SCOPED_TRACE(frame);
      ASSERT_EQ(SeekSoundConverter(&conv, frame), 0);
      EXPECT_EQ(ReadRest(&conv),
                Bytes(want.begin() + static_cast<long>(frame) * align, want.end()));
    }
    TerminateSoundConverter(&conv);
    // The mix plays at 44,100 Hz.
    if (k.rate == 44100) ExpectPlays(k.file, want, k.channels, "");
  }
}

// Granule positions that start below 0, as a copy cut from a file's middle (`ffmpeg -ss 1.7 -i
// x.webm -c:a copy x.ogg`) writes them: the decoder cuts its first packet's sound, and the
// reader counts the link from 0, short of what it plays by the positions below 0. The file
// plays what the reader plays read straight through, whole and streamed, and moves land where
// asked, the reader's own seek (which finds frames by its count) not asked.
TEST_F(VorbisSound, PositionsThatStartBelow0PlayWholeAndMovesLandWhereAsked) {
  std::vector<OggPageBytes> pages = EncodeVorbisPages(StreamSignal(2 * 88200, 34), 2, 44100, 35);
  for (OggPageBytes& page : pages)
    if (!page.header) SetOggPageGranule(&page, page.granule - 81472);
  const Bytes file = VorbisFileLosingPages(pages, {}, LostOggPage::Missing);
  const Bytes want = ReaderPlays(file);
  const int frames = static_cast<int>(want.size() / 4);
  ASSERT_GT(frames, 80000);
  MemoryDataStream stream(file);
  SoundConverter conv;
  ASSERT_EQ(SetupSoundConverter(stream.stream(), &conv), 0);
  EXPECT_EQ(GetSoundConverterSize(&conv), static_cast<int>(want.size()));
  EXPECT_EQ(ReadRest(&conv), want);
  for (int frame : {1000, frames / 2, frames - 5000, 0}) {
    SCOPED_TRACE(frame);
    ASSERT_EQ(SeekSoundConverter(&conv, frame), 0);
    EXPECT_EQ(ReadRest(&conv), Bytes(want.begin() + frame * 4, want.end()));
  }
  TerminateSoundConverter(&conv);
  ExpectPlays(file, want, 2, "");
}

// A link whose first pages of sound are followed by thousands of pages that hold no packet (no
// segments, granule position -1, numbered on) and no last page, as a cut or damaged file may
// end: the reader counts the link as empty, and its own seek, with no length to look by, looks
// without end. The link plays what its packets hold, as the reader alone plays it read straight
// through, whole and streamed, and moves land where asked, the work within a few reads of the
// file. A file of that one link, and a chain whose first link it is.
TEST_F(VorbisSound, ALinkThatEndsInEmptyPagesPlaysItsPacketsWithinBoundedWork) {
  const std::vector<OggPageBytes> pages =
      EncodeVorbisPages(StreamSignal(2 * 88200, 41), 2, 44100, 42);
  std::vector<int64_t> granules;
  for (const OggPageBytes& page : pages)
    if (!page.header) granules.push_back(page.granule);
  ASSERT_GT(granules.size(), 4u);
  const int kept = static_cast<int>(granules[2]);  // what the first three pages of sound yield
  const Bytes intact = DecodeOggWhole(VorbisFileLosingPages(pages, {}, LostOggPage::Missing));
  const Bytes want(intact.begin(), intact.begin() + kept * 4);
  const Bytes next = EncodeOggVorbis(ToneSamples(2, 20000, 300.0, 7000.0), 2, 44100);
  const auto joined = [](Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const struct {
    const char* what;
    Bytes file;
    Bytes want;
  } cases[] = {
      {"1,000 empty pages", VorbisFileEndingInEmptyPages(pages, 3, 1000), want},
      {"3,000 empty pages", VorbisFileEndingInEmptyPages(pages, 3, 3000), want},
      {"3,000 empty pages, then another link",
       joined(VorbisFileEndingInEmptyPages(pages, 3, 3000), next),
       joined(want, DecodeOggWhole(next))},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    ASSERT_EQ(ReaderPlays(k.file), k.want);
    const int frames = static_cast<int>(k.want.size() / 4);
    BoundedStream stream(k.file, 16 * static_cast<long long>(k.file.size()));
    SoundConverter conv;
    ASSERT_EQ(SetupSoundConverter(stream.stream(), &conv), 0);
    EXPECT_EQ(GetSoundConverterSize(&conv), static_cast<int>(k.want.size()));
    EXPECT_EQ(ReadRest(&conv), k.want);
    for (int frame : {kept / 2, kept - 100, 1000, frames - 5000}) {
      SCOPED_TRACE(frame);
      ASSERT_EQ(SeekSoundConverter(&conv, frame), 0);
      EXPECT_EQ(ReadRest(&conv), Bytes(k.want.begin() + frame * 4, k.want.end()));
    }
    TerminateSoundConverter(&conv);
    ASSERT_FALSE(stream.passedBound());
    ExpectPlays(k.file, k.want, 2, "");
  }
}

// Granule positions next to a gap that lie anywhere (at or near the ends of their range, or -1,
// which says no packet ends on the page) in a link whose positions start above 0, or that claim
// far more lost sound than the link keeps: nothing overflows, nothing is allocated for what they
// claim, and as the link's packets do not give them, the link is damaged. A file of that one
// link is refused, converted, loaded whole and streamed alike, with the lines of any file no
// decoder takes after one that names the damage; in a later link the sound ends before it with
// the one line.
TEST_F(VorbisSound, GranulePositionsThePacketsDoNotGiveMakeTheLinkDamaged) {
  std::vector<OggPageBytes> shifted = EncodeVorbisPages(StreamSignal(88200, 3), 1, 44100, 77);
  ASSERT_EQ(shifted.size(), 8u);
  for (OggPageBytes& page : shifted)
    if (!page.header) SetOggPageGranule(&page, page.granule + 1000000);
  const auto hostile = [&shifted](size_t page, int64_t granule) {
    std::vector<OggPageBytes> pages = shifted;
    SetOggPageGranule(&pages[page], granule);
    // The gap is before page 5, or before the last page when that is the one changed.
    return VorbisFileLosingPages(pages, {page == 7 ? size_t{6} : size_t{4}}, LostOggPage::Missing);
  };
  LogCapture log;
  // The lines of a load of the image whole (creation type 0) or streamed (2).
  const auto loadLines = [&log](const Bytes& file, int type) {
    const size_t start = log.Contents().size();
    EXPECT_EQ(SetSoundCreateType(type), 0);
    EXPECT_EQ(type == 0 ? LoadSoundFromMemory(file.data(), static_cast<int>(file.size()), 1, -1)
                        : LoadStream(file),
              -1);
    return LogTexts(log.Contents().substr(start));
  };
  const Bytes noise(4000, 0x11);
  const std::string refusedLines[] = {loadLines(noise, 0), loadLines(noise, 2)};
  const std::string granules = "パケットと合わないグラニュール位置";
  const std::string lost = "保持できる量を超えるページの欠落";
  struct Refused {
    std::string what;
    Bytes file;
    int frames;          // what the file's packets hold
    std::string damage;  // as the line names it
  };
  std::vector<Refused> files;
  for (const size_t page : {3, 5, 7}) {  // before the gap, after it, and the last page after it
    // The highest position across the gap claims the lost pages held that much.
    for (const int64_t granule : {INT64_MIN, INT64_MIN + 1, INT64_MAX, int64_t{-1}})
      files.push_back({"page " + std::to_string(page) + " at " + std::to_string(granule),
                       hostile(page, granule), 88200,
                       page == 7 && granule == INT64_MAX ? lost : granules});
  }
  // Nothing lost, but a middle page far off what the packets yield, or the last page claiming
  // the highest position or 10^9 frames (six hours) past them.
  const auto gapFree = [&shifted](size_t page, int64_t granule) {
    std::vector<OggPageBytes> pages = shifted;
    SetOggPageGranule(&pages[page], granule);
    return VorbisFileLosingPages(pages, {}, LostOggPage::Missing);
  };
  files.push_back({"page 4 20,000 frames on, nothing lost", gapFree(4, shifted[4].granule + 20000),
                   88200, granules});
  files.push_back({"the last page at the highest position, nothing lost", gapFree(7, INT64_MAX),
                   88200, granules});
  files.push_back({"the last page 10^9 frames on, nothing lost",
                   gapFree(7, shifted[7].granule + 1000000000), 88200, granules});
  // A few short pages whose last page's number jumps, its granule position raised to claim the
  // pages skipped: six hours behind a jump of 2^31 pages (more pages than the link keeps), and
  // 71 s behind a jump of 3, as though each held all a page can (far more than the link's pages
  // yield). Both within what the lost pages could hold were they as full as any page can be.
  const std::vector<OggPageBytes> tiny =
      EncodeVorbisPages(StreamSignal(2000, 5), 1, 44100, 78, true);
  for (const auto& [jump, frames] : {std::pair{0x80000000u, 1000000000}, {3u, 3 * 255 * 4096}}) {
    std::vector<OggPageBytes> pages = tiny;
    SetOggPageNumber(&pages.back(), static_cast<uint32_t>(pages.size() - 1) + jump);
    SetOggPageGranule(&pages.back(), pages.back().granule + frames);
    files.push_back({"a few pages claiming " + std::to_string(frames) +
                         " frames behind a jump of " + std::to_string(jump),
                     VorbisFileLosingPages(pages, {}, LostOggPage::Missing), 2000, lost});
  }
  // Before the last page of the 2 s link, 1,000 pages of no packet claiming half a page of sound
  // each: numbered on and followed by a jump of 1,000, or each behind a gap that loses no page
  // (all numbered 0) with a granule position of its own. Pages that hold nothing tell nothing of
  // what lost ones could have held.
  for (const bool numberedOn : {true, false}) {
    std::vector<OggPageBytes> padded(shifted.begin(), shifted.end() - 1);
    for (uint32_t i = 0; i < 1000; ++i) {
      padded.push_back(EmptyOggPage(shifted[6], numberedOn ? 7 + i : 0));
      if (!numberedOn) SetOggPageGranule(&padded.back(), shifted[6].granule + (i + 1) * 8192);
    }
    padded.push_back(shifted[7]);
    SetOggPageNumber(&padded.back(), numberedOn ? 2007 : 0);
    SetOggPageGranule(&padded.back(), padded.back().granule + 1000 * 8192);
    files.push_back({numberedOn ? "1,000 empty pages before a jump of 1,000"
                                : "1,000 empty pages, each behind a gap",
                     VorbisFileLosingPages(padded, {}, LostOggPage::Missing), 88200, lost});
  }
  for (const Refused& k : files) {
    SCOPED_TRACE(k.what);
    MemoryDataStream stream(k.file);
    SoundConverter conv;
    EXPECT_EQ(SetupSoundConverter(stream.stream(), &conv), -1);
    // A refused load costs a few times the file and what it holds, never what it claims.
    ResetTrackedHeapPeak();
    const int64_t live = GetTrackedHeapTotals().bytes;
    const std::string line =
        "音声ファイルのイメージは壊れた Ogg ストリームです（" + k.damage + "）\n";
    EXPECT_EQ(loadLines(k.file, 0), line + refusedLines[0]);
    EXPECT_EQ(loadLines(k.file, 2), line + refusedLines[1]);
    EXPECT_LE(GetTrackedHeapTotals().peakBytes - live,
              4 * static_cast<int64_t>(k.file.size() + 2 * static_cast<size_t>(k.frames)));
  }

  const std::vector<int16_t> first = ToneSamples(1, 20000, 500.0, 9000.0);
  Bytes chain = EncodeOggVorbis(first, 1, 44100);
  const Bytes later = hostile(5, INT64_MAX);
  chain.insert(chain.end(), later.begin(), later.end());
  ExpectPlays(chain, DecodeOggWhole(EncodeOggVorbis(first, 1, 44100)), 1, kEndsAtDamagedLinkLine);
}

}  // namespace
