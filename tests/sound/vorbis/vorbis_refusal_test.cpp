// Ogg streams that the Vorbis decoder cannot play: each is refused with one line that says why,
// and none is offered to the MPEG decoders.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/media_fixtures/encoded_media.h"
#include "tests/sound/vorbis/vorbis_test_support.h"

namespace {

// Every line of the log without its time stamp, the MPEG decoders' too.
std::string AllLogTexts(const std::string& contents) {
  std::string out;
  for (const std::string& line : SplitLogLines(contents))
    out += line.substr(line.find(':') + 1) + "\n";
  return out;
}

// A first packet: the mark its codec opens it with, then zero bytes.
Bytes Packet(const std::string& mark) {
  Bytes out(mark.begin(), mark.end());
  out.resize(60, 0);
  return out;
}

// A stream of a codec's first packet and two more.
Bytes StreamOf(const std::string& mark, uint32_t serial) {
  return OggStreamOfPackets({Packet(mark), Bytes(30, 1), Bytes(30, 2)}, serial);
}

// The length of the Ogg page at the start of the bytes.
size_t FirstPageBytes(const Bytes& ogg) {
  size_t body = 0;
  for (size_t i = 0; i < ogg[26]; ++i) body += ogg[27 + i];
  return 27 + ogg[26] + body;
}

// One link of two streams: both opening pages first, then the rest of each.
Bytes LinkOfTwoStreams(const Bytes& a, const Bytes& b) {
  const size_t aOpening = FirstPageBytes(a), bOpening = FirstPageBytes(b);
  Bytes out(a.begin(), a.begin() + static_cast<long>(aOpening));
  out.insert(out.end(), b.begin(), b.begin() + static_cast<long>(bOpening));
  out.insert(out.end(), a.begin() + static_cast<long>(aOpening), a.end());
  out.insert(out.end(), b.begin() + static_cast<long>(bOpening), b.end());
  return out;
}

struct RefusedOgg {
  std::string what;
  Bytes file;
  std::string said;  // what the line says of the file
};

std::vector<RefusedOgg> RefusedOggs() {
  const auto tone = [](int channels, int rate) {
    return BytesToSamples16(MakeSinePcm(16, channels, rate, rate / 2, 440.0, 8000.0));
  };
  const Bytes surround = EncodeOggVorbis(tone(6, 48000), 6, 48000);
  // The identification header says 250,000 Hz: its rate lies after the page's 28 bytes of
  // header, the packet's 7 of mark and 4 of version, and its byte of channels.
  Bytes fast = EncodeOggVorbis(tone(2, 44100), 2, 44100);
  for (int b = 0; b < 4; ++b)
    fast[40 + static_cast<size_t>(b)] = static_cast<uint8_t>(250000 >> (8 * b));
  MendOggChecksums(&fast);

  const std::vector<OggVorbisLink> one = {{tone(1, 44100), 1}};
  const auto damaged = [&one](OggLinkDamage damage) {
    return EncodeDamagedChainedOggVorbis(one, 44100, 0, damage);
  };
  const Bytes whole = EncodeOggVorbis(tone(1, 44100), 1, 44100);
  std::vector<OggPageBytes> pages = EncodeVorbisPages(tone(1, 44100), 1, 44100, 5, true);
  std::vector<OggPageBytes> offPages = pages;
  SetOggPageGranule(&offPages[4], offPages[4].granule + 20000);
  std::vector<OggPageBytes> jumpPages = pages;
  SetOggPageNumber(&jumpPages[4], 5000);

  std::vector<RefusedOgg> out = {
      {"5.1 Ogg Vorbis", surround,
       "対応していない形式の Ogg Vorbis です（6 チャンネル、48000 Hz）"},
      {"three channels", EncodeOggVorbis(tone(3, 22050), 3, 22050),
       "対応していない形式の Ogg Vorbis です（3 チャンネル、22050 Hz）"},
      {"stereo at 250,000 Hz", fast,
       "対応していない形式の Ogg Vorbis です（2 チャンネル、250000 Hz）"},
      {"5.1 Ogg Vorbis in a WAV", VorbisInWav(surround, 6, 48000, 24000),
       "対応していない形式の Ogg Vorbis です（6 チャンネル、48000 Hz）"},
      {"Opus", StreamOf("OpusHead", 1), "対応していないコーデックの Ogg ストリームです（Opus）"},
      {"FLAC",
       StreamOf("\x7F"
                "FLAC",
                1),
       "対応していないコーデックの Ogg ストリームです（FLAC）"},
      {"FLAC of the first mapping", StreamOf("fLaC", 1),
       "対応していないコーデックの Ogg ストリームです（FLAC）"},
      {"Speex", StreamOf("Speex   ", 1), "対応していないコーデックの Ogg ストリームです（Speex）"},
      {"Theora alone", StreamOf("\x80theora", 1),
       "対応していないコーデックの Ogg ストリームです（Theora）"},
      {"a skeleton, then Opus",
       LinkOfTwoStreams(StreamOf(std::string("fishead\0", 8), 1), StreamOf("OpusHead", 2)),
       "対応していないコーデックの Ogg ストリームです（Opus）"},
      {"a codec of no known mark", StreamOf("hello", 1),
       "対応していないコーデックの Ogg ストリームです（不明なコーデック）"},
      {"Opus, then a Vorbis link",
       [&whole] {
         Bytes file = StreamOf("OpusHead", 1);
         file.insert(file.end(), whole.begin(), whole.end());
         return file;
       }(),
       "対応していないコーデックの Ogg ストリームです（Opus）"},
      {"the opening page failing its check", damaged(OggLinkDamage::OpeningPageFailsCheck),
       "壊れた Ogg ストリームです（開始ページの欠落）"},
      {"cut inside its opening page", Bytes(whole.begin(), whole.begin() + 40),
       "壊れた Ogg ストリームです（開始ページの欠落）"},
      {"the opening page twice", damaged(OggLinkDamage::OpeningPageTwice),
       "壊れた Ogg ストリームです（開始ページの重複）"},
      {"codebooks that do not decode", damaged(OggLinkDamage::CodebooksDoNotDecode),
       "壊れた Ogg ストリームです（Vorbis ヘッダーの破損か欠落）"},
      {"the codebooks page failing its check", damaged(OggLinkDamage::CodebooksPageFailsCheck),
       "壊れた Ogg ストリームです（Vorbis ヘッダーの破損か欠落）"},
      {"cut after its opening page", damaged(OggLinkDamage::CutAfterFirstPage),
       "壊れた Ogg ストリームです（Vorbis ヘッダーの破損か欠落）"},
      {"a granule position 20,000 frames off its packets",
       VorbisFileLosingPages(offPages, {}, LostOggPage::Missing),
       "壊れた Ogg ストリームです（パケットと合わないグラニュール位置）"},
      {"a page number jumping past 5,000 pages it could not have held",
       VorbisFileLosingPages(jumpPages, {}, LostOggPage::Missing),
       "壊れた Ogg ストリームです（保持できる量を超えるページの欠落）"},
  };
  // The same codecs as FFmpeg's encoders and Ogg muxer write them, where this FFmpeg has them.
  const struct {
    const char* encoder;
    int rate;
    const char* codec;
  } encoded[] = {{"flac", 44100, "FLAC"}, {"libopus", 48000, "Opus"}, {"libspeex", 16000, "Speex"}};
  for (const auto& e : encoded) {
    const Bytes file = EncodeSoundFile("ogg", e.encoder, tone(1, e.rate), 1, e.rate, 32000);
    if (file.empty()) continue;
    out.push_back(
        {std::string("FFmpeg's ") + e.encoder, file,
         std::string("対応していないコーデックの Ogg ストリームです（") + e.codec + "）"});
  }
  return out;
}

// Ogg Vorbis of channels or a rate that no buffer plays, Ogg streams of other codecs (named
// from their first packet's mark, a skeleton passed over) and Ogg streams whose first link is
// damaged are refused, each with one line that says why, naming the file or the file image:
// whole and streamed, from its file or its image, the lines of any refused load after it and
// nothing of the MPEG decoders, which would say only that the data does not begin with their
// frames. Data that is nothing they know still gets the MPEG decoders' line.
TEST_F(StreamSoundTest, AnOggStreamThatCannotPlaySaysWhyInOneLine) {
  LogCapture log;
  const TrackedHeapTotals before = GetTrackedHeapTotals();
  const int handles = SoundHandles.count;
  const std::string name = log.folder().WindowsPath() + "\\refused.ogg";
  const auto loadLines = [&log](int type, const std::string& file) {
    EXPECT_EQ(SetSoundCreateType(type), 0);
    const size_t start = log.Contents().size();
    EXPECT_EQ(LoadSoundFile(file.c_str(), 3, -1), -1);
    return AllLogTexts(log.Contents().substr(start));
  };
  const auto afterLines = [&name](int type) {
    return type == 0 ? "音声ファイルのＰＣＭへの変換に失敗しました\n"
                       "右記の音声ファイルのロードに失敗しました_2：" +
                           name + "\n"
                     : "音声データのオープンに失敗しました\n"
                       "右記のＷＡＶファイルのセットアップに失敗しました：" +
                           name + " \n";
  };
  for (const RefusedOgg& k : RefusedOggs()) {
    SCOPED_TRACE(k.what);
    log.folder().WriteFile("refused.ogg", std::string(k.file.begin(), k.file.end()));
    for (const int type : {0, 2, 3}) {
      SCOPED_TRACE(type);
      EXPECT_EQ(loadLines(type, name),
                "右記の音声ファイルは" + k.said + "：" + name + "\n" + afterLines(type));
    }
    ASSERT_EQ(SetSoundCreateType(2), 0);
    const size_t start = log.Contents().size();
    EXPECT_EQ(LoadSoundFromMemory(k.file.data(), static_cast<int>(k.file.size()), 3, -1), -1);
    EXPECT_EQ(AllLogTexts(log.Contents().substr(start)),
              "音声ファイルのイメージは" + k.said +
                  "\n音声データのオープンに失敗しました\n"
                  "ＷＡＶファイルのストリームイメージのセットアップに失敗しました \n");
  }

  log.folder().WriteFile("refused.ogg", std::string(500, 'x'));
  EXPECT_EQ(loadLines(0, name),
            "MP3変換用のデータはMPEGオーディオのフレームで始まっていません\n" + afterLines(0));
  EXPECT_EQ(SoundHandles.count, handles);
  EXPECT_EQ(GetTrackedHeapTotals().blocks, before.blocks);
}

}  // namespace
