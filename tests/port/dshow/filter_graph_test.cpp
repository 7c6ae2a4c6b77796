// The filter graph's building and state calls and their results: files that are not found,
// connections only while stopped, the events of a graph that does not run, what seeking
// accepts, and the class switches; and a stream that changes between frames played to its end.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <vector>

#include "port/win32.h"
#include "tests/media_fixtures/encoded_media.h"

namespace {

template <class T>
T* Query(IUnknown* object, REFIID iid) {
  void* out = nullptr;
  EXPECT_EQ(object->QueryInterface(iid, &out), S_OK);
  return static_cast<T*>(out);
}

int CountFilters(IGraphBuilder* graph) {
  IEnumFilters* filters = nullptr;
  EXPECT_EQ(graph->EnumFilters(&filters), S_OK);
  int n = 0;
  IBaseFilter* f = nullptr;
  while (filters->Next(1, &f, nullptr) == S_OK) {
    ++n;
    f->Release();
  }
  filters->Release();
  return n;
}

class FilterGraphTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                               reinterpret_cast<void**>(&graph_)),
              S_OK);
  }
  void TearDown() override {
    graph_->Release();
    PortResetComSwitches();
    EXPECT_EQ(PortLiveFilterGraphObjects(), 0);
  }
  IGraphBuilder* graph_ = nullptr;
};

TEST_F(FilterGraphTest, ClassesAreRegisteredAndCanBeSwitchedOff) {
  IBaseFilter* sink = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_NullRenderer, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                             reinterpret_cast<void**>(&sink)),
            S_OK);
  sink->Release();
  PortSetClassAbsent(CLSID_FilterGraph, true);
  IGraphBuilder* none = nullptr;
  EXPECT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                             reinterpret_cast<void**>(&none)),
            REGDB_E_CLASSNOTREG);
  EXPECT_EQ(none, nullptr);
}

TEST_F(FilterGraphTest, RenderFileOfAMissingFileLeavesTheGraphEmpty) {
  EXPECT_EQ(graph_->RenderFile(L"Z:\\no\\such\\movie.mpg", nullptr), VFW_E_NOT_FOUND);
  EXPECT_EQ(CountFilters(graph_), 0);
  EXPECT_EQ(graph_->RenderFile(nullptr, nullptr), E_POINTER);
}

TEST_F(FilterGraphTest, StateEventsAndSeekingFollowTheRules) {
  // An MP3 in memory, rendered: the graph adds a decoder and a sound renderer.
  const Bytes mp3 =
      EncodeSoundFile("mp3", "libmp3lame", std::vector<int16_t>(22050, 3000), 1, 22050, 32000);
  CMemStream stream(mp3.data(), static_cast<LONGLONG>(mp3.size()));
  AM_MEDIA_TYPE type = {};
  type.majortype = MEDIATYPE_Stream;
  type.subtype = MEDIASUBTYPE_MPEG1Audio;
  HRESULT hr = E_FAIL;
  auto* reader = new CMemReader(&stream, &type, &hr);
  ASSERT_EQ(hr, S_OK);
  ASSERT_EQ(graph_->AddFilter(reader, L"MemFile"), S_OK);
  EXPECT_EQ(graph_->AddFilter(reader, L"Again"), E_INVALIDARG);
  ASSERT_EQ(graph_->Render(reader->GetPin(0)), S_OK);
  EXPECT_EQ(graph_->Render(reader->GetPin(0)), VFW_E_ALREADY_CONNECTED);
  EXPECT_EQ(CountFilters(graph_), 3);

  auto* control = Query<IMediaControl>(graph_, IID_IMediaControl);
  auto* event = Query<IMediaEvent>(graph_, IID_IMediaEvent);
  auto* seeking = Query<IMediaSeeking>(graph_, IID_IMediaSeeking);
  auto* audio = Query<IBasicAudio>(graph_, IID_IBasicAudio);
  long code = -1;
  EXPECT_EQ(event->WaitForCompletion(0, &code), VFW_E_WRONG_STATE);
  EXPECT_EQ(code, 0);
  LONGLONG duration = 0;
  EXPECT_EQ(seeking->GetDuration(&duration), S_OK);
  EXPECT_NEAR(static_cast<double>(duration), 1e7, 0.1e7);  // one second
  LONGLONG position = 0;
  EXPECT_EQ(seeking->SetPositions(&position, AM_SEEKING_AbsolutePositioning, nullptr,
                                  AM_SEEKING_NoPositioning),
            E_NOTIMPL);
  EXPECT_EQ(audio->put_Volume(-10001), E_INVALIDARG);
  EXPECT_EQ(audio->put_Volume(-500), S_OK);

  ASSERT_EQ(control->Pause(), S_OK);
  OAFilterState state = -1;
  EXPECT_EQ(control->GetState(0, &state), S_OK);
  EXPECT_EQ(state, State_Paused);
  // Connections and filters change only while stopped.
  EXPECT_EQ(reader->GetPin(0)->Disconnect(), VFW_E_NOT_STOPPED);
  EXPECT_EQ(graph_->RemoveFilter(reader), VFW_E_NOT_STOPPED);
  ASSERT_EQ(control->Stop(), S_OK);
  EXPECT_EQ(graph_->RemoveFilter(reader), S_OK);
  EXPECT_EQ(graph_->RemoveFilter(reader), VFW_E_NOT_FOUND);
  IPin* peer = nullptr;
  EXPECT_EQ(reader->GetPin(0)->ConnectedTo(&peer), VFW_E_NOT_CONNECTED);
  EXPECT_EQ(reader->GetPin(0)->Disconnect(), S_FALSE);

  for (IUnknown* i : {static_cast<IUnknown*>(control), static_cast<IUnknown*>(event),
                      static_cast<IUnknown*>(seeking), static_cast<IUnknown*>(audio)})
    i->Release();
  reader->Release();
}

