// The rules of a link's pages on tables of pages made up by the test: each page's number, granule
// position, the blocks of the packets that end on it and whether it ends the stream.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "runtime/platform/core/tracked_heap.h"
#include "runtime/sound/vorbis/vorbis_link_rules.h"

namespace {

constexpr long kShort = 256;
constexpr long kLong = 2048;

struct MadePage {
  long long number;
  int64_t granule;
  std::vector<long> blocks;
  bool last = false;
  int headerPackets = 0;
};

// Gives each page with packets the granule position they yield from `from` on: each packet the
// overlap of its block with the one before, the first only priming the decoder.
void SetGranules(std::vector<MadePage>* pages, int64_t from = 0) {
  int64_t granule = from;
  long before = 0;
  for (MadePage& page : *pages) {
    for (long block : page.blocks) {
      granule += before ? (before + block) / 4 : 0;
      before = block;
    }
    if (!page.blocks.empty()) page.granule = granule;
  }
}

// A link's two header pages (granule position 0), then `count` pages of `packets` long blocks
// each with the positions they yield from `from` on, the last page ending the stream.
std::vector<MadePage> SoundLink(int count, int packets = 8, int64_t from = 0) {
  std::vector<MadePage> pages = {{0, 0, {}, false, 1}, {1, 0, {}, false, 2}};
  for (int i = 0; i < count; ++i)
    pages.push_back({2 + i, 0, std::vector<long>(static_cast<size_t>(packets), kLong)});
  pages.back().last = true;
  SetGranules(&pages, from);
  return pages;
}

// Takes the page of number `number` out, as though it were lost.
std::vector<MadePage> Without(std::vector<MadePage> pages, long long number) {
  for (size_t i = 0; i < pages.size(); ++i)
    if (pages[i].number == number) pages.erase(pages.begin() + static_cast<long>(i));
  return pages;
}

int64_t GranuleOf(const std::vector<MadePage>& pages, long long number) {
  for (const MadePage& page : pages)
    if (page.number == number) return page.granule;
  return -2;
}

struct ReadLink {
  bool kept;
  int64_t plays;
  std::vector<VorbisHole> holes;
};

// The link's pages through the rules, as link 0 of a sound, whose pages begin 1000 bytes apart:
// whether it is kept, what it plays (the reader counting `readerLength` frames in it) and its
// holes.
ReadLink ReadPages(const std::vector<MadePage>& pages, int64_t readerLength) {
  HoleList list = {nullptr, 0, 0};
  LinkRules rules;
  StartLinkRules(&rules, 0, -1, kLong, list);
  bool kept = true;
  for (const MadePage& made : pages) {
    LinkPage page = {made.number,
                     made.granule,
                     made.last,
                     made.number * 1000,
                     made.headerPackets,
                     static_cast<int>(made.blocks.size()),
                     {},
                     false,
                     true};
    for (size_t i = 0; i < made.blocks.size(); ++i) page.blocks[i] = made.blocks[i];
    if (!TakeLinkPage(&rules, page, &list)) {
      DropLinkHoles(rules, &list);
      kept = false;
      break;
    }
  }
  const int64_t plays = LinkPlays(rules, readerLength);
  if (kept) kept = EndLinkRules(rules, 0, plays, &list);
  ReadLink out = {kept, plays, std::vector<VorbisHole>(list.holes, list.holes + list.count)};
  FreeTracked(list.holes);
  return out;
}

// Granule positions must be what the link's packets yield, within a long block either way
// (muxers that write them from timestamps in milliseconds put them off by tens of frames), or on
// the link's last page up to that (its end cuts the last packet), measured from the link's first
// so that an error does not build up. A page that says no packet ends on it must hold none. A
// link that keeps to them plays what a decoder yields from its packets, whatever its last
// position claims beyond them.
TEST(VorbisLinkRules, GranulePositionsAreWhatThePacketsYieldWithinALongBlock) {
  const std::vector<MadePage> whole = SoundLink(6);
  const int64_t length = whole.back().granule;
  ASSERT_EQ(length, 7 * 1024 + 5 * 8192);
  const auto with = [&whole](size_t page, int64_t granule) {
    std::vector<MadePage> pages = whole;
    pages[page].granule = granule;
    return pages;
  };
  // Each page of sound `off[i]` frames off what its packets yield.
  const auto jittered = [&whole](std::vector<int64_t> off) {
    std::vector<MadePage> pages = whole;
    for (size_t i = 0; i < off.size(); ++i) pages[2 + i].granule += off[i];
    return pages;
  };
  std::vector<MadePage> mixed = whole;
  mixed[3].blocks = {kShort, kShort, kLong, kShort, kLong, kLong};
  SetGranules(&mixed);
  std::vector<MadePage> emptyPages = whole;
  emptyPages.insert(emptyPages.begin() + 4, {4, -1, {}});
  for (size_t i = 5; i < emptyPages.size(); ++i) ++emptyPages[i].number;
  // No last page: pages of no packet follow the sound up to the stream's end.
  std::vector<MadePage> unended = whole;
  unended.back().last = false;
  for (long long n = 8; n < 11; ++n) unended.push_back({n, -1, {}});
  const struct {
    const char* what;
    std::vector<MadePage> pages;
    int64_t plays;  // -1: damaged
  } cases[] = {
      {"every page as its packets yield", whole, length},
      {"positions that start above 0", SoundLink(6, 8, 1000000), length},
      {"short and long blocks mixed", mixed, mixed.back().granule},
      {"a page of no packet saying so", emptyPages, length},
      {"no last page, pages of no packet after the sound", unended, length},
      {"the last page cut short", with(7, length - 700), length - 700},
      {"the first page below its packets' count, cut at the start",
       jittered({-500, -500, -500, -500, -500, -500}), length - 500},
      {"each page 30 frames on or short, the last short of the one before",
       jittered({30, -30, 30, -30, 30, -30}), length - 60},
      {"each page 30 frames short or on, the first cut at the start, the last past its packets",
       jittered({-30, 30, -30, 30, -30, 30}), length - 30},
      {"a middle page a long block on", with(4, whole[4].granule + kLong), length},
      {"the last page a long block past its packets", with(7, length + kLong), length},
      {"a middle page more than a long block on", with(4, whole[4].granule + kLong + 1), -1},
      {"a middle page more than a long block short", with(4, whole[4].granule - kLong - 1), -1},
      {"the last page more than a long block past its packets", with(7, length + kLong + 1), -1},
      {"the last page 10^9 frames past its packets", with(7, length + 1000000000), -1},
      {"positions drifting on by 1,000 frames a page", jittered({0, 1000, 2000, 3000, 4000, 5000}),
       -1},
      {"a page of packets saying none ends on it", with(4, -1), -1},
      {"positions going back", with(5, whole[3].granule), -1},
      {"the last page at the highest position", with(7, INT64_MAX), -1},
      {"a middle page at the lowest position", with(4, INT64_MIN), -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // What the reader counts from the positions plays no part without a gap.
    for (const int64_t readerLength : {int64_t{0}, length}) {
      const ReadLink read = ReadPages(c.pages, readerLength);
      EXPECT_EQ(read.kept, c.plays >= 0);
      if (c.plays >= 0) { EXPECT_EQ(read.plays, c.plays); }
      EXPECT_TRUE(read.holes.empty());
    }
  }
}

// A jump in the page numbers is a hole: silent from the granule position before it up to the
// one after it, the reader taking up on the page after it; jumps before the same granule
// position are one hole. Before the link's last page, the hole is a tail the runtime decodes.
TEST(VorbisLinkRules, JumpsInThePageNumbersAreHoles) {
  const std::vector<MadePage> whole = SoundLink(8);
  const int64_t length = whole.back().granule;
  std::vector<MadePage> emptyBetween = Without(Without(whole, 4), 6);
  emptyBetween[4] = {5, -1, {}};
  // Nothing lost, but the numbers skip three before page 5.
  std::vector<MadePage> skipping = whole;
  for (size_t i = 5; i < skipping.size(); ++i) skipping[i].number += 3;
  const struct {
    const char* what;
    std::vector<MadePage> pages;
    long long before, after;  // the numbers of the pages of `whole` around the hole
    long long pageAt;         // where the page after it begins
    bool tail;
  } cases[] = {
      {"a page lost mid-link", Without(whole, 5), 4, 6, 6000, false},
      {"two pages lost in a row", Without(Without(whole, 4), 5), 3, 6, 6000, false},
      {"two gaps around a page of no packet", emptyBetween, 3, 7, 7000, false},
      {"the numbers skipping past a page that is there", skipping, 4, 5, 8000, false},
      {"the page before the last lost", Without(whole, 8), 7, 9, 9000, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // With a gap the link plays the reader's count, or, where the reader has none, what its
    // packets yield and its gaps claim: the same here.
    for (const int64_t readerLength : {length, int64_t{0}}) {
      const ReadLink read = ReadPages(c.pages, readerLength);
      ASSERT_TRUE(read.kept);
      EXPECT_EQ(read.plays, length);
      ASSERT_EQ(read.holes.size(), 1u);
      const VorbisHole& h = read.holes[0];
      EXPECT_EQ(h.lostFrom, GranuleOf(whole, c.before));
      EXPECT_EQ(h.resumeBy, GranuleOf(whole, c.after));
      EXPECT_EQ(h.pageAt, c.pageAt);
      EXPECT_EQ(h.tail, c.tail);
      // The tail's sound: its packets after the first, which primes the decoder.
      if (c.tail) { EXPECT_EQ(h.tailFrom, h.resumeBy - 7 * 1024); }
    }
  }
  // A reader's count past what the packets yield and the gaps claim plays no more than they.
  EXPECT_EQ(ReadPages(Without(whole, 5), 1000000000).plays, length);
}

// The gaps may claim no more pages than the link keeps, and no more sound than its packets
// yield or one page could hold; past that the link is damaged.
TEST(VorbisLinkRules, GapsClaimNoMoreThanTheLinkKeeps) {
  const auto jumping = [](long long jump, int64_t claimed) {
    std::vector<MadePage> pages = SoundLink(4);
    pages.back().number += jump;
    pages.back().granule += claimed;
    return pages;
  };
  const struct {
    const char* what;
    std::vector<MadePage> pages;
    bool kept;
  } cases[] = {
      {"a jump of 5 pages claiming a page's sound each", jumping(5, 5 * 8192), true},
      {"a jump of as many pages as the link keeps", jumping(6, 8192), true},
      {"a jump of more pages than the link keeps", jumping(7, 8192), false},
      {"a jump of 2^31 pages", jumping(0x80000000LL, 8192), false},
      {"claiming the most a page can hold", jumping(2, kMostPageFrames), true},
      {"claiming more than a page can hold, and than the packets yield",
       jumping(2, kMostPageFrames + 1), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ReadPages(c.pages, c.pages.back().granule).kept, c.kept);
  }
}

// Holes as the rules leave them, in stream order, each span beginning where the one before ends
// or later: the lookup finds the last whose span holds a frame, among 100,000 as among a few.
TEST(VorbisLinkRules, AHoleIsFoundByItsPositionAmongMany) {
  // Spans of 40 frames 100 apart; every tenth runs up to where the next begins.
  std::vector<VorbisHole> holes;
  for (int i = 0; i < 100000; ++i) {
    const long long at = 100LL * i;
    holes.push_back({at, at, at + (i % 10 == 9 ? 100 : 40), false, 0, -1, 0});
  }
  const int last = static_cast<int>(holes.size()) - 1;
  const struct {
    long long frame;
    int hole;  // -1: none
  } cases[] = {
      {-1, -1},         {0, 0},          {40, 0},         {41, -1},         {99, -1},
      {100, 1},         {940, 9},        {999, 9},        {1000, 10},       {1041, -1},
      {5000020, 50000}, {5000070, -1},   {9999900, last}, {10000000, last}, {10000001, -1},
      {INT64_MAX, -1},  {INT64_MIN, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.frame);
    const VorbisHole* found = FindHole(holes.data(), static_cast<int>(holes.size()), c.frame);
    EXPECT_EQ(found ? static_cast<int>(found - holes.data()) : -1, c.hole);
  }
  EXPECT_EQ(FindHole(holes.data(), 0, 0), nullptr);
}

}  // namespace
