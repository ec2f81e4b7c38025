#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/convert/rzconv/converters.h"

namespace zentor {

// Drives one conversion: it feeds each type of record to its converter, in an order in which banks come
// before their accounts and accounts before their records. convert_zel.h says what the three steps answer.
class CZTOnlineConvertCapsule {
 public:
  explicit CZTOnlineConvertCapsule(std::unique_ptr<CZELConverterIF> host);
  ~CZTOnlineConvertCapsule();

  [[nodiscard]] bool Init();
  [[nodiscard]] bool Convert(bool& started);
  [[nodiscard]] bool End();

  // The constructor loads and the destructor unloads. Loading opens the files and the host's stores; while
  // they are not open there is no context, and every step fails.
  bool Load();
  void Unload();
  ZelContext* GetContext() const { return m_context.get(); }

 private:
  using Step = bool (RecordConverter::*)(ZelContext&);

  bool ForEachConverter(Step step);
  RecordConverter& ConverterOf(RecordType type) const;
  bool Stop(const char* reason) const;
  // Whether the files' structure and indexes are whole; the error names the damage where they are not.
  bool IsWhole();

  bool NotifyPreConvert();
  bool NotifyPostConvert();

  bool NeedsActiveModels();
  bool NeedsErrorRecovery();
  bool NeedsMigration();

  std::vector<RZRecord> ReadRecords(RZStore& store, const RecordQuery& query);
  template <typename Visit>
  bool VisitRecords(RZStore& store, const RecordQuery& query, Visit visit);
  void NoteUnreadable(RecordType type);
  uint32_t CountRecordsOfType(RZStore& store, RecordType type, std::string_view name);
  uint32_t CountRecords();
  bool AskToConvert();
  bool CheckVersion();
  bool Run();
  bool ConvertAllRecords();
  bool ConvertRecordsOfType(RecordConverter& converter);
  bool ConvertRecord(RecordConverter& converter, RZRecord& record);
  bool CopyStdMerchantFile();

  std::unique_ptr<CZELConverterIF> m_host;
  std::unique_ptr<ZelContext> m_context;
  FILE_VERSION_V1 m_version;
  std::vector<std::unique_ptr<RecordConverter>> m_others;
  std::vector<RecordConverter*> m_run_table;
  std::optional<uint32_t> m_record_count;
};

}  // namespace zentor
