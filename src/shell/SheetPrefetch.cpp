#include "shell/SheetPrefetch.h"

#include <filesystem>
#include <future>
#include <string>
#include <system_error>

#include "stage/World.h"

namespace {

std::unique_ptr<TMzImageManager> ReadChipSheets() {
  KLoadBitmap sheet1(".\\bmp\\MzChips1.bmp", CellWidth, CellHeight);
  KLoadBitmap sheet2(".\\bmp\\MzChips2.bmp", CellWidth, CellHeight);
  return std::make_unique<TMzImageManager>(sheet1, sheet2);
}

std::string CurrentFolder() {
  std::error_code ec;
  return std::filesystem::current_path(ec).string();
}

struct Ahead {
  std::future<std::unique_ptr<TMzImageManager>> result;
  std::string folder;  // where the sheets were read
};

Ahead& Pending() {
  static Ahead ahead;
  return ahead;
}

}  // namespace

void PrefetchChipSheets() {
  Ahead& a = Pending();
  // One started for an earlier start that never took it is of no use now.
  if (a.result.valid()) a.result.wait();
  a.folder = CurrentFolder();
  a.result = std::async(std::launch::async, ReadChipSheets);
}

std::unique_ptr<TMzImageManager> TakeChipSheets() {
  Ahead& a = Pending();
  if (!a.result.valid()) return ReadChipSheets();
  std::future<std::unique_ptr<TMzImageManager>> result = std::move(a.result);
  // Sheets of another data folder are not these.
  if (a.folder != CurrentFolder()) {
    result.wait();
    return ReadChipSheets();
  }
  // get() hands on the thread's LoadError, the same as reading now would.
  return result.get();
}
