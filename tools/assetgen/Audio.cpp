// Sound effects from data/sound/effects.txt and the tune from
// data/music/bgm.txt. The noise source is a fixed linear congruential
// generator, so the output is the same on every build.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include "Assets.h"

namespace art {
namespace {

// Sample rate in Hz for every effect. It sets the sample counts (0.5 s is 11025 samples), the
// phase step per sample and the rate fields of the WAV header.
constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

// Writes the whole buffer in binary mode. The result is false if the file cannot be opened, if
// fewer bytes are written than asked, or if closing fails, since buffered data may first fail to
// write at close. Only an open failure prints a message.
bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
    return false;
  }
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  ok &= std::fclose(f) == 0;
  return ok;
}

// Appends the low 16 bits of x, least significant byte first, as RIFF fields and 16-bit samples
// need: 0x1234 becomes 34 12.
void Le16(std::vector<uint8_t>& v, uint32_t x) {
  v.push_back(uint8_t(x));
  v.push_back(uint8_t(x >> 8));
}
// A 32-bit value written as two little-endian halves: 0x00012345 gives 45 23 01 00.
void Le32(std::vector<uint8_t>& v, uint32_t x) {
  Le16(v, x & 0xFFFF);
  Le16(v, x >> 16);
}

// One oscillator layer of an effect, with times in seconds and frequencies in Hz. The pitch glides
// from f0 to f1 over dur; att is a linear rise time and dec an exponential decay rate per second.
// Vibrato swings vibSemi semitones at vibHz, and lp is a one-pole low-pass cutoff, where 0 means
// none.
struct Voice {
  std::string wave;
  double start = 0, dur = 0.1, f0 = 440, f1 = 440, gain = 0.5, att = 0.005, dec = 0, vibHz = 0, vibSemi = 0, lp = 0;
};

// The output file name, the total length in seconds (voices are cut off there) and the voices
// summed into it.
struct Effect {
  std::string file;
  double length = 0.5;
  std::vector<Voice> voices;
};

// Returns one sample in about -1..1 at the given phase, counted in cycles; only its fractional
// part is used. Any wave name other than sine, tri, noise or square falls through to the sawtooth.
// Noise advances the caller's rng, so the samples depend on call order.
double Osc(const std::string& wave, double phase, double freq, uint32_t& rng) {
  double t = phase - std::floor(phase);
  if (wave == "sine") return std::sin(2 * kPi * t);
  if (wave == "tri") return t < 0.5 ? 4 * t - 1 : 3 - 4 * t;
  if (wave == "noise") {
    // A linear congruential step modulo 2^32 by unsigned wrap. The top 24 bits are then mapped to
    // -1..1 by dividing by 2^23 and subtracting 1.
    rng = rng * 1664525u + 1013904223u;
    return double(rng >> 8) / double(1u << 23) - 1.0;
  }
  // Band-limited square and saw: sum harmonics below 9 kHz, so no aliasing.
  int n = std::max(1, int(9000.0 / std::max(freq, 1.0)));
  double s = 0;
  if (wave == "square") {
    // Odd harmonics at 1/k form a square wave, and 4/pi scales it to about ±1. The 0.8 leaves room
    // for the ripple at the edges. At 440 Hz, n is 20, so harmonics 1, 3, ..., 19 are summed.
    for (int k = 1; k <= n; k += 2) s += std::sin(2 * kPi * k * t) / k;
    return s * 4 / kPi * 0.8;
  }
  // All harmonics with alternating sign give a sawtooth, and 2/pi scales it to about ±1.
  for (int k = 1; k <= n; ++k) s += std::sin(2 * kPi * k * t) / k * ((k & 1) ? 1 : -1);
  return s * 2 / kPi * 0.8;
}

