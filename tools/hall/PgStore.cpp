// The hall's runs in PostgreSQL, through libpq, for halls on several machines
// sharing one database: a token is claimed by one hall only (the update that
// claims it is atomic), the queue's runs are taken with FOR UPDATE SKIP
// LOCKED, so any number of halls judge side by side and never the same run,
// migrations are applied once under an advisory lock,
// and a connection that drops is made again at the next request, so the
// hall answers 503 while the database is away and recovers when it is back.
#include <libpq-fe.h>

#include <condition_variable>
#include <mutex>
#include <vector>

#include "Store.h"

namespace {

// One schema change: its version number and the SQL text that applies it.
struct Migration {
  int Version;
  const char* Sql;
};
// The same schema as SQLite's, in PostgreSQL's words.
const Migration kMigrations[] = {
    {1,
     "CREATE TABLE runs ("
     " id BIGSERIAL PRIMARY KEY,"
     " token TEXT NOT NULL UNIQUE,"
     " pack TEXT NOT NULL,"
     " address TEXT NOT NULL,"
     " issued_ms BIGINT NOT NULL,"
     " state TEXT NOT NULL DEFAULT 'open',"
     " reason TEXT,"
     " name TEXT, score BIGINT, ticks BIGINT, end_how TEXT, first_stage INTEGER, last_stage INTEGER,"
     " whole INTEGER, cleared_game INTEGER, assisted INTEGER, speed INTEGER, noflash INTEGER,"
     " demo TEXT, submitted_ms BIGINT, verified_ms BIGINT);"
     "CREATE TABLE splits ("
     " run_id BIGINT NOT NULL REFERENCES runs(id),"
     " stage INTEGER NOT NULL, end_how TEXT NOT NULL, ticks INTEGER NOT NULL,"
     " score BIGINT NOT NULL, gained BIGINT NOT NULL, skipped INTEGER NOT NULL,"
     " PRIMARY KEY (run_id, stage));"
     "CREATE INDEX runs_listed ON runs (pack, state, id);"
     "CREATE INDEX runs_whole ON runs (pack, assisted, state, whole, score);"},
    {2,
     "ALTER TABLE runs ADD COLUMN claimed BIGINT;"
     "ALTER TABLE runs ADD COLUMN judging_since BIGINT;"
     "ALTER TABLE runs ADD COLUMN judge_key TEXT;"
     "CREATE INDEX runs_state ON runs (state, issued_ms);"
     "UPDATE runs SET state = 'open' WHERE state = 'judging';"},
};

// Owns one PGresult and clears it when it leaves scope, so each early return or throw after a
// query still frees the result.
class Result {
 public:
  explicit Result(PGresult* r) : r_(r) {}
  ~Result() { PQclear(r_); }
  Result(const Result&) = delete;
  Result& operator=(const Result&) = delete;
  int Rows() const { return PQntuples(r_); }
  std::string Text(int row, int col) const { return PQgetvalue(r_, row, col); }
  // A NULL column reads as 0. This covers the nullable columns of runs that are only filled in by
  // a verdict.
  int64_t Int(int row, int col) const { return PQgetisnull(r_, row, col) ? 0 : std::stoll(PQgetvalue(r_, row, col)); }
  int64_t Changed() const {
    const char* n = PQcmdTuples(r_);
    // PQcmdTuples gives an empty string for commands that report no row count. That reads as 0, so
    // callers comparing with 1 see "nothing changed".
    return n && *n ? std::stoll(n) : 0;
  }

 private:
  PGresult* r_;
};

class PgStore final : public Store {
 public:
  // No connection is made here. Each slot connects lazily on its first request through Connect.
  explicit PgStore(std::string conninfo) : conninfo_(std::move(conninfo)) {}
  ~PgStore() override {
    for (Slot& slot : slots_)
      if (slot.Conn) PQfinish(slot.Conn);
  }

