#pragma once

#include <memory>

#include "engine/store/cache/ol_bank_info_list_mgr.h"

namespace zentor {

// Builds the institution directory from "banks2.dat", or without that file from the host's built-in text. A
// heading opens a record, and the "key = value" lines after it are that record's properties:
//
//   [Bank]       an institution
//   [Service]    one of its services
//   [Function]   a function of the last service
//   [PIN]        the PIN rules of the last service, or before any service those of the institution
//   [Logo], [Routing]
//
// The lines under any other heading, or one that has nothing to belong to, are passed over.
class HostBankListMgr final : public OlBankInfoListMgr {
 public:
  // Also brings the stored directory up to date, from which the FIDs of its banks are read.
  std::unique_ptr<OlBankInfoList> LoadList() override;
};

}  // namespace zentor
