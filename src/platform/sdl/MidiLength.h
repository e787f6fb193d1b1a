// The playing time of a Standard MIDI File, from its tempo map and the time
// of its last event. The synthesiser tells us that a piece has ended only
// after its voices have faded out, seconds late; knowing the length ourselves
// lets the music loop without a gap. Header-only and free of SDL so that the
// tests can use it directly.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace plat {

struct MidiLength {
  bool Ok = false;
  std::string Error;  // why the file was refused, when not Ok
  int64_t LastTick = 0;
  double Seconds = 0;  // time of the last event (End of Track included)
};

namespace midi_detail {

class Reader {
 public:
  Reader(const uint8_t* p, size_t n) : p_(p), n_(n) {}
  bool Has(size_t k) const { return n_ - pos_ >= k; }
  size_t Pos() const { return pos_; }
  bool U8(uint32_t& v) {
    if (!Has(1)) return false;
    v = p_[pos_++];
    return true;
  }
  bool Peek(uint32_t& v) const {
    if (!Has(1)) return false;
    v = p_[pos_];
    return true;
  }
  bool BE(int bytes, uint32_t& v) {
    if (!Has(size_t(bytes))) return false;
    v = 0;
    for (int i = 0; i < bytes; ++i) v = (v << 8) | p_[pos_++];
    return true;
  }
  // Variable-length quantity: at most four bytes, 28 bits.
  bool VarLen(uint32_t& v) {
    v = 0;
    for (int i = 0; i < 4; ++i) {
      uint32_t b;
      if (!U8(b)) return false;
      v = (v << 7) | (b & 0x7F);
      if (!(b & 0x80)) return true;
    }
    return false;
  }
  bool Skip(size_t k) {
    if (!Has(k)) return false;
    pos_ += k;
    return true;
  }
  bool Tag(const char* four) {
    if (!Has(4)) return false;
    for (int i = 0; i < 4; ++i)
      if (p_[pos_ + size_t(i)] != uint8_t(four[i])) return false;
    pos_ += 4;
    return true;
  }

 private:
  const uint8_t* p_;
  size_t n_;
  size_t pos_ = 0;
};

inline MidiLength Fail(const std::string& why) {
  MidiLength r;
  r.Error = why;
  return r;
}

}  // namespace midi_detail

// Never reads past `size`; a file that breaks off or lies about a length is
// refused. Unknown chunks are skipped, as readers of the format must.
inline MidiLength MeasureMidi(const uint8_t* data, size_t size) {
  using midi_detail::Fail;
  midi_detail::Reader r(data, size);
  uint32_t headerLen, format, tracks, division;
  if (!r.Tag("MThd")) return Fail("not a MIDI file (no MThd header)");
  if (!r.BE(4, headerLen) || headerLen < 6 || !r.BE(2, format) || !r.BE(2, tracks) || !r.BE(2, division) ||
      !r.Skip(headerLen - 6))
    return Fail("the MIDI header is cut short");
  if (format > 2) return Fail("unknown MIDI format " + std::to_string(format));
  if (division == 0) return Fail("the MIDI header gives no time division");

  std::map<int64_t, uint32_t> tempos;  // tick -> microseconds per quarter note
  int64_t lastTick = 0;
  uint32_t found = 0;
  while (found < tracks && r.Has(8)) {
    bool isTrack = r.Tag("MTrk");
    uint32_t len;
    if (!isTrack) r.Skip(4);
    if (!r.BE(4, len)) return Fail("a MIDI chunk is cut short");
    if (!r.Has(len)) return Fail("a MIDI chunk runs past the end of the file");
    if (!isTrack) {
      r.Skip(len);
      continue;
    }
    ++found;
    size_t end = r.Pos() + len;
    int64_t tick = 0;
    uint32_t status = 0;
    while (r.Pos() < end) {
      uint32_t delta, b;
      if (!r.VarLen(delta) || !r.Peek(b)) return Fail("a MIDI track breaks off");
      tick += delta;
      lastTick = std::max(lastTick, tick);
      if (b & 0x80) {
        r.U8(b);
      } else {
        if (status == 0) return Fail("running status with no status byte");
        b = status;  // running status: the data byte stays for the event
      }
      if (b == 0xFF) {
        uint32_t type, metaLen;
        if (!r.U8(type) || !r.VarLen(metaLen) || !r.Has(metaLen)) return Fail("a MIDI meta event breaks off");
        if (type == 0x51 && metaLen == 3) {
          uint32_t us = 0;
          r.BE(3, us);
          if (us > 0) tempos[tick] = us;
        } else {
          r.Skip(metaLen);
        }
        status = 0;
        if (type == 0x2F) break;  // End of Track
      } else if (b == 0xF0 || b == 0xF7) {
        uint32_t sysLen;
        if (!r.VarLen(sysLen) || !r.Skip(sysLen)) return Fail("a MIDI system exclusive event breaks off");
        status = 0;
      } else if (b >= 0x80 && b < 0xF0) {
        status = b;
        int dataBytes = (b & 0xF0) == 0xC0 || (b & 0xF0) == 0xD0 ? 1 : 2;
        if (!r.Skip(size_t(dataBytes))) return Fail("a MIDI event breaks off");
      } else {
        return Fail("a MIDI track holds an unknown status byte");
      }
      if (r.Pos() > end) return Fail("a MIDI event runs past the end of its track");
    }
    // Whatever follows End of Track inside the chunk is not part of the piece.
    if (r.Pos() < end) r.Skip(end - r.Pos());
  }
  if (found == 0) return Fail("the MIDI file holds no track");

  MidiLength out;
  out.Ok = true;
  out.LastTick = lastTick;
  if (division & 0x8000) {
    // SMPTE time: frames per second times ticks per frame, no tempo map.
    int fps = -int(int8_t(uint8_t(division >> 8)));
    int perFrame = int(division & 0xFF);
    if (fps <= 0 || perFrame == 0) return Fail("the MIDI header gives a broken SMPTE division");
    out.Seconds = double(lastTick) / (double(fps == 29 ? 29.97 : fps) * perFrame);
    return out;
  }
  // Quarter-note time: add up each stretch of the tempo map.
  double us = 0;
  int64_t at = 0;
  uint32_t tempo = 500000;
  for (const auto& [tick, next] : tempos) {
    if (tick >= lastTick) break;
    us += double(tick - at) * tempo / division;
    at = tick;
    tempo = next;
  }
  us += double(lastTick - at) * tempo / division;
  out.Seconds = us / 1e6;
  return out;
}

inline MidiLength MeasureMidi(const std::vector<uint8_t>& file) { return MeasureMidi(file.data(), file.size()); }

}  // namespace plat
