/*
 * Runs an HTTP hall of fame that hands out run tokens, takes submitted demos with a claimed score,
 * and lists only runs whose replay agrees. Route maps each endpoint to Issue, Submit or a Store
 * lookup. Submit checks the token, puts the run in the Store queue, wakes a keeper and waits in
 * AwaitVerdict. The keeper threads from Start loop in Keep: the first also purges old tokens, and
 * each judge leases queued runs and passes them to Judge, which replays the demo with the token's
 * pack installed and records Accept or Refuse. queue_ guards stopping_, sent_, waiting_ and
 * verdicts_; judge_ lets only one replay at a time touch the global ActivePack.
 */
#include "Hall.h"

#include <httplib.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <iostream>
#include <nlohmann/json.hpp>
#include <random>

#include "shell/DemoVerify.h"
#include "shell/StagePack.h"

using json = nlohmann::ordered_json;

namespace {

// Every refusal body has the same shape, {"error": why}, which the HTTP-layer errors in Route
// reuse.
std::string ErrorBody(const std::string& why) { return json{{"error", why}}.dump(); }

// Four 32-bit draws from std::random_device, each printed as eight zero-padded lowercase hex
// digits, give a 32-character token; a draw of 0x1f adds "0000001f".
std::string NewToken() {
  std::random_device random;
  std::string token;
  char hex[16];
  for (int i = 0; i < 4; ++i) {
    std::snprintf(hex, sizeof hex, "%08x", unsigned(random()));
    token += hex;
  }
  return token;
}

// The JSON form of a listed run. The time fields are RunTime of the tick counts, verify_ms is the
// span from submission to verification, and demo is the path GET /runs/{id}/demo serves.
json RunJson(const ListedRun& l) {
  const AcceptedRun& r = l.Run;
  json splits = json::array();
  for (const RunSplit& s : r.Splits)
    splits.push_back({{"stage", s.Stage},
                      {"end", s.End},
                      {"ticks", s.Ticks},
                      {"time", RunTime(s.Ticks)},
                      {"score", s.Score},
                      {"gained", s.Gained},
                      {"skipped", s.Skipped}});
  return json{{"id", l.Id},
              {"pack", l.Pack},
              {"name", r.Name},
              {"score", r.Score},
              {"ticks", r.Ticks},
              {"time", RunTime(r.Ticks)},
              {"end", r.End},
              {"first", r.First},
              {"last", r.Last},
              {"whole", r.Whole},
              {"cleared_game", r.ClearedGame},
              {"assisted", r.Assisted},
              {"speed", r.Speed},
              {"noflash", r.NoFlash},
              {"splits", splits},
              {"verify_ms", r.VerifiedMs - r.SubmittedMs},
              {"judged_by", r.JudgedBy},
              {"demo", "/runs/" + std::to_string(l.Id) + "/demo"}};
}

// A whole number in a query, within [low, high], or `fallback` when absent.
bool QueryNumber(const httplib::Request& req, const char* key, int64_t low, int64_t high, int64_t fallback,
                 int64_t& out) {
  out = fallback;
  if (!req.has_param(key)) return true;
  const std::string v = req.get_param_value(key);
  // Only plain decimal digits are accepted, at most 15 of them, so no sign, space or exponent
  // reaches stoll and the value cannot overflow int64_t; "0012" reads as 12, while "-1" and "1e3"
  // are refused.
  if (v.empty() || v.size() > 15 || v.find_first_not_of("0123456789") != std::string::npos) return false;
  out = std::stoll(v);
  // A value that parses but falls outside [low, high] is still left in out, and false is returned.
  return out >= low && out <= high;
}

// The world's one set of stages is the token's pack's for a judgement, and
// what it was afterwards.
class PackInPlay {
 public:
  // The constructor keeps the previous ActivePack and installs pack; the destructor puts it back
  // on every exit from the scope, including each early refuse in Judge. Copying is deleted so the
  // restore happens exactly once.
  explicit PackInPlay(const StagePack* pack) : before_(ActivePack) { ActivePack = pack; }
  ~PackInPlay() { ActivePack = before_; }
  PackInPlay(const PackInPlay&) = delete;
  PackInPlay& operator=(const PackInPlay&) = delete;

