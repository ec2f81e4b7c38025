#include "engine/convert/zcfile/c_cindex.h"

#include <cstdio>
#include <tuple>

namespace zentor {

using recorddb::Code;

CindexStatus CCindex::OpenFile() {
  return IsOpen() ? Code::kOk : recorddb::dbopen(m_block, m_path);
}

CindexStatus CCindex::CloseFile() {
  return IsOpen() ? recorddb::cidclose(m_block) : Code::kOk;
}

CindexStatus CCindex::BuildFile(const std::string& old_path, const std::string& work_path) {
  std::remove(old_path.c_str());
  std::remove(work_path.c_str());
  if (const CindexStatus closed = CloseFile(); !closed.IsOk()) return closed;
  if (std::rename(m_path.c_str(), old_path.c_str()) != 0) return Code::kCannotOpen;

  const Code code = Refill(old_path, work_path);
  std::remove(work_path.c_str());
  if (code != Code::kOk && !NextRecord(recorddb::Index::kKey, recorddb::Direction::kFirst).IsOk()) {
    std::ignore = recorddb::mclose(m_block);  // It may never have been opened.
    std::rename(old_path.c_str(), m_path.c_str());
  }
  return code;
}

// Goes on after a failure for as long as there are rows to save, and gives the first failure.
Code CCindex::Refill(const std::string& old_path, const std::string& work_path) {
  Code first_failure = Code::kOk;
  const auto succeeds = [&](Code code) {
    if (first_failure == Code::kOk) first_failure = code;
    return code == Code::kOk;
  };

  recorddb::ControlBlock work;
  if (!succeeds(recorddb::dbcreate(work, work_path))) return first_failure;
  succeeds(recorddb::bbuild(old_path, work));
  succeeds(recorddb::z_ccheck(work_path));
  if (succeeds(recorddb::bopen(work, work_path)) && succeeds(recorddb::bcreate(m_block, m_path))) {
    succeeds(recorddb::dbuild(work, m_block));
  }
  return first_failure;
}

}  // namespace zentor