  // Returns false with the error text only for StoreDown. Any other exception still propagates
  // after the rollback.
  bool Migrate(std::string& why) override {
    Held held(*this);
    try {
      Run("BEGIN");
      try {
        // Halls starting together apply each migration once.
        Run("SELECT pg_advisory_xact_lock(7512090)");
        Run("CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY, applied_ms BIGINT NOT NULL)");
        Result have(Run("SELECT COALESCE(MAX(version), 0) FROM schema_migrations"));
        for (const Migration& m : kMigrations) {
          // Example: with versions 1 and 2 recorded, have is 2 and both entries are skipped. With
          // only 1 recorded, just migration 2 runs.
          if (m.Version <= have.Int(0, 0)) continue;
          Run(m.Sql);
          Run("INSERT INTO schema_migrations (version, applied_ms) VALUES ($1, "
              "(extract(epoch from now()) * 1000)::bigint)",
              {std::to_string(m.Version)});
        }
        Run("COMMIT");
      } catch (...) {
        // Sent straight through PQexec rather than Run, so a failing rollback cannot throw over
        // the original exception.
        PQclear(PQexec(Conn(), "ROLLBACK"));
        throw;
      }
      return true;
    } catch (const StoreDown& e) {
      why = e.what();
      return false;
    }
  }

  std::vector<int> Migrations() override {
    Held held(*this);
    Result r(Run("SELECT version FROM schema_migrations ORDER BY version"));
    std::vector<int> out;
    for (int i = 0; i < r.Rows(); ++i) out.push_back(int(r.Int(i, 0)));
    return out;
  }

  int64_t IssueToken(const std::string& pack, const std::string& token, const std::string& address,
                     int64_t nowMs) override {
    Held held(*this);
    // A token already in the table breaks the UNIQUE constraint. Run then throws StoreDown rather
    // than returning.
    Result r(Run("INSERT INTO runs (token, pack, address, issued_ms) VALUES ($1, $2, $3, $4) RETURNING id",
                 {token, pack, address, std::to_string(nowMs)}));
    return r.Int(0, 0);
  }

  bool FindTicket(int64_t id, RunTicket& t) override {
    Held held(*this);
    Result r(Run("SELECT id, token, pack, state, COALESCE(reason, ''), issued_ms FROM runs WHERE id = $1",
                 {std::to_string(id)}));
    if (r.Rows() == 0) return false;
    // Reason is coalesced to an empty string, so a ticket that was never refused reads "".
    t = RunTicket{r.Int(0, 0), r.Text(0, 1), r.Text(0, 2), r.Text(0, 3), r.Text(0, 4), r.Int(0, 5)};
    return true;
  }

  bool Enqueue(int64_t id, const std::string& token, const QueuedRun& q) override {
    Held held(*this);
    // Two halls sent the same token at once: one takes the row, the other
    // passes it by and finds the token used.
    Result r(
        Run("UPDATE runs SET state = 'queued', name = $3, claimed = $4, demo = $5, submitted_ms = $6"
            " WHERE id = (SELECT id FROM runs WHERE id = $1 AND token = $2 AND state = 'open' FOR UPDATE SKIP LOCKED)",
            {std::to_string(id), token, q.Name, std::to_string(q.Claimed), q.Demo, std::to_string(q.SubmittedMs)}));
    // False covers several cases: a wrong token, a run no longer open, or a row locked by another
    // hall's update and skipped.
    return r.Changed() == 1;
  }

  bool Take(const std::vector<std::string>& packs, int64_t nowMs, int64_t staleMs, const std::string& key,
            QueuedRun& q) override {
    Held held(*this);
    // A row another hall is taking is passed by, not waited for. Pack ids
    // are hex, so the array's text needs no quoting.
    std::string list = "{";
    // Example: packs {"a1","b2"} give "{a1,b2}". An empty list gives "{}", which matches no row,
    // so Take returns false.
    for (size_t i = 0; i < packs.size(); ++i) list += (i ? "," : "") + packs[i];
    list += "}";
    // A run qualifies if it is queued, or if it has been judging since before staleMs. That lets a
    // run whose hall stopped be taken again under the new key. The lowest id goes first.
    Result r(
        Run("UPDATE runs SET state = 'judging', judging_since = $1, judge_key = $2 WHERE id ="
            " (SELECT id FROM runs WHERE (state = 'queued' OR (state = 'judging' AND judging_since < $3))"
            " AND pack = ANY($4::text[]) ORDER BY id LIMIT 1 FOR UPDATE SKIP LOCKED)"
            " RETURNING id, pack, issued_ms, name, claimed, demo, submitted_ms",
            {std::to_string(nowMs), key, std::to_string(staleMs), list}));
    if (r.Rows() == 0) return false;
    // The RETURNING columns are read by index in the field order of QueuedRun, not in select
    // order.
    q = QueuedRun{r.Int(0, 0), r.Int(0, 2), r.Int(0, 6), r.Int(0, 4), r.Text(0, 1), r.Text(0, 3), r.Text(0, 5)};
    return true;
  }

