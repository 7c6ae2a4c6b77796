// The Theora decoder on movies encoded here: the index, the first frame at open, seeks, the
// stock and its wrap, both conversion paths, refusals and what open and close leave behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "runtime/platform/core/log.h"
#include "tests/graphics/movie/movie_fixture.h"
#include "tests/support/log_capture.h"

namespace {

// The movies encoded by default have twelve frames; the seek, stock and index checks below depend
// on this count.
constexpr int kTheoraMovieFrames = 12;

// Until the thread has filled the stock and idles (bounded, so a hang fails instead).
bool WaitForIdleStock(TheoraDecoder* d) {
  // Polls the thread's state every millisecond, at most 10000 times, so this waits at least about
  // ten seconds before reporting false.
  for (int i = 0; i < 10000; ++i) {
    if (d->ThreadState == TheoraThreadIdle) return true;
    Sleep(1);
  }
  return false;
}

// fixedPoint picks the reference the pixels must match exactly: TableRgb for the fixed-point path,
// FloatRgb for the floating-point one.
struct LayoutCase {
  const char* name;
  th_pixel_fmt format;
  int width;
  int height;
  bool fixedPoint;  // the conversion the frames take
};

class TheoraLayouts : public MovieFolder, public testing::WithParamInterface<LayoutCase> {};

TEST_P(TheoraLayouts, FirstFrameIsInTheRgbImageWhenTheOpenReturns) {
  const LayoutCase& c = GetParam();
  TheoraMovieOptions o;
  o.PixelFormat = c.format;
  o.Width = c.width;
  o.Height = c.height;
  const TheoraMovie movie = EncodeTheoraMovie(o);
  TheoraDecoder* d = Open(Write("movie.ogv", movie.File));
  ASSERT_NE(d, nullptr);

  TheoraMovieInfo info;
  GetTheoraInfo(d, &info);
  // The encoder's movies run at 10 frames per second.
  EXPECT_DOUBLE_EQ(info.FrameRate, 10.0);
  EXPECT_EQ(info.FrameCount, kTheoraMovieFrames);
  EXPECT_EQ(info.Width, c.width);
  EXPECT_EQ(info.Height, c.height);
  EXPECT_EQ(GetTheoraDisplayIndex(d), 0);
  GraphImage* image = GetTheoraRgbImage(d);
  ASSERT_EQ(image->Width, c.width);
  ASSERT_EQ(image->Height, c.height);
  EXPECT_EQ(image->Format.BitsPerPixel, 32);
  EXPECT_TRUE(ShowsFrame(image, 0, MovieFlatRows(o)));
  // ConvertTheoraFrame returns 1 when it converted the display frame and 0 when the RGB image
  // already held it; the open already did this conversion.
  EXPECT_EQ(ConvertTheoraFrame(d, 1, 1), 0) << "the frame was converted already";
  EXPECT_EQ(GetTheoraSurface(d), nullptr) << "no device: no surface";

  // Every pixel, the noise band too, by the path's own rule from the decoded planes. The two
  // rules must disagree somewhere on the band, or the comparison could not tell them apart.
  const TheoraStockFrame* f = DisplayFrame(d);
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(f->YWidth, c.width);
  // A chroma plane narrower or shorter than luma is read at half resolution by shifting the luma
  // coordinate right by one; for example, 4:2:0 at (10, 7) reads chroma (5, 3), while 4:4:4 reads
  // (10, 7).
  const int xShift = f->ChromaWidth < f->YWidth ? 1 : 0;
  const int yShift = f->ChromaHeight < f->YHeight ? 1 : 0;
  int disagreements = 0;
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x) {
      const int Y = f->Y[y * f->YStride + x];
      const int U = f->U[(y >> yShift) * f->ChromaStride + (x >> xShift)];
      const int V = f->V[(y >> yShift) * f->ChromaStride + (x >> xShift)];
      const Rgb table = TableRgb(Y, U, V);
      const Rgb real = FloatRgb(Y, U, V);
      // Counts the pixels where the two references differ by any amount.
      disagreements += !Near(table, real, 0);
      const Rgb want = c.fixedPoint ? table : real;
      const Rgb got = ImageRgb(image, x, y);
      // The image must equal the chosen reference exactly, with a tolerance of 0 and not the 8
      // that ShowsFrame allows.
      ASSERT_TRUE(Near(got, want, 0)) << "(" << x << ", " << y << ")";
    }
  EXPECT_GT(disagreements, 0);
}

