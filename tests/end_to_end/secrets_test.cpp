// PINs of every kind, written back by the test bank and its hub in every form in which a reader still reads
// them, through the real programs: no form of a PIN is left in standard error or output, in any log, or in
// any file of the data folder as it is or decoded, and two histories that differ only in the PIN show the
// same.
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>

#include "engine/core/ol_file.h"
#include "engine/protocol/rpx/rpx_support.h"
#include "tests/support/pin_forms.h"
#include "tests/support/programs.h"
#include "tests/support/property.h"

namespace zentor {
namespace {

// How the bank or the hub gives a PIN back.
enum class WriteBack { kEcho, kRefuse, kHubError, kHubEcho };

constexpr const char* kWriteBacks[] = {"echo", "refuse and rewrite", "hub-error", "hub-echo"};

// As the test bank reads a word of an order.
std::string Quoted(const std::string& word) {
  std::string quoted = "\"";
  for (const char c : word) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + '"';
}

struct History {
  ProcessResult run;
  std::map<std::string, std::string> outputs;  // Every log, and every file of the data folder decoded.
};

// A bank with alice, whose PIN is `pin`, her accounts at it and at the hub's bill-pay bank, and one run in
// which the bank or hub gives `written` back.
History RunHistory(const std::string& pin, WriteBack write_back, const std::string& written) {
  const TestBankProcess bank({"--pin", pin});
  ZentorClient client;
  client.Trust(bank);
  const std::string input = pin + "\n";
  const auto must = [&](const std::vector<std::string>& command) {
    const ProcessResult result = client.Run(command, input);
    RC_ASSERT(result.exit_code == 0);
  };
  must({"bank", "add", "Test Bank", "--url", bank.Url()});
  must({"account", "add", "--bank", "Test Bank", "--user", "alice"});
  const bool through_hub = write_back == WriteBack::kHubError || write_back == WriteBack::kHubEcho;
  if (through_hub) {
    std::string settings = client.Folder().Read("settings.ini");
    const size_t branding = settings.find("branding =");
    RC_ASSERT(branding != std::string::npos);
    settings.replace(branding, settings.find('\n', branding) - branding, "branding = " + bank.Server());
    client.Folder().Write("settings.ini", settings);
    must({"bank", "add", "--bid", "7001"});
    must({"account", "add", "--bank", "Test RPX Bank", "--user", "alice", "--routing", "011000015",
          "--number", "70010001", "--type", "checking"});
  }
  switch (write_back) {
    case WriteBack::kEcho: bank.Order("echo <USERID>alice"); break;
    case WriteBack::kRefuse:
      bank.Order("refuse STMTRQ 2000 \"Your PIN QQQQ is wrong\"");
      bank.Order("rewrite QQQQ " + Quoted(written));
      break;
    case WriteBack::kHubError:
      bank.Order("hub-error " + Quoted("100000:0:PIN " + written + " is wrong:"));
      break;
    case WriteBack::kHubEcho: bank.Order("hub-echo"); break;
  }
  History history{client.Run({"online"}, input), {}};
  for (const char* log : {"ofx", "rpx", "card", "connection"})
    history.outputs[std::string("log ") + log] = client.Run({"log", log}).out;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(client.Folder().Path())) {
    if (!entry.is_regular_file()) continue;
    const std::string name = std::filesystem::relative(entry.path(), client.Folder().Path()).string();
    std::string content = client.Folder().Read(name);
    history.outputs[name] = content;
    ScrambleBytes({reinterpret_cast<uint8_t*>(content.data()), content.size()});
    history.outputs[name + ", descrambled"] = content;
  }
  return history;
}

// Every form of the PIN, and of its PIN block where the hub is asked.
std::vector<std::string> FormsOf(const std::string& pin, bool through_hub) {
  std::vector<std::string> forms;
  for (const Form& form : Forms()) {
    if (const std::optional<std::string> written = form.write(pin)) forms.push_back(*written);
  }
  if (through_hub) {
    const std::optional<RpxPinBlock> block = RpxEncrypt("alice", pin);
    RC_ASSERT(block.has_value());
    forms.emplace_back(block->begin(), block->end());
    forms.push_back(fmt::format("{:02X}", fmt::join(*block, "")));
    forms.push_back(fmt::format("{:02x}", fmt::join(*block, "")));
  }
  return forms;
}

// A PIN that nothing else in the history can hold by chance: it has a character that words and numbers lack.
// Through the hub, whose sign-on holds 8 characters, one of ASCII that fits.
rc::Gen<std::string> UnlikelyPins(bool through_hub) {
  return rc::gen::suchThat(Pins(), [through_hub](const std::string& pin) {
    const bool fits_hub = pin.size() <= 8 && std::all_of(pin.begin(), pin.end(), [](char c) {
                            return static_cast<unsigned char>(c) < 0x80;
                          });
    return pin.find_first_of(
               "\"'&<>]%\\+:;#\x80\x81\x82\x83\x84\x85\x86\x87\x88\x89\x8a\x8b\x8c\x8d\x8e\x8f"
               "\x90\x91\x92\x93\x94\x95\x96\x97\x98\x99\x9a\x9b\x9c\x9d\x9e\x9f\xa0\xa1\xa2\xa3"
               "\xa4\xa5\xa6\xa7\xa8\xa9\xaa\xab\xac\xad\xae\xaf\xb0\xb1\xb2\xb3\xb4\xb5\xb6\xb7"
               "\xb8\xb9\xba\xbb\xbc\xbd\xbe\xbf") != std::string::npos &&
           pin.find(' ') == std::string::npos && (!through_hub || fits_hub);
  });
}

TEST(Secrets, NoFormOfAPinThatABankOrHubGivesBackIsLeftInAnyOutput) {
  CheckSlowProperty(8, [] {
    const auto write_back =
        static_cast<WriteBack>(*rc::gen::inRange(0, static_cast<int>(std::size(kWriteBacks))));
    const bool through_hub = write_back == WriteBack::kHubError || write_back == WriteBack::kHubEcho;
    const std::string pin = *UnlikelyPins(through_hub);
    const std::string other_pin = *UnlikelyPins(through_hub);
    RC_PRE(pin != other_pin);
    // An echo gives the request back as it went.
    const bool echoes = write_back == WriteBack::kEcho || write_back == WriteBack::kHubEcho;
    const Form& form = echoes ? Forms().front() : *rc::gen::elementOf(Forms());
    // An order's words are one line, and a rewrite goes into markup.
    RC_PRE(!form.breaks_lines && (form.well_formed_in_markup || write_back != WriteBack::kRefuse));
    const std::optional<std::string> written = form.write(pin);
    const std::optional<std::string> other_written = form.write(other_pin);
    RC_PRE(written.has_value() && other_written.has_value());
    RC_TAG(kWriteBacks[static_cast<int>(write_back)], echoes ? "" : form.name);
    RC_LOG() << kWriteBacks[static_cast<int>(write_back)] << ", " << form.name << ": " << *written << "\n";

    const History history = RunHistory(pin, write_back, *written);
    std::map<std::string, std::string> outputs = history.outputs;
    outputs["standard error"] = history.run.err;
    outputs["standard output"] = history.run.out;
    for (const std::string& form_of_pin : FormsOf(pin, through_hub)) {
      for (const auto& [where, text] : outputs) {
        if (text.find(form_of_pin) != std::string::npos) RC_FAIL(form_of_pin + " in " + where);
      }
    }
    // The same history with another PIN shows the same.
    const History other = RunHistory(other_pin, write_back, *other_written);
    RC_ASSERT(history.run.exit_code == other.run.exit_code);
    RC_ASSERT(history.run.err == other.run.err);
    RC_ASSERT(history.run.out == other.run.out);
  });
}

}  // namespace
}  // namespace zentor