  // Succeeds only if this key still holds the run in judging. If another hall retook it after it
  // went stale, the update matches nothing and false is returned.
  bool Accept(int64_t id, const std::string& key, const AcceptedRun& r) override {
    Held held(*this);
    auto b = [](bool v) { return std::string(v ? "1" : "0"); };
    auto n = [](int64_t v) { return std::to_string(v); };
    // The state change and the split rows commit together. A failure between them leaves neither.
    Run("BEGIN");
    try {
      Result u(
          Run("UPDATE runs SET state = 'verified', name = $1, score = $2, ticks = $3, end_how = $4,"
              " first_stage = $5, last_stage = $6, whole = $7, cleared_game = $8, assisted = $9, speed = $10,"
              " noflash = $11, demo = $12, submitted_ms = $13, verified_ms = $14"
              " WHERE id = $15 AND state = 'judging' AND judge_key = $16",
              {r.Name, n(r.Score), n(r.Ticks), r.End, n(r.First), n(r.Last), b(r.Whole), b(r.ClearedGame),
               b(r.Assisted), n(r.Speed), b(r.NoFlash), r.Demo, n(r.SubmittedMs), n(r.VerifiedMs), n(id), key}));
      if (u.Changed() != 1) {
        // Nothing has been written at this point. The rollback only closes the open transaction on
        // this connection.
        Run("ROLLBACK");
        return false;
      }
      for (const RunSplit& s : r.Splits)
        Run("INSERT INTO splits (run_id, stage, end_how, ticks, score, gained, skipped)"
            " VALUES ($1, $2, $3, $4, $5, $6, $7)",
            {n(id), n(s.Stage), s.End, n(s.Ticks), n(s.Score), n(s.Gained), b(s.Skipped)});
      Run("COMMIT");
      return true;
    } catch (...) {
      // When Run has already dropped a lost connection, Conn() is null and no rollback is sent.
      // The server ends that transaction with the connection.
      if (Conn()) PQclear(PQexec(Conn(), "ROLLBACK"));
      throw;
    }
  }

  bool Refuse(int64_t id, const std::string& key, const std::string& reason) override {
    Held held(*this);
    // The submission's name, claim and demo are cleared. Only the refusal reason is kept with the
    // row.
    Result r(
        Run("UPDATE runs SET state = 'refused', reason = $1, name = NULL, claimed = NULL, demo = NULL"
            " WHERE id = $2 AND state = 'judging' AND judge_key = $3",
            {reason, std::to_string(id), key}));
    return r.Changed() == 1;
  }

  int64_t PurgeTokens(int64_t beforeMs) override {
    Held held(*this);
    // Only tokens never sent are forgotten. Queued, judging and judged rows stay whatever their
    // age.
    Result r(Run("DELETE FROM runs WHERE state = 'open' AND issued_ms < $1", {std::to_string(beforeMs)}));
    return r.Changed();
  }

  bool FindVerified(int64_t id, ListedRun& run) override {
    // The limit is appended by Select as the last parameter, which becomes $2.
    std::vector<ListedRun> found = Select("WHERE id = $1 AND state = 'verified' LIMIT $2", {std::to_string(id)}, 1);
    if (found.empty()) return false;
    run = std::move(found.front());
    return true;
  }

  std::vector<ListedRun> ListVerified(const std::string& pack, int64_t afterId, int limit) override {
    // Keyset paging: the caller passes the last id it saw as afterId to get the next page.
    return Select("WHERE pack = $1 AND state = 'verified' AND id > $2 ORDER BY id LIMIT $3",
                  {pack, std::to_string(afterId)}, limit);
  }

