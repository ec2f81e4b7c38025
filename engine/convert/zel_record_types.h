// The record types that only ZEL files have. The others have the engine's own numbers.
#pragma once

#include "engine/host/record_type.h"

namespace zentor::zel {

inline constexpr RecordType kAnyType{0};
inline constexpr RecordType kNextPaymentId{924};
inline constexpr RecordType kNextTransferId{928};
inline constexpr RecordType kFileVersion{957};  // Its key is the version.
inline constexpr RecordType kInstruction{958};
inline constexpr RecordType kServiceStatus{959};
inline constexpr RecordType kOldTransaction{960};
inline constexpr RecordType kOldErrorRecovery{970};
inline constexpr RecordType kPaymentModel{993};
inline constexpr RecordType kTransferModel{994};
inline constexpr RecordType kNewAccountSetup{1030};

}  // namespace zentor::zel
