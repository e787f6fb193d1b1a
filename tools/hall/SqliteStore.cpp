// The hall's runs in one SQLite file, in WAL mode: readers never wait for the
// writer, and a commit is on disk before the hall answers, so a run it has
// acknowledged outlives the process being killed. Several halls on one
// machine may share the file: the queue's rows are taken one writer at a time.
#include <sqlite3.h>
#include <sys/stat.h>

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
    // The queue: a run sent waits, with its submission, until a hall takes
    // it (judge_key, judging_since). Halls before it judged in memory, so a
    // run they left judging holds nothing yet and is open again.
    {2,
     "ALTER TABLE runs ADD COLUMN claimed INTEGER;"
     "ALTER TABLE runs ADD COLUMN judging_since INTEGER;"
     "ALTER TABLE runs ADD COLUMN judge_key TEXT;"
     "CREATE INDEX runs_state ON runs (state, issued_ms);"
     "UPDATE runs SET state = 'open' WHERE state = 'judging';"},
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

// How long a request waits for another program's write lock on the file.
constexpr int kBusyMs = 5000;

// The file opened as the hall wants it: WAL, FULL sync, a wait for a writer.
sqlite3* OpenFile(const std::string& path, std::string& why) {
  sqlite3* db = nullptr;
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
  if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
    why = db ? sqlite3_errmsg(db) : "out of memory";
    sqlite3_close(db);
    return nullptr;
  }
  sqlite3_busy_timeout(db, kBusyMs);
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
  return db;
}

