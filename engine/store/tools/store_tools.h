// Tools that a host runs on a whole store: compacting it, removing an account's records, and dumping it as
// text.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "engine/core/eb_types.h"
#include "engine/store/tools/fix_record.h"

namespace zentor {

// Copies one master store into another, leaving out obsolete records and every payment whose register id is
// not in `payments_to_keep`. Each store is named by its file name with ".ZEL" for the last four characters.
// False when the names do not give two stores, or at the first failure; what was copied by then stays.
[[nodiscard]] bool OlEbCopyShrinkMaster(std::string_view old_file, std::string_view new_file,
                                        std::span<const uint32_t> payments_to_keep,
                                        const FixHostArguments& host_arguments = {});

// Deletes the account's payments, transactions, interval and closings, and every obsolete record. The account
// must still be set up. Does nothing, and succeeds, when AppUtil::BuildTxList declines.
[[nodiscard]] bool OlEbDeleteAccountMaster(AcctRef account);

// A notice of a change in the host's register, which the engine has no use for. Always true.
bool EbTxMaster(uint32_t, uint32_t, uint16_t, uint16_t, uint32_t);

// These write every record of the master store, or of the bank-list store, to a text file. False when the
// file could not be made or the store could not be read to its end. `going_on`, where given, is asked after
// each record, as the file grows, whether the dump is still wanted: once it gives false nothing more is read.
[[nodiscard]] bool OlDumpZEBFile(std::string_view file_name = "ZELLOG.TXT",
                                 const std::function<bool()>& going_on = {});
[[nodiscard]] bool OlDumpBListFile(std::string_view file_name = "FILIST.TXT");

}  // namespace zentor
