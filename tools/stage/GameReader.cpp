#include "GameReader.h"

#include "enemies/EnemyMakers.h"
#include "graphics/KLoadBitmap.h"
#include "graphics/MzImageList.h"
#include "platform/Files.h"
#include "platform/headless/Headless.h"
#include "stage/StageLoad.h"
#include "stage/World.h"

namespace stagetool {

bool GameReaderAccepts(const std::vector<uint8_t>& bytes, std::string& why) {
  // Plain sheets of the right sizes: the reader needs the lists, not their looks.
  plat::HeadlessBackend backend;
  plat::SetPlatform(&backend);
  RegisterEnemyMakers();
  WorldSetup();
  bool ok = false;
  {
    KLoadBitmap sheet1(plat::Bitmap(512, 768, plat::clFuchsia), 32, 24);
    KLoadBitmap sheet2(plat::Bitmap(512, 672, plat::clFuchsia), 32, 24);
    TMzImageManager images(sheet1, sheet2);
    ImageManager = &images;
    plat::MemoryStream stream(bytes);
    ok = ReadStageStream(stream, &why);
    // The world's containers refer to the image lists: empty them while the
    // lists still exist.
    WorldTeardown();
    ImageManager = nullptr;
  }
  plat::SetPlatform(nullptr);
  return ok;
}

}  // namespace stagetool