// The hall's own work on the queue (taking a run, forgetting tokens) while it
// lasts: it waits for another writer only briefly, so that the requests
// sharing the connection are not kept waiting behind it, and its commit is
// not synced (a take lost to a crash leaves the run queued, to be taken
// again; the verdict's commit after it syncs it anyway).
class QueueWork {
 public:
  explicit QueueWork(sqlite3* db) : db_(db) {
    sqlite3_busy_timeout(db_, 100);
    sqlite3_exec(db_, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
  }
  ~QueueWork() {
    sqlite3_exec(db_, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
    sqlite3_busy_timeout(db_, kBusyMs);
  }
  QueueWork(const QueueWork&) = delete;
  QueueWork& operator=(const QueueWork&) = delete;

 private:
  sqlite3* db_;
};

class SqliteStore final : public Store {
 public:
  SqliteStore(sqlite3* db, std::string path, std::pair<dev_t, ino_t> file)
      : db_(db), path_(std::move(path)), file_(file) {}
  ~SqliteStore() override { sqlite3_close(db_); }

  bool Migrate(std::string& why) override {
    std::lock_guard<std::mutex> lock(mutex_);
    try {
      Present();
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
      return true;
    } catch (const StoreDown& e) {
      why = e.what();
      return false;
    }
  }

  std::vector<int> Migrations() override {
    std::lock_guard<std::mutex> lock(mutex_);
    Present();
    std::vector<int> out;
    Statement st(db_, "SELECT version FROM schema_migrations ORDER BY version");
    while (st.Step()) out.push_back(int(st.Int(0)));
    return out;
  }

  int64_t IssueToken(const std::string& pack, const std::string& token, const std::string& address,
                     int64_t nowMs) override {
    std::lock_guard<std::mutex> lock(mutex_);
    Present();
    Statement st(db_, "INSERT INTO runs (token, pack, address, issued_ms) VALUES (?, ?, ?, ?)");
    st.Bind(1, token).Bind(2, pack).Bind(3, address).Bind(4, nowMs).Step();
    return sqlite3_last_insert_rowid(db_);
  }

  bool FindTicket(int64_t id, RunTicket& t) override {
    std::lock_guard<std::mutex> lock(mutex_);
    Present();
    Statement st(db_, "SELECT id, token, pack, state, COALESCE(reason, ''), issued_ms FROM runs WHERE id = ?");
    st.Bind(1, id);
    if (!st.Step()) return false;
    t = RunTicket{st.Int(0), st.Text(1), st.Text(2), st.Text(3), st.Text(4), st.Int(5)};
    return true;
  }

  bool Enqueue(int64_t id, const std::string& token, const QueuedRun& r) override {
    std::lock_guard<std::mutex> lock(mutex_);
    Present();
    Statement st(db_,
                 "UPDATE runs SET state = 'queued', name = ?, claimed = ?, demo = ?, submitted_ms = ?"
                 " WHERE id = ? AND token = ? AND state = 'open'");
    st.Bind(1, r.Name).Bind(2, r.Claimed).Bind(3, r.Demo).Bind(4, r.SubmittedMs).Bind(5, id).Bind(6, token).Step();
    return sqlite3_changes(db_) == 1;
  }

  bool Take(const std::vector<std::string>& packs, int64_t nowMs, int64_t staleMs, const std::string& key,
            QueuedRun& r) override {
    std::lock_guard<std::mutex> lock(mutex_);
    Present();
    QueueWork work(db_);
    // SQLite has one writer at a time: the write lock taken first is what
    // keeps two halls on this file from taking the same run.
    Exec("BEGIN IMMEDIATE");
    try {
      std::string in;
      for (size_t i = 0; i < packs.size(); ++i) in += i ? ", ?" : "?";
      const std::string sql =
          "UPDATE runs SET state = 'judging', judging_since = ?, judge_key = ? WHERE id ="
          " (SELECT id FROM runs WHERE (state = 'queued' OR (state = 'judging' AND judging_since < ?))"
          " AND pack IN (" +
          in + ") ORDER BY id LIMIT 1) RETURNING id, pack, issued_ms, name, claimed, demo, submitted_ms";
      bool found = false;
      {
        Statement st(db_, sql.c_str());
        st.Bind(1, nowMs).Bind(2, key).Bind(3, staleMs);
        for (size_t i = 0; i < packs.size(); ++i) st.Bind(int(i) + 4, packs[i]);
        found = st.Step();
        if (found) r = QueuedRun{st.Int(0), st.Int(2), st.Int(6), st.Int(4), st.Text(1), st.Text(3), st.Text(5)};
        while (st.Step()) {
        }
      }
      Exec("COMMIT");
      return found;
    } catch (...) {
      sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      throw;
    }
  }

  bool Accept(int64_t id, const std::string& key, const AcceptedRun& r) override {
    std::lock_guard<std::mutex> lock(mutex_);
    Present();
    Exec("BEGIN IMMEDIATE");
    try {
      Statement st(db_,
                   "UPDATE runs SET state = 'verified', name = ?, score = ?, ticks = ?, end_how = ?, first_stage = ?,"
                   " last_stage = ?, whole = ?, cleared_game = ?, assisted = ?, speed = ?, noflash = ?, demo = ?,"
                   " submitted_ms = ?, verified_ms = ? WHERE id = ? AND state = 'judging' AND judge_key = ?");
      st.Bind(1, r.Name).Bind(2, r.Score).Bind(3, r.Ticks).Bind(4, r.End).Bind(5, r.First).Bind(6, r.Last);
      st.Bind(7, r.Whole).Bind(8, r.ClearedGame).Bind(9, r.Assisted).Bind(10, r.Speed).Bind(11, r.NoFlash);
      st.Bind(12, r.Demo).Bind(13, r.SubmittedMs).Bind(14, r.VerifiedMs).Bind(15, id).Bind(16, key).Step();
      if (sqlite3_changes(db_) != 1) {
        Exec("ROLLBACK");
        return false;
      }
      for (const RunSplit& s : r.Splits) {
        Statement sp(db_,
                     "INSERT INTO splits (run_id, stage, end_how, ticks, score, gained, skipped)"
                     " VALUES (?, ?, ?, ?, ?, ?, ?)");
        sp.Bind(1, id).Bind(2, s.Stage).Bind(3, s.End).Bind(4, s.Ticks).Bind(5, s.Score).Bind(6, s.Gained);
        sp.Bind(7, s.Skipped).Step();
      }
      Exec("COMMIT");
      return true;
    } catch (...) {
      sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      throw;
    }
  }

  bool Refuse(int64_t id, const std::string& key, const std::string& reason) override {
    std::lock_guard<std::mutex> lock(mutex_);
    Present();
    Statement st(db_,
                 "UPDATE runs SET state = 'refused', reason = ?, name = NULL, claimed = NULL, demo = NULL"
                 " WHERE id = ? AND state = 'judging' AND judge_key = ?");
    st.Bind(1, reason).Bind(2, id).Bind(3, key).Step();
    return sqlite3_changes(db_) == 1;
  }

  int64_t PurgeTokens(int64_t beforeMs) override {
    std::lock_guard<std::mutex> lock(mutex_);
    Present();
    QueueWork work(db_);
    Statement st(db_, "DELETE FROM runs WHERE state = 'open' AND issued_ms < ?");
    st.Bind(1, beforeMs).Step();
    return sqlite3_changes(db_);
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
    Present();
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
  // The file is still where it was opened: SQLite would go on writing to a
  // file moved or removed under it, and every run after would be lost with
  // it. While it is gone the hall answers 503, and takes it up again when it
  // is back. Another file in its place is not taken: the journal beside it
  // is the old file's, and would be played into the new one.
  void Present() {
    struct stat st {};
    if (stat(path_.c_str(), &st) != 0)
      throw StoreDown{"the database file " + path_ + " is gone (moved or removed): put it back"};
    if (std::pair(st.st_dev, st.st_ino) != file_)
      throw StoreDown{"the database file " + path_ +
                      " is not the one the hall opened: put that one back, or start the hall again to take this one"};
  }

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
    Present();
    const std::string sql =
        "SELECT id, pack, name, score, ticks, end_how, first_stage, last_stage, whole, cleared_game, assisted,"
        " speed, noflash, demo, submitted_ms, verified_ms, COALESCE(judge_key, '') FROM runs " +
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
      r.JudgedBy = JudgeOf(st.Text(16));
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
  std::string path_;
  std::pair<dev_t, ino_t> file_{};
  std::mutex mutex_;
};

}  // namespace

std::unique_ptr<Store> OpenSqliteStore(const std::string& path, std::string& why) {
  sqlite3* db = OpenFile(path, why);
  if (!db) return nullptr;
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) {
    why = "the file is not there once opened";
    sqlite3_close(db);
    return nullptr;
  }
  auto store = std::make_unique<SqliteStore>(db, path, std::pair(st.st_dev, st.st_ino));
  if (!store->Migrate(why)) return nullptr;
  return store;
}
