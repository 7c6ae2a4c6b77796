// Movie handles: Theora movies with their sound track, refusals through the filter graph, the
// table's limits and slots, bad handles, the frame callback and the window hooks.
#include <gtest/gtest.h>

#include "runtime/graphics/movie/movie_handles.h"
#include "runtime/sound/sound_converter.h"
#include "runtime/sound/sound_file_loading.h"
#include "tests/graphics/movie/movie_fixture.h"
#include "tests/sound/sound_fixture.h"
#include "tests/support/log_capture.h"

namespace {

// The sound system on the manual output, and movie files in a folder.
class MovieHandlesTest : public StartedSound {
 protected:
  void SetUp() override {
    StartedSound::SetUp();
    BuildYuvTables();
  }
  void TearDown() override {
    // Closes every movie still in the table, slot by slot, so a test that stops midway leaves no
    // decoder or sound track behind for StartedSound's teardown; HandleOfSlot gives -1 for an
    // empty slot.
    for (int slot = 0; slot < MovieHandles.capacity; ++slot) {
      const int handle = HandleOfSlot(&MovieHandles, slot);
      if (handle != -1) CloseMovie(handle);
    }
    StartedSound::TearDown();
  }

  // Returns the folder's Windows path, a backslash and the name, which is the form OpenMovie is
  // given in these tests.
  std::string Write(const std::string& name, const Bytes& bytes) {
    folder_.WriteFile(name, std::string(bytes.begin(), bytes.end()));
    return folder_.WindowsPath() + "\\" + name;
  }

  // The log's lines without their time stamps.
  static std::vector<std::string> Lines(const LogCapture& log) {
    std::vector<std::string> out;
    // Keeps the text after the first colon of each line; a line without a colon gives npos, and
    // npos + 1 wraps to 0, so such a line is kept whole.
    for (const std::string& line : SplitLogLines(log.Contents()))
      out.push_back(line.substr(line.find(':') + 1));
    return out;
  }

  TempFolder folder_;
};

TEST_F(MovieHandlesTest, OpensATheoraMovieWithItsVorbisTrackAndClosesEverything) {
  const TheoraMovie movie = EncodeTheoraMovie(TheoraMovieOptions{});
  const std::string path = Write("movie.ogv", movie.File);
  // Create type 2 and decoder mask 0x10 are set before the open and checked after it, so the open
  // must leave both as they were.
  ASSERT_EQ(SetSoundCreateType(2), 0);
  SetSoundDecoderMask(0x10);
  // Threads, tracked heap blocks and kernel handles are noted before the open, so the checks after
  // the close can show the movie left none of them.
  const ThreadSet threadsBefore = LiveThreads();
  const LeftBehind before = LeftBehind::Now();

  int width = 0, height = 0;
  const int handle = OpenMovie(path.c_str(), &width, &height, 0);
  ASSERT_NE(handle, -1);
  EXPECT_EQ(HandleTypeOf(handle), HandleTypeMovie);
  EXPECT_EQ(width, 64);
  EXPECT_EQ(height, 48);
  MovieEntry* e = GetMovieEntry(handle);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->theora, 1);
  EXPECT_EQ(e->playType, 1);
  EXPECT_EQ(e->stopped, 1);
  EXPECT_EQ(e->playing, 0);
  EXPECT_EQ(e->currentImage, GetTheoraRgbImage(e->theoraDecoder));
  // Only the top MovieFlatRows rows are compared with frame 0's colour, within a tolerance of 8
  // per channel.
  EXPECT_TRUE(ShowsFrame(e->currentImage, 0, MovieFlatRows(TheoraMovieOptions{})));

  // The track is a stream sound of the movie's own Vorbis stream, every sample of it.
  ASSERT_NE(e->soundTrack, -1);
  const SoundEntry* track = GetSoundEntry(e->soundTrack);
  ASSERT_NE(track, nullptr);
  EXPECT_EQ(track->kind, SoundKindStream);
  // The track's sample count equals the encoder's whole audio buffer, so the track lost no sample
  // and gained none.
  EXPECT_EQ(GetSoundTotalSamples(e->soundTrack), static_cast<int>(movie.Audio.size()));
  EXPECT_EQ(GetSoundCreateType(), 2);
  EXPECT_EQ(GetSoundDecoderMask(), 0x10);
  EXPECT_EQ(gSoundSystem.movieAudioFlag, 0);
  SetSoundDecoderMask(0);

  // The track's handle is copied out before the close, because the entry e points to no longer
  // belongs to a live movie afterwards.
  const int soundTrack = e->soundTrack;
  EXPECT_EQ(CloseMovie(handle), 0);
  EXPECT_EQ(GetMovieEntry(handle), nullptr);
  EXPECT_EQ(GetSoundEntry(soundTrack), nullptr);
  // A second close of the same handle is refused with -1, since the handle is now stale.
  EXPECT_EQ(CloseMovie(handle), -1);
  const LeftBehind after = LeftBehind::Now();
  EXPECT_EQ(after.heap.blocks, before.heap.blocks);
  EXPECT_EQ(after.handles, before.handles);
  EXPECT_TRUE(NoThreadsBeyond(threadsBefore));
}

