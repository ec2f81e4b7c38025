#include "engine/convert/convert_zel.h"

#include <utility>

#include "engine/convert/rzconv/czt_online_convert_capsule.h"

namespace zentor {
namespace {

std::unique_ptr<CZTOnlineConvertCapsule> g_capsule;

}  // namespace

bool ConvertZELBegin(std::unique_ptr<CZELConverterIF> host) {
  g_capsule.reset();
  if (!host) return false;
  g_capsule = std::make_unique<CZTOnlineConvertCapsule>(std::move(host));
  return g_capsule->Init();
}

bool ConvertZEL(bool& started) {
  started = false;
  return g_capsule && g_capsule->Convert(started);
}

bool ConvertZELEnd() {
  const std::unique_ptr<CZTOnlineConvertCapsule> capsule = std::move(g_capsule);
  return capsule && capsule->End();
}

}  // namespace zentor