// Each voice is added into one mix buffer from its own start offset. The whole buffer is then
// faded at both ends and normalised to a peak of 0.7. All voices share one noise generator, seeded
// with 12345 and used in order, so the same input gives the same samples.
std::vector<double> Synth(const Effect& e) {
  size_t total = size_t(e.length * kRate);
  std::vector<double> mix(total, 0.0);
  uint32_t rng = 12345;
  for (const Voice& v : e.voices) {
    size_t s0 = size_t(v.start * kRate);
    size_t n = size_t(v.dur * kRate);
    double phase = 0, lpState = 0;
    // Samples past the effect's length are dropped, so a late or long voice is truncated rather
    // than growing the buffer.
    for (size_t i = 0; i < n && s0 + i < total; ++i) {
      double t = double(i) / kRate;
      double frac = v.dur > 0 ? t / v.dur : 0;
      // The glide is exponential. With f0 200 and f1 800 at frac 0.5, f is 200*sqrt(4) = 400 Hz,
      // the geometric midpoint.
      double f = v.f0 * std::pow(v.f1 / v.f0, frac);
      if (v.vibHz > 0) f *= std::pow(2.0, v.vibSemi / 12.0 * std::sin(2 * kPi * v.vibHz * t));
      double x = Osc(v.wave, phase, f, rng);
      // Phase is accumulated per sample rather than computed as f*t, so a changing frequency never
      // makes the waveform jump.
      phase += f / kRate;
      // For noise, the current frequency acts as the low-pass cutoff, so f sets a noise voice's
      // brightness. Other waves use lp.
      double cutoff = v.wave == "noise" ? f : v.lp;
      if (cutoff > 0) {
        // One-pole coefficient: a 1000 Hz cutoff gives a = 1 - exp(-2π*1000/22050), about 0.25.
        double a = 1.0 - std::exp(-2 * kPi * cutoff / kRate);
        lpState += a * (x - lpState);
        x = lpState;
      }
      // A linear attack over att seconds, multiplied by an exponential decay measured from the
      // voice's start.
      double env = std::min(1.0, v.att > 0 ? t / v.att : 1.0) * std::exp(-v.dec * t);
      // The last 10 ms of each voice ramp linearly to zero, so a voice ending inside the effect
      // does not click.
      double tail = (v.dur - t) / 0.010;
      if (tail < 1.0) env *= std::max(0.0, tail);
      mix[s0 + i] += x * env * v.gain;
    }
  }
  // Fade both ends of the whole effect so it starts and stops without a click.
  size_t fadeIn = size_t(0.003 * kRate), fadeOut = size_t(0.020 * kRate);
  // fadeIn is 66 samples and fadeOut 441. The gain is the smaller ramp, so a very short effect
  // gets both.
  for (size_t i = 0; i < total; ++i) {
    double g = 1.0;
    if (i < fadeIn) g = double(i) / double(fadeIn);
    // The fade-out reaches 0 on the last sample. With total 11025, sample 10584 gets 440/441 and
    // sample 11024 gets 0.
    if (i + fadeOut >= total) g = std::min(g, double(total - 1 - i) / double(fadeOut));
    mix[i] *= g;
  }
  // Normalising means gain only sets the balance between voices within one effect. A silent mix is
  // left at zero.
  double peak = 0;
  for (double x : mix) peak = std::max(peak, std::fabs(x));
  if (peak > 0)
    for (double& x : mix) x *= 0.7 / peak;
  return mix;
}

// Writes a 44-byte RIFF/WAVE header for 16-bit mono PCM, then the samples. The RIFF size is 36 +
// data bytes, which is the file size minus the 8-byte tag and size field.
bool WriteWave(const std::string& path, const std::vector<double>& s) {
  std::vector<uint8_t> b;
  uint32_t dataBytes = uint32_t(s.size() * 2);
  b.insert(b.end(), {'R', 'I', 'F', 'F'});
  Le32(b, 36 + dataBytes);
  b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  Le32(b, 16);
  Le16(b, 1);  // PCM
  Le16(b, 1);  // mono
  Le32(b, kRate);
  // Byte rate is the sample rate times 2 bytes per frame. It is followed by block align (2) and
  // bits per sample (16).
  Le32(b, kRate * 2);
  Le16(b, 2);
  Le16(b, 16);
  b.insert(b.end(), {'d', 'a', 't', 'a'});
  Le32(b, dataBytes);
  // Each sample is clamped, scaled to ±32767 and rounded, and its two's-complement bits are
  // stored: -1.0 becomes -32767, written as 01 80.
  for (double x : s) Le16(b, uint16_t(int16_t(std::lround(std::clamp(x, -1.0, 1.0) * 32767.0))));
  return WriteFile(path, b);
}