 private:
  const StagePack* before_;
};

}  // namespace

// The first rule that fails sets why. Bytes are read as unsigned char, so isalnum never sees a
// negative value. The length is counted in bytes.
bool ValidRunName(const std::string& name, std::string& why) {
  if (name.empty() || name.size() > 16) {
    why = "a name is 1 to 16 characters";
    return false;
  }
  for (unsigned char c : name) {
    if (!std::isalnum(c) && c != ' ' && c != '-' && c != '_' && c != '.') {
      why = "a name has only letters A to Z and a to z, digits, spaces and - _ .";
      return false;
    }
  }
  if (name.front() == ' ' || name.back() == ' ') {
    why = "a name neither begins nor ends with a space";
    return false;
  }
  return true;
}

Hall::Hall(Store& store, std::vector<HallPack> packs, std::string dataFolder, PlayBuffers& buffers, HallLimits limits)
    : store_(store), packs_(std::move(packs)), dataFolder_(std::move(dataFolder)), buffers_(buffers), limits_(limits) {
  // The hall's name, host:pid, makes lease keys unique across halls and is stored as judged_by.
  // Passing size - 1 keeps the zeroed last byte as a terminator even if the host name is cut
  // short.
  char host[256] = "";
  gethostname(host, sizeof host - 1);
  name_ = std::string(host) + ":" + std::to_string(getpid());
}

Hall::~Hall() { Stop(); }

// At least one keeper thread starts; thread 0 also purges tokens. When Judges is 0 that single
// thread only purges and never judges.
void Hall::Start() {
  const int judges = std::max(limits_.Judges, 1);
  for (int n = 0; n < judges; ++n) keepers_.emplace_back([this, n] { Keep(n == 0, limits_.Judges > 0); });
}

// stopping_ is set under queue_, so a keeper cannot miss it between its predicate check and its
// wait. Clearing keepers_ leaves a second call, such as the destructor's, nothing to join.
void Hall::Stop() {
  {
    std::lock_guard<std::mutex> lock(queue_);
    stopping_ = true;
  }
  nudged_.notify_all();
  for (std::thread& t : keepers_) t.join();
  keepers_.clear();
}

void Hall::Keep(bool purging, bool judging) {
  using Clock = std::chrono::steady_clock;
  // Starting an hour in the past makes the first pass purge at once.
  Clock::time_point purged = Clock::now() - std::chrono::hours(1);
  bool down = false;
  std::vector<std::string> packIds;
  for (const HallPack& p : packs_) packIds.push_back(p.Id);
  std::unique_lock<std::mutex> lock(queue_);
  while (!stopping_) {
    // sent_ is cleared before the pass. A Submit during the pass sets it again, and the wait below
    // then returns at once instead of sleeping.
    sent_ = false;
    // The lock is dropped while the Store is used, so Submit and AwaitVerdict are not held up by
    // database calls.
    lock.unlock();
    bool took = false;
    try {
      if (purging && Clock::now() - purged >= std::chrono::seconds(1)) {
        purged = Clock::now();
        // An expired token is refused with its reason for as long again,
        // then forgotten.
        if (int64_t n = store_.PurgeTokens(NowMs() - 2 * limits_.TokenLifeS * 1000))
          std::cerr << "yuzumaru-hall: forgot " << n << " expired tokens\n";
      }
      if (judging) {
        QueuedRun run;
        // Each take gets its own key, name/count. Refuse and Accept hand the key back to the Store
        // with the run.
        const std::string key = name_ + "/" + std::to_string(++takes_);
        const int64_t now = NowMs();
        // The lease is real time, whatever the test clock does.
        if (store_.Take(packIds, now, now - int64_t(double(limits_.LeaseS) * 1000.0 * limits_.ClockScale), key, run)) {
          took = true;
          Answer answer;
          if (Judge(run, key, answer)) {
            std::cerr << "yuzumaru-hall: run " << run.Id << (answer.Status == 201 ? " verified\n" : " refused\n");
            std::lock_guard<std::mutex> done(queue_);
            // A verdict is kept only while a Submit on this hall is waiting for it. Unwait erases
            // it, so verdicts nobody waits for never pile up.
            if (waiting_.count(run.Id)) verdicts_[run.Id] = answer;
            judged_.notify_all();
          }
        }
      }
      // down makes the outage and the recovery each logged once, not once per pass.
      if (down) std::cerr << "yuzumaru-hall: the database answers again\n";
      down = false;
    } catch (const std::exception& x) {
      // The run in hand, if any, goes back to the queue when its lease runs out.
      if (!down) std::cerr << "yuzumaru-hall: the queue cannot be read: " << x.what() << "\n";
      down = true;
      // With took false the loop waits before retrying instead of spinning against a dead
      // database.
      took = false;
    }
    lock.lock();
    // Runs sent here wake the judge at once; those sent to other halls are
    // found on the next look.
    if (!took)
      nudged_.wait_for(lock, std::chrono::milliseconds(down ? 1000 : 200), [this] { return sent_ || stopping_; });
  }
}

