#include "tests/support/zel_file.h"

#include <vector>

#include <gtest/gtest.h>

#include "engine/convert/zel_record_types.h"
#include "engine/convert/zel_scrambler.h"
#include "engine/directory/branding/ol_brand_info.h"
#include "engine/store/cache/eb_cache.h"
#include "tests/support/branded_bank.h"

namespace zentor {

ZelFile::ZelFile(const std::string& path, std::string_view version)
    : m_store(path), m_newest(version == "1.16") {
  EXPECT_TRUE(
      m_store.PutRecord({zel::kFileVersion, 0, std::string(version)}, {}, ZEB_SEARCH_METHOD::kReplaceByType));
}

ZelFile::~ZelFile() {
  EXPECT_TRUE(m_store.Close());
}

void ZelFile::Add(int type, RecordId id, std::string_view key, const TagBuff& body) {
  Add(type, id, key, body.Bytes());
}

void ZelFile::Add(int type, RecordId id, std::string_view key, ByteSpan body) {
  std::vector<uint8_t> data(body.begin(), body.end());
  if (m_newest) ScrambleRecordData(data, kZelRecordKey);
  EXPECT_TRUE(m_store.PutRecord({static_cast<RecordType>(type), id, std::string(key)}, data,
                                ZEB_SEARCH_METHOD::kAdd));
}

std::string ZelFile::Scrambled(int type, std::string_view text) const {
  return m_newest ? EncryptString(text, BuildEncryptionKey(type)).value() : std::string(text);
}

void ZelFile::AddBrand() {
  const BrandedBank bank;
  OlBrandInfo brand;
  brand.SetBID(bank.bid);
  EXPECT_EQ(brand.NewBrandResponse(bank.Branding()), EBStatus::kOk);
  TagBuff body;
  EXPECT_TRUE(brand.SaveToTagBuff(body));
  Add(991, ToRecordId(bank.bid), "", body);
}

void ZelFile::AddAccount(const ZelAccount& account) {
  TagBuff body;
  body.Write(101, account.name);
  body.Write(102, "Harbor Bank");
  body.Write(103, kUser);
  body.Write(104, "011000015");
  body.Write(105, account.number);
  body.WriteFlag(107, true);
  body.WriteFlag(108, true);
  body.Write(112, account.type);
  body.Write(122, uint32_t{20001});
  if (m_newest) {
    Add(1030, account.id, "1", body);
  } else {
    Add(953, account.id,
        EBCache::MakeAcctRefString(4321, "011000015", EBAccountType{account.type}, account.number), body);
  }
}

void ZelFile::AddPayee() {
  TagBuff body;
  body.Write(0, int16_t{9});  // Shorter than the id that replaces it.
  body.Write(2, "City Power");
  body.Write(4, "PO Box 42");
  body.Write(6, "Augusta");
  body.Write(9, "555-01");
  Add(949, 9, "", body);
}

void ZelFile::AddTransaction(const TagBuff& body, std::string_view key) {
  if (key.empty()) key = m_newest ? "1" : kAccountKey;
  Add(m_newest ? 1044 : 1026, kAnyId, key, body);
}

void ZelFile::AddDebit(std::string_view fitid, int cents, std::string_view key) {
  TagBuff body;
  body.Write(102, OEDateTime(2025, 3, 4));
  body.Write(105, OEPrecisionInteger(cents, 2));
  body.Write(106, fitid);
  body.Write(114, "Grocer");
  body.Write(121, int16_t{1});
  AddTransaction(body, key);
}

}  // namespace zentor