// A graph that reads the bytes through a memory reader and renders them through a sample
// grabber (taking `grabbed` media, with its callback) into the sound renderer, or into a null
// renderer. Released with everything in it.
class GrabbingGraph {
 public:
  GrabbingGraph(const Bytes& bytes, const GUID& streamSubtype, const GUID& grabbed,
                SampleGrabberCallback callback, void* user, bool nullRenderer)
      : stream_(bytes.data(), static_cast<LONGLONG>(bytes.size())) {
    EXPECT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                               reinterpret_cast<void**>(&graph_)),
              S_OK);
    AM_MEDIA_TYPE type = {};
    type.majortype = MEDIATYPE_Stream;
    type.subtype = streamSubtype;
    HRESULT hr = E_FAIL;
    reader_ = new CMemReader(&stream_, &type, &hr);
    grabber_ = new CSampleGrabber(nullptr, &hr, FALSE);
    AM_MEDIA_TYPE accepted = {};
    accepted.majortype = grabbed;
    EXPECT_EQ(grabber_->SetAcceptedMediaType(&accepted), S_OK);
    EXPECT_EQ(grabber_->SetCallback(callback, user), S_OK);
    EXPECT_EQ(graph_->AddFilter(grabber_, L"SampleGrabber"), S_OK);
    if (nullRenderer) {
      EXPECT_EQ(CoCreateInstance(CLSID_NullRenderer, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                                 reinterpret_cast<void**>(&sink_)),
                S_OK);
      EXPECT_EQ(graph_->AddFilter(sink_, L"Null Renderer"), S_OK);
    }
    EXPECT_EQ(graph_->AddFilter(reader_, L"MemFile"), S_OK);
    rendered_ = graph_->Render(reader_->GetPin(0));
  }
  ~GrabbingGraph() {
    graph_->Release();
    if (sink_) sink_->Release();
    grabber_->Release();
    reader_->Release();
  }
  GrabbingGraph(const GrabbingGraph&) = delete;
  GrabbingGraph& operator=(const GrabbingGraph&) = delete;

  HRESULT rendered() const { return rendered_; }
  IGraphBuilder* graph() const { return graph_; }
  CSampleGrabber* grabber() const { return grabber_; }

  // Runs the graph to its end, by its clock or, without one, as fast as it decodes, and stops
  // it: the code of the event that ended it.
  long RunToTheEnd(bool clock) {
    auto* media = Query<IMediaFilter>(graph_, IID_IMediaFilter);
    auto* control = Query<IMediaControl>(graph_, IID_IMediaControl);
    auto* event = Query<IMediaEvent>(graph_, IID_IMediaEvent);
    if (!clock) { EXPECT_EQ(media->SetSyncSource(nullptr), S_OK); }
    EXPECT_EQ(control->Run(), S_OK);
    long code = 0;
    EXPECT_EQ(event->WaitForCompletion(20000, &code), S_OK);
    EXPECT_EQ(control->Stop(), S_OK);
    for (IUnknown* i : {static_cast<IUnknown*>(media), static_cast<IUnknown*>(control),
                        static_cast<IUnknown*>(event)})
      i->Release();
    return code;
  }

 private:
  CMemStream stream_;
  IGraphBuilder* graph_ = nullptr;
  CMemReader* reader_ = nullptr;
  CSampleGrabber* grabber_ = nullptr;
  IBaseFilter* sink_ = nullptr;
  HRESULT rendered_ = E_FAIL;
};

// Counts the PCM bytes a sample grabber passes on, on the streaming thread.
HRESULT CountGrabbedBytes(IMediaSample* sample, REFERENCE_TIME*, REFERENCE_TIME*, BOOL,
                          void* user) {
  *static_cast<std::atomic<long>*>(user) += sample->GetActualDataLength();
  return S_OK;
}

