// The music loops on our own measure of the piece's length, so a wrong tempo
// sum means an audible jump or gap, and a careless reader a crash on a bad file.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/sdl/MidiLength.h"

namespace {

using Bytes = std::vector<uint8_t>;

void Append(Bytes& out, std::initializer_list<int> bytes) {
  for (int b : bytes) out.push_back(uint8_t(b));
}
void Append(Bytes& out, const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }

// MIDI variable length: seven bits per byte, most significant first, with the top bit set on every
// byte but the last. For example, 1920 = 15 * 128 + 0 gives 0x8F 0x00.
Bytes VarLen(uint32_t v) {
  Bytes tmp{uint8_t(v & 0x7F)};
  while (v >>= 7) tmp.insert(tmp.begin(), uint8_t(0x80 | (v & 0x7F)));
  return tmp;
}

// Format, track count and division are written big-endian in 16 bits. The format's and track
// count's high bytes are written as 0, so those values must stay below 256.
Bytes Header(int format, int tracks, int division) {
  Bytes h;
  Append(h, {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, format, 0, tracks, (division >> 8) & 0xFF, division & 0xFF});
  return h;
}

// A tag of four bytes, the body's length as a 32-bit big-endian number, then the body.
Bytes Chunk(const char* tag, const Bytes& body) {
  Bytes c(tag, tag + 4);
  uint32_t n = uint32_t(body.size());
  Append(c, {int(n >> 24), int((n >> 16) & 0xFF), int((n >> 8) & 0xFF), int(n & 0xFF)});
  Append(c, body);
  return c;
}

// Track body helpers: each event is its delta time, then its bytes.
Bytes Ev(uint32_t delta, std::initializer_list<int> bytes) {
  Bytes e = VarLen(delta);
  Append(e, bytes);
  return e;
}
Bytes Tempo(uint32_t delta, uint32_t usPerQuarter) {
  // A set-tempo meta event: FF 51 03, then microseconds per quarter note in 24 bits.
  return Ev(delta, {0xFF, 0x51, 3, int(usPerQuarter >> 16), int((usPerQuarter >> 8) & 0xFF), int(usPerQuarter & 0xFF)});
}
Bytes EndOfTrack(uint32_t delta) { return Ev(delta, {0xFF, 0x2F, 0}); }

Bytes Track(std::initializer_list<Bytes> events) {
  Bytes body;
  for (const Bytes& e : events) Append(body, e);
  return Chunk("MTrk", body);
}

Bytes File(const Bytes& header, std::initializer_list<Bytes> chunks) {
  Bytes f = header;
  for (const Bytes& c : chunks) Append(f, c);
  return f;
}

struct LengthCase {
  const char* name;
  Bytes file;
  double seconds;
};

TEST(MidiLength, MeasuresThePlayingTime) {
  // At the default 500000 us per beat, 1920 ticks / 480 = 4 beats = 2.0 s. A tempo halving after
  // 960 ticks gives 1.0 + 0.5. At division 96 and 1 s per beat, 288 ticks give 3.0 s: the longest
  // track sets the length. Division 0xE728 is -25 frames of 40 ticks, 1000 ticks a second, so 2500
  // ticks give 2.5 s. 0x7FFF * 100 ticks is 100 beats = 50 s, and that delta needs four length
  // bytes.
  const LengthCase cases[] = {
      {"default tempo, 4 beats at 480 per beat",
       File(Header(0, 1, 480), {Track({Ev(0, {0x90, 60, 100}), Ev(1920, {0x80, 60, 0}), EndOfTrack(0)})}), 2.0},
      {"tempo doubles half way",
       File(Header(0, 1, 480), {Track({Tempo(0, 500000), Ev(0, {0x90, 60, 100}), Tempo(960, 250000),
                                       Ev(960, {0x80, 60, 0}), EndOfTrack(0)})}),
       1.0 + 0.5},
      {"tempo map in the first track, the last note in another",
       File(Header(1, 2, 96), {Track({Tempo(0, 1000000), EndOfTrack(96)}),
                               Track({Ev(0, {0x90, 60, 100}), Ev(288, {0x80, 60, 0}), EndOfTrack(0)})}),
       3.0},
      {"a silent tail before End of Track belongs to the piece",
       File(Header(0, 1, 480), {Track({Ev(0, {0x90, 60, 100}), Ev(480, {0x80, 60, 0}), EndOfTrack(480)})}), 1.0},
      {"running status, program change and a system exclusive",
       File(Header(0, 1, 480), {Track({Ev(0, {0xC0, 5}), Ev(0, {0xF0, 3, 0x7E, 0x7F, 0xF7}), Ev(0, {0x90, 60, 100}),
                                       Ev(480, {62, 100}), Ev(480, {60, 0}), Ev(480, {62, 0}), EndOfTrack(0)})}),
       1.5},
      {"a tempo change at the very end does not count",
       File(Header(0, 1, 480),
            {Track({Ev(0, {0x90, 60, 100}), Ev(480, {0x80, 60, 0}), Tempo(0, 100000), EndOfTrack(0)})}),
       0.5},
      {"SMPTE time, 25 frames of 40 ticks",
       File(Header(0, 1, 0xE728), {Track({Ev(0, {0x90, 60, 100}), Ev(2500, {0x80, 60, 0}), EndOfTrack(0)})}), 2.5},
      {"an unknown chunk is skipped",
       File(Header(0, 1, 480), {Chunk("XFIH", Bytes{1, 2, 3}), Track({Ev(960, {0x90, 60, 1}), EndOfTrack(0)})}), 1.0},
      {"a long delta time in four bytes",
       File(Header(0, 1, 0x7FFF), {Track({Ev(0x7FFF * 100, {0x90, 60, 1}), EndOfTrack(0)})}), 50.0},
  };
  for (const LengthCase& c : cases) {
    plat::MidiLength m = plat::MeasureMidi(c.file);
    ASSERT_TRUE(m.Ok) << c.name << ": " << m.Error;
    // The tempo sums are exact in these cases, so only rounding is allowed for.
    EXPECT_NEAR(m.Seconds, c.seconds, 1e-9) << c.name;
  }
}

TEST(MidiLength, EventsAfterEndOfTrackAreNotPartOfThePiece) {
  // The note-off 48000 ticks after End of Track would add 50 s if it were counted; only the first
  // 480 ticks, 0.5 s, are.
  Bytes file = File(Header(0, 1, 480), {Track({Ev(480, {0x90, 60, 1}), EndOfTrack(0), Ev(48000, {0x80, 60, 0})})});
  plat::MidiLength m = plat::MeasureMidi(file);
  ASSERT_TRUE(m.Ok) << m.Error;
  EXPECT_NEAR(m.Seconds, 0.5, 1e-9);
}

TEST(MidiLength, RefusesBrokenFiles) {
  Bytes good = File(Header(0, 1, 480), {Track({Ev(480, {0x90, 60, 1}), EndOfTrack(0)})});
  Bytes trackTooLong = good;
  // The header takes 14 bytes and the chunk's tag 4, so byte 21 is the low byte of the track's
  // length.
  trackTooLong[14 + 7] = 0x7F;  // the track's length byte now points past the end
  Bytes noStatus = File(Header(0, 1, 480), {Track({Ev(0, {60, 100}), EndOfTrack(0)})});
  // A text meta event that claims 40 bytes but carries one, with no End of Track after it.
  Bytes cutMeta = File(Header(0, 1, 480), {Track({Ev(0, {0xFF, 0x01, 40, 'a'})})});
  Bytes cutEvent = File(Header(0, 1, 480), {Track({Ev(0, {0x90, 60})})});
  // Five bytes where a variable length may have at most four.
  Bytes badVarLen = File(Header(0, 1, 480), {Track({Ev(0, {0x90, 60, 1}), Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0x7F}})});
  Bytes noTrack = Header(0, 1, 480);
  Bytes zeroDivision = File(Header(0, 1, 0), {Track({EndOfTrack(10)})});
  // A format number other than 0, 1 or 2.
  Bytes badFormat = File(Header(3, 1, 480), {Track({EndOfTrack(10)})});
  // 0xF8 is a real-time status byte, refused inside a track.
  Bytes realtime = File(Header(0, 1, 480), {Track({Ev(0, {0xF8}), EndOfTrack(0)})});

