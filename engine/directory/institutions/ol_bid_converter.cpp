#include "engine/directory/institutions/ol_bid_converter.h"

#include <algorithm>
#include <array>

#include "engine/host/app_test.h"
#include "engine/host/globals.h"

namespace zentor {
namespace {

struct Institution {
  BID new_bid = kNoBID;  // Shared by the aliases of one institution.
  std::string_view name;
  FID fid = 0;
  BID korvel_bid = kNoBID;
  BID zentor_bid = kNoBID;

  bool HadBID(BID bid) const { return korvel_bid == bid || zentor_bid == bid; }
  BID BIDInUse() const { return TheAppTest().UseNewBID() ? new_bid : korvel_bid; }
  std::optional<std::string_view> Name() const { return name.empty() ? std::nullopt : std::optional(name); }
};

// The order decides every lookup, and the FIDs that come out go into stored keys.
constexpr auto kInstitutions = std::to_array<Institution>({
    {BID{1}, "A Test Bank", 9901, BID{9901}, BID{19901}},
    {BID{2}, "E Test Bank", 9501, BID{9501}, BID{19501}},
    {BID{3}, "AccessOne Banksystem", 5601, BID{25601}, BID{0}},
    {BID{4}, "American National Bank", 4201, BID{4201}, BID{0}},
    {BID{5}, "Bank of Stockton", 3901, BID{3901}, BID{13901}},
    {BID{6}, "BankAtlantic", 4901, BID{4901}, BID{14901}},
    {BID{7}, "BankBoston", 1801, BID{1801}, BID{11801}},
    {BID{7}, "Bank of Boston", 1801, BID{1801}, BID{11801}},
    {BID{8}, "Barnett Bank, N.A.", 5201, BID{5201}, BID{15201}},
    {BID{9}, "BOL Development", 9902, BID{9902}, BID{0}},
    {BID{10}, "Centura Bank", 1901, BID{1901}, BID{11901}},
    {BID{10}, "Centura", 1901, BID{1901}, BID{11901}},
    {BID{11}, "Chase Manhattan Bank", 1601, BID{1601}, BID{11601}},
    {BID{11}, "Chemical Bank", 1601, BID{1601}, BID{11601}},
    {BID{11}, "Chemical", 1601, BID{1601}, BID{11601}},
    {BID{12}, "Citibank", 2101, BID{2101}, BID{0}},
    {BID{13}, "Comerica Bank", 5601, BID{5601}, BID{15601}},
    {BID{13}, "Comerica", 5601, BID{5601}, BID{15601}},
    {BID{13}, "Comerica Bank, Avail.1/97", 5601, BID{5601}, BID{15601}},
    {BID{13}, "Comerica, Spring 1997", 5601, BID{5601}, BID{15601}},
    {BID{14}, "Commerce Bank", 4001, BID{4001}, BID{14001}},
    {BID{14}, "Commerce Bancshares", 4001, BID{4001}, BID{14001}},
    {BID{15}, "Commercial Federal Bank", 4801, BID{4801}, BID{14801}},
    {BID{15}, "Commercial Bank", 4801, BID{4801}, BID{14801}},
    {BID{16}, "Compass Bank", 2201, BID{2201}, BID{12201}},
    {BID{17}, "CoreStates Bank", 2301, BID{2301}, BID{12301}},
    {BID{18}, "Crestar Bank", 2401, BID{2401}, BID{12401}},
    {BID{19}, "E Direct", 1301, BID{11301}, BID{31301}},
    {BID{19}, "EDirect", 1301, BID{11301}, BID{31301}},
    {BID{20}, "EPS", 5801, BID{5801}, BID{0}},
    {BID{21}, "First Chicago", 1501, BID{1501}, BID{11501}},
    {BID{21}, "First Chicago Bank", 1501, BID{1501}, BID{11501}},
    {BID{21}, "First National Bank of Chicago", 1501, BID{1501}, BID{11501}},
    {BID{22}, "First Hawaiian Bank", 3501, BID{3501}, BID{13501}},
    {BID{23}, "Huntington Banks", 3701, BID{3701}, BID{13701}},
    {BID{23}, "First Michigan Bank", 3701, BID{3701}, BID{13701}},
    {BID{23}, "FMB (First Michigan Bank)", 3701, BID{3701}, BID{13701}},
    {BID{24}, "First Union", 4301, BID{4301}, BID{14301}},
    {BID{24}, "First Union Bank", 4301, BID{4301}, BID{14301}},
    {BID{24}, "First Union National Bank", 4301, BID{4301}, BID{14301}},
    {BID{25}, "Home Savings of America", 3301, BID{3301}, BID{13301}},
    {BID{26}, "Varnel Services Corporation", 1001, BID{1001}, BID{11001}},
    {BID{26}, "Other", 1001, BID{1001}, BID{11001}},
    {BID{26}, "Varnel Services", 1001, BID{1001}, BID{11001}},
    {BID{26}, "Online Payment with Other Bank", 1001, BID{0}, BID{11001}},
    {BID{26}, "Online Payment, Other Bank", 1001, BID{0}, BID{11001}},
    {BID{27}, "J.P. Morgan", 4701, BID{4701}, BID{0}},
    {BID{27}, "J. P. Morgan", 4701, BID{4701}, BID{0}},
    {BID{28}, "KeyBank", 5901, BID{5901}, BID{0}},
    {BID{29}, "Laredo National Bank", 4401, BID{4401}, BID{14401}},
    {BID{30}, "M&T Bank", 2601, BID{2601}, BID{12601}},
    {BID{31}, "Marquette Banks", 1301, BID{1301}, BID{21301}},
    {BID{31}, "Marquette Bank", 1301, BID{1301}, BID{21301}},
    {BID{32}, "Mellon Bank", 3801, BID{3801}, BID{0}},
    {BID{33}, "Michigan National Bank", 1101, BID{1101}, BID{0}},
    {BID{34}, "NBD", 6001, BID{6001}, BID{16001}},
    {BID{34}, "NBD Bank", 6001, BID{6001}, BID{16001}},
    {BID{34}, "NBD Bank (Coming 1997)", 6001, BID{6001}, BID{16001}},
    {BID{35}, "Norwest Bank-some states", 4601, BID{4601}, BID{14601}},
    {BID{35}, "Norwest Banks", 4601, BID{4601}, BID{14601}},
    {BID{36}, "PNC Bank", 4501, BID{4501}, BID{14501}},
    {BID{37}, "Korvel Credit Card", 3601, BID{3601}, BID{0}},
    {BID{38}, "Regions Bank", 5701, BID{5701}, BID{15701}},
    {BID{38}, "Regions", 5701, BID{5701}, BID{15701}},
    {BID{39}, "Republic National Bank", 4101, BID{4101}, BID{14101}},
    {BID{40}, "Sanwa Bank California", 2701, BID{2701}, BID{12701}},
    {BID{40}, "Sanwa Bank of California", 2701, BID{2701}, BID{12701}},
    {BID{41}, "Signet Bank", 1701, BID{1701}, BID{11701}},
    {BID{42}, "Smith Barney", 3201, BID{3201}, BID{13201}},
    {BID{43}, "SouthTrust Bank", 6101, BID{6101}, BID{16101}},
    {BID{44}, "SunTrust", 2801, BID{2801}, BID{12801}},
    {BID{44}, "SunTrust Bank", 2801, BID{2801}, BID{12801}},
    {BID{45}, "Test Brokerage", 9903, BID{9903}, BID{0}},
    {BID{46}, "Texas Commerce Bank", 5301, BID{5301}, BID{15301}},
    {BID{47}, "U.S. Bank", 1401, BID{1401}, BID{0}},
    {BID{48}, "Union Bank of California", 2901, BID{2901}, BID{12901}},
    {BID{48}, "Union Bank", 2901, BID{2901}, BID{12901}},
    {BID{49}, "Wells Fargo Bank", 3001, BID{3001}, BID{0}},
    {BID{49}, "Wells Fargo", 3001, BID{3001}, BID{0}},
    {BID{50}, "Zions Bank", 5401, BID{5401}, BID{0}},
    {BID{51}, "E*Trade", 9999, BID{9999}, BID{0}},
    {BID{52}, "WaterHouse", 7777, BID{7777}, BID{0}},
    {BID{53}, "Charles Schwab", 8888, BID{8888}, BID{0}},
    {BID{54}, "American Express", 3101, BID{3101}, BID{0}},
    {BID{55}, "Test Server", 0, BID{0}, BID{0}},
    {BID{56}, "Eastern Bank", 6201, BID{6201}, BID{16201}},
    {BID{57}, "National Penn Bank", 6301, BID{6301}, BID{16301}},
    {BID{58}, "Nevada State Bank", 5401, BID{35401}, BID{25401}},
    {BID{59}, "Fidelity Investments", 7776, BID{7776}, BID{7776}},
    {BID{60}, "mbanx", 1, BID{1}, BID{1}},
    {BID{61}, "LaSalle National Bank", 6501, BID{6501}, BID{16501}},
    {BID{61}, "LaSalle Bank, NA", 6502, BID{6502}, BID{16502}},
    {BID{62}, "LaSalle Bank, NI", 6503, BID{6503}, BID{16503}},
    {BID{63}, "LaSalle Bank, FSB", 6504, BID{6504}, BID{16504}},
    {BID{64}, "EAB", 6505, BID{6505}, BID{16505}},
    {BID{65}, "TD Access", 2, BID{2}, BID{2}},
    {BID{66}, "Scotia McLeod", 3, BID{3}, BID{3}},
    {BID{67}, "Canada Trust", 4, BID{4}, BID{4}},
    {BID{68}, "CIBC", 5, BID{5}, BID{5}},
});

// The first row that matches, or a blank one.
template <typename Predicate>
Institution First(Predicate matches) {
  const auto row = std::ranges::find_if(kInstitutions, matches);
  return row == kInstitutions.end() ? Institution{} : *row;
}

Institution WithName(std::string_view name) {
  return First([name](const Institution& row) { return row.name == name; });
}

Institution WithOldBID(BID bid) {
  return First([bid](const Institution& row) { return row.HadBID(bid); });
}

}  // namespace

BID OlBIDConverter::NewBIDFromBankName(std::string_view name) {
  return WithName(name).BIDInUse();
}

BID OlBIDConverter::NewBIDFromOldFID(FID fid) {
  return First([fid](const Institution& row) { return row.fid == fid; }).BIDInUse();
}

BID OlBIDConverter::NewBIDFromOldBID(BID bid) {
  return TheAppTest().UseNewBID() ? WithOldBID(bid).new_bid : bid;
}

std::optional<std::string_view> OlBIDConverter::NameFromNewBID(BID bid) {
  if (!TheAppTest().UseNewBID()) return WithOldBID(bid).Name();
  return First([bid](const Institution& row) { return row.new_bid == bid; }).Name();
}

FID OlBIDConverter::FIDFromBankName(std::string_view name) {
  return WithName(name).fid;
}

FID OlBIDConverter::FIDFromOldBID(BID bid) {
  return WithOldBID(bid).fid;
}

std::optional<std::string_view> OlBIDConverter::MatchBankNameInString(std::string_view text) {
  return First([text](const Institution& row) { return text.starts_with(row.name); }).Name();
}

std::optional<std::string_view> OlBIDConverter::GetBankNameFromOldBID(uint16_t n, BID bid) {
  const auto first =
      std::ranges::find_if(kInstitutions, [bid](const Institution& row) { return row.HadBID(bid); });
  if (n >= kInstitutions.end() - first || first[n].korvel_bid != bid) return std::nullopt;
  return first[n].name;
}

BID OlBIDConverter::ZTBIDFromKvlBID(BID bid) {
  return First([bid](const Institution& row) { return row.korvel_bid == bid; }).zentor_bid;
}

BID OlBIDConverter::KvlBIDFromZTBID(BID bid) {
  return WithOldBID(bid).korvel_bid;
}

}  // namespace zentor
