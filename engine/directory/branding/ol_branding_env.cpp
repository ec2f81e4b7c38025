/*
 * Stores the URL of the branding server as one record and prints it in dumps. Save takes the URL
 * from the host's profile and hands over to WriteToZEB, which packs it into a tag buffer. DumpRec
 * goes the other way, through RestoreFromTagBuff.
 */
#include "engine/directory/branding/ol_branding_env.h"

#include <optional>

#include <fmt/printf.h>

#include "engine/core/record_dump.h"
#include "engine/host/app_prof_brand.h"
#include "engine/host/globals.h"
#include "engine/store/accounts/zeb_bank.h"

namespace zentor {
namespace {

constexpr ItemTag kURLTag = 1;
constexpr RecordId kRecordId = 0;

}  // namespace

bool OlBrandingEnv::Save(ZEBBank& store) {
  const std::optional<OEString> url = TheAppProfBrand().GetBrandingServerURL();
  if (!url) return false;
  m_url = *url;
  return WriteToZEB(store);
}

void OlBrandingEnv::DumpRec(RecordType type, ByteSpan body, AppIO& out) {
  if (type != RecordType::kBrandingEnvironment) return;
  OlBrandingEnv environment;
  TagBuff items(body, BytesUse::kBorrow);
  environment.RestoreFromTagBuff(items);
  LogPiece(out, fmt::sprintf("\n\tBranding URL: %s", environment.m_url.View()));
}

bool OlBrandingEnv::SaveToTagBuff(TagBuff& body) const {
  return body.Write(kURLTag, m_url) == TAGBUFF_RETCD::kOk;
}

bool OlBrandingEnv::WriteToZEB(ZEBBank& store) const {
  TagBuff body;
  // The store is not touched when packing fails.
  return SaveToTagBuff(body) &&
         store.Save({RecordType::kBrandingEnvironment, kRecordId}, body, ZEB_SEARCH_METHOD::kReplaceByType);
}

void OlBrandingEnv::RestoreFromTagBuff(TagBuff& body) {
  // A body without this item leaves m_url as it was.
  if (const auto item = body.Items().Find(kURLTag)) item->Read(m_url);
}

}  // namespace zentor