  const std::pair<const char*, Bytes> cases[] = {
      {"empty", Bytes{}},
      {"a WAVE file", Bytes{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}},
      {"header cut short", Bytes(good.begin(), good.begin() + 10)},
      {"track cut short", Bytes(good.begin(), good.end() - 2)},
      {"track longer than the file", trackTooLong},
      {"running status with no status", noStatus},
      {"meta event longer than its track", cutMeta},
      {"channel event missing its data", cutEvent},
      {"variable length of five bytes", badVarLen},
      {"no track", noTrack},
      {"zero division", zeroDivision},
      {"format 3", badFormat},
      {"a real-time byte inside a track", realtime},
  };
  for (const auto& [name, bytes] : cases) {
    // Goes through the pointer-and-size overload, so the empty case passes a vector's data with
    // size 0.
    plat::MidiLength m = plat::MeasureMidi(bytes.data(), bytes.size());
    EXPECT_FALSE(m.Ok) << name;
    EXPECT_FALSE(m.Error.empty()) << name;
  }
}

TEST(MidiLength, MeasuresTheGeneratedMusic) {
  std::vector<uint8_t> bytes;
  // YZ_DATA_DIR comes from the build; the test is skipped, not failed, when the file is absent.
  FILE* f = std::fopen(YZ_DATA_DIR "/mid/bgm.mid", "rb");
  if (!f) GTEST_SKIP() << "the game data has not been generated";
  int c;
  while ((c = std::fgetc(f)) != EOF) bytes.push_back(uint8_t(c));
  std::fclose(f);
  plat::MidiLength m = plat::MeasureMidi(bytes);
  ASSERT_TRUE(m.Ok) << m.Error;
  // A loop of a few seconds at least, and no runaway tempo sum.
  EXPECT_GT(m.Seconds, 2.0);
  // The upper bound catches a tempo sum that runs away.
  EXPECT_LT(m.Seconds, 600.0);
}

}  // namespace
