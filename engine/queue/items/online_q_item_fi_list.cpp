/*
 * Reads a text list of financial institutions into records. A header line and a count come first,
 * then one tab-separated line for each institution, which ReadRecord turns into a record for
 * AddBankRecord. Damage to the framing, such as a missing line, fails the whole parse, while a
 * line that makes no record is passed over.
 */
#include "engine/queue/items/online_q_item_fi_list.h"

#include <optional>
#include <string_view>

#include "platform/ofx/schema/oe_tag_id.h"
#include "platform/ofx/values/oe_buffer.h"
#include "platform/os/text.h"

namespace zentor {
namespace {

constexpr std::string_view kHeaderWord = "ZRFILIST";
constexpr int64_t kMaxInstitutions = 32767;
constexpr size_t kMaxFieldLength = 254;
constexpr size_t kMaxNameLength = 64;
// The id, the name and three texts, and whatever follows them.
constexpr size_t kPiecesOfARecord = 6;

// A line ends with CR or CR LF. One that lacks its end has been cut off.
std::optional<std::string_view> TakeLine(std::string_view& text) {
  const size_t end = text.find('\r');
  if (end == std::string_view::npos) return std::nullopt;
  const std::string_view line = text.substr(0, end);
  text.remove_prefix(end + 1);
  if (text.starts_with('\n')) text.remove_prefix(1);
  return line;
}

std::optional<int64_t> ReadDigits(std::string_view text) {
  return IsAllDigits(text) ? ParseNumber(text) : std::nullopt;
}

std::optional<BankInfoListRecord> ReadRecord(std::string_view line) {
  const std::vector<std::string_view> fields = Split(line, '\t', kPiecesOfARecord);
  // An empty first field counts as id 0, whose record is returned without texts. An id above
  // 4294967295, or a line without a tab, gives no record.
  const std::optional<int64_t> id = fields.front().empty() ? 0 : ReadDigits(fields.front());
  if (fields.size() == 1 || !id || !std::in_range<uint32_t>(*id)) return std::nullopt;

  BankInfoListRecord record{.id = static_cast<uint32_t>(*id)};
  if (record.id == 0) return record;

  auto field = fields.begin() + 1;
  for (std::string* text : {&record.name, &record.text3, &record.text4, &record.text5}) {
    // The first empty or overlong field ends the reading: with "7", "First", "", "X", only the id
    // and the name are set.
    if (field == fields.end() || field->empty() || field->size() > kMaxFieldLength) break;
    *text = *field++;
  }
  record.name.resize(Cut(record.name, kMaxNameLength).size());
  return record;
}

}  // namespace

OnlineQItemFIList::OnlineQItemFIList()
    : OnlineQItem(OLQUEUE_ITEM_TYPE::kFIList, ServiceLetter::kAny, OETagID::kNone, Sync::kNotNeeded) {}

bool OnlineQItemFIList::ParseFIFile(const OEBuffer& text) {
  std::string_view rest = text.View();
  if (!rest.starts_with(kHeaderWord) || !TakeLine(rest)) return false;
  // A count of 0 is a list that names no institution, which is no damage.
  const std::optional<int64_t> count = ReadDigits(TakeLine(rest).value_or(""));
  if (!count || *count > kMaxInstitutions) return false;

  // A line passed over still uses up one of the count. Records added before a missing line stay
  // added although the result is false.
  for (int64_t i = 0; i < *count; ++i) {
    const std::optional<std::string_view> line = TakeLine(rest);
    if (!line) return false;
    if (std::optional<BankInfoListRecord> record = ReadRecord(*line)) AddBankRecord(std::move(*record));
  }
  return true;
}

}  // namespace zentor
