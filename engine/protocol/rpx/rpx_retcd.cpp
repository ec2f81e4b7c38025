#include "engine/protocol/rpx/rpx_retcd.h"

namespace zentor {

EBStatus RPXToEB(RPX_RETCD code) {
  switch (code) {
    case RPX_RETCD::kOk: return EBStatus::kOk;
    case RPX_RETCD::kNoBuffer: return EBStatus::kNoBuffer;
    case RPX_RETCD::kOutOfMemory: return EBStatus::kOutOfResources;
    case RPX_RETCD::kBadRecord: return EBStatus::kMalformedRecord;
    case RPX_RETCD::kEndOfBuffer: return EBStatus::kEndOfData;
    case RPX_RETCD::kInvalidData: return EBStatus::kParseSyntaxError;
    case RPX_RETCD::kParseFailed: return EBStatus::kParseBadHeader;
    default: return EBStatus::kBufferError;
  }
}

}  // namespace zentor