constexpr int kJoinedFrames = 8;

// Notes the test colour each picture a sample grabber passes on shows: bottom-up RGB24 rows of
// 64 x 48, as the decoder gives them.
HRESULT IdentifyGrabbedPicture(IMediaSample* sample, REFERENCE_TIME*, REFERENCE_TIME*, BOOL,
                               void* user) {
  constexpr int kWidth = 64, kHeight = 48, kPitch = 3 * kWidth;
  BYTE* data = nullptr;
  auto* seen = static_cast<std::vector<int>*>(user);
  if (FAILED(sample->GetPointer(&data)) || sample->GetActualDataLength() != kPitch * kHeight) {
    seen->push_back(-1);
    return S_OK;
  }
  seen->push_back(IdentifyMovieFrame(data + kPitch * (kHeight - 1), -kPitch, kWidth, kHeight, 3,
                                     MovieTestColours(kJoinedFrames), 40));
  return S_OK;
}

// MP3s whose stream changes its channels or rate between frames play through the graph by its
// clock into the sound renderer, to their end: the PCM of every part reaches the renderer, at
// the first part's channels and rate.
TEST(FilterGraphPlayback, AStreamThatChangesBetweenFramesPlaysToItsEnd) {
  for (const JoinedMp3Case& c : JoinedMp3Cases()) {
    SCOPED_TRACE(c.what);
    const Bytes mp3 = EncodeJoinedMp3(c.parts);
    ASSERT_FALSE(mp3.empty());
    std::atomic<long> bytes{0};
    GrabbingGraph g(mp3, MEDIASUBTYPE_MPEG1Audio, MEDIATYPE_Audio, &CountGrabbedBytes, &bytes,
                    false);
    ASSERT_EQ(g.rendered(), S_OK);
    EXPECT_EQ(CountFilters(g.graph()), 4) << "reader, decoder, grabber and sound renderer";
    AM_MEDIA_TYPE connected = {};
    ASSERT_EQ(g.grabber()->GetConnectedMediaType(&connected), S_OK);
    WAVEFORMATEX format = {};
    std::memcpy(&format, connected.pbFormat, 16);
    FreeMediaType(connected);
    EXPECT_EQ(format.nChannels, 2);
    EXPECT_EQ(format.nSamplesPerSec, 44100u);

    EXPECT_EQ(g.RunToTheEnd(true), EC_COMPLETE);
    size_t frames = 0;
    for (const Mp3Part& part : c.parts)
      frames += static_cast<size_t>(part.frames) * 44100 / part.rate;
    // The encoder's delay and padding add up to a few thousand frames.
    EXPECT_GE(bytes / 4, static_cast<long>(frames));
    EXPECT_LT(bytes / 4, static_cast<long>(frames + 10000));
  }
  EXPECT_EQ(PortLiveFilterGraphObjects(), 0);
}

// A picture that grows mid-stream (two MPEG-1 program streams joined, as a stream may be cut
// together): the scaler is made again for the larger frames, and every picture reaches the
// renderer at the first one's size, in order. Decoded without a clock, none is passed by.
TEST(FilterGraphPlayback, PicturesThatChangeSizeReachTheRendererAtTheFirstSize) {
  const std::vector<FlatColour> colours = MovieTestColours(kJoinedFrames);
  const auto half = colours.begin() + kJoinedFrames / 2;
  Bytes movie = EncodeMovieFile({"mpeg", "mpeg1video", 64, 48, 25, {colours.begin(), half}});
  const Bytes larger = EncodeMovieFile({"mpeg", "mpeg1video", 96, 80, 25, {half, colours.end()}});
  ASSERT_FALSE(movie.empty());
  ASSERT_FALSE(larger.empty());
  movie.insert(movie.end(), larger.begin(), larger.end());
  std::vector<int> seen;
  {
    GrabbingGraph g(movie, GUID_NULL, MEDIATYPE_Video, &IdentifyGrabbedPicture, &seen, true);
    ASSERT_EQ(g.rendered(), S_OK);
    EXPECT_EQ(g.RunToTheEnd(false), EC_COMPLETE);
  }
  // Every picture shows its colour, in order, the larger ones all of them; FFmpeg's decoder may
  // let the last picture before the join go.
  ASSERT_GE(seen.size(), static_cast<size_t>(kJoinedFrames - 1));
  EXPECT_GE(seen[0], 0);
  for (size_t i = 1; i < seen.size(); ++i) EXPECT_GT(seen[i], seen[i - 1]) << i;
  EXPECT_EQ(std::vector<int>(seen.end() - kJoinedFrames / 2, seen.end()),
            (std::vector<int>{4, 5, 6, 7}));
  EXPECT_EQ(PortLiveFilterGraphObjects(), 0);
}

}  // namespace