int64_t Hall::NowMs() const {
  // The wall clock, which halls sharing a database agree on; sped up for
  // tests as a whole, so that halls started at other times agree too.
  const double now =
      std::chrono::duration<double, std::milli>(std::chrono::system_clock::now().time_since_epoch()).count();
  // The wall clock in ms times ClockScale; with scale 2, every real second advances this clock by
  // 2000.
  return int64_t(now * limits_.ClockScale);
}

const HallPack* Hall::FindPack(const std::string& id) const {
  for (const HallPack& p : packs_)
    if (p.Id == id) return &p;
  return nullptr;
}

// A sliding one-minute window per address. With RunsPerMinute 5 and five tokens already given in
// the last 60 s, the sixth is refused and not recorded, so retrying does not push the window
// forward.
bool Hall::AllowToken(const std::string& address) {
  std::lock_guard<std::mutex> lock(rate_);
  const int64_t now = NowMs();
  // A real minute, whatever the test clock does.
  const int64_t minute = int64_t(60000 * limits_.ClockScale);
  std::vector<int64_t>& taken = tokensTaken_[address];
  std::erase_if(taken, [&](int64_t t) { return now - t >= minute; });
  if (int(taken.size()) >= limits_.RunsPerMinute) return false;
  taken.push_back(now);
  // Above 100000 addresses, those with no token in the last minute are dropped.
  if (tokensTaken_.size() > 100000) {
    // Addresses gone quiet are forgotten, so the table stays small.
    std::erase_if(tokensTaken_, [&](const auto& kv) { return kv.second.empty() || now - kv.second.back() >= minute; });
  }
  return true;
}

// An empty body picks the first pack, so packs_ must not be empty. Pack errors are answered before
// the rate check, so bad requests do not use up the address's allowance.
Hall::Answer Hall::Issue(const std::string& body, const std::string& address) {
  const HallPack* pack = &packs_.front();
  if (!body.empty()) {
    const json request = json::parse(body, nullptr, false);
    if (!request.is_object()) return {400, ErrorBody("the body is not a JSON object")};
    if (request.contains("pack")) {
      if (!request["pack"].is_string()) return {400, ErrorBody("pack is a string: the id of one of GET /packs")};
      pack = FindPack(request["pack"].get<std::string>());
      if (!pack) return {404, ErrorBody("this hall has no such pack (GET /packs lists them)")};
    }
  }
  if (!AllowToken(address))
    return {429, ErrorBody("at most " + std::to_string(limits_.RunsPerMinute) + " runs a minute from one address")};
  const std::string token = NewToken();
  const int64_t id = store_.IssueToken(pack->Id, token, address, NowMs());
  return {201, json{{"id", id}, {"token", token}, {"pack", pack->Id}}.dump()};
}

