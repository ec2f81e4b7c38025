// What the aggregates of several message sets share.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/ofx/objects/oe_data_obj.h"
#include "platform/ofx/objects/oe_enums.h"

namespace zentor {

// The request or response that a transaction wraps. One without a class of its own is a plain OETransBase.
class OETransBase : public OEDataObj {
 public:
  using OEDataObj::OEDataObj;
};

// A request or response about an instruction that the bank has given an id.
class OEServerTransBase : public OETransBase {
 public:
  using OETransBase::OETransBase;

  const OEString& GetServerTransactionID() const { return TextOf(OETagID::kSrvrTid); }
  void SetServerTransactionID(std::string_view text) { Set(OETagID::kSrvrTid, text); }
};

class OEStatus : public OEDataObj {
 public:
  OEStatus() : OEDataObj(OETagID::kStatus) {}

  // 0 is success and 1 is "already up to date".
  int32_t GetCode() const { return NumberOf<int32_t>(OETagID::kCode); }
  void SetCode(int32_t number) { Set(OETagID::kCode, number); }
  OESeverity GetSeverity() const { return ChoiceOf<OESeverity>(OETagID::kSeverity); }
  void SetSeverity(OESeverity choice) { Set(OETagID::kSeverity, choice); }
  const OEString& GetMessage() const { return TextOf(OETagID::kMessage); }
  void SetMessage(std::string_view text) { Set(OETagID::kMessage, text); }
  // The message as the user and the logs are given it: no longer than its element may be, however long the
  // bank wrote it.
  std::string_view GetShownMessage() const;

  // The STATUS inside `parent`; one that says success when there is none.
  static const OEStatus& Of(const OEDataObj& parent);
};

// Identifies the institution to a server that hosts several.
class OEFI : public OEDataObj {
 public:
  OEFI() : OEDataObj(OETagID::kFi) {}

  const OEString& GetOrg() const { return TextOf(OETagID::kOrg); }
  void SetOrg(std::string_view text) { Set(OETagID::kOrg, text); }
  const OEString& GetFId() const { return TextOf(OETagID::kFid); }
  void SetFId(std::string_view text) { Set(OETagID::kFid, text); }
};

class OECurrency : public OEDataObj {
 public:
  OECurrency() : OEDataObj(OETagID::kCurrency) {}

  OEPrecisionInteger GetCurrencyRate() const { return AmountOf(OETagID::kCurRate); }
  void SetCurrencyRate(const OEPrecisionInteger& amount) { Set(OETagID::kCurRate, amount); }
  const OEString& GetCurrencySymbol() const { return TextOf(OETagID::kCurSym); }
  void SetCurrencySymbol(std::string_view text) { Set(OETagID::kCurSym, text); }
};

// Adds a postal address to an aggregate's class.
template <typename Base>
class OEWithAddress : public Base {
 public:
  using Base::Base;

  const OEString& GetAddress1() const { return this->TextOf(OETagID::kAddr1); }
  void SetAddress1(std::string_view text) { this->Set(OETagID::kAddr1, text); }
  const OEString& GetAddress2() const { return this->TextOf(OETagID::kAddr2); }
  void SetAddress2(std::string_view text) { this->Set(OETagID::kAddr2, text); }
  const OEString& GetAddress3() const { return this->TextOf(OETagID::kAddr3); }
  void SetAddress3(std::string_view text) { this->Set(OETagID::kAddr3, text); }
  const OEString& GetCity() const { return this->TextOf(OETagID::kCity); }
  void SetCity(std::string_view text) { this->Set(OETagID::kCity, text); }
  const OEString& GetState() const { return this->TextOf(OETagID::kState); }
  void SetState(std::string_view text) { this->Set(OETagID::kState, text); }
  const OEString& GetPostalCode() const { return this->TextOf(OETagID::kPostalCode); }
  void SetPostalCode(std::string_view text) { this->Set(OETagID::kPostalCode, text); }
  const OEString& GetCountry() const { return this->TextOf(OETagID::kCountry); }
  void SetCountry(std::string_view text) { this->Set(OETagID::kCountry, text); }
};

// Adds the ways to reach an institution.
template <typename Base>
class OEWithContacts : public OEWithAddress<Base> {
 public:
  using OEWithAddress<Base>::OEWithAddress;

  // Customer service, technical support and fax.
  const OEString& GetCSPhone() const { return this->TextOf(OETagID::kCsPhone); }
  void SetCSPhone(std::string_view text) { this->Set(OETagID::kCsPhone, text); }
  const OEString& GetTSPhone() const { return this->TextOf(OETagID::kTsPhone); }
  void SetTSPhone(std::string_view text) { this->Set(OETagID::kTsPhone, text); }
  const OEString& GetFAXPhone() const { return this->TextOf(OETagID::kFaxPhone); }
  void SetFAXPhone(std::string_view text) { this->Set(OETagID::kFaxPhone, text); }
  const OEString& GetURL() const { return this->TextOf(OETagID::kUrl); }
  void SetURL(std::string_view text) { this->Set(OETagID::kUrl, text); }
  const OEString& GetEMail() const { return this->TextOf(OETagID::kEmail); }
  void SetEMail(std::string_view text) { this->Set(OETagID::kEmail, text); }
};

}  // namespace zentor
