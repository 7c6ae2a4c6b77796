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
  std::vector<VorbisHole> holes;
};

// The link's pages through the rules, as link 0 of a sound, `length` frames long, whose pages
// begin 1000 bytes apart.
ReadLink ReadPages(const std::vector<MadePage>& pages, int64_t length) {
  HoleList list = {nullptr, 0, 0};
  LinkRules rules;
  StartLinkRules(&rules, 0, -1, list);
  bool kept = true;
  for (const MadePage& made : pages) {
    LinkPage page = {made.number, made.granule, made.last, made.number * 1000, made.headerPackets,
                     static_cast<int>(made.blocks.size()), {}};
    for (size_t i = 0; i < made.blocks.size(); ++i) page.blocks[i] = made.blocks[i];
    if (!TakeLinkPage(&rules, page, &list)) {
      DropLinkHoles(rules, &list);
      kept = false;
      break;
    }
  }
  if (kept) kept = EndLinkRules(rules, 0, length, &list);
  ReadLink out = {kept, std::vector<VorbisHole>(list.holes, list.holes + list.count)};
  FreeTracked(list.holes);
  return out;
}

// Granule positions must be what the link's packets yield: exactly, or on the link's last page
// up to it (its end cuts the last packet). A page that says no packet ends on it must hold none.
TEST(VorbisLinkRules, GranulePositionsAreWhatThePacketsYield) {
  const std::vector<MadePage> whole = SoundLink(6);
  const int64_t length = whole.back().granule;
  const auto with = [&whole](size_t page, int64_t granule) {
    std::vector<MadePage> pages = whole;
    pages[page].granule = granule;
    return pages;
  };
  std::vector<MadePage> mixed = whole;
  mixed[3].blocks = {kShort, kShort, kLong, kShort, kLong, kLong};
  SetGranules(&mixed);
  std::vector<MadePage> emptyPages = whole;
  emptyPages.insert(emptyPages.begin() + 4, {4, -1, {}});
  for (size_t i = 5; i < emptyPages.size(); ++i) ++emptyPages[i].number;
  const struct {
    const char* what;
    std::vector<MadePage> pages;
    bool kept;
  } cases[] = {
      {"every page as its packets yield", whole, true},
      {"positions that start above 0", SoundLink(6, 8, 1000000), true},
      {"short and long blocks mixed", mixed, true},
      {"a page of no packet saying so", emptyPages, true},
      {"the last page cut short", with(7, length - 700), true},
      {"a middle page one frame on", with(4, whole[4].granule + 1), false},
      {"a middle page one frame short", with(4, whole[4].granule - 1), false},
      {"the last page past its packets", with(7, length + 1), false},
      {"a page of packets saying none ends on it", with(4, -1), false},
      {"positions going back", with(5, whole[3].granule), false},
      {"the last page at the highest position", with(7, INT64_MAX), false},
      {"a middle page at the lowest position", with(4, INT64_MIN), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ReadLink read = ReadPages(c.pages, length);
    EXPECT_EQ(read.kept, c.kept);
    EXPECT_TRUE(read.holes.empty());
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
    const ReadLink read = ReadPages(c.pages, length);
    ASSERT_TRUE(read.kept);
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

}  // namespace
