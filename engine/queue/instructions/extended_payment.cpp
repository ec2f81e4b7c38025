/*
 * Carries what a payment tells its payee between the tagged items of an event and an OFX
 * aggregate. Items are read one at a time: a begin item appends an empty invoice and the field
 * items after it fill the last one, so their order carries the structure. Writing an event and
 * building the aggregate make the same choice, in which a description wins over invoices. The tags
 * of one extended payment form a closed range of numbers, by which a caller can tell its items
 * from others.
 */
#include "engine/queue/instructions/extended_payment.h"

#include <string_view>
#include <utility>

#include "engine/core/tag_buff.h"
#include "engine/protocol/ofx/ofx_parsing.h"
#include "engine/queue/instructions/event_fields.h"
#include "platform/ofx/objects/oe_data_obj_factory.h"
#include "platform/ofx/objects/oe_payments.h"

namespace zentor {
namespace {

// OwnsTag claims everything from the first number here to the last, so a tag added outside 217 to
// 226 would not be recognised as part of an extended payment.
enum class ExtendedTag : uint16_t {
  kDescription = 217,
  kListBegin = 218,
  kInvoiceBegin = 219,
  kInvoiceNumber = 220,
  kInvoiceTotal = 221,
  kInvoicePaid = 222,
  kInvoiceDate = 223,
  kInvoiceDescription = 224,
  kInvoiceDiscount = 225,
  kListEnd = 226,
};

constexpr int16_t kMarker = 0;  // The value of an item that only opens or closes something.
constexpr std::string_view kDiscountDescription = "Discount applied";

// An item with another tag, a list begin for instance, leaves the invoice as it is.
void ReadInvoiceField(const TagItem& item, ExtendedPayment::Invoice& invoice) {
  switch (item.Tag<ExtendedTag>()) {
    case ExtendedTag::kInvoiceNumber: item.Read(invoice.number); break;
    case ExtendedTag::kInvoiceTotal: item.Read(invoice.total_amount); break;
    case ExtendedTag::kInvoicePaid: item.Read(invoice.paid_amount); break;
    case ExtendedTag::kInvoiceDate: invoice.date = ReadDate(item); break;
    case ExtendedTag::kInvoiceDescription: item.Read(invoice.description); break;
    // The discount comes into being before its value is read, so the presence of the item is what
    // marks an invoice as discounted, even when the amount is zero.
    case ExtendedTag::kInvoiceDiscount: item.Read(invoice.discount.emplace()); break;
    default: break;
  }
}

void WriteInvoice(const ExtendedPayment::Invoice& invoice, TagBuff& event) {
  event.Write(ExtendedTag::kInvoiceBegin, kMarker);
  event.Write(ExtendedTag::kInvoiceNumber, invoice.number);
  event.Write(ExtendedTag::kInvoiceTotal, invoice.total_amount);
  event.Write(ExtendedTag::kInvoicePaid, invoice.paid_amount);
  WriteDate(ExtendedTag::kInvoiceDate, invoice.date, event, DateForm::kDay);
  event.Write(ExtendedTag::kInvoiceDescription, invoice.description);
  // Without a discount no item is written, and reading the event back leaves the optional empty
  // again.
  if (invoice.discount) event.Write(ExtendedTag::kInvoiceDiscount, *invoice.discount);
}

std::unique_ptr<OEInvoice> InvoiceToOFX(const ExtendedPayment::Invoice& invoice) {
  std::unique_ptr<OEInvoice> aggregate = TheOEDataObjFactory().NewInvoice();
  if (!aggregate) return nullptr;
  aggregate->SetInvoiceNum(invoice.number);
  aggregate->SetInvoiceTotalAmount(invoice.total_amount);
  aggregate->SetInvoicePaidAmount(invoice.paid_amount);
  aggregate->SetInvoiceDate(invoice.date);
  aggregate->SetInvoiceDesc(invoice.description);
  // The pointer is null both when the invoice has no discount and when the factory gives no
  // object; the invoice is then returned without one.
  if (std::unique_ptr<OEDiscount> discount =
          invoice.discount ? TheOEDataObjFactory().NewDiscount() : nullptr) {
    discount->SetDiscountRate({});
    discount->SetDiscountAmount(*invoice.discount);
    discount->SetDiscountDesc(kDiscountDescription);
    aggregate->SetDiscount(std::move(discount));
  }
  return aggregate;
}

}  // namespace

bool ExtendedPayment::OwnsTag(uint16_t tag) {
  return tag >= ToNumber(ExtendedTag::kDescription) && tag <= ToNumber(ExtendedTag::kListEnd);
}

bool ExtendedPayment::BeginsWithTag(uint16_t tag) {
  return tag == ToNumber(ExtendedTag::kDescription) || tag == ToNumber(ExtendedTag::kListBegin);
}

bool ExtendedPayment::Read(const TagItem& item) {
  switch (item.Tag<ExtendedTag>()) {
    // A description stands alone, so no further item is expected after it.
    case ExtendedTag::kDescription: item.Read(description); return false;
    case ExtendedTag::kListEnd: return false;
    case ExtendedTag::kInvoiceBegin: invoices.emplace_back(); return true;
    default:
      // A field that comes before any invoice has nowhere to go and is dropped, but reading goes
      // on.
      if (!invoices.empty()) ReadInvoiceField(item, invoices.back());
      return true;
  }
}

void ExtendedPayment::Write(TagBuff& event) const {
  // With a description and two invoices set, only item 217 is written, and the invoices are absent
  // when the event is read back.
  if (!description.IsEmpty()) {
    event.Write(ExtendedTag::kDescription, description);
  } else if (!invoices.empty()) {
    event.Write(ExtendedTag::kListBegin, kMarker);
    for (const Invoice& invoice : invoices) WriteInvoice(invoice, event);
    event.Write(ExtendedTag::kListEnd, kMarker);
  }
}

std::unique_ptr<OEExtendedPayment> ExtendedPayment::ToOFX() const {
  std::unique_ptr<OEExtendedPayment> aggregate = TheOEDataObjFactory().NewExtendedPayment();
  if (!aggregate || (description.IsEmpty() && invoices.empty())) return nullptr;
  if (!description.IsEmpty()) {
    aggregate->SetExtendedPaymentDesc(description);
  } else if (auto list = TheOEDataObjFactory().NewExtendedPaymentInvoice()) {
    for (const Invoice& invoice : invoices) list->AppendInvoice(InvoiceToOFX(invoice));
    aggregate->SetExtendedPaymentInvoice(std::move(list));
  }
  return aggregate;
}

}  // namespace zentor
