// The bank store's records as text.
#include <fmt/printf.h>

#include "engine/core/record_dump.h"
#include "engine/directory/branding/ol_brand_info.h"
#include "engine/directory/branding/ol_branding_env.h"
#include "engine/directory/profiles/ol_fi_info.h"
#include "engine/store/accounts/setup_record.h"
#include "engine/store/accounts/zeb_bank.h"
#include "engine/store/cache/eb_cache.h"

namespace zentor {
namespace {

// An account that the cache cannot map gives an empty text here, so the line is still printed,
// with a gap where the number would be.
std::string NumberOf(AcctRef account) {
  return EBCache::BankAcctNumFromAcctRef(account).value_or("");
}

// The record is decoded as a whole first and then printed in pieces on one output line, which is
// why only the first piece starts with a line feed.
void DumpTransfer(TagBuff& body, AppIO& out) {
  const FundsTransferInfo transfer = ZEBBank::TagBuffToTFInfo(body);
  LogPiece(out, "\n   Transfer info -  ");
  LogPiece(out, fmt::sprintf("Acct to: %s, ", NumberOf(transfer.to_account)));
  LogPiece(out, fmt::sprintf("Acct from: %s, ", NumberOf(transfer.from_account)));
  LogPiece(out, fmt::sprintf("Amount: %d, ", transfer.amount));
  LogPiece(out, fmt::sprintf("Status: %d, ", transfer.status));
  LogPiece(out, fmt::sprintf("ID: %ld, ", transfer.id));
  LogPiece(out, fmt::sprintf("Date sent: %s, ", OnlineDateToS(transfer.date_sent)));
  LogPiece(out, fmt::sprintf("Date recorded: %s", OnlineDateToS(transfer.date_recorded)));
}

void DumpAccount(TagBuff& body, AppIO& out) {
  // Read without an account reference and without a cipher. Only the name, the linked account and
  // the download flag are printed below.
  const AcctSetupInfo info = ReadSetupRecord(kNoAccount, body.Items(), /*cipher=*/nullptr);
  LogText(out, "\n\tAccount Info");
  LogText(out, fmt::sprintf("\n\t\tAccount Name: %s", info.account_name));
  LogText(out, fmt::sprintf("\n\tLinked Cash Account: %d", info.linked_cash_account));
  LogText(out, fmt::sprintf("\n\t\tNo Cash Transaction Download: %s",
                            info.no_cash_tx_download ? "TRUE" : "FALSE"));
}

void DumpBrand(TagBuff& body, AppIO& out) {
  OlBrandInfo brand;
  brand.RestoreFromTagBuff(body);
  LogText(out,
          fmt::sprintf("\n\tBranding for %s (BID %d)", brand.GetName().View(), ToNumber(brand.GetBID())));

  // Either level can be missing, the details or the service list within them. The heading with the
  // brand's name and BID has been printed by then, so such a brand still shows up.
  const OlBrandDetails* details = brand.GetBrandDetails();
  const OEVarnServiceList* services = details != nullptr ? details->GetVarnServiceList() : nullptr;
  if (services == nullptr || services->GetNumService() == 0) return;
  LogText(out, fmt::sprintf("\n\t%d services available:", services->GetNumService()));
  // Services are printed as bare numbers, for example " 0  2 " for banking and bill pay, which the
  // legend after the loop explains.
  for (uint32_t i = 0; i < services->GetNumService(); ++i) {
    LogText(out, fmt::sprintf(" %d ", ToNumber(services->GetService(i))));
  }
  // The legend is fixed text, so a change to the service numbers has to be repeated here.
  LogText(out, "\n\t(0 banking, 1 credit card, 2 bill pay, 3 investment, 4 investment bill pay)");
}

void DumpProfile(TagBuff& body, AppIO& out) {
  OlFIInfo entry;
  // A profile that cannot be restored prints nothing at all.
  if (!entry.RestoreFromTagBuff(body)) return;
  LogPiece(out,
           fmt::sprintf("\n\tProfile for %s (BID %d)", entry.GetName().View(), ToNumber(entry.GetBID())));
}

}  // namespace

// True says that the type is one handled here, not that something was printed: a profile that
// cannot be restored also returns true.
bool ZEBBank::DumpRec(RecordType type, std::span<const uint8_t> body, AppIO& out) {
  // The buffer borrows the caller's bytes, so `body` has to stay alive while the helpers read from
  // it.
  TagBuff items(body, BytesUse::kBorrow);
  switch (type) {
    case RecordType::kTransferInfo: DumpTransfer(items, out); return true;
    case RecordType::kAccountSetup: DumpAccount(items, out); return true;
    case RecordType::kBrand: DumpBrand(items, out); return true;
    case RecordType::kProfile: DumpProfile(items, out); return true;
    // This one takes the raw bytes and not `items`.
    case RecordType::kBrandingEnvironment: OlBrandingEnv::DumpRec(type, body, out); return true;
    default: return false;
  }
}

}  // namespace zentor