TEST_F(MovieHandlesTest, MovieWithoutSoundOrWithoutTrackHasNoSoundTrack) {
  TheoraMovieOptions silent;
  silent.WithAudio = false;
  const int quiet =
      OpenMovie(Write("quiet.ogv", EncodeTheoraMovie(silent).File).c_str(), nullptr, nullptr, 0);
  ASSERT_NE(quiet, -1);
  EXPECT_EQ(GetMovieEntry(quiet)->soundTrack, -1);

  // With the sound system shut down, a movie that does carry Vorbis audio still opens as Theora,
  // only without a track.
  ShutdownSound();
  const int unheard =
      OpenMovie(Write("movie.ogv", EncodeTheoraMovie(TheoraMovieOptions{}).File).c_str(), nullptr,
                nullptr, 0);
  ASSERT_NE(unheard, -1);
  EXPECT_EQ(GetMovieEntry(unheard)->soundTrack, -1);
  EXPECT_EQ(GetMovieEntry(unheard)->theora, 1);
}

TEST_F(MovieHandlesTest, FilesTheDecoderRefusesGoToTheFilterGraphAndFail) {
  // A constant tone in an Ogg Vorbis file makes a file with sound but no Theora picture; the BMP
  // case is bytes of no known format.
  const std::vector<int16_t> tone(30000, 500);
  const struct {
    const char* name;
    Bytes bytes;
  } cases[] = {
      {"vorbis.ogg", EncodeOggVorbis(tone, 1, 44100)},
      {"picture.bmp", Bytes(300, 'B')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture log;
    const LeftBehind before = LeftBehind::Now();
    // width starts at 7 so the check below shows a failed open writes nothing to it; height is
    // passed as null.
    int width = 7;
    const std::string path = Write(c.name, c.bytes);
    EXPECT_EQ(OpenMovie(path.c_str(), &width, nullptr, 0), -1);
    EXPECT_EQ(width, 7);
    // The graph takes a sound alone, but without a picture it is no movie.
    EXPECT_EQ(Lines(log),
              (std::vector<std::string>{"ファイル:" + path + " が開けませんでした",
                                        "ムービーファイルオープン処理時にエラーが発生しました"}));
    // Neither refusal leaves a slot of the table taken.
    EXPECT_EQ(MovieHandles.count, 0);
    const LeftBehind after = LeftBehind::Now();
    EXPECT_EQ(after.heap.blocks, before.heap.blocks);
    EXPECT_EQ(after.handles, before.handles);
  }
}

TEST_F(MovieHandlesTest, RecordThatCannotBeAllocatedIsLogged) {
  const std::string path = Write("movie.ogv", EncodeTheoraMovie(TheoraMovieOptions{}).File);
  // The next check number is noted so the test can show that the refused open did not advance it.
  const int check = MovieHandles.nextCheckNumber;
  LogCapture log;
  // One tracked allocation is set to fail and the setting is cleared right after the open, so the
  // checks that follow allocate normally.
  SetTrackedHeapFailures(1);
  EXPECT_EQ(OpenMovie(path.c_str(), nullptr, nullptr, 0), -1);
  SetTrackedHeapFailures(0);
  // After the heap's own report of the failed request.
  EXPECT_EQ(Lines(log).back(), "メモリの確保に失敗しました in OpenMovie");
  EXPECT_EQ(MovieHandles.count, 0);
  EXPECT_EQ(MovieHandles.nextCheckNumber, check) << "a failed open takes no check number";
}

TEST_F(MovieHandlesTest, HundredMoviesFillTheTableAndFreedSlotsAreTakenFromTheFirst) {
  // A two-frame, 16 x 16, silent movie with no noise rows keeps a hundred open movies cheap.
  TheoraMovieOptions tiny;
  tiny.Frames = 2;
  tiny.Width = tiny.Height = 16;
  tiny.NoiseRows = 0;
  tiny.WithAudio = false;
  const std::string path = Write("tiny.ogv", EncodeTheoraMovie(tiny).File);
  std::vector<int> handles;
  // While the table fills, slots are handed out in order, 0 to 99.
  for (int i = 0; i < 100; ++i) {
    handles.push_back(OpenMovie(path.c_str(), nullptr, nullptr, 0));
    ASSERT_NE(handles.back(), -1) << i;
    EXPECT_EQ(HandleSlotOf(handles.back()), i);
  }
  {
    LogCapture log;
    // The 101st open is refused with -1 and writes nothing to the log.
    EXPECT_EQ(OpenMovie(path.c_str(), nullptr, nullptr, 0), -1);
    EXPECT_EQ(log.Contents(), "");
  }
  // With slots 37 and 80 freed, the next open takes the lowest free slot, 37, not the one freed
  // most recently.
  ASSERT_EQ(CloseMovie(handles[37]), 0);
  ASSERT_EQ(CloseMovie(handles[80]), 0);
  const int again = OpenMovie(path.c_str(), nullptr, nullptr, 0);
  EXPECT_EQ(HandleSlotOf(again), 37);
  // Check numbers carry on from the last one issued, here handles[99]'s plus one, and wrap at
  // 2048.
  EXPECT_EQ(HandleCheckNumberOf(again), (HandleCheckNumberOf(handles[99]) + 1) % 2048);
  EXPECT_EQ(GetMovieEntry(handles[37]), nullptr) << "the old handle stays stale";
  // The other freed slot, 80, is taken next.
  EXPECT_EQ(HandleSlotOf(OpenMovie(path.c_str(), nullptr, nullptr, 0)), 80);
}

// The callback writes into these globals so the test can see how often it ran and with what
// arguments.
int gCalls = 0;
MovieEntry* gCalledWith = nullptr;
int gUserValue = 0;
void RecordFrame(MovieEntry* movie, int userValue) {
  ++gCalls;
  gCalledWith = movie;
  gUserValue = userValue;
}

TEST_F(MovieHandlesTest, UpdateHandsTheFrameToTheCallback) {
  TheoraMovieOptions silent;
  silent.WithAudio = false;
  const int handle =
      OpenMovie(Write("movie.ogv", EncodeTheoraMovie(silent).File).c_str(), nullptr, nullptr, 0);
  ASSERT_NE(handle, -1);
  MovieEntry* e = GetMovieEntry(handle);
  // The globals outlive each test, so the count is reset before it is checked.
  gCalls = 0;
  // Without a callback the update still returns 0 and leaves frameUpdated at 0.
  EXPECT_EQ(UpdateMovieFrame(handle), 0);
  EXPECT_EQ(e->frameUpdated, 0) << "no callback yet";

  // 77 is the user value that must come back as the callback's second argument.
  ASSERT_EQ(SetMovieCallback(handle, RecordFrame, 77), 0);
  EXPECT_EQ(UpdateMovieFrame(handle), 0);
  EXPECT_EQ(gCalls, 1);
  EXPECT_EQ(gCalledWith, e);
  EXPECT_EQ(gUserValue, 77);
  EXPECT_EQ(e->frameUpdated, 1);

  // The window hooks find no movie that plays, pauses or draws itself.
  EXPECT_EQ(PauseAllMovies(), 0);
  EXPECT_EQ(ResumeAllMovies(), 0);
  EXPECT_EQ(DrawAutoMovies(), 0);
  EXPECT_EQ(e->stopped, 1);
  EXPECT_EQ(e->playing, 0);
  // Still one call: none of the window hooks called the callback.
  EXPECT_EQ(gCalls, 1);
}

TEST_F(MovieHandlesTest, BadHandlesAreRefusedAndChangeNothing) {
  TheoraMovieOptions silent;
  silent.WithAudio = false;
  const std::string path = Write("movie.ogv", EncodeTheoraMovie(silent).File);
  // One handle is closed and another opened into the same slot, so the closed handle differs from
  // the live one only in its check number.
  const int closed = OpenMovie(path.c_str(), nullptr, nullptr, 0);
  ASSERT_EQ(CloseMovie(closed), 0);
  const int live = OpenMovie(path.c_str(), nullptr, nullptr, 0);
  ASSERT_NE(live, -1);
  ASSERT_EQ(HandleSlotOf(live), HandleSlotOf(closed));
  const int slot = HandleSlotOf(live);
  const int check = HandleCheckNumberOf(live);

  // Each bad handle changes one part of the live handle (the type, the check number, or the slot,
  // here 100, past the last of slots 0 to 99), and every entry point must refuse each one.
  const int bad[] = {
      -1,
      closed,                                                 // stale
      MakeHandle(HandleTypeSound, check, slot),               // another type
      MakeHandle(HandleTypeMovie, (check + 5) % 2048, slot),  // another check number
      MakeHandle(HandleTypeMovie, check, 100),                // beyond the table
  };
  for (int handle : bad) {
    SCOPED_TRACE(handle);
    EXPECT_EQ(GetMovieEntry(handle), nullptr);
    EXPECT_EQ(SetMovieCallback(handle, RecordFrame, 1), -1);
    EXPECT_EQ(UpdateMovieFrame(handle), -1);
    EXPECT_EQ(CloseMovie(handle), -1);
  }
  MovieEntry* e = GetMovieEntry(live);
  ASSERT_NE(e, nullptr);
  // The refused SetMovieCallback calls left the live movie's callback unset, and the table still
  // counts one movie.
  EXPECT_EQ(e->callback, nullptr);
  EXPECT_EQ(MovieHandles.count, 1);
}

}  // namespace