Hall::Answer Hall::Submit(int64_t id, const std::string& contentType, const std::string& body) {
  const int64_t submitted = NowMs();
  // rfind at 0 is a prefix test, so "application/json; charset=utf-8" passes.
  if (contentType.rfind("application/json", 0) != 0) return {415, ErrorBody("the body must be application/json")};
  const json request = json::parse(body, nullptr, false);
  if (!request.is_object()) return {400, ErrorBody("the body is not whole JSON: an object was expected")};
  for (const char* key : {"token", "name", "demo"})
    if (!request.contains(key) || !request[key].is_string())
      return {400, ErrorBody(std::string(key) + " is missing or not a string")};
  if (!request.contains("score") || !request["score"].is_number_integer())
    return {400, ErrorBody("score is missing or not a whole number")};
  const std::string token = request["token"].get<std::string>();
  QueuedRun run;
  run.Name = request["name"].get<std::string>();
  run.Demo = request["demo"].get<std::string>();
  run.Claimed = request["score"].get<int64_t>();
  run.SubmittedMs = submitted;
  std::string why;
  if (!ValidRunName(run.Name, why)) return {422, ErrorBody("name: " + why)};

  RunTicket ticket;
  if (!store_.FindTicket(id, ticket))
    return {404, ErrorBody("no run " + std::to_string(id) + ": never given, or its token expired and was forgotten")};
  if (ticket.Token != token) return {403, ErrorBody("the token is not this run's")};
  if (ticket.State != "open") return {409, ErrorBody("the token has been used: one token, one run")};
  // The age is counted from issue. With TokenLifeS 600, a run sent 600001 ms after its token was
  // given gets 410.
  if (submitted - ticket.IssuedMs > limits_.TokenLifeS * 1000)
    return {410, ErrorBody("the token has expired: a token is good for " + std::to_string(limits_.TokenLifeS) +
                           " s after it is given; ask for another")};
  // judging_ counts Submits that are waiting. fetch_add returns the old count, so with
  // Verifications 4 the fifth concurrent Submit gets 503 and its increment is undone. After this
  // point, Done undoes it on every return.
  if (judging_.fetch_add(1) >= limits_.Verifications) {
    judging_.fetch_sub(1);
    return {503, ErrorBody("busy: " + std::to_string(limits_.Verifications) +
                           " runs are waiting for their verdict here; send it again in a moment")};
  }
  struct Done {
    std::atomic<int>& n;
    ~Done() { n.fetch_sub(1); }
  } done{judging_};
  {
    std::lock_guard<std::mutex> lock(queue_);
    // The id is registered before Enqueue, so a local judge that finishes first still finds a
    // waiter and keeps the verdict.
    waiting_.insert(id);
  }
  // Unwait removes the id and any verdict on every return, the 202 timeout included.
  struct Unwait {
    Hall& hall;
    int64_t id;
    ~Unwait() {
      std::lock_guard<std::mutex> lock(hall.queue_);
      hall.waiting_.erase(id);
      hall.verdicts_.erase(id);
    }
  } unwait{*this, id};
  // From here the token is spent: the run is in the queue, judged once by
  // whichever hall takes it, whatever the verdict.
  if (!store_.Enqueue(id, token, run)) return {409, ErrorBody("the token has been used: one token, one run")};
  {
    std::lock_guard<std::mutex> lock(queue_);
    // sent_ and notify_one wake one idle local keeper instead of leaving the run for its next
    // poll.
    sent_ = true;
  }
  nudged_.notify_one();
  return AwaitVerdict(id);
}

