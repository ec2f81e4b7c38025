// The mask, over PINs of every kind, each written back in every form in which a reader can still read it and
// in each place where a bank or hub writes text. Its oracle is what the text would be with that place blanked
// whole: so nothing that quotes a secret is left, and nothing else, neither the program's words nor the
// bank's data, is blanked, whatever the PIN. Two PINs give the same masked text.
#include "engine/core/log_mask.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
// After GoogleTest, which it builds on.
#include <rapidcheck/gtest.h>

#include "engine/protocol/rpx/rpx_log.h"
#include "tests/support/pin_forms.h"

namespace zentor {
namespace {

using testing::HasSubstr;
using testing::Not;

// The run's secrets, for the time of one case.
class Secrets {
 public:
  explicit Secrets(const std::vector<std::string>& pins, const std::string& block = {}) {
    for (const std::string& pin : pins) LogMask::AddSecret(pin);
    if (!block.empty()) LogMask::AddPinBlock(block);
  }
  Secrets(const Secrets&) = delete;
  Secrets& operator=(const Secrets&) = delete;
  ~Secrets() { LogMask::ForgetSecrets(); }
};

size_t Count(std::string_view text, std::string_view part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// The history that every case shares: the program's words and a bank's data, which hold the words and
// numbers that a PIN may equal.
constexpr std::string_view kHeaders = "OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\nCHARSET:1252\r\n\r\n";
constexpr std::string_view kStatement =
    "<STMTTRNRS><TRNUID>1001<STATUS><CODE>0<SEVERITY>INFO</STATUS><STMTRS><CURDEF>USD<BANKACCTFROM>"
    "<BANKID>123456780<ACCTID>1000001<ACCTTYPE>CHECKING</BANKACCTFROM><BANKTRANLIST><STMTTRN><TRNTYPE>CHECK"
    "<DTPOSTED>20261201<TRNAMT>-50.01<FITID>5001<CHECKNUM>5001<NAME>CHECK 5001<MEMO>Bank Test INFO NONE"
    "</STMTTRN></BANKTRANLIST></STMTRS></STMTTRNRS>";
constexpr std::string_view kSignOn =
    "<SONRQ><DTCLIENT>20261229120000<USERID>alice<USERPASS>XXXX<LANGUAGE>ENG<APPID>QWIN<APPVER>0100</SONRQ>";
constexpr std::string_view kOwnWords =
    "Payments sent\n  Your bank accepted this payment:\n    Check number: 5001\n    Amount: 20.00\n"
    "Account number : ***********8431\nMessage from Test Bank (2000): ";

// A place where a bank or hub writes a PIN back: the text before and after the written text, and how the
// text reaches the log or screen.
struct Place {
  const char* name;
  std::string before;
  std::string after;
  std::function<std::string(const std::string&)> mask;
  bool is_markup = true;
  bool by_lines = false;  // Whether its text is masked a line at a time.
};

const std::vector<Place>& Places() {
  const auto markup = [](const std::string& text) { return LogMask::Markup(text); };
  const std::string answer_start = std::string(kHeaders) + "<OFX><SIGNONMSGSRSV1><SONRS><STATUS><CODE>2000";
  static const std::vector<Place> places = {
      {"a status message", answer_start + "<SEVERITY>ERROR<MESSAGE>Your PIN ",
       " is wrong\r\n</STATUS><DTSERVER>20261229<LANGUAGE>ENG</SONRS></SIGNONMSGSRSV1><BANKMSGSRSV1>" +
           std::string(kStatement) + "</BANKMSGSRSV1></OFX>",
       markup},
      {"a request echoed in a message",
       answer_start + "<SEVERITY>ERROR<MESSAGE>Refused: &lt;SONRQ&gt;&lt;USERID&gt;alice&lt;USERPASS&gt;",
       "&lt;APPVER&gt;0100</STATUS></SONRS></SIGNONMSGSRSV1></OFX>", markup},
      {"a PIN's own field, repeated",
       std::string(kHeaders) + "<OFX><SIGNONMSGSRSV1>" + "<SONRQ><USERID>5001<USERPASS>",
       "\r\n<APPVER>0100</SONRQ>" + std::string(kSignOn) + "</SIGNONMSGSRSV1></OFX>", markup},
      {"a mail's body",
       std::string(kHeaders) + "<OFX><MAIL><SUBJECT>Your PIN<MSGBODY><p>Dear alice, it is <b>",
       "</b>.</p></MAIL>" + std::string(kStatement) + "</OFX>", markup},
      {"an error page", "HTTP 403 Refused\r\nYour PIN ", " is wrong\r\nCHARSET:1252 INFO 5001\r\n", markup,
       true, true},
      {"a hub's refusal",
       "100:0:", " is not your PIN:", [](const std::string& text) { return MaskedHubError(text); }, false},
      {"a message on the screen", std::string(kOwnWords), " is wrong.\nat Test Bank",
       [](const std::string& text) {
         const size_t start = kOwnWords.size();
         const size_t end = text.rfind(" is wrong.");
         return text.substr(0, start) + LogMask::Received(text.substr(start, end - start)) + text.substr(end);
       },
       false},
  };
  return places;
}

// What the place must become: the text that the bank wrote there, blanked whole.
std::string Expected(const Place& place) {
  const auto with_mask = [&](std::string_view written_before, std::string_view written_after) {
    return place.before.substr(0, place.before.size() - written_before.size()) + std::string(LogMask::kMask) +
           place.after.substr(written_after.size());
  };
  if (place.name == std::string_view("a status message")) return with_mask("Your PIN ", " is wrong");
  if (place.name == std::string_view("a request echoed in a message"))
    return with_mask("Refused: &lt;SONRQ&gt;&lt;USERID&gt;alice&lt;USERPASS&gt;", "&lt;APPVER&gt;0100");
  if (place.name == std::string_view("a PIN's own field, repeated")) return with_mask("", "");
  if (place.name == std::string_view("a mail's body")) return with_mask("", "");
  if (place.name == std::string_view("an error page")) return with_mask("Your PIN ", " is wrong");
  if (place.name == std::string_view("a hub's refusal")) return with_mask("", " is not your PIN:");
  return with_mask("", "");
}

void CheckForm(const std::string& pin, const std::string& other_pin, const Form& form, const Place& place) {
  const std::optional<std::string> written = form.write(pin);
  RC_PRE(written.has_value());
  RC_TAG(form.name, place.name);
  std::string masked;
  {
    const Secrets secrets({pin});
    masked = place.mask(place.before + *written + place.after);
  }
  RC_LOG() << form.name << " in " << place.name << ": written as " << *written << "\nmasked as " << masked
           << "\n";
  // Whatever the bank wrote there is gone, whole: no more of it is left than the words around it hold.
  RC_ASSERT(Count(masked, *written) <= Count(place.before + place.after, *written));
  const bool well_formed =
      (!place.is_markup || form.well_formed_in_markup) && !(place.by_lines && form.breaks_lines);
  if (well_formed) {
    RC_ASSERT(masked == Expected(place));
    // Two runs that differ only in the PIN differ in nothing that is shown.
    if (const std::optional<std::string> other_written = form.write(other_pin)) {
      const Secrets secrets({other_pin});
      RC_ASSERT(place.mask(place.before + *other_written + place.after) == masked);
    }
  }
}

RC_GTEST_PROP(LogMask, BlanksWhatQuotesAPinInAnyFormWholeAndNothingElse, ()) {
  const std::string pin = *Pins();
  const std::string other_pin = *Pins();
  RC_PRE(pin != other_pin);
  const Form& form = *rc::gen::elementOf(Forms());
  const Place& place = *rc::gen::elementOf(Places());
  CheckForm(pin, other_pin, form, place);
}

// What the generator found, each as it first showed.
TEST(LogMask, KeepsToWhatTheGeneratorFound) {
  struct Row {
    const char* pin;
    std::string text;
    std::string masked;
  };
  const Row rows[] = {
      // A capital I with a dot, lower-cased as most case mappings do.
      {"alice\u0130", "100:0:PIN alicei is wrong:", "100:0:XXXX"},
      {"\u0131stanbul", "100:0:PIN ISTANBUL is wrong:", "100:0:XXXX"},
      // A tag's name is the protocol's, whatever PIN it holds.
      {"Bank", "<OFX><BANKMSGSRSV1><STMTTRNRS><TRNUID>1</STMTTRNRS></BANKMSGSRSV1></OFX>",
       "<OFX><BANKMSGSRSV1><STMTTRNRS><TRNUID>1</STMTTRNRS></BANKMSGSRSV1></OFX>"},
  };
  for (const Row& row : rows) {
    const Secrets secrets({row.pin});
    const bool markup = row.text.starts_with('<');
    EXPECT_EQ(markup ? LogMask::Markup(row.text) : MaskedHubError(row.text), row.masked) << row.pin;
  }
}

// The PIN block is the PIN's equal, as bytes, as hexadecimal digits apart or together, and as base64.
TEST(LogMask, KnowsThePinBlockInEachFormInWhichAHubWritesItBack) {
  const std::string block = "\x4A\x67\x5A\xD8\x45\xC4\xFB\x72";
  const Secrets secrets({}, block);
  for (const std::string& written : std::vector<std::string>{
           "4A675AD845C4FB72", "4a 67 5a d8 45 c4 fb 72", "4A:67:5A:D8:45:C4:FB:72",
           "0x4A 0x67 0x5A 0xD8 0x45 0xC4 0xFB 0x72", "Smda2EXE+3I=", "Smda2EXE+3I", block}) {
    EXPECT_EQ(MaskedHubError("100:0:Bad block " + written + " given:"), "100:0:XXXX") << written;
  }
  EXPECT_EQ(MaskedHubError("100:0:Bad block 4A675AD845C4FB73 given:"),
            "100:0:Bad block 4A675AD845C4FB73 given:");
}

// A PIN of digits alone is no PIN where it stands inside a longer number, a date or an amount; a hub's codes
// end with a colon, and stand apart from its words.
TEST(LogMask, TellsAPinOfDigitsFromTheDigitsOfANumber) {
  const Secrets secrets({"5001"});
  const std::pair<std::string, std::string> cases[] = {
      {"100:0:5001 is not your PIN:", "100:0:XXXX"},
      {"100:0:Your payment of 5001.00 on 2026-05-01 is late:",
       "100:0:Your payment of 5001.00 on 2026-05-01 is late:"},
      {"100:0:Account 150015001 is closed:", "100:0:Account 150015001 is closed:"},
      {"100:0:PIN &#53;&#48;&#48;&#49; is wrong:", "100:0:XXXX"},
  };
  for (const auto& [text, masked] : cases) EXPECT_EQ(MaskedHubError(text), masked) << text;
}

// A text that only a reader with too many ways to read it could tell is blanked rather than shown.
TEST(LogMask, TakesTextsWithManyReadingsInBoundedTime) {
  const Secrets secrets({"%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%a"});
  std::string text;
  for (int i = 0; i < 4000; ++i) text += "%25";
  EXPECT_THAT(LogMask::Received(text + "b"), testing::AnyOf(std::string(LogMask::kMask), text + "b"));
  EXPECT_THAT(LogMask::Markup("<OFX><NAME>" + text + "</OFX>"), HasSubstr("<NAME>%25"));
}

}  // namespace
}  // namespace zentor