// Blank lines and lines whose first word starts with # are skipped. "effect FILE LENGTH" opens an
// effect, and each "voice WAVE key=value ..." adds a voice to the latest one. A voice with no
// effect before it, any other first word, or an unknown key stops parsing with a message naming
// the line. Effects already added stay in out.
bool ParseEffects(const std::string& file, std::vector<Effect>& out) {
  std::ifstream in(file);
  if (!in) {
    std::fprintf(stderr, "assetgen: cannot read %s\n", file.c_str());
    return false;
  }
  std::string line;
  int lineNo = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    std::istringstream ls(line);
    std::string word;
    if (!(ls >> word) || word[0] == '#') continue;
    if (word == "effect") {
      Effect e;
      ls >> e.file >> e.length;
      out.push_back(e);
      continue;
    }
    if (word != "voice" || out.empty()) {
      std::fprintf(stderr, "assetgen: %s:%d: unexpected '%s'\n", file.c_str(), lineNo, word.c_str());
      return false;
    }
    Voice v;
    ls >> v.wave;
    std::string kv;
    while (ls >> kv) {
      size_t eq = kv.find('=');
      // Words without '=' are ignored, not rejected.
      if (eq == std::string::npos) continue;
      std::string k = kv.substr(0, eq), val = kv.substr(eq + 1);
      // A value may be a pair "a:b"; without a colon, b copies a. So f=440 holds 440 Hz and
      // f=880:220 glides down. std::stod throws on non-numeric text.
      size_t colon = val.find(':');
      double a = std::stod(val.substr(0, colon));
      double b = colon == std::string::npos ? a : std::stod(val.substr(colon + 1));
      if (k == "start") v.start = a;
      else if (k == "dur") v.dur = a;
      else if (k == "f") v.f0 = a, v.f1 = b;
      else if (k == "gain") v.gain = a;
      else if (k == "att") v.att = a;
      else if (k == "dec") v.dec = a;
      else if (k == "vib") v.vibHz = a, v.vibSemi = b;
      else if (k == "lp") v.lp = a;
      else {
        std::fprintf(stderr, "assetgen: %s:%d: unknown setting '%s'\n", file.c_str(), lineNo, k.c_str());
        return false;
      }
    }
    out.back().voices.push_back(v);
  }
  return true;
}

// --- music ---------------------------------------------------------------------

constexpr int kPpq = 480;
// Ticks per 480-tick quarter: a sixteenth is 120 ticks and a 4/4 bar is 1920.
constexpr int kSixteenth = kPpq / 4;
constexpr int kBar = 16 * kSixteenth;

// One timed MIDI message. After sorting, order breaks ties on the same tick.
struct Event {
  uint32_t tick;
  int order;  // note-offs before note-ons at the same tick
  std::vector<uint8_t> bytes;
};

struct Track {
  std::string name;
  int channel = 0, program = 0, volume = 100, pan = 64;
  std::vector<Event> events;
};

