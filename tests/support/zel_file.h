#pragma once

#include <string>
#include <string_view>

#include "engine/convert/rzstore/rz_store.h"
#include "engine/core/tag_buff.h"

namespace zentor {

// An account of the bank, as the file has it.
struct ZelAccount {
  std::string name = "Everyday";
  std::string number = "10012345";
  int16_t type = 0;  // Checking.
  RecordId id = 77;  // The file's own reference.
};

// Writes a ZEL file with a bank "Harbor Bank" (BID 20001, FID 4321) and its checking account 1001-2345.
class ZelFile {
 public:
  static constexpr std::string_view kAccountKey = "4321-011000015-00-10012345                  ";
  static constexpr std::string_view kUser = "123456789";

  // Of the versions, "1.11" is plain and "1.16" is scrambled.
  ZelFile(const std::string& path, std::string_view version);
  ~ZelFile();

  // The key is stored as it is given. The body is scrambled where the version asks for it.
  void Add(int type, RecordId id, std::string_view key, const TagBuff& body);
  void Add(int type, RecordId id, std::string_view key, ByteSpan body);

  // A text as this version keeps it in a key of that type.
  std::string Scrambled(int type, std::string_view text) const;

  void AddBrand();
  // Version 1.16 keys it by the bank, and older ones by the account.
  void AddAccount(const ZelAccount& account = {});
  void AddPayee();

  // Of the file's account by default: version 1.16 keys it by the bank's place in the file, and older ones
  // by the account.
  void AddTransaction(const TagBuff& body, std::string_view key = {});
  // In the newer form of body: the amount without its sign, and a debit code.
  void AddDebit(std::string_view fitid, int cents, std::string_view key = {});

 private:
  RZStore m_store;
  bool m_newest;
};

}  // namespace zentor