  std::vector<BoardRow> Board(const std::string& pack, bool assisted, int32_t stage, const std::string& kind,
                              int limit) override {
    Held held(*this);
    std::string sql;
    std::vector<std::string> params{pack, assisted ? "1" : "0"};
    // Stage 0 ranks whole runs. "time" ranks games cleared by fewest ticks, and any other kind
    // ranks by highest score. A stage ranks its non-skipped splits the same way, using gained
    // points.
    if (stage == 0) {
      sql = kind == "time" ? "SELECT id, name, score, ticks FROM runs WHERE pack = $1 AND assisted = $2 AND"
                             " state = 'verified' AND cleared_game = 1 ORDER BY ticks, id LIMIT $3"
                           : "SELECT id, name, score, ticks FROM runs WHERE pack = $1 AND assisted = $2 AND"
                             " state = 'verified' AND whole = 1 ORDER BY score DESC, ticks, id LIMIT $3";
    } else {
      sql = kind == "time" ? "SELECT r.id, r.name, s.gained, s.ticks FROM splits s JOIN runs r ON r.id = s.run_id"
                             " WHERE r.pack = $1 AND r.assisted = $2 AND r.state = 'verified' AND s.stage = $4 AND"
                             " s.skipped = 0 AND s.end_how = 'cleared' ORDER BY s.ticks, r.id LIMIT $3"
                           : "SELECT r.id, r.name, s.gained, s.ticks FROM splits s JOIN runs r ON r.id = s.run_id"
                             " WHERE r.pack = $1 AND r.assisted = $2 AND r.state = 'verified' AND s.stage = $4 AND"
                             " s.skipped = 0 ORDER BY s.gained DESC, s.ticks, r.id LIMIT $3";
    }
    params.push_back(std::to_string(limit));
    // Parameters must match $n order. Example: stage 3 with limit 10 gives {pack, "1" or "0",
    // "10", "3"}, so the limit is $3 and the stage is $4.
    if (stage != 0) params.push_back(std::to_string(stage));
    Result r(Run(sql.c_str(), params));
    std::vector<BoardRow> rows;
    for (int i = 0; i < r.Rows(); ++i) rows.push_back(BoardRow{r.Int(i, 0), r.Text(i, 1), r.Int(i, 2), r.Int(i, 3)});
    return rows;
  }

  // The connection, made again when it dropped; StoreDown when it cannot be.
  void Connect() {
    // Called before every query. A healthy connection is kept, and a bad one is closed and made
    // again.
    if (Conn() && PQstatus(Conn()) == CONNECTION_OK) return;
    if (Conn()) PQfinish(Conn());
    Conn() = PQconnectdb(conninfo_.c_str());
    if (PQstatus(Conn()) != CONNECTION_OK) {
      const std::string why = PQerrorMessage(Conn());
      PQfinish(Conn());
      Conn() = nullptr;
      // Only the first line of libpq's message is kept.
      throw StoreDown(why.empty() ? "cannot connect" : why.substr(0, why.find('\n')));
    }
    // Server notices below warning level are not sent to the client. The result of this setting is
    // not checked.
    PQclear(PQexec(Conn(), "SET client_min_messages = warning"));
  }

 private:
  // Parameters are sent as text, with types left for the server to infer. Returns a result only on
  // success, and the caller owns it.
  PGresult* Run(const char* sql, const std::vector<std::string>& params = {}) {
    Connect();
    std::vector<const char*> values;
    for (const std::string& p : params) values.push_back(p.c_str());
    // Without parameters a text may hold several statements (a migration).
    PGresult* r = values.empty()
                      ? PQexec(Conn(), sql)
                      : PQexecParams(Conn(), sql, int(values.size()), nullptr, values.data(), nullptr, nullptr, 0);
    const ExecStatusType status = PQresultStatus(r);
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return r;
    std::string why = PQresultErrorMessage(r);
    PQclear(r);
    // A failed statement on a live connection keeps it. Only a connection that is no longer OK is
    // discarded.
    if (PQstatus(Conn()) != CONNECTION_OK) {
      // Gone in the middle: the next request makes the connection again.
      PQfinish(Conn());
      Conn() = nullptr;
    }
    throw StoreDown(why.empty() ? "the database did not answer" : why.substr(0, why.find('\n')));
  }

