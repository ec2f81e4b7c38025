#pragma once

#include <string>
#include <string_view>

#include "engine/convert/rzstore/rz_store.h"
#include "engine/core/tag_buff.h"

namespace zentor {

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

  // A text as this version keeps it in a key of that type.
  std::string Scrambled(int type, std::string_view text) const;

  void AddBrand();
  void AddAccount();
  void AddPayee();

  // In the newer form of body: the amount without its sign, and a debit code.
  void AddDebit(std::string_view fitid, int cents);

 private:
  RZStore m_store;
  bool m_newest;
};

}  // namespace zentor