// Waits up to WaitMs in 200 ms slices. Each slice first checks verdicts_ for a local judgement,
// then the Store for a verdict written by another hall. If neither arrives in time, the answer is
// 202 queued with the path to poll.
Hall::Answer Hall::AwaitVerdict(int64_t id) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point until = Clock::now() + std::chrono::milliseconds(limits_.WaitMs);
  const Answer queued{202, json{{"id", id}, {"state", "queued"}, {"run", "/runs/" + std::to_string(id)}}.dump()};
  while (Clock::now() < until) {
    {
      std::unique_lock<std::mutex> lock(queue_);
      if (judged_.wait_for(lock, std::chrono::milliseconds(200), [&] { return verdicts_.count(id) > 0; }))
        return verdicts_[id];
    }
    // Judged by another hall on the database?
    try {
      RunTicket ticket;
      if (!store_.FindTicket(id, ticket)) continue;
      // A refusal by another hall comes back as 422 with the reason it stored.
      if (ticket.State == "refused") return {422, ErrorBody(ticket.Reason)};
      ListedRun listed;
      if (ticket.State == "verified" && store_.FindVerified(id, listed)) return {201, RunJson(listed).dump()};
    } catch (const StoreDown&) {
      // The run is in the queue; the database's return will see it judged.
    }
  }
  return queued;
}

// Returns what the Store's Accept or Refuse returns; answer is set on both paths before that call.
bool Hall::Judge(const QueuedRun& q, const std::string& key, Answer& answer) {
  auto refuse = [&](const std::string& reason) {
    answer = Answer{422, ErrorBody(reason)};
    return store_.Refuse(q.Id, key, reason);
  };
  const HallPack* pack = FindPack(q.Pack);
  if (!pack) return refuse("the token's pack is not judged by the hall that took the run");
  std::string why;
  // The stages, and so what a demo may name, are the token's pack's while
  // the world is ours alone.
  Demo demo;
  DemoAssists assists;
  DemoVerdict verdict;
  {
    // judge_ keeps a second judge from swapping ActivePack while this replay uses it.
    std::lock_guard<std::mutex> lock(judge_);
    PackInPlay inPlay(pack->Pack);
    if (!ParseJudgedDemo(q.Demo, demo, assists, why)) return refuse("not a demo this build plays: " + why);
    int64_t ticks = 0;
    for (const DemoStage& s : demo.Stages) ticks += s.EndTicks;
    // 20 ticks a second at full speed; an assisted game runs slower still.
    const double realMs = double(ticks) * 50.0 * 100.0 / assists.SpeedPercent;
    const int64_t took = q.SubmittedMs - q.IssuedMs;
    // The token's age may fall short by a fraction and a fixed margin. With Tolerance 0.05,
    // ToleranceMs 2000 and realMs 60000, a run is refused if it took under 55000 ms.
    if (double(took) < realMs * (1.0 - limits_.Tolerance) - double(limits_.ToleranceMs)) {
      char line[200];
      std::snprintf(line, sizeof line,
                    "faster than real time: %lld play ticks take at least %.1f s, and the token is %.1f s old",
                    (long long)ticks, realMs / 1000.0, double(took) / 1000.0);
      return refuse(line);
    }
    if (!DemoStagesMatch(demo, dataFolder_, why)) return refuse("recorded on another pack than the token's: " + why);
    verdict = JudgeDemo(demo, assists, dataFolder_, buffers_, limits_.MaxTicks);
  }
  if (!verdict.Plays) return refuse("the replay does not end as the demo says: " + verdict.Why);
  // The claimed score must equal the replay's exactly; any difference is refused.
  if (verdict.Score != q.Claimed)
    return refuse("forged score: the replay scores " + std::to_string(verdict.Score) + ", the run claims " +
                  std::to_string(q.Claimed));

  ListedRun listed;
  listed.Id = q.Id;
  listed.Pack = pack->Id;
  AcceptedRun& run = listed.Run;
  run.Name = q.Name;
  run.End = DemoEndName(verdict.End);
  run.Demo = q.Demo;
  run.Score = verdict.Score;
  run.First = verdict.First;
  run.Last = verdict.Splits.back().Number;
  run.Speed = assists.SpeedPercent;
  run.Ticks = verdict.Ticks;
  run.SubmittedMs = q.SubmittedMs;
  run.VerifiedMs = NowMs();
  run.Whole = verdict.Whole;
  run.ClearedGame = verdict.ClearedGame;
  run.Assisted = assists.Assisted();
  run.NoFlash = assists.NoFlash;
  run.JudgedBy = name_;
  for (const StageSplit& s : verdict.Splits)
    run.Splits.push_back(RunSplit{s.Number, DemoEndName(s.End), s.Ticks, s.Score, s.Gained, s.Skipped});
  answer = Answer{201, RunJson(listed).dump()};
  return store_.Accept(q.Id, key, run);
}