  // Opens its own Held, so one connection serves both the run query and each split query below.
  std::vector<ListedRun> Select(const std::string& where, std::vector<std::string> params, int limit) {
    Held held(*this);
    params.push_back(std::to_string(limit));
    const std::string sql =
        "SELECT id, pack, name, score, ticks, end_how, first_stage, last_stage, whole, cleared_game, assisted,"
        " speed, noflash, demo, submitted_ms, verified_ms, COALESCE(judge_key, '') FROM runs " +
        where;
    Result r(Run(sql.c_str(), params));
    std::vector<ListedRun> out;
    for (int i = 0; i < r.Rows(); ++i) {
      ListedRun l;
      l.Id = r.Int(i, 0);
      l.Pack = r.Text(i, 1);
      AcceptedRun& a = l.Run;
      a.Name = r.Text(i, 2);
      // Columns that are NULL come back as 0 through Result::Int.
      a.Score = int32_t(r.Int(i, 3));
      a.Ticks = r.Int(i, 4);
      a.End = r.Text(i, 5);
      a.First = int32_t(r.Int(i, 6));
      a.Last = int32_t(r.Int(i, 7));
      a.Whole = r.Int(i, 8) != 0;
      a.ClearedGame = r.Int(i, 9) != 0;
      a.Assisted = r.Int(i, 10) != 0;
      a.Speed = int32_t(r.Int(i, 11));
      a.NoFlash = r.Int(i, 12) != 0;
      a.Demo = r.Text(i, 13);
      a.SubmittedMs = r.Int(i, 14);
      a.VerifiedMs = r.Int(i, 15);
      a.JudgedBy = JudgeOf(r.Text(i, 16));
      out.push_back(std::move(l));
    }
    for (ListedRun& l : out) {
      // One query per listed run, in stage order.
      Result s(Run("SELECT stage, end_how, ticks, score, gained, skipped FROM splits WHERE run_id = $1 ORDER BY stage",
                   {std::to_string(l.Id)}));
      for (int i = 0; i < s.Rows(); ++i)
        l.Run.Splits.push_back(RunSplit{int32_t(s.Int(i, 0)), s.Text(i, 1), int32_t(s.Int(i, 2)), int32_t(s.Int(i, 3)),
                                        int32_t(s.Int(i, 4)), s.Int(i, 5) != 0});
    }
    return out;
  }

  // A few connections, each serving one request at a time: requests and
  // the judges wait on the database side by side, not behind each other.
  struct Slot {
    // Null until the first Connect on this slot, and again after a lost connection is discarded.
    PGconn* Conn = nullptr;
    // Guarded by mutex_, like the choice of a free slot.
    bool Busy = false;
  };
  static constexpr size_t kConnections = 8;
  // The connection the calling thread holds.
  static inline thread_local Slot* held_ = nullptr;
  // Borrows a free slot for as long as it lives and waits on free_ while all eight are busy. A
  // Held nested on the same thread takes a second slot, and its destructor gives the outer one
  // back to the thread.
  class Held {
   public:
    explicit Held(PgStore& store) : store_(store), before_(held_) {
      std::unique_lock<std::mutex> lock(store_.mutex_);
      for (;;) {
        for (Slot& slot : store_.slots_)
          if (!slot.Busy) {
            slot.Busy = true;
            held_ = &slot;
            return;
          }
        store_.free_.wait(lock);
      }
    }
    ~Held() {
      {
        std::lock_guard<std::mutex> lock(store_.mutex_);
        // This is the slot taken in the constructor, since held_ still points at it until the next
        // line.
        held_->Busy = false;
      }
      held_ = before_;
      // Wakes one waiter, which rescans the slots under the mutex.
      store_.free_.notify_one();
    }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;

   private:
    PgStore& store_;
    Slot* before_;
  };
  // Only valid while a Held is alive on the calling thread.
  static PGconn*& Conn() { return held_->Conn; }

  std::string conninfo_;
  std::vector<Slot> slots_{kConnections};
  std::mutex mutex_;
  std::condition_variable free_;
};

}  // namespace

std::unique_ptr<Store> OpenPgStore(const std::string& url, std::string& why) {
  auto store = std::make_unique<PgStore>(url);
  // On a failed migration the store is destroyed, which closes any connection it made, and why
  // carries the reason.
  if (!store->Migrate(why)) return nullptr;
  return store;
}
