// The hall's routes over HTTP with JSON, and its judgement of a submitted run.
//
//   POST /runs               {"pack": ID} (optional: the shipped stages) -> 201 {"id", "token", "pack"}
//   PUT  /runs/ID            {"token", "name", "score", "demo"} -> 201 the verified run, else 4xx {"error"};
//                            202 {"id", "state": "queued"} when no hall has judged it within WaitMs
//   GET  /runs/ID            a verified run (202 while queued);  GET /runs/ID/demo  its demo (text/plain)
//   GET  /runs?pack=ID[&after=N][&limit=N]      verified runs of a pack, by id
//   GET  /boards/PACK[?assisted=1][&limit=N]    whole game and each stage, best score and fastest clear
//   GET  /packs              the packs this hall judges;  GET /health
#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "Store.h"

struct PlayBuffers;
struct StagePack;

namespace httplib {
class Server;
}

struct HallLimits {
  size_t MaxBody = 1u << 20;      // bytes of a request
  int64_t MaxTicks = 8 * 30000;   // play ticks of a run judged
  int RunsPerMinute = 30;         // tokens an address may take a minute
  int Verifications = 4;          // runs sent to this hall waiting for their verdict at once
  double ClockScale = 1.0;        // tests only: the hall's clock runs this much faster
  int64_t TokenLifeS = 6 * 3600;  // of the hall's clock: a token not used within it is refused
  int64_t LeaseS = 60;            // real seconds a hall may judge a run before another takes it
  // Threads taking runs from the queue: one replays while another writes a
  // verdict or takes the next run. 0: runs are queued here, judged elsewhere.
  int Judges = 2;
  int64_t WaitMs = 30000;   // real ms a PUT waits for its verdict before answering 202
  double Tolerance = 0.02;  // of a run's real time, plus ToleranceMs
  int64_t ToleranceMs = 1000;
};

struct HallPack {
  std::string Id, Name;
  std::vector<uint32_t> Checksums;
  const StagePack* Pack = nullptr;  // null: the data folder's stages
};

class Hall {
 public:
  Hall(Store& store, std::vector<HallPack> packs, std::string dataFolder, PlayBuffers& buffers, HallLimits limits);
  ~Hall();
  // Sets the routes on `server` and its body limit.
  void Route(httplib::Server& server);
  // The hall's own threads: its judges take runs from the queue, and one
  // forgets expired tokens. Stop waits for the judgements in hand.
  void Start();
  void Stop();
  // The hall's clock: ms since 1970, times ClockScale.
  int64_t NowMs() const;

 private:
  struct Answer {
    int Status = 200;
    std::string Body;  // JSON
  };
  Answer Issue(const std::string& body, const std::string& address);
  Answer Submit(int64_t id, const std::string& contentType, const std::string& body);
  // The answer for a run sent: its verdict by whichever hall, or 202.
  Answer AwaitVerdict(int64_t id);
  // A run taken from the queue: judged, and the verdict written under `key`.
  // False when the run was no longer ours to write.
  bool Judge(const QueuedRun& run, const std::string& key, Answer& answer);
  void Keep(bool purging, bool judging);
  const HallPack* FindPack(const std::string& id) const;
  bool AllowToken(const std::string& address);

  Store& store_;
  std::vector<HallPack> packs_;
  std::string dataFolder_;
  PlayBuffers& buffers_;
  HallLimits limits_;
  std::mutex judge_;             // the world is one: one replay at a time
  std::atomic<int> judging_{0};  // PUTs waiting for their verdict
  std::string name_;             // host:pid, in judge keys and the log
  std::mutex queue_;
  std::condition_variable nudged_, judged_;
  bool sent_ = false, stopping_ = false;
  std::set<int64_t> waiting_;           // runs whose PUT waits here
  std::map<int64_t, Answer> verdicts_;  // of those, the ones this hall judged
  std::vector<std::thread> keepers_;
  std::atomic<int64_t> takes_{0};
  std::mutex rate_;
  std::map<std::string, std::vector<int64_t>> tokensTaken_;
};

// A name for the boards: 1 to 16 characters, letters, digits, space and - _ .
// with no space first or last. False with why.
bool ValidRunName(const std::string& name, std::string& why);