void Hall::Route(httplib::Server& server) {
  // Bodies over MaxBody are cut off by the server with 413, and the error handler words that
  // answer.
  server.set_payload_max_length(limits_.MaxBody);
  auto send = [](httplib::Response& res, const Answer& a) {
    res.status = a.Status;
    res.set_content(a.Body, "application/json");
  };
  // Every answer of the hall is JSON, the refusals of the HTTP layer too.
  server.set_error_handler([this](const httplib::Request&, httplib::Response& res) {
    // Bodies a handler already wrote are kept; only empty bodies get the JSON error.
    if (!res.body.empty()) return;
    std::string why = "refused";
    switch (res.status) {
      case 400: why = "a malformed or cut request"; break;
      case 404: why = "no such page"; break;
      case 413: why = "the body is larger than " + std::to_string(limits_.MaxBody) + " bytes"; break;
      default: why = "HTTP " + std::to_string(res.status); break;
    }
    res.set_content(ErrorBody(why), "application/json");
  });
  // A database that does not answer is a 503 for this request; the hall
  // goes on to answer the next.
  auto guarded = [](auto handler) {
    return [handler](const httplib::Request& req, httplib::Response& res) {
      std::string why;
      int status = 500;
      try {
        handler(req, res);
        return;
      } catch (const StoreDown& down) {
        why = std::string("the database is not answering: ") + down.what();
        status = 503;
      } catch (const std::exception& x) {
        why = std::string("an error in the hall: ") + x.what();
      }
      res.status = status;
      res.set_content(ErrorBody(why), "application/json");
    };
  };
  server.Get("/health", guarded([send](const httplib::Request&, httplib::Response& res) {
               send(res, {200, json{{"ok", true}}.dump()});
             }));
  server.Get("/packs", guarded([this, send](const httplib::Request&, httplib::Response& res) {
               json list = json::array();
               for (const HallPack& p : packs_) {
                 json crcs = json::array();
                 for (uint32_t c : p.Checksums) {
                   char hex[16];
                   std::snprintf(hex, sizeof hex, "%08x", c);
                   crcs.push_back(hex);
                 }
                 list.push_back({{"id", p.Id}, {"name", p.Name}, {"stages", p.Checksums.size()}, {"checksums", crcs}});
               }
               send(res, {200, json{{"packs", list}}.dump()});
             }));
  server.Post("/runs", guarded([this, send](const httplib::Request& req, httplib::Response& res) {
                // An empty body needs no content type and gets a token for the first pack.
                if (!req.body.empty() && req.get_header_value("Content-Type").rfind("application/json", 0) != 0)
                  return send(res, {415, ErrorBody("the body must be application/json")});
                send(res, Issue(req.body, req.remote_addr));
              }));
  // At most 15 digits in the path, so stoll cannot overflow.
  server.Put(R"(/runs/(\d{1,15}))", guarded([this, send](const httplib::Request& req, httplib::Response& res) {
               send(res, Submit(std::stoll(req.matches[1]), req.get_header_value("Content-Type"), req.body));
             }));
  server.Get(R"(/runs/(\d{1,15}))", guarded([this, send](const httplib::Request& req, httplib::Response& res) {
               const int64_t id = std::stoll(req.matches[1]);
               ListedRun run;
               if (store_.FindVerified(id, run)) return send(res, {200, RunJson(run).dump()});
               // Sent and not judged yet: a client may look again.
               RunTicket ticket;
               // A run still queued or being judged answers 202, so a client can poll until it is
               // verified.
               if (store_.FindTicket(id, ticket) && (ticket.State == "queued" || ticket.State == "judging"))
                 return send(res, {202, json{{"id", id}, {"state", ticket.State}}.dump()});
               send(res, {404, ErrorBody("no verified run " + std::string(req.matches[1]))});
             }));
  server.Get(R"(/runs/(\d{1,15})/demo)", guarded([this, send](const httplib::Request& req, httplib::Response& res) {
               ListedRun run;
               if (!store_.FindVerified(std::stoll(req.matches[1]), run))
                 return send(res, {404, ErrorBody("no verified run " + std::string(req.matches[1]))});
               res.set_header("Content-Disposition",
                              "attachment; filename=\"run-" + std::string(req.matches[1]) + ".demo\"");
               res.set_content(run.Run.Demo, "text/plain; charset=utf-8");
             }));
  server.Get(
      "/runs", guarded([this, send](const httplib::Request& req, httplib::Response& res) {
        int64_t after = 0, limit = 100;
        if (!QueryNumber(req, "after", 0, INT64_MAX / 2, 0, after) || !QueryNumber(req, "limit", 1, 1000, 100, limit))
          return send(res, {400, ErrorBody("after is a run id, limit 1 to 1000")});
        const std::string pack = req.has_param("pack") ? req.get_param_value("pack") : packs_.front().Id;
        json list = json::array();
        // "after" in the answer is the last listed id, or the given after when the page is empty,
        // so a client can pass it back to get the next page.
        int64_t last = after;
        for (const ListedRun& r : store_.ListVerified(pack, after, int(limit))) {
          json j = RunJson(r);
          // Splits are left out of the list; GET /runs/{id} gives them.
          j.erase("splits");
          list.push_back(j);
          last = r.Id;
        }
        send(res, {200, json{{"pack", pack}, {"runs", list}, {"after", last}}.dump()});
      }));
  server.Get(
      R"(/boards/([0-9a-f]{8}))", guarded([this, send](const httplib::Request& req, httplib::Response& res) {
        const HallPack* pack = FindPack(req.matches[1]);
        if (!pack) return send(res, {404, ErrorBody("this hall has no such pack")});
        int64_t limit = 10, assistedNumber = 0;
        if (!QueryNumber(req, "limit", 1, 100, 10, limit) || !QueryNumber(req, "assisted", 0, 1, 0, assistedNumber))
          return send(res, {400, ErrorBody("limit is 1 to 100, assisted 0 or 1")});
        const bool assisted = assistedNumber == 1;
        auto board = [&](int32_t stage, const char* kind) {
          json rows = json::array();
          for (const BoardRow& r : store_.Board(pack->Id, assisted, stage, kind, int(limit)))
            rows.push_back(
                {{"id", r.Id}, {"name", r.Name}, {"score", r.Score}, {"ticks", r.Ticks}, {"time", RunTime(r.Ticks)}});
          return rows;
        };
        json stages = json::array();
        // Stage boards are numbered from 1 up to the pack's stage count; stage 0 asks the Store
        // for the whole-run board.
        for (size_t n = 1; n <= pack->Checksums.size(); ++n)
          stages.push_back({{"stage", n}, {"score", board(int32_t(n), "score")}, {"time", board(int32_t(n), "time")}});
        send(res, {200, json{{"pack", pack->Id},
                             {"assisted", assisted},
                             {"whole", {{"score", board(0, "score")}, {"time", board(0, "time")}}},
                             {"stages", stages}}
                            .dump()});
      }));
}
