// yuzumaru-hall-load: a bounded load on a hall. CLIENTS threads send RUNS
// runs in all (a token, then the demo), each run's submit-to-verified time
// measured; every run the hall acknowledges (201 verified, or 202 queued for
// a hall to judge) is written to --acks as it is acknowledged. Then, unless
// --no-check, the hall's listing is read whole (again, for up to a minute,
// while queued runs are still being judged) and each acknowledged run must be
// in it exactly once. Stops by itself: after RUNS runs, or --seconds.
//
//   yuzumaru-hall-load --url http://127.0.0.1:PORT --demo FILE --score N
//                      [--clients 32] [--runs 2000] [--seconds 600] [--acks FILE] [--no-check]
//
// Prints one line of JSON; exit 0 when every acknowledged run is listed once.
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using json = nlohmann::json;

namespace {

const char kUsage[] =
    "usage: yuzumaru-hall-load --url http://HOST:PORT --demo FILE --score N\n"
    "                          [--clients N] [--runs N] [--seconds N] [--acks FILE] [--no-check]\n";

using Clock = std::chrono::steady_clock;

}  // namespace

int main(int argc, char** argv) {
  std::string url, demoFile, acksFile;
  int64_t score = -1, clients = 32, runs = 2000, seconds = 600;
  bool checkListing = true;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
    if (a == "--help") {
      std::cout << kUsage;
      return 0;
    } else if (a == "--url") {
      url = value();
    } else if (a == "--demo") {
      demoFile = value();
    } else if (a == "--acks") {
      acksFile = value();
    } else if (a == "--score") {
      score = std::atoll(value().c_str());
    } else if (a == "--clients") {
      clients = std::clamp<int64_t>(std::atoll(value().c_str()), 1, 256);
    } else if (a == "--runs") {
      runs = std::clamp<int64_t>(std::atoll(value().c_str()), 1, 100000);
    } else if (a == "--seconds") {
      seconds = std::clamp<int64_t>(std::atoll(value().c_str()), 1, 3600);
    } else if (a == "--no-check") {
      checkListing = false;
    } else {
      std::cerr << "yuzumaru-hall-load: unknown argument '" << a << "'\n" << kUsage;
      return 64;
    }
  }
  std::ifstream in(demoFile, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  if (url.empty() || !in || score < 0) {
    std::cerr << "yuzumaru-hall-load: --url, a readable --demo and --score are needed\n" << kUsage;
    return 64;
  }
  const std::string demo = text.str();

  std::atomic<int64_t> next{0};
  std::mutex mutex;
  std::vector<double> latencies;  // ms, of acknowledged runs
  std::vector<int64_t> acked;
  std::map<int, int64_t> statuses;  // answer to the PUT (0: no answer)
  std::ofstream acks;
  if (!acksFile.empty()) acks.open(acksFile, std::ios::trunc);
  const Clock::time_point start = Clock::now(), deadline = start + std::chrono::seconds(seconds);

  auto client = [&]() {
    httplib::Client http(url);
    http.set_connection_timeout(5);
    http.set_read_timeout(120);
    while (Clock::now() < deadline && next.fetch_add(1) < runs) {
      int status = 0;
      int64_t id = 0;
      double ms = 0;
      if (auto token = http.Post("/runs"); token && token->status == 201) {
        const json t = json::parse(token->body, nullptr, false);
        id = t.value("id", int64_t(0));
        const json body{{"token", t.value("token", "")}, {"name", "Load"}, {"score", score}, {"demo", demo}};
        const Clock::time_point sent = Clock::now();
        auto put = http.Put("/runs/" + std::to_string(id), body.dump(), "application/json");
        ms = std::chrono::duration<double, std::milli>(Clock::now() - sent).count();
        status = put ? put->status : 0;
      } else {
        status = token ? 1000 + token->status : 0;
      }
      std::lock_guard<std::mutex> lock(mutex);
      statuses[status] += 1;
      if (status == 201 || status == 202) {
        acked.push_back(id);
        if (status == 201) latencies.push_back(ms);
        if (acks.is_open()) acks << id << std::endl;  // flushed: it counts once the hall said so
      }
      if (status == 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the hall is away
    }
  };
  std::vector<std::thread> threads;
  for (int64_t c = 0; c < clients; ++c) threads.emplace_back(client);
  for (std::thread& t : threads) t.join();
  const double wall = std::chrono::duration<double>(Clock::now() - start).count();

  std::sort(latencies.begin(), latencies.end());
  auto percentile = [&](double p) {
    if (latencies.empty()) return 0.0;
    size_t k = size_t(p * double(latencies.size() - 1) + 0.5);
    return latencies[std::min(k, latencies.size() - 1)];
  };
  json report{{"runs", std::min(next.load(), runs)},
              {"acknowledged", acked.size()},
              {"seconds", wall},
              {"verified_per_second", double(acked.size()) / wall},
              {"p50_ms", percentile(0.50)},
              {"p99_ms", percentile(0.99)},
              {"max_ms", latencies.empty() ? 0.0 : latencies.back()}};
  json byStatus = json::object();
  for (const auto& [status, count] : statuses) byStatus[std::to_string(status)] = count;
  report["statuses"] = byStatus;

  int rc = 0;
  if (checkListing) {
    httplib::Client http(url);
    std::map<int64_t, int> listed;
    int64_t missing = 0, twice = 0;
    const Clock::time_point giveUp = Clock::now() + std::chrono::seconds(60);
    for (;;) {
      listed.clear();
      int64_t after = 0;
      for (;;) {
        auto page = http.Get("/runs?limit=1000&after=" + std::to_string(after));
        if (!page || page->status != 200) {
          report["listing"] = "cannot be read";
          rc = 1;
          break;
        }
        const json j = json::parse(page->body, nullptr, false);
        if (!j.is_object() || !j.contains("runs") || j["runs"].empty()) break;
        for (const json& r : j["runs"]) listed[r.value("id", int64_t(0))] += 1;
        after = j.value("after", after);
      }
      missing = 0;
      for (int64_t id : acked)
        if (listed.find(id) == listed.end()) missing += 1;
      // Runs acknowledged as queued may still be in a hall's hands.
      if (!missing || rc || Clock::now() >= giveUp) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    for (const auto& [id, n] : listed)
      if (n > 1) twice += 1;
    report["listed"] = listed.size();
    report["acknowledged_not_listed"] = missing;
    report["listed_twice"] = twice;
    if (missing || twice) rc = 1;
  }
  std::cout << report.dump() << "\n";
  return rc;
}