// Converts names like "Eb3" to MIDI numbers with C4 = 60: the letter's offset, then -1 per b and
// +1 per #, plus 12*(octave+1). "Eb3" gives 4-1+48 = 51. An unknown letter or missing octave gives
// -1, and a non-numeric octave makes std::stoi throw.
int NoteNumber(const std::string& name) {
  static const std::map<char, int> base = {{'C', 0}, {'D', 2}, {'E', 4}, {'F', 5}, {'G', 7}, {'A', 9}, {'B', 11}};
  auto it = base.find(name.empty() ? '?' : name[0]);
  if (it == base.end()) return -1;
  int n = it->second;
  size_t i = 1;
  while (i < name.size() && (name[i] == 'b' || name[i] == '#')) n += name[i++] == 'b' ? -1 : 1;
  if (i >= name.size()) return -1;
  return 12 * (std::stoi(name.substr(i)) + 1) + n;
}

// The note-on gets order 1 and the note-off order 0. So where one note ends on the tick another
// begins, the off is written first.
void Note(Track& t, uint32_t at, uint32_t len, int note, int vel) {
  t.events.push_back({at, 1, {uint8_t(0x90 | t.channel), uint8_t(note), uint8_t(vel)}});
  t.events.push_back({at + len, 0, {uint8_t(0x80 | t.channel), uint8_t(note), 0}});
}

// Chord tones (MIDI numbers near the middle of the keyboard) of a symbol.
std::vector<int> ChordTones(const std::string& sym, int& root) {
  // The root is the letter plus one accidental, fixed at octave 3; the rest of the symbol is the
  // quality. "Bbm7" gives root 58 and quality "m7".
  root = NoteNumber(sym.substr(0, sym.size() > 1 && (sym[1] == 'b' || sym[1] == '#') ? 2 : 1) + "3");
  std::string q = sym.substr(sym.size() > 1 && (sym[1] == 'b' || sym[1] == '#') ? 2 : 1);
  // A quality starting with m but not "maj" is minor. "maj7" adds 11 semitones; any other 7 adds
  // 10.
  bool minor = !q.empty() && q[0] == 'm' && q.rfind("maj", 0) != 0;
  std::vector<int> iv = {0, minor ? 3 : 4, 7};
  if (q.find("maj7") != std::string::npos) iv.push_back(11);
  else if (q.find('7') != std::string::npos) iv.push_back(10);
  std::vector<int> out;
  for (int v : iv) {
    // Tones go an octave above the root and are then folded into 58..70. "A" (root 57) gives 69,
    // 73→61 and 76→64.
    int n = root + 12 + v;
    while (n > 70) n -= 12;
    while (n < 58) n += 12;
    out.push_back(n);
  }
  return out;
}

// MIDI variable-length number: seven bits per byte, most significant first, high bit set on all
// but the last. So 200 becomes 81 48.
void VarLen(std::vector<uint8_t>& v, uint32_t x) {
  uint8_t buf[5];
  int n = 0;
  buf[n++] = uint8_t(x & 0x7F);
  while (x >>= 7) buf[n++] = uint8_t(0x80 | (x & 0x7F));
  while (n) v.push_back(buf[--n]);
}

// The events are sorted by tick, then order; the sort is stable, so equal keys keep insertion
// order. Each event is written with its delta from the previous one, then end-of-track at tick
// end, which must not precede the last event. The chunk length is big-endian.
std::vector<uint8_t> TrackChunk(std::vector<Event> ev, uint32_t end) {
  std::stable_sort(ev.begin(), ev.end(), [](const Event& a, const Event& b) {
    return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
  });
  std::vector<uint8_t> body;
  uint32_t now = 0;
  for (const Event& e : ev) {
    VarLen(body, e.tick - now);
    now = e.tick;
    body.insert(body.end(), e.bytes.begin(), e.bytes.end());
  }
  VarLen(body, end - now);
  body.insert(body.end(), {0xFF, 0x2F, 0x00});
  std::vector<uint8_t> out = {'M', 'T', 'r', 'k'};
  uint32_t n = uint32_t(body.size());
  out.insert(out.end(), {uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)});
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

std::vector<std::string> Split(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> out;
  std::string w;
  while (in >> w) out.push_back(w);
  return out;
}

