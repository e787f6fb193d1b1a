// The hall's runs in one SQLite file, in WAL mode: readers never wait for the
// writer, and a commit is on disk before the hall answers, so a run it has
// acknowledged outlives the process being killed.
#include <sqlite3.h>

#include <mutex>

#include "Store.h"

namespace {

// Schema changes, in order; one is never edited once released, only followed.
struct Migration {
  int Version;
  const char* Sql;
};
const Migration kMigrations[] = {
    {1,
     "CREATE TABLE runs ("
     " id INTEGER PRIMARY KEY,"
     " token TEXT NOT NULL UNIQUE,"
     " pack TEXT NOT NULL,"
     " address TEXT NOT NULL,"
     " issued_ms INTEGER NOT NULL,"
     " state TEXT NOT NULL DEFAULT 'open',"
     " reason TEXT,"
     " name TEXT, score INTEGER, ticks INTEGER, end_how TEXT, first_stage INTEGER, last_stage INTEGER,"
     " whole INTEGER, cleared_game INTEGER, assisted INTEGER, speed INTEGER, noflash INTEGER,"
     " demo TEXT, submitted_ms INTEGER, verified_ms INTEGER);"
     "CREATE TABLE splits ("
     " run_id INTEGER NOT NULL REFERENCES runs(id),"
     " stage INTEGER NOT NULL, end_how TEXT NOT NULL, ticks INTEGER NOT NULL,"
     " score INTEGER NOT NULL, gained INTEGER NOT NULL, skipped INTEGER NOT NULL,"
     " PRIMARY KEY (run_id, stage));"
     "CREATE INDEX runs_listed ON runs (pack, state, id);"
     "CREATE INDEX runs_whole ON runs (pack, assisted, state, whole, score);"},
};

class Statement {
 public:
  Statement(sqlite3* db, const char* sql) : db_(db) {
    if (sqlite3_prepare_v2(db, sql, -1, &st_, nullptr) != SQLITE_OK) throw StoreDown{sqlite3_errmsg(db)};
  }
  ~Statement() { sqlite3_finalize(st_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  Statement& Bind(int i, int64_t v) {
    sqlite3_bind_int64(st_, i, v);
    return *this;
  }
  Statement& Bind(int i, const std::string& v) {
    sqlite3_bind_text(st_, i, v.data(), int(v.size()), SQLITE_TRANSIENT);
    return *this;
  }
  // True while a row is there.
  bool Step() {
    const int rc = sqlite3_step(st_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    throw StoreDown{sqlite3_errmsg(db_)};
  }
  int64_t Int(int i) { return sqlite3_column_int64(st_, i); }
  std::string Text(int i) {
    const unsigned char* t = sqlite3_column_text(st_, i);
    return t ? std::string(reinterpret_cast<const char*>(t), size_t(sqlite3_column_bytes(st_, i))) : std::string();
  }

 private:
  sqlite3* db_;
  sqlite3_stmt* st_ = nullptr;
};

class SqliteStore final : public Store {
 public:
  explicit SqliteStore(sqlite3* db) : db_(db) {}
  ~SqliteStore() override { sqlite3_close(db_); }

  bool Migrate(std::string& why) override {
    std::lock_guard<std::mutex> lock(mutex_);
    try {
      Exec("CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY, applied_ms INTEGER NOT NULL)");
      int64_t have = 0;
      {
        Statement st(db_, "SELECT COALESCE(MAX(version), 0) FROM schema_migrations");
        if (st.Step()) have = st.Int(0);
      }
      for (const Migration& m : kMigrations) {
        if (m.Version <= have) continue;
        Exec("BEGIN IMMEDIATE");
        try {
          Exec(m.Sql);
          Statement st(db_,
                       "INSERT INTO schema_migrations (version, applied_ms) VALUES (?, CAST((julianday('now') - "
                       "2440587.5) * 86400000 AS INTEGER))");
          st.Bind(1, m.Version).Step();
          Exec("COMMIT");
        } catch (...) {
          sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
          throw;
        }
      }
      // A judgement cut short by the hall stopping is taken up again.
      Exec("UPDATE runs SET state = 'open' WHERE state = 'judging'");
      return true;
    } catch (const StoreDown& e) {
      why = e.what();
      return false;
    }
  }

  std::vector<int> Migrations() override {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<int> out;
    Statement st(db_, "SELECT version FROM schema_migrations ORDER BY version");
    while (st.Step()) out.push_back(int(st.Int(0)));
    return out;
  }

  int64_t IssueToken(const std::string& pack, const std::string& token, const std::string& address,
                     int64_t nowMs) override {
    std::lock_guard<std::mutex> lock(mutex_);
    Statement st(db_, "INSERT INTO runs (token, pack, address, issued_ms) VALUES (?, ?, ?, ?)");
    st.Bind(1, token).Bind(2, pack).Bind(3, address).Bind(4, nowMs).Step();
    return sqlite3_last_insert_rowid(db_);
  }

  bool FindTicket(int64_t id, RunTicket& t) override {
    std::lock_guard<std::mutex> lock(mutex_);
    Statement st(db_, "SELECT id, token, pack, state, issued_ms FROM runs WHERE id = ?");
    st.Bind(1, id);
    if (!st.Step()) return false;
    t = RunTicket{st.Int(0), st.Text(1), st.Text(2), st.Text(3), st.Int(4)};
    return true;
  }

  bool Claim(int64_t id, const std::string& token) override {
    std::lock_guard<std::mutex> lock(mutex_);
    Statement st(db_, "UPDATE runs SET state = 'judging' WHERE id = ? AND token = ? AND state = 'open'");
    st.Bind(1, id).Bind(2, token).Step();
    return sqlite3_changes(db_) == 1;
  }

  void Release(int64_t id) override {
    std::lock_guard<std::mutex> lock(mutex_);
    Statement st(db_, "UPDATE runs SET state = 'open' WHERE id = ? AND state = 'judging'");
    st.Bind(1, id).Step();
  }

  void Accept(int64_t id, const AcceptedRun& r) override {
    std::lock_guard<std::mutex> lock(mutex_);
    Exec("BEGIN IMMEDIATE");
    try {
      Statement st(db_,
                   "UPDATE runs SET state = 'verified', name = ?, score = ?, ticks = ?, end_how = ?, first_stage = ?,"
                   " last_stage = ?, whole = ?, cleared_game = ?, assisted = ?, speed = ?, noflash = ?, demo = ?,"
                   " submitted_ms = ?, verified_ms = ? WHERE id = ? AND state = 'judging'");
      st.Bind(1, r.Name).Bind(2, r.Score).Bind(3, r.Ticks).Bind(4, r.End).Bind(5, r.First).Bind(6, r.Last);
      st.Bind(7, r.Whole).Bind(8, r.ClearedGame).Bind(9, r.Assisted).Bind(10, r.Speed).Bind(11, r.NoFlash);
      st.Bind(12, r.Demo).Bind(13, r.SubmittedMs).Bind(14, r.VerifiedMs).Bind(15, id).Step();
      if (sqlite3_changes(db_) != 1) throw StoreDown{"the run was no longer being judged"};
      for (const RunSplit& s : r.Splits) {
        Statement sp(db_,
                     "INSERT INTO splits (run_id, stage, end_how, ticks, score, gained, skipped)"
                     " VALUES (?, ?, ?, ?, ?, ?, ?)");
        sp.Bind(1, id).Bind(2, s.Stage).Bind(3, s.End).Bind(4, s.Ticks).Bind(5, s.Score).Bind(6, s.Gained);
        sp.Bind(7, s.Skipped).Step();
      }
      Exec("COMMIT");
    } catch (...) {
      sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      throw;
    }
  }

  void Refuse(int64_t id, const std::string& reason) override {
    std::lock_guard<std::mutex> lock(mutex_);
    Statement st(db_, "UPDATE runs SET state = 'refused', reason = ? WHERE id = ? AND state = 'judging'");
    st.Bind(1, reason).Bind(2, id).Step();
  }

  bool FindVerified(int64_t id, ListedRun& run) override {
    std::vector<ListedRun> found = Select("WHERE id = ? AND state = 'verified'", id, "", 1);
    if (found.empty()) return false;
    run = std::move(found.front());
    return true;
  }

  std::vector<ListedRun> ListVerified(const std::string& pack, int64_t afterId, int limit) override {
    return Select("WHERE pack = ? AND state = 'verified' AND id > ? ORDER BY id", afterId, pack, limit);
  }

  std::vector<BoardRow> Board(const std::string& pack, bool assisted, int32_t stage, const std::string& kind,
                              int limit) override {
    std::lock_guard<std::mutex> lock(mutex_);
    std::string sql;
    if (stage == 0) {
      sql = kind == "time" ? "SELECT id, name, score, ticks FROM runs WHERE pack = ? AND assisted = ? AND"
                             " state = 'verified' AND cleared_game = 1 ORDER BY ticks, id LIMIT ?"
                           : "SELECT id, name, score, ticks FROM runs WHERE pack = ? AND assisted = ? AND"
                             " state = 'verified' AND whole = 1 ORDER BY score DESC, ticks, id LIMIT ?";
    } else {
      sql = kind == "time" ? "SELECT r.id, r.name, s.gained, s.ticks FROM splits s JOIN runs r ON r.id = s.run_id"
                             " WHERE r.pack = ? AND r.assisted = ? AND r.state = 'verified' AND s.stage = ? AND"
                             " s.skipped = 0 AND s.end_how = 'cleared' ORDER BY s.ticks, r.id LIMIT ?"
                           : "SELECT r.id, r.name, s.gained, s.ticks FROM splits s JOIN runs r ON r.id = s.run_id"
                             " WHERE r.pack = ? AND r.assisted = ? AND r.state = 'verified' AND s.stage = ? AND"
                             " s.skipped = 0 ORDER BY s.gained DESC, s.ticks, r.id LIMIT ?";
    }
    Statement st(db_, sql.c_str());
    st.Bind(1, pack);
    st.Bind(2, assisted ? 1 : 0);
    if (stage != 0) st.Bind(3, stage);
    st.Bind(stage != 0 ? 4 : 3, limit);
    std::vector<BoardRow> rows;
    while (st.Step()) rows.push_back(BoardRow{st.Int(0), st.Text(1), st.Int(2), st.Int(3)});
    return rows;
  }

 private:
  void Exec(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
      StoreDown down{error ? error : sqlite3_errmsg(db_)};
      sqlite3_free(error);
      throw down;
    }
  }

  std::vector<ListedRun> Select(const std::string& where, int64_t number, const std::string& pack, int limit) {
    std::lock_guard<std::mutex> lock(mutex_);
    const std::string sql =
        "SELECT id, pack, name, score, ticks, end_how, first_stage, last_stage, whole, cleared_game, assisted,"
        " speed, noflash, demo, submitted_ms, verified_ms FROM runs " +
        where + " LIMIT ?";
    Statement st(db_, sql.c_str());
    const int first = pack.empty() ? 1 : 2;
    if (!pack.empty()) st.Bind(1, pack);
    st.Bind(first, number);
    st.Bind(first + 1, limit);
    std::vector<ListedRun> out;
    while (st.Step()) {
      ListedRun l;
      l.Id = st.Int(0);
      l.Pack = st.Text(1);
      AcceptedRun& r = l.Run;
      r.Name = st.Text(2);
      r.Score = int32_t(st.Int(3));
      r.Ticks = st.Int(4);
      r.End = st.Text(5);
      r.First = int32_t(st.Int(6));
      r.Last = int32_t(st.Int(7));
      r.Whole = st.Int(8) != 0;
      r.ClearedGame = st.Int(9) != 0;
      r.Assisted = st.Int(10) != 0;
      r.Speed = int32_t(st.Int(11));
      r.NoFlash = st.Int(12) != 0;
      r.Demo = st.Text(13);
      r.SubmittedMs = st.Int(14);
      r.VerifiedMs = st.Int(15);
      out.push_back(std::move(l));
    }
    for (ListedRun& l : out) {
      Statement sp(db_,
                   "SELECT stage, end_how, ticks, score, gained, skipped FROM splits WHERE run_id = ? ORDER BY stage");
      sp.Bind(1, l.Id);
      while (sp.Step())
        l.Run.Splits.push_back(RunSplit{int32_t(sp.Int(0)), sp.Text(1), int32_t(sp.Int(2)), int32_t(sp.Int(3)),
                                        int32_t(sp.Int(4)), sp.Int(5) != 0});
    }
    return out;
  }

  sqlite3* db_;
  std::mutex mutex_;
};

}  // namespace

std::unique_ptr<Store> OpenSqliteStore(const std::string& path, std::string& why) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr) !=
      SQLITE_OK) {
    why = db ? sqlite3_errmsg(db) : "out of memory";
    sqlite3_close(db);
    return nullptr;
  }
  sqlite3_busy_timeout(db, 5000);
  char* error = nullptr;
  // WAL: one file and its journal beside it; FULL: a commit is synced before
  // the hall answers.
  if (sqlite3_exec(db, "PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL; PRAGMA foreign_keys = ON", nullptr,
                   nullptr, &error) != SQLITE_OK) {
    why = error ? error : "cannot set WAL mode";
    sqlite3_free(error);
    sqlite3_close(db);
    return nullptr;
  }
  auto store = std::make_unique<SqliteStore>(db);
  if (!store->Migrate(why)) return nullptr;
  return store;
}
