// Where the hall keeps its runs: one schema, its migrations numbered and
// applied at start. A run is a row from its token on; it is listed, and its
// demo given out, only once its verification has been written whole.
#pragma once
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// A database that does not answer (gone, full, locked past waiting): the
// hall says 503 and goes on.
struct StoreDown : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct RunTicket {
  int64_t Id = 0;
  // State: open, queued (sent, waiting for a hall to judge it), judging,
  // verified, refused (Reason says why).
  std::string Token, Pack, State, Reason;
  int64_t IssuedMs = 0;
};

// A run sent and waiting in the queue, as a hall takes it to judge.
struct QueuedRun {
  int64_t Id = 0, IssuedMs = 0, SubmittedMs = 0, Claimed = 0;
  std::string Pack, Name, Demo;
};

struct RunSplit {
  int32_t Stage = 0;
  std::string End;
  int32_t Ticks = 0, Score = 0, Gained = 0;
  bool Skipped = false;
};

struct AcceptedRun {
  std::string Name, End, Demo;
  int32_t Score = 0, First = 1, Last = 1, Speed = 100;
  int64_t Ticks = 0, SubmittedMs = 0, VerifiedMs = 0;
  bool Whole = false, ClearedGame = false, Assisted = false, NoFlash = false;
  std::vector<RunSplit> Splits;
  std::string JudgedBy;  // the hall that judged it (its judge key, less the take's number)
};

struct ListedRun {
  int64_t Id = 0;
  std::string Pack;
  AcceptedRun Run;
};

struct BoardRow {
  int64_t Id = 0;
  std::string Name;
  int64_t Score = 0, Ticks = 0;
};

class Store {
 public:
  virtual ~Store() = default;
  // The migrations not yet applied, each in one transaction. False with why.
  virtual bool Migrate(std::string& why) = 0;
  // The numbers of the migrations applied, lowest first.
  virtual std::vector<int> Migrations() = 0;
  // Every call below throws StoreDown when the database does not answer.
  virtual int64_t IssueToken(const std::string& pack, const std::string& token, const std::string& address,
                             int64_t nowMs) = 0;
  virtual bool FindTicket(int64_t id, RunTicket& ticket) = 0;
  // open -> queued with the submission, when the token is the run's and still
  // open; false when not. The run is then the queue's, whichever hall sent it.
  virtual bool Enqueue(int64_t id, const std::string& token, const QueuedRun& run) = 0;
  // The oldest queued run of `packs`, or one left judging since before
  // `staleMs` (its hall died or lost the database): -> judging since `nowMs`
  // under `key`. False when there is none. Halls sharing the database never
  // take the same; a hall takes only the packs it judges.
  virtual bool Take(const std::vector<std::string>& packs, int64_t nowMs, int64_t staleMs, const std::string& key,
                    QueuedRun& run) = 0;
  // judging under `key` -> verified with everything of the run, in one
  // transaction. False when the run is no longer this take's (its lease ran
  // out and another hall took it).
  virtual bool Accept(int64_t id, const std::string& key, const AcceptedRun& run) = 0;
  // judging under `key` -> refused with the reason; nothing of the submission
  // is kept. False as for Accept.
  virtual bool Refuse(int64_t id, const std::string& key, const std::string& reason) = 0;
  // Forgets the tokens never used that were given before `beforeMs`; how many.
  virtual int64_t PurgeTokens(int64_t beforeMs) = 0;
  virtual bool FindVerified(int64_t id, ListedRun& run) = 0;
  // Verified runs of a pack after `afterId`, by id, at most `limit`.
  virtual std::vector<ListedRun> ListVerified(const std::string& pack, int64_t afterId, int limit) = 0;
  // Board `kind`: "score" or "time"; stage 0 is the whole game.
  virtual std::vector<BoardRow> Board(const std::string& pack, bool assisted, int32_t stage, const std::string& kind,
                                      int limit) = 0;
};

// A judge key is the hall's name, a slash and the number of its take; the
// hall's name alone.
inline std::string JudgeOf(const std::string& key) { return key.substr(0, key.rfind('/')); }

// SQLite in WAL mode, one file (created when missing). Null with why.
std::unique_ptr<Store> OpenSqliteStore(const std::string& path, std::string& why);
// PostgreSQL at `url` (postgresql://...), shared by any number of halls. Null with why.
std::unique_ptr<Store> OpenPgStore(const std::string& url, std::string& why);