// Only the even-sized 4:2:0 case takes the fixed-point path; 4:4:4, 4:2:2 and the odd 63 x 47
// 4:2:0 case all take floating point.
INSTANTIATE_TEST_SUITE_P(Movies, TheoraLayouts,
                         testing::Values(LayoutCase{"Yuv420", TH_PF_420, 64, 48, true},
                                         LayoutCase{"Yuv444", TH_PF_444, 64, 48, false},
                                         LayoutCase{"Yuv422", TH_PF_422, 64, 48, false},
                                         LayoutCase{"Yuv420OddSize", TH_PF_420, 63, 47, false}),
                         [](const testing::TestParamInfo<LayoutCase>& info) {
                           return info.param.name;
                         });

struct SeekCase {
  const char* name;
  int keyFrameInterval;
};

class TheoraSeeks : public MovieFolder, public testing::WithParamInterface<SeekCase> {};

TEST_P(TheoraSeeks, IndexesEveryFrameAndSeeksToKeyAndOtherFrames) {
  TheoraMovieOptions o;
  o.KeyFrameInterval = GetParam().keyFrameInterval;
  o.FramesPerFlush = 3;
  o.SegmentsPerPage = 3;  // key frames continue across pages
  const TheoraMovie movie = EncodeTheoraMovie(o);
  TheoraDecoder* d = Open(Write("movie.ogv", movie.File));
  ASSERT_NE(d, nullptr);

  // The index must list all twelve frames, and its key flags must match the encoder's key frames,
  // which are every KeyFrameInterval-th frame counting from 0.
  ASSERT_EQ(d->FrameCount, kTheoraMovieFrames);
  std::vector<int> keys;
  for (int i = 0; i < kTheoraMovieFrames; ++i)
    if (d->KeyFlags[i]) keys.push_back(i);
  EXPECT_EQ(keys, movie.KeyFrames);
  for (int i = 0; i < kTheoraMovieFrames; ++i)
    ASSERT_EQ(std::count(keys.begin(), keys.end(), i), i % o.KeyFrameInterval == 0 ? 1 : 0);
  int next = 0;
  int continuedEntries = 0;
  // The page entries must cover the frames in order, each starting where the previous one ended,
  // and each entry's key flag must be set exactly when one of its frames is a key.
  for (int i = 0; i < d->PageCount; ++i) {
    const TheoraPageEntry& e = d->Pages[i];
    EXPECT_EQ(e.FirstFrame, next);
    next += e.Frames;
    const uint8_t* page = movie.File.data() + e.Offset;
    EXPECT_EQ(std::string(page, page + 4), "OggS");
    // Bit 0 of an Ogg page's header type byte, at offset 5, marks a page that continues a packet
    // from the page before.
    continuedEntries += i > 0 && (page[5] & 1) != 0;
    bool key = false;
    for (int f = e.FirstFrame; f < e.FirstFrame + e.Frames; ++f) key |= d->KeyFlags[f] != 0;
    EXPECT_EQ(e.KeyFrame, key ? 1 : 0);
  }
  EXPECT_EQ(next, kTheoraMovieFrames);
  // With a key frame in every page, seeks start on pages that begin with a packet's rest.
  if (o.KeyFrameInterval == 1) { EXPECT_EQ(continuedEntries, d->PageCount - 1); }

  const struct {
    int request;
    int shown;
  } seeks[] = {{5, 5},    {8, 8},  {11, 11}, {2, 2}, {4, 4}, {7, 7}, {0, 0},
               {100, 11}, {-3, 0}, {10, 10}, {9, 9}, {1, 1}, {6, 6}, {3, 3}};
  for (const auto& s : seeks) {
    SCOPED_TRACE(s.request);
    SeekTheoraMovie(d, s.request);
    EXPECT_EQ(GetTheoraDisplayIndex(d), s.shown);
    // After each seek the display frame needs one conversion, which returns 1, and a second call
    // finds nothing to do and returns 0.
    ASSERT_EQ(ConvertTheoraFrame(d, 1, 0), 1);
    EXPECT_TRUE(ShowsFrame(GetTheoraRgbImage(d), s.shown, MovieFlatRows(o)));
    EXPECT_EQ(ConvertTheoraFrame(d, 1, 0), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Movies, TheoraSeeks,
                         testing::Values(SeekCase{"KeyEveryFourth", 4}, SeekCase{"AllKeys", 1}),
                         [](const testing::TestParamInfo<SeekCase>& info) {
                           return info.param.name;
                         });

TEST_F(MovieFolder, StockHoldsTheFramesAheadAndWrapsToTheStart) {
  TheoraMovieOptions o;
  o.WithAudio = false;
  TheoraDecoder* d = Open(Write("movie.ogv", EncodeTheoraMovie(o).File));
  ASSERT_NE(d, nullptr);

  // With the default stock of 10 and twelve frames, the stock holds the display frame and the nine
  // after it, wrapping past frame 11 to 0; for example, display 8 holds 8 to 11 and then 0 to 5.
  const struct {
    int display;
    std::set<int> stocked;
  } cases[] = {
      {8, {8, 9, 10, 11, 0, 1, 2, 3, 4, 5}},
      {3, {3, 4, 5, 6, 7, 8, 9, 10, 11, 0}},
      {0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.display);
    SeekTheoraMovie(d, c.display);
    ASSERT_EQ(ConvertTheoraFrame(d, 1, 0), 1);
    ASSERT_TRUE(WaitForIdleStock(d));
    std::set<int> stocked;
    // Once the thread is idle, every one of the StockCount entries must be valid.
    for (int i = 0; i < d->StockCount; ++i) {
      const TheoraStockFrame& e = d->Stock[i];
      ASSERT_TRUE(e.Valid);
      stocked.insert(e.FrameIndex);
      // Each entry holds the frame it is labelled with.
      EXPECT_NEAR(e.Y[8 * e.YStride + 8], MovieFrameYuv(e.FrameIndex).Y, 3) << e.FrameIndex;
    }
    EXPECT_EQ(stocked, c.stocked);
  }
}

TEST(TheoraConversion, TablesAndFloatingPointOnSyntheticPlanes) {
  // This plain TEST has no fixture SetUp, so it builds the tables itself.
  BuildYuvTables();
  // White at y = 235 gives l = 19070 * 219 = 4176330, and 4176330 / 16384 truncates to 254; the
  // floating-point path gives 1.164 * 219 = 254.9, which also truncates to 254.
  const struct {
    int y, u, v;
    bool halfChroma;
    Rgb want;
  } cases[] = {
      {235, 128, 128, true, {254, 254, 254}},  // the division truncates
      {16, 128, 128, true, {0, 0, 0}},
      {255, 128, 128, true, {255, 255, 255}},  // through the clamp
      {0, 255, 255, true, {184, 0, 237}},      // green below 0
      {100, 122, 122, true, {88, 104, 85}},
      {100, 122, 122, false, {88, 105, 85}},  // the same sample in floating point
      {235, 128, 128, false, {254, 254, 254}},
      {128, 0, 255, false, {255, 77, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.y << " " << c.u << " " << c.v << " " << c.halfChroma);
    // 4 x 2 luma; chroma 2 x 1 (4:2:0) or 4 x 2 (4:4:4).
    uint8_t y[8], u[8], v[8];
    std::fill(std::begin(y), std::end(y), c.y);
    std::fill(std::begin(u), std::end(u), c.u);
    std::fill(std::begin(v), std::end(v), c.v);
    TheoraStockFrame f{};
    f.Y = y;
    f.U = u;
    f.V = v;
    f.YWidth = f.YStride = 4;
    f.YHeight = 2;
    // Half-size chroma gives the table path and full-size chroma gives floating point: for y 100
    // and u, v 122, green is 1720236 / 16384 = 104.99, so 104 by table, against 105 in floating
    // point.
    f.ChromaWidth = f.ChromaStride = c.halfChroma ? 2 : 4;
    f.ChromaHeight = c.halfChroma ? 1 : 2;
    GraphImage image = {};
    ASSERT_EQ(CreateXrgbGraphImage(4, 2, &image), 0);
    // The luma is 4 x 2 and the chroma is 2 x 1 or 4 x 2; on the green-below-0 case the table
    // gives red (-305120 + 26148 * 127) / 16384 = 184, and green clamps to 0.
    ConvertTheoraStockFrame(&f, &image);
    for (int py = 0; py < 2; ++py)
      for (int px = 0; px < 4; ++px) {
        const Rgb got = ImageRgb(&image, px, py);
        EXPECT_EQ(got.Red, c.want.Red);
        EXPECT_EQ(got.Green, c.want.Green);
        EXPECT_EQ(got.Blue, c.want.Blue);
        // The fourth byte of each XRGB pixel must be 255.
        EXPECT_EQ(image.Pixels[py * image.Pitch + px * 4 + 3], 255);
      }
    FreeGraphImage(&image);
  }
}

// A black frame costs its packet next to nothing (a second of 1080p at the lowest quality is
// 3.6 KB with its headers), and a black opening or ending is common: a large black movie opens,
// showing black.
TEST_F(MovieFolder, ALargeBlackMovieOpensShowingBlack) {
  TheoraDecoder* d = Open(Write("black.ogv", EncodeBlack1080pMovie(2).File));
  ASSERT_NE(d, nullptr);
  TheoraMovieInfo info;
  GetTheoraInfo(d, &info);
  EXPECT_EQ(info.Width, 1920);
  EXPECT_EQ(info.Height, 1080);
  EXPECT_EQ(info.FrameCount, 2);
  const GraphImage* image = GetTheoraRgbImage(d);
  // The corners and the centre must each be within 2 of black in every channel.
  for (const auto& [x, y] : {std::pair{0, 0}, {960, 540}, {1919, 1079}})
    EXPECT_TRUE(Near(ImageRgb(image, x, y), Rgb{0, 0, 0}, 2)) << "(" << x << ", " << y << ")";
}

// Nothing is shown, nothing is logged, and nothing is allocated for the size a header claims.
TEST_F(MovieFolder, RefusesFilesWithoutFramesToShowSilentlyAndCheaply) {
  TheoraMovieOptions headersOnly;
  headersOnly.Frames = 0;
  headersOnly.WithAudio = false;
  const Bytes movie = EncodeTheoraMovie(TheoraMovieOptions{}).File;
  const std::vector<int16_t> tone(20000, 1000);
  const struct {
    const char* name;
    Bytes bytes;
  } cases[] = {
      {"vorbis.ogg", EncodeOggVorbis(tone, 1, 44100)},
      {"headers.ogv", EncodeTheoraMovie(headersOnly).File},
      {"cut.ogv", Bytes(movie.begin(), movie.begin() + 200)},
      {"plain.bin", Bytes(4096, 'x')},
      {"short.bin", Bytes{'O', 'g'}},
      // The frames of a 64 x 48 movie under headers claiming 8192 x 8192 pixels, and one row
      // of blocks more than the largest frame a movie may hold, 4096 x 2304.
      {"vast.ogv", WithTheoraFrameClaimed(movie, 512, 512)},
      {"large.ogv", WithTheoraFrameClaimed(movie, 256, 145)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture log;
    const FileHandle file = OpenStreamFile(Write(c.name, c.bytes).c_str(), 0, 1, 0);
    ASSERT_NE(file, 0);
    const ThreadSet threadsBefore = LiveThreads();
    const LeftBehind before = LeftBehind::Now();
    // The peak is reset so that peakBytes measures only what the open allocates; staying under 1
    // MiB above the start rules out allocating for a claimed 8192 x 8192 frame.
    ResetTrackedHeapPeak();
    EXPECT_EQ(OpenTheoraMovie(&CurrentFileFunctions, file, 10), nullptr);
    EXPECT_LT(GetTrackedHeapTotals().peakBytes - before.heap.bytes, 1 << 20);
    const LeftBehind after = LeftBehind::Now();
    // The file is closed only after the totals are taken, since it was opened before the first
    // totals and its handle would otherwise break the handle count.
    CloseStreamFile(file);
    EXPECT_EQ(log.Contents(), "");
    EXPECT_EQ(after.heap.blocks, before.heap.blocks);
    EXPECT_EQ(after.handles, before.handles);
    EXPECT_TRUE(NoThreadsBeyond(threadsBefore));
  }
}

TEST_F(MovieFolder, LogsTheDecoderThatCannotBeAllocated) {
  const std::string path = Write("movie.ogv", EncodeTheoraMovie(TheoraMovieOptions{}).File);
  LogCapture log;
  const FileHandle file = OpenStreamFile(path.c_str(), 0, 1, 0);
  SetTrackedHeapFailures(1);
  EXPECT_EQ(OpenTheoraMovie(&CurrentFileFunctions, file, 10), nullptr);
  SetTrackedHeapFailures(0);
  CloseStreamFile(file);
  // The message is matched together with its CRLF line end, as it appears in the log.
  EXPECT_NE(log.Contents().find("Theora ムービーデコード処理用のメモリ確保に失敗しました\r\n"),
            std::string::npos);
}

TEST_F(MovieFolder, TwentyOpenAndCloseCyclesLeaveNothingBehind) {
  const std::string path = Write("movie.ogv", EncodeTheoraMovie(TheoraMovieOptions{}).File);
  const ThreadSet threadsBefore = LiveThreads();
  const LeftBehind before = LeftBehind::Now();
  for (int i = 0; i < 20; ++i) {
    const FileHandle file = OpenStreamFile(path.c_str(), 0, 1, 0);
    TheoraDecoder* d = OpenTheoraMovie(&CurrentFileFunctions, file, 10);
    ASSERT_NE(d, nullptr);
    // The cycles seek to frames 0 through 11 and round again, and every second cycle converts, so
    // close runs both after a conversion and without one.
    SeekTheoraMovie(d, i % kTheoraMovieFrames);
    if (i % 2) ConvertTheoraFrame(d, 1, 1);
    CloseTheoraMovie(d);
    CloseStreamFile(file);
  }
  const LeftBehind after = LeftBehind::Now();
  EXPECT_EQ(after.heap.blocks, before.heap.blocks);
  // Both bytes and blocks must match, so the cycles may leave no block behind, whatever its size.
  EXPECT_EQ(after.heap.bytes, before.heap.bytes);
  EXPECT_EQ(after.handles, before.handles);
  EXPECT_TRUE(NoThreadsBeyond(threadsBefore));
}

}  // namespace
