// The test bank's own reading of the standard's grammar, which stands apart from the OFX library.
#include "testbank/ofx/grammar.h"

#include <string>
#include <string_view>

#include <gmock/gmock.h>

namespace zentor::testbank {
namespace {

using testing::HasSubstr;
using testing::Optional;

constexpr std::string_view kHeader =
    "OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\nSECURITY:NONE\r\nENCODING:USASCII\r\nCHARSET:1252\r\n"
    "COMPRESSION:NONE\r\nOLDFILEUID:NONE\r\nNEWFILEUID:F1\r\n\r\n";

constexpr std::string_view kBody =
    "<OFX><SIGNONMSGSRQV1><SONRQ><DTCLIENT>20240201093000<USERID>alice<USERPASS>secret<LANGUAGE>ENG"
    "<APPID>ZNTR<APPVER>0100</SONRQ></SIGNONMSGSRQV1>"
    "<BANKMSGSRQV1><STMTTRNRQ><TRNUID>T1<STMTRQ><BANKACCTFROM><BANKID>123<ACCTID>42<ACCTTYPE>CHECKING"
    "</BANKACCTFROM><INCTRAN><INCLUDE>Y</INCTRAN></STMTRQ></STMTTRNRQ></BANKMSGSRQV1>"
    "<BILLPAYMSGSRQV1><PMTTRNRQ><TRNUID>T2<PMTRQ><PMTINFO><BANKACCTFROM><BANKID>123<ACCTID>42"
    "<ACCTTYPE>CHECKING</BANKACCTFROM><TRNAMT>12.00<PAYEEID>7<PAYACCT>111<DTDUE>20240301<MEMO>Gas"
    "</PMTINFO></PMTRQ></PMTTRNRQ></BILLPAYMSGSRQV1></OFX>\r\n";

std::string Request() {
  return std::string(kHeader).append(kBody);
}

std::string Replaced(std::string text, std::string_view from, std::string_view to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

std::string Moved(std::string text, std::string_view part, std::string_view before) {
  return Replaced(Replaced(text, part, ""), before, std::string(part).append(before));
}

TEST(TestBankGrammar, TakesAWellFormedRequestAndRefusesEachFault) {
  EXPECT_EQ(FindGrammarFault(Request()), std::nullopt);
  // Line ends, and end tags on elements, are the writer's choice.
  EXPECT_EQ(FindGrammarFault(Replaced(Replaced(Request(), "<USERID>alice", "\n<USERID>alice</USERID>\n"),
                                      "</OFX>\r\n", "</OFX>")),
            std::nullopt);

  const std::string bill_pay = Request().substr(
      Request().find("<BILLPAYMSGSRQV1>"), Request().find("</OFX>") - Request().find("<BILLPAYMSGSRQV1>"));
  const struct {
    std::string request;
    std::string_view fault;
  } faults[] = {
      {Moved(Request(), bill_pay, "<BANKMSGSRQV1>"),
       "<OFX> holds SIGNONMSGSRQV1 BILLPAYMSGSRQV1 BANKMSGSRQV1"},
      {Moved(Request(), "<DTDUE>20240301", "<PAYACCT>"), "<PMTINFO> holds"},
      {Replaced(Request(), "<DTDUE>20240301", ""), "<PMTINFO> holds"},
      {Replaced(Request(), "<LANGUAGE>ENG", ""), "<SONRQ> holds"},
      {Replaced(Request(), "<MEMO>Gas", "<MEMO>"), "<MEMO> has no value"},
      {Replaced(Request(), "<MEMO>Gas", "<MEMO>Gas<VARN.PRIVATE><X>1</VARN.PRIVATE>"), "<VARN.PRIVATE>"},
      {Replaced(Request(), "</STMTRQ>", ""), "<STMTRQ> holds"},
      {Replaced(Request(), "<MEMO>Gas", "<MEMO>Łódź"), "The text is UTF-8, and the header says otherwise"},
      {Replaced(Replaced(Request(), "USASCII", "UTF-8"), "<MEMO>Gas", "<MEMO>Caf\xE9"),
       "The header says UTF-8"},
      {Moved(Request(), "SECURITY:NONE\r\n", "VERSION"), "where VERSION belongs"},
      {Replaced(Request(), "VERSION:102", "VERSION:211"), "VERSION cannot be"},
  };
  for (const auto& [request, fault] : faults) {
    EXPECT_THAT(FindGrammarFault(request), Optional(HasSubstr(std::string(fault)))) << request;
  }
}

}  // namespace
}  // namespace zentor::testbank