// Prints the file and reason, then returns false so callers can return its result directly.
bool Fail(const std::string& file, const std::string& what) {
  std::fprintf(stderr, "assetgen: %s: %s\n", file.c_str(), what.c_str());
  return false;
}

}  // namespace

// Writes one WAV per effect into outDir/wav. A failed file does not stop the rest, but then the
// result is false.
bool WriteSounds(const Sources& src, const std::string& outDir) {
  std::vector<Effect> effects;
  if (!ParseEffects(src.dataDir + "/sound/effects.txt", effects)) return false;
  bool ok = true;
  for (const Effect& e : effects) ok &= WriteWave(outDir + "/wav/" + e.file, Synth(e));
  return ok;
}

// Parses bgm.txt, where # starts a comment and the text after the first '=' is a line's content.
// It then builds a format 1 MIDI file with a tempo track first. "play" lines lay patterns onto
// named tracks, and the chords drive the Bass, Keys and Pad tracks. The chord count sets the
// length in bars, which every played track and the drums must match.
bool WriteMusic(const Sources& src, const std::string& outDir) {
  const std::string file = src.dataDir + "/music/bgm.txt";
  std::ifstream in(file);
  if (!in) return Fail(file, "cannot read");
  int tempo = 120;
  std::vector<Track> tracks;
  std::map<std::string, std::vector<std::string>> patterns;  // bars of tokens
  std::map<std::string, std::vector<std::string>> drums;     // voice lines
  std::vector<std::pair<std::string, std::vector<std::string>>> plays;
  std::vector<std::string> chords, drumPlay;
  std::string line;
  while (std::getline(in, line)) {
    size_t hash = line.find('#');
    if (hash != std::string::npos) line.resize(hash);
    std::vector<std::string> w = Split(line);
    if (w.empty()) continue;
    size_t eq = line.find('=');
    std::string rhs = eq == std::string::npos ? "" : line.substr(eq + 1);
    if (w[0] == "tempo" && w.size() > 1) tempo = std::stoi(w[1]);
    else if (w[0] == "track") {
      Track t;
      t.name = w[1];
      // Key/value pairs after the name; unknown keys are ignored and an unpaired last word is
      // dropped.
      for (size_t i = 2; i + 1 < w.size(); i += 2) {
        int v = std::stoi(w[i + 1]);
        if (w[i] == "channel") t.channel = v;
        if (w[i] == "program") t.program = v;
        if (w[i] == "volume") t.volume = v;
        if (w[i] == "pan") t.pan = v;
      }
      tracks.push_back(t);
    } else if (w[0] == "pattern" && w.size() > 2) {
      std::vector<std::string> bars;
      std::string cur;
      // '|' separates bars, and the appended '|' flushes the last one. "A | B" gives two bars.
      for (char c : rhs + "|") {
        if (c == '|') {
          bars.push_back(cur);
          cur.clear();
        } else cur += c;
      }
      patterns[w[1]] = bars;
    } else if (w[0] == "play" && w.size() > 2) {
      plays.push_back({w[1], Split(rhs)});
    } else if (w[0] == "chords") {
      chords = Split(rhs);
    } else if (w[0] == "drums" && w.size() > 2) {
      std::vector<std::string> lines;
      std::string cur;
      // Voice lines are joined by '+'. Only the first word of each part is kept, and empty parts
      // are skipped.
      for (char c : rhs + "+") {
        if (c == '+') {
          if (!Split(cur).empty()) lines.push_back(Split(cur)[0]);
          cur.clear();
        } else cur += c;
      }
      drums[w[1]] = lines;
    } else if (w[0] == "playdrums") {
      drumPlay = Split(rhs);
    } else {
      return Fail(file, "unknown line: " + line);
    }
  }
  auto trackNamed = [&](const std::string& n) -> Track* {
    for (Track& t : tracks)
      if (t.name == n) return &t;
    return nullptr;
  };
  const uint32_t bars = uint32_t(chords.size());
  const uint32_t end = bars * kBar;
  if (bars == 0) return Fail(file, "no chords");

  // Melodic tracks from their patterns.
  for (auto& [name, seq] : plays) {
    Track* t = trackNamed(name);
    if (!t) return Fail(file, "no track " + name);
    // Counts bars placed so far: "-" leaves one bar empty, and a pattern adds one bar per bar it
    // holds.
    uint32_t bar = 0;
    for (const std::string& pname : seq) {
      if (pname == "-") {
        ++bar;
        continue;
      }
      auto p = patterns.find(pname);
      if (p == patterns.end()) return Fail(file, "no pattern " + pname);
      for (const std::string& barText : p->second) {
        uint32_t pos = 0;
        for (const std::string& tok : Split(barText)) {
          // Tokens are NAME.LEN, with LEN in sixteenths and "r" for a rest. "E4.2" at pos 4 of bar
          // 1 plays at tick (16+4)*120 = 2400 for 228 ticks.
          size_t dot = tok.find('.');
          if (dot == std::string::npos) return Fail(file, "bad note " + tok);
          uint32_t len = uint32_t(std::stoi(tok.substr(dot + 1)));
          std::string n = tok.substr(0, dot);
          if (n != "r") {
            int note = NoteNumber(n);
            if (note < 0) return Fail(file, "bad note " + tok);
            // Slightly detached, accented on the beat.
            int vel = (pos % 4 == 0) ? 100 : 86;
            if (name != "Lead") vel -= 10;
            Note(*t, (bar * 16 + pos) * kSixteenth, len * kSixteenth - 12, note, vel);
          }
          pos += len;
        }
        if (pos != 16) return Fail(file, "pattern " + pname + " has a bar of " + std::to_string(pos) + " sixteenths");
        ++bar;
      }
    }
    if (bar != bars)
      return Fail(file, "track " + name + " lasts " + std::to_string(bar) + " bars, not " + std::to_string(bars));
  }

  // Bass, keys and pad arranged from the chords.
  Track* bass = trackNamed("Bass");
  Track* keys = trackNamed("Keys");
  Track* pad = trackNamed("Pad");
  for (uint32_t b = 0; b < bars; ++b) {
    std::vector<std::string> halves;
    std::string c = chords[b];
    // "X_Y" splits a bar into two half-bar chords; without '_', one chord fills both halves.
    size_t us = c.find('_');
    if (us == std::string::npos) halves = {c, c};
    else halves = {c.substr(0, us), c.substr(us + 1)};
    uint32_t t0 = b * kBar;
    for (int h = 0; h < 2; ++h) {
      int root = 0;
      std::vector<int> tones = ChordTones(halves[size_t(h)], root);
      if (root < 0) return Fail(file, "bad chord " + halves[size_t(h)]);
      uint32_t th = t0 + uint32_t(h) * 8 * kSixteenth;
      // One octave below the chord root, raised to at least 36: root C3 (48) gives 36.
      int r = root - 12;  // bass register
      while (r < 36) r += 12;
      int fifth = r + 7;
      if (bass) {
        Note(*bass, th, 3 * kSixteenth, r, 100);
        Note(*bass, th + 3 * kSixteenth, kSixteenth - 10, r, 70);
        Note(*bass, th + 4 * kSixteenth, 2 * kSixteenth - 10, fifth, 88);
        // With one chord in the bar, the last bass note of the second half jumps an octave.
        Note(*bass, th + 6 * kSixteenth, 2 * kSixteenth - 10, (h == 1 && us == std::string::npos) ? r + 12 : r, 84);
      }
      if (keys) {
        // Off-beat stabs on the "and" of each beat.
        for (int k = 0; k < 2; ++k)
          for (int n : tones) Note(*keys, th + uint32_t(4 * k + 2) * kSixteenth, kSixteenth + 20, n, 64);
      }
      if (pad && b >= 16) {
        // Strings join for the second half of the piece.
        for (int n : tones) Note(*pad, th, 8 * kSixteenth, n - 12 + (n == tones[0] ? 12 : 0), 60);
      }
    }
  }

  // Drums.
  Track* kit = trackNamed("Drums");
  if (kit) {
    // Characters missing from this table, such as '.', are rests.
    static const std::map<char, int> kitNote = {{'k', 36}, {'s', 38}, {'h', 42}, {'o', 46},
                                                {'c', 49}, {'t', 45}, {'x', 37}};
    uint32_t bar = 0;
    for (const std::string& name : drumPlay) {
      auto d = drums.find(name);
      if (d == drums.end()) return Fail(file, "no drum bar " + name);
      for (const std::string& voice : d->second) {
        if (voice.size() != 16) return Fail(file, "drum bar " + name + " needs sixteen steps a line");
        for (int s = 0; s < 16; ++s) {
          auto k = kitNote.find(voice[size_t(s)]);
          if (k == kitNote.end()) continue;
          // 'h' gets 70 on a beat and 52 off it; 'c' gets 90 and the rest 96.
          int vel = k->first == 'h' ? (s % 4 == 0 ? 70 : 52) : k->first == 'c' ? 90 : 96;
          Note(*kit, (bar * 16 + uint32_t(s)) * kSixteenth, kSixteenth - 20, k->second, vel);
        }
      }
      ++bar;
    }
    if (bar != bars) return Fail(file, "the drums last " + std::to_string(bar) + " bars, not " + std::to_string(bars));
  }

  // Assemble: a tempo track, then one track per instrument.
  std::vector<uint8_t> smf = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1};
  uint16_t ntracks = uint16_t(tracks.size() + 1);
  smf.push_back(uint8_t(ntracks >> 8));
  smf.push_back(uint8_t(ntracks));
  smf.push_back(uint8_t(kPpq >> 8));
  smf.push_back(uint8_t(kPpq & 255));
  // Microseconds per quarter in 3 bytes: tempo 120 gives 500000.
  uint32_t usPerBeat = uint32_t(60000000 / tempo);
  std::vector<Event> meta = {
      {0, 0, {0xFF, 0x51, 0x03, uint8_t(usPerBeat >> 16), uint8_t(usPerBeat >> 8), uint8_t(usPerBeat)}},
      {0, 0, {0xFF, 0x58, 0x04, 4, 2, 24, 8}}};
  auto tempoTrack = TrackChunk(meta, end);
  smf.insert(smf.end(), tempoTrack.begin(), tempoTrack.end());
  for (Track& t : tracks) {
    std::vector<Event> ev = t.events;
    std::vector<uint8_t> nameEv = {0xFF, 0x03, uint8_t(t.name.size())};
    nameEv.insert(nameEv.end(), t.name.begin(), t.name.end());
    uint8_t ch = uint8_t(t.channel);
    // Set-up events take negative orders, so at tick 0 they sort before any note: name, program,
    // CC7, CC10, then CC91.
    ev.push_back({0, -5, nameEv});
    ev.push_back({0, -4, {uint8_t(0xC0 | ch), uint8_t(t.program)}});
    ev.push_back({0, -3, {uint8_t(0xB0 | ch), 7, uint8_t(t.volume)}});
    ev.push_back({0, -2, {uint8_t(0xB0 | ch), 10, uint8_t(t.pan)}});
    ev.push_back({0, -1, {uint8_t(0xB0 | ch), 91, 40}});
    // Note-offs are included, so a note ringing past the last bar is rejected before TrackChunk
    // gets an end earlier than its events.
    for (const Event& e : ev)
      if (e.tick > end) return Fail(file, "a note of " + t.name + " runs past the end");
    auto chunk = TrackChunk(ev, end);
    smf.insert(smf.end(), chunk.begin(), chunk.end());
  }
  // fopen creates no folders, so outDir/mid must exist.
  return WriteFile(outDir + "/mid/bgm.mid", smf);
}

}  // namespace art
