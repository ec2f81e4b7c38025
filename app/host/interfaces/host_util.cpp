/*
 * Gives the engine its formatting, texts, file operations and account calls. Paths are resolved
 * against the host's folder first, so the engine can use bare names. Account calls are handed to
 * HostAccounts, and caching of transactions becomes one database transaction.
 */
#include "app/host/interfaces/host_util.h"

#include <sys/stat.h>

#include <cstdio>

#include <fmt/format.h>

#include "app/host/accounts/host_accounts.h"
#include "app/host/host.h"
#include "app/host/store/database.h"
#include "app/host/texts.h"
#include "engine/core/stretchy_string.h"
#include "engine/host/host_library.h"
#include "platform/ofx/values/oe_precision_integer.h"
#include "platform/os/files.h"
#include "platform/os/text.h"

namespace zentor {

std::string HostUtil::FormatAmount(const OEPrecisionInteger& amount) {
  // Works on a copy, because Decimal changes the number it is called on. For example, -1250 cents
  // with two decimals reads "-12.50".
  OEPrecisionInteger cents = amount;
  cents.Decimal(kCentDecimals);
  return cents.ToString();
}

std::string HostUtil::FormatCurrency(int32_t cents, int16_t /*flag*/) {
  return FormatAmount({cents, kCentDecimals});
}

const char* HostUtil::LoadResString(StretchyString& buffer, TextId id) {
  const std::optional<std::string_view> text = FindText(id);
  if (!text) AssertAtFailedLine("texts.cpp", __LINE__, fmt::format("There is no text {}.", ToNumber(id)));
  // The returned pointer leads into the buffer, so it holds only while the caller keeps the buffer
  // alive and unchanged. An id without a text leaves the buffer empty.
  buffer = StretchyString(text.value_or(""));
  return buffer.c_str();
}

bool HostUtil::DeleteFile(std::string_view path) {
  return std::remove(m_host.Folder().Resolve(path).c_str()) == 0;
}

bool HostUtil::RenameFile(std::string_view from, std::string_view to) {
  const std::string target = m_host.Folder().Resolve(to);
  // The folder is synced so that the new name survives a power loss. False can therefore also mean
  // that the file was renamed but the sync failed.
  return std::rename(m_host.Folder().Resolve(from).c_str(), target.c_str()) == 0 && SyncFolderOf(target);
}

std::optional<int64_t> HostUtil::GetFileSize(std::string_view path) {
  struct stat status {};
  // An empty result means that stat failed, while an empty file gives 0.
  if (stat(m_host.Folder().Resolve(path).c_str(), &status) != 0) return std::nullopt;
  return status.st_size;
}

std::string HostUtil::GetNetAccessString() {
  return m_host.CaFile();
}

int HostUtil::CompareText(std::string_view a, std::string_view b) {
  // Negative, zero or positive, as for a sort order.
  return ToLower(a).compare(ToLower(b));
}

std::optional<AcctRef> HostUtil::CreateAccount(AccountData& account) {
  return HostAccounts::CreateAccount(account);
}

bool HostUtil::EnableAccount(AccountData& data, AcctRef account) {
  return HostAccounts::EnableAccount(data, account);
}

bool HostUtil::UpdateAcctSSN(AcctRef account, std::string_view user) {
  return HostAccounts::UpdateAcctSSN(account, user);
}

bool HostUtil::IsUniqueAcctName(std::string_view name) {
  return HostAccounts::IsUniqueAcctName(name);
}

bool HostUtil::IsValidAccount(AcctRef account) {
  return HostAccounts::IsValidAccount(account);
}

bool HostUtil::BuildTxList(AcctRef account, IoBuffBig& ids) {
  return HostAccounts::BuildTxList(account, ids);
}

bool HostUtil::IsVelmoraOnly() {
  // A parameter that was never written counts as no.
  return OlReadAppParameter(kVelmoraProcessingParameter).value_or(0) != 0;
}

void HostUtil::BeginCachingTransactions() {
  // Must be paired with EndCachingTransactions, which commits what was written in between.
  m_host.GetDatabase().Begin();
}

void HostUtil::EndCachingTransactions() {
  m_host.GetDatabase().Commit();
}

}  // namespace zentor
