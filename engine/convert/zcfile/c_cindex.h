#pragma once

#include <string>
#include <string_view>

#include "engine/convert/zcfile/cindex_status.h"
#include "platform/recorddb/record_db.h"

namespace zentor {

// One file of the record database, open or closed. platform/recorddb says what each operation does.
class CCindex {
 public:
  explicit CCindex(std::string_view path) : m_path(path) {}

  const std::string& GetPath() const { return m_path; }
  bool IsOpen() const { return m_block.database != nullptr; }

  CindexStatus OpenFile();
  CindexStatus CreateFile() { return recorddb::dbcreate(m_block, m_path); }
  CindexStatus CloseFile();
  CindexStatus CheckFile() { return recorddb::bcheck(m_block); }
  CindexStatus CheckFile(std::string& damage) { return recorddb::bcheck(m_block, damage); }
  CindexStatus SetCustomData(std::string_view text) { return recorddb::csetcust(m_block, text); }

  CindexStatus AddRecord(const recorddb::Row& row) { return recorddb::dadd(m_block, row); }
  CindexStatus UpdateRecord(const recorddb::Row& row) { return recorddb::dupdate(m_block, row); }
  CindexStatus DeleteRecord() { return recorddb::ddelete(m_block); }
  CindexStatus ReadRecord(recorddb::Row& row) { return recorddb::cidread(m_block, row); }

  static recorddb::SearchKey SetKey(recorddb::Index index, const recorddb::Row& row) {
    return recorddb::dsetkey(index, row);
  }
  CindexStatus FindRecord(const recorddb::SearchKey& key, recorddb::FindMethod method) {
    return recorddb::cidfind(m_block, key, method);
  }
  CindexStatus NextRecord(recorddb::Index index, recorddb::Direction direction) {
    return recorddb::dseq(m_block, index, direction);
  }

  // Makes the file anew from the rows that can still be read, by way of `work_path`, and leaves it open. The
  // file as it was is then at `old_path`. When nothing could be saved it stays where it is, closed. Whatever
  // is at the two paths is lost.
  CindexStatus BuildFile(const std::string& old_path, const std::string& work_path);

 private:
  recorddb::Code Refill(const std::string& old_path, const std::string& work_path);

  std::string m_path;
  recorddb::ControlBlock m_block;
};

}  // namespace zentor
