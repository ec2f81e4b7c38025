/*
 * Runs the built program as a child process and judges it from outside: by its exit code, by what
 * it prints on its two outputs, and by the files and modes it leaves in the data folder.
 * ZentorClient supplies a folder and the command line for it, while Process and TerminalSession
 * run that line plainly, traced, or on a terminal. The expected exit codes are 0 for success, 1
 * for a command that was understood but failed, and 2 for wrong arguments. Many tests first run
 * `bank list` or an import, because an unused folder and one that already holds a store are
 * treated differently.
 */
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <gmock/gmock.h>

#include "engine/core/ol_file.h"
#include "tests/support/process.h"
#include "tests/support/programs.h"
#include "tests/support/statement_file.h"

namespace zentor {
namespace {

using testing::AllOf;
using testing::ContainsRegex;
using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

// Passes the arguments on as they stand, so a caller that cares which data folder is used has to
// give --data itself.
ProcessResult RunZentor(const std::vector<std::string>& arguments) {
  std::vector<std::string> command{ZentorProgram()};
  command.insert(command.end(), arguments.begin(), arguments.end());
  return Process(command).Wait();
}

// Keeps the nine permission bits and drops the file type and the sticky bit, so a folder of mode
// 01777 gives 0777. The struct starts zeroed and the result of stat is not checked; a path that
// does not exist gives 0, which matches none of the modes expected here.
mode_t ModeOf(const std::string& path) {
  struct stat status {};
  stat(path.c_str(), &status);
  return status.st_mode & 0777;
}

TEST(CommandLine, WrongArgumentsNameTheMistakeAndExitWithTwo) {
  // The hint in a complaint names the help of the deepest command that was understood: `help
  // payment frob` points to `zentor payment --help`, but `help frobnicate` only to `zentor
  // --help`. Asking for help does not excuse an unknown word.
  const std::pair<std::vector<std::string>, const char*> mistakes[] = {
      {{}, "A command is missing. `zentor --help`"},
      {{"bank"}, "A command is missing. `zentor bank --help`"},
      {{"bank", "lsit"}, R"("lsit" is not understood here. `zentor bank --help`)"},
      {{"payment", "add", "--form", "1"}, R"("--form" is not understood)"},
      {{"import"}, "FILE is required. `zentor import --help`"},
      {{"payee", "change", "Gas Co"}, "Say what is to change"},
      {{"help", "frobnicate"}, R"("frobnicate" is not understood here. `zentor --help`)"},
      {{"frobnicate", "--help"}, R"("frobnicate" is not understood here. `zentor --help`)"},
      {{"help", "payment", "frob"}, R"("frob" is not understood here. `zentor payment --help`)"},
  };
  const ZentorClient client;
  for (const auto& [arguments, complaint] : mistakes) {
    const ProcessResult result = client.Run(arguments);
    EXPECT_EQ(result.exit_code, 2) << result;
    // Complaints go to the error output, so a script that reads the normal output gets nothing it
    // could mistake for data.
    EXPECT_EQ(result.out, "");
    EXPECT_THAT(result.err, AllOf(StartsWith("zentor: "), HasSubstr(complaint)));
  }
  // The line is built by hand so that the empty string is the value of --data. An empty name must
  // be refused as a wrong argument, not taken to mean the default folder.
  const ProcessResult no_folder = Process({ZentorProgram(), "--data", "", "bank", "list"}).Wait();
  EXPECT_EQ(no_folder.exit_code, 2) << no_folder;
  EXPECT_THAT(no_folder.err, HasSubstr("--data names no folder. `zentor --help`"));
}

// Only a number of 1 or more can name an account, payment or message; such a number that names none is a
// failure of its own.
TEST(CommandLine, AReferenceThatIsNotAPositiveNumberIsAWrongArgument) {
  const ZentorClient client;
  const TemporaryFolder files;
  // The import gives the folder one account. In the transfer below, `--from 1` is then a good
  // reference and the `x` after --to is the one at fault.
  ASSERT_EQ(
      client.Run({"import", files.Write("statement", StatementFile{.statements = {{}}}.Text())}).exit_code,
      0);
  // The second half of a pair is the list that shows the right numbers, which for a transaction is
  // the account list. `-1` and `-7` look like options but must be reported as bad references, and
  // `+1` is refused although many number parsers would read it as 1.
  const std::pair<std::vector<std::string>, const char*> references[] = {
      {{"payment", "add", "--from", "x", "--payee", "Gas Co", "--amount", "1"}, "`zentor account list`"},
      {{"transaction", "list", "--account", "x"}, "`zentor account list`"},
      {{"transaction", "accept", "x"}, "`zentor account list`"},
      {{"transfer", "add", "--from", "1", "--to", "x", "--amount", "1"}, "`zentor account list`"},
      {{"account", "remove", "x", "--yes"}, "`zentor account list`"},
      {{"account", "remove", "-1", "--yes"}, "`zentor account list`"},
      {{"transaction", "accept", "0"}, "`zentor account list`"},
      {{"transaction", "accept", "+1"}, "`zentor account list`"},
      {{"payment", "cancel", "-7"}, "`zentor payment list`"},
      {{"payment", "change", "abc", "--amount", "1"}, "`zentor payment list`"},
      {{"payment", "cancel", "abc"}, "`zentor payment list`"},
      {{"mail", "send", "--payment", "abc", "--subject", "S", "--body", "B"}, "`zentor payment list`"},
      {{"mail", "show", "abc"}, "`zentor mail list`"},
      {{"mail", "show", "-2"}, "`zentor mail list`"},
  };
  for (const auto& [arguments, list] : references) {
    const ProcessResult result = client.Run(arguments);
    EXPECT_EQ(result.exit_code, 2) << result;
    EXPECT_THAT(result.err, AllOf(HasSubstr(" is not a number of 1 or more. "), HasSubstr(list))) << result;
  }
  // These twenty nines exceed the largest unsigned 64-bit number, 18446744073709551615. The value
  // must be reported as too large, neither wrapped round to some other payment nor called a
  // non-number.
  const ProcessResult too_large = client.Run({"payment", "cancel", "99999999999999999999"});
  EXPECT_EQ(too_large.exit_code, 2) << too_large;
  EXPECT_THAT(
      too_large.err,
      HasSubstr(R"("99999999999999999999" is too large to be a number that `zentor payment list` shows.)"));
  // 7 is well formed, but the folder has one account and no payments. The arguments are therefore
  // right and the command fails with 1 instead of 2.
  for (const std::vector<std::string>& unknown : std::vector<std::vector<std::string>>{
           {"account", "remove", "7", "--yes"}, {"payment", "cancel", "7"}}) {
    const ProcessResult result = client.Run(unknown);
    EXPECT_EQ(result.exit_code, 1) << result;
    EXPECT_THAT(result.err, HasSubstr("There is no ")) << result;
  }
}

TEST(CommandLine, HelpIsThatOfTheCommandGivenWithTheOptionsOfEvery) {
  for (const char* command : {"payment", "account"}) {
    const ProcessResult result = ZentorClient().Run({command, "add", "--help"});
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_THAT(result.out, AllOf(HasSubstr(std::string("Usage: zentor ") + command + " add"),
                                  HasSubstr("--data DIR"), HasSubstr("--ca-file PEM")));
  }
  EXPECT_THAT(ZentorClient().Run({"payment", "add", "--help"}).out, HasSubstr("--due YYYY-MM-DD"));
  // Both spellings must print the same text: `help` against `--help` for the empty command, then
  // `help payment add` against `payment add --help`.
  for (const std::vector<std::string>& command :
       std::vector<std::vector<std::string>>{{}, {"payment", "add"}}) {
    std::vector<std::string> asked{"help"};
    asked.insert(asked.end(), command.begin(), command.end());
    std::vector<std::string> optioned = command;
    optioned.emplace_back("--help");
    const ProcessResult help = ZentorClient().Run(asked);
    EXPECT_EQ(help.exit_code, 0) << help;
    EXPECT_EQ(help.out, ZentorClient().Run(optioned).out);
  }

  const ProcessResult version = RunZentor({"--version"});
  EXPECT_EQ(version.exit_code, 0);
  // MatchesRegex has to match the whole output, so anything printed before or after the version
  // line fails the test.
  EXPECT_THAT(version.out, testing::MatchesRegex("zentor [0-9]+\\.[0-9]+\\.[0-9]+\n"));
}

TEST(CommandLine, AWrongArgumentLeavesNoDataFolderBehind) {
  const TemporaryFolder parent;
  const std::string absent = parent.PathOf("new");
  const std::string empty = parent.PathOf("empty");
  std::filesystem::create_directory(empty);
  // `bank add` without a name is wrong in its arguments alone. It has to be refused before the
  // folder is touched, whether that folder is missing or stands empty.
  for (const std::string& folder : {absent, empty}) {
    const ProcessResult result = RunZentor({"--data", folder, "bank", "add"});
    EXPECT_EQ(result.exit_code, 2) << result;
    EXPECT_THAT(result.err, HasSubstr("Give the bank's NAME"));
  }
  // The missing folder must not have been made, and the empty one must not have been given a
  // store, a key or settings.
  EXPECT_FALSE(std::filesystem::exists(absent));
  EXPECT_TRUE(std::filesystem::is_empty(empty));

  // A folder in use keeps what it has, whatever the mistake.
  const ZentorClient client;
  // This first command puts a store into the folder, so the mistake that follows meets a folder in
  // use.
  ASSERT_EQ(client.Run({"bank", "list"}).exit_code, 0);
  EXPECT_EQ(client.Run({"bank", "add"}).exit_code, 2);
  EXPECT_TRUE(client.Folder().Has("zentor.db"));
}

TEST(CommandLine, CertificatesThatCannotServeStopOnlyWhatGoesOnline) {
  const ZentorClient client;
  const std::string empty = client.Folder().PathOf("empty.pem");
  // The temporary stream creates the file and closes it at the end of the statement, leaving a
  // file of zero bytes.
  std::ofstream{empty};
  // The four ways to fail are a path that is missing, a folder, a readable text without a
  // certificate, and a file with nothing in it. The first two have complaints of their own; the
  // last two share one.
  const std::pair<std::string, std::string> files[] = {
      {client.Folder().PathOf("missing.pem"), "missing.pem cannot be read"},
      {client.Folder().Path(), " is not a file of certificates"},
      {"/etc/passwd", "/etc/passwd holds no certificate"},
      {empty, "empty.pem holds no certificate"},
  };
  for (const auto& [file, complaint] : files) {
    // Listing banks makes no connection, so the same bad file must not stop it. This shows that
    // the certificates are not checked merely because the option was given.
    ASSERT_EQ(client.Run({"--ca-file", file, "bank", "list"}).exit_code, 0);
    // The address is on this machine, and the complaint expected is about the certificate file,
    // not about a connection that failed.
    const ProcessResult add =
        client.Run({"--ca-file", file, "bank", "add", "Test Bank", "--url", "https://127.0.0.1:9/ofx"});
    EXPECT_EQ(add.exit_code, 1);
    EXPECT_THAT(add.err, HasSubstr(complaint));
  }
}

TEST(CommandLine, AClosedPipeEndsTheCommandQuietly) {
  const ZentorClient client;
  ASSERT_EQ(client.Run({"bank", "list"}).exit_code, 0);
  // Without pipefail the shell would report the status of `true`, which is 0 whatever the command
  // did. With it, a command killed by SIGPIPE would show as 128 + 13 = 141.
  std::string command = "set -o pipefail; \"$@\" | true";
  // The word after the script becomes $0, so "$@" holds exactly the command line that is added
  // next. Without it the shell would swallow the program's own path.
  std::vector<std::string> shell{"bash", "-c", command, "zentor"};
  for (const std::string& word : client.CommandLine({"store", "dump"})) shell.push_back(word);
  const ProcessResult result = Process(shell).Wait();
  EXPECT_EQ(result.exit_code, 0) << result;
  EXPECT_EQ(result.err, "");
}

// `head` stops reading once it has its first lines, and a long list or dump stops reading the store then too.
TEST(CommandLine, AListStopsReadingTheStoreOnceItsReaderHasGone) {
  const ZentorClient client;
  const TemporaryFolder files;
  // Two accounts of 4,000 transactions make the store large enough for the reads of a full listing
  // to outweigh those needed just to open it.
  const std::string statement = files.Write(
      "statement", StatementFile{.statements = {{.number = "1001", .transactions = Purchases(4'000)},
                                                {.number = "2002", .transactions = Purchases(4'000)}}}
                       .Text());
  ASSERT_EQ(client.Run({"import", statement}).exit_code, 0);
  // Finding the days to list reads the index first, which the transactions' own pages then add to by more
  // than a third; a dump reads them in the store's order.
  for (const std::vector<std::string>& command :
       {std::vector<std::string>{"transaction", "list"}, {"store", "dump"}}) {
    SCOPED_TRACE(command.front());
    // Runs the command once under tracing and returns how many read calls it made. The count is
    // asked for before Wait collects the process, and a reader that has gone must still leave exit
    // code 0 and no error text.
    const auto read_calls = [&](Process::Output output) {
      Process listing(client.CommandLine(command), {}, {}, Process::Tracing::kOn, output);
      const uint64_t calls = listing.ReadCallsAtEnd();
      const ProcessResult result = listing.Wait();
      EXPECT_EQ(result.exit_code, 0) << result;
      EXPECT_EQ(result.err, "");
      return calls;
    };
    // Output to a file is never cut short, so this run gives the cost of reading everything,
    // against which the stopped run is measured.
    const uint64_t whole = read_calls(Process::Output::kFile);
    const uint64_t stopped = read_calls(Process::Output::kReaderGone);
    // In whole numbers this asks for less than four fifths of the reads: if the full run makes
    // 1,000, the stopped one must make fewer than 800. The margin is narrow because both runs pay
    // for opening the store and for whatever is read before the first line.
    EXPECT_LT(stopped * 5, whole * 4)
        << stopped << " reads for a reader that had gone, " << whole << " for the whole of it";
  }
}

// Writes a log of the folder as the engine does, scrambled.
void WriteOfxLog(const ZentorClient& client, std::string_view name, std::string text) {
  std::span<uint8_t> bytes(reinterpret_cast<uint8_t*>(text.data()), text.size());
  ScrambleBytes(bytes);
  client.Folder().Write(name, text);
}

// A log is read and shown a piece at a time. Whatever the pieces, what is shown is the log: its lines
// whole however long, each in the letters that it stands for, the older half first.
TEST(LogCommand, ShowsALogOfAnySizeAsItWasWritten) {
  const ZentorClient client;
  ASSERT_EQ(client.Run({"bank", "list"}).exit_code, 0);
  std::string tagged = "<OFX>";
  // No line break is added, so this is one line of 328,895 bytes: 5 for the opening tag, 20,000
  // times 12 fixed bytes, and 88,890 digits. A reader that assumes a line fits into one piece
  // would break it.
  for (int i = 0; i < 20'000; ++i) tagged += fmt::format("<NAME>Caf\xC3\xA9 {}", i);
  std::string untagged;
  // Seven characters take 15 bytes here, one of three bytes and six of two. Since 15 is odd, cuts
  // at multiples of a power of two move through the pattern, and some fall inside a character,
  // which must still come out whole.
  for (int i = 0; i < 100'000; ++i) untagged += i % 7 == 0 ? "\xE2\x82\xAC" : "\xC3\xA9";
  const std::string older = "\r\n \r\n<!-- SEND -->\r\n" + tagged + "\r\n";
  // The lone byte FC is not valid UTF-8 and stands for a single-byte letter, while the line before
  // it is UTF-8. The two encodings meet in one log, so the choice between them cannot be made once
  // for the whole file.
  const std::string newer = untagged + "\r\nM\xFCller\r\n\r\n<!-- RECV -->\r\n \r\n\r\n";
  WriteOfxLog(client, "OFXOLD.TXT", older);
  WriteOfxLog(client, "OFXLOG.TXT", newer);

  const ProcessResult shown = client.Run({"log", "ofx"});
  EXPECT_EQ(shown.exit_code, 0) << shown.err;
  // Line ends become plain newlines, and FC becomes the two bytes C3 BC. Blank lines at the very
  // start and end are dropped, even those holding a space, but the blank one before RECV lies
  // inside the log and stays.
  const std::string expected =
      "<!-- SEND -->\n" + tagged + "\n" + untagged + "\nM\xC3\xBCller\n\n<!-- RECV -->\n";
  // The sizes are compared first because they tell a short output from an altered one. The
  // equality is wrapped in EXPECT_TRUE so that a failure does not print both texts, which are over
  // half a million bytes long.
  EXPECT_EQ(shown.out.size(), expected.size());
  EXPECT_TRUE(shown.out == expected);
}

// `head` stops reading once it has its first lines, and so does the log.
TEST(LogCommand, StopsReadingTheLogOnceItsReaderHasGone) {
  const ZentorClient client;
  ASSERT_EQ(client.Run({"bank", "list"}).exit_code, 0);
  std::string log;
  // The loop ends by size, not by count: it adds entries until the log reaches 2 MiB, which is
  // 2,097,152 bytes.
  for (int i = 0; log.size() < (2 << 20); ++i) {
    log +=
        fmt::format("<!-- ***** RECV from https://bank.example/ofx at 10:00 on {} ***** -->\r\n<OFX>\r\n", i);
  }
  WriteOfxLog(client, "OFXLOG.TXT", log);
  // Counts the read calls of one `log` command, as the listing test does, and requires success and
  // silence in both kinds of run.
  const auto read_calls = [&](const char* kind, Process::Output output) {
    Process showing(client.CommandLine({"log", kind}), {}, {}, Process::Tracing::kOn, output);
    const uint64_t calls = showing.ReadCallsAtEnd();
    const ProcessResult result = showing.Wait();
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(result.err, "");
    return calls;
  };
  // An empty log costs what the command costs to start.
  const uint64_t starting = read_calls("rpx", Process::Output::kFile);
  // Taking off the starting cost leaves the reads made for the log itself. With 100 to start and
  // 1,100 in all, 1,000 belong to the log.
  const uint64_t whole = read_calls("ofx", Process::Output::kFile) - starting;
  const uint64_t stopped = read_calls("ofx", Process::Output::kReaderGone) - starting;
  // A reader that has gone may cost less than an eighth of the full log: of 1,000 reads, fewer
  // than 125. The bound can be tighter than for the store because the starting cost is already
  // taken off.
  EXPECT_LT(stopped * 8, whole) << stopped << " reads of the log for a reader that had gone, " << whole
                                << " for the whole log";
}

TEST(LogCommand, ALogThatIsNotAFileIsNamedForWhatItIs) {
  const struct {
    const char* command;
    const char* file;
    bool is_pipe;
  } kCases[] = {
      {"ofx", "OFXLOG.TXT", false}, {"connection", "CONNOLD.TXT", true}, {"card", "FDRLOG.TXT", true}};
  for (const auto& test : kCases) {
    SCOPED_TRACE(test.file);
    const ZentorClient client;
    ASSERT_EQ(client.Run({"bank", "list"}).exit_code, 0);
    const std::string path = client.Folder().PathOf(test.file);
    // Clears the name for the pipe or folder made next. Removing a path that does not exist is no
    // error, so it does not matter whether `bank list` has already made this log.
    std::filesystem::remove(path);
    ASSERT_EQ(test.is_pipe ? mkfifo(path.c_str(), 0600) : mkdir(path.c_str(), 0700), 0);
    // A command that hangs gets a termination signal after 30 seconds and is killed 5 seconds
    // later. `timeout` then returns 124 or 137, so a hang fails the check for exit code 1 instead
    // of stalling the tests.
    std::vector<std::string> line{"timeout", "-k", "5", "30"};
    for (const std::string& word : client.CommandLine({"log", test.command})) line.push_back(word);
    const ProcessResult result = Process(line).Wait();
    EXPECT_EQ(result.exit_code, 1) << result;
    EXPECT_THAT(result.err, HasSubstr(path + " is not a file but " + (test.is_pipe ? "a pipe" : "a folder")));
  }
}

// The dump is printed a piece at a time; this one spans many pieces.
TEST(CommandLine, StoreDumpPrintsEveryRecordWholeAndLeavesNoCopyInTheClear) {
  const ZentorClient client;
  const TemporaryFolder files;
  constexpr int kTransactions = 3'000;
  const std::string statement = files.Write(
      "statement", StatementFile{.statements = {{.transactions = Purchases(kTransactions)}}}.Text());
  ASSERT_EQ(client.Run({"import", statement}).exit_code, 0);

  const ProcessResult dump = client.Run({"store", "dump"});
  ASSERT_EQ(dump.exit_code, 0) << dump.err;
  const std::vector<std::vector<std::string>> lines = dump.Rows();
  // Counts the rows whose first cell begins with the given text, which finds the header line of a
  // record and passes over the lines of its body.
  const auto starting = [&](std::string_view start) {
    return std::count_if(lines.begin(), lines.end(),
                         [&](const auto& line) { return line.front().starts_with(start); });
  };
  // One record of this type is expected for each imported transaction, so a record lost or
  // repeated where two pieces meet changes the count.
  EXPECT_EQ(starting("---recType 1026, "), kTransactions);
  // The closing line counts records of all types, not just the 3,000 above. It must agree with the
  // headers actually printed, and being last it also shows that the dump ran to its end.
  EXPECT_EQ(lines.back().front(), std::to_string(starting("---recType ")) + " Records found");
  EXPECT_FALSE(client.Folder().Has("ZELLOG.TXT"));
}

// In cells of the terminal: two for an ideograph, one for any other character.
size_t CellsOf(std::string_view text) {
  size_t cells = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<uint8_t>(text[i]);
    // A byte of the form 10xxxxxx continues a UTF-8 character that was counted at its first byte.
    if ((byte & 0xC0) == 0x80) continue;
    // First bytes E4 to E9 begin the characters U+4000 to U+9FFF, where the common ideographs lie.
    // The name "Caf\xC3\xA9 \xE6\x9D\xB1\xE4\xBA\xAC" has 12 bytes but takes 4 + 1 + 2 × 2 = 9
    // cells.
    cells +=
        byte == 0xE4 || byte == 0xE5 || byte == 0xE6 || byte == 0xE7 || byte == 0xE8 || byte == 0xE9 ? 2 : 1;
  }
  return cells;
}

// A table that takes several parts to print has each column as wide as its widest cell in any part, the
// heading's included, with the amounts on the right.
TEST(CommandLine, ATerminalsListIsAlignedOverAllOfItsRows) {
  const ZentorClient client;
  const TemporaryFolder files;
  // This one row has the widest amount and the widest name and belongs to the second account.
  // Widths worked out from a first part of the table alone would be too small for it.
  const std::string late_and_wide =
      Posting("LATE", "20241230", "-123456.78", "Caf\xC3\xA9 \xE6\x9D\xB1\xE4\xBA\xAC, the widest name here");
  const std::string statement = files.Write(
      "statement", StatementFile{.statements = {{.number = "1001", .transactions = Purchases(2'500)},
                                                {.number = "2002", .transactions = late_and_wide}}}
                       .Text());
  ASSERT_EQ(client.Run({"import", statement}).exit_code, 0);

  const std::vector<std::string> headings{"ACCOUNT", "POSTED", "AMOUNT", "FITID", "NAME", "MEMO", "STATE"};
  // Away from a terminal the list has no heading, so the rows are the 2,500 purchases and the late
  // one. The headings are put in by hand to take part in the widths.
  std::vector<std::vector<std::string>> rows = client.Run({"transaction", "list"}).Rows();
  ASSERT_EQ(rows.size(), 2'501);
  rows.insert(rows.begin(), headings);
  std::vector<size_t> widths(headings.size());
  for (const auto& row : rows) {
    for (size_t c = 0; c < row.size(); ++c) widths[c] = std::max(widths[c], CellsOf(row[c]));
  }
  std::string aligned;
  for (const auto& row : rows) {
    std::string line;
    for (size_t c = 0; c < row.size(); ++c) {
      // Padding is counted in cells, not bytes; a width in bytes would leave the rows with accents
      // or ideographs too short on the screen.
      const std::string padding(widths[c] - CellsOf(row[c]), ' ');
      line += (headings[c] == "AMOUNT" ? padding + row[c] : row[c] + padding) + "  ";
    }
    // The two spaces after the last column, and the padding of empty cells at the end, are not
    // printed. For a line of spaces alone the search gives npos, and adding 1 wraps it to 0, which
    // leaves an empty line.
    aligned += line.substr(0, line.find_last_not_of(' ') + 1) + "\n";
  }

  // The terminal stands on the normal output alone, which is enough to bring the heading and the
  // alignment.
  const ProcessResult listed = client.RunOnTerminal({"transaction", "list"}, "", OnTerminal::kOutput);
  ASSERT_EQ(listed.exit_code, 0) << listed;
  EXPECT_TRUE(listed.out == aligned) << listed.out.substr(0, 1000);
}

// What a command that is ended by Ctrl-C, a closed terminal or a kill leaves when it has written nothing: no
// journal, which would have the next command read the whole file to check it.
TEST(CommandLine, ASignalThatEndsACommandThatOnlyReadsLeavesNoJournal) {
  const ZentorClient client;
  const TemporaryFolder files;
  const std::string statement =
      files.Write("statement", StatementFile{.statements = {{.transactions = Purchases(3'000)}}}.Text());
  ASSERT_EQ(client.Run({"import", statement}).exit_code, 0);

  const std::string journal = client.Folder().PathOf("zentor.db-wal");
  // A signal that the command did not end on would leave it waiting for good.
  constexpr unsigned kTimeLimitSeconds = 120;
  for (const int signal : {SIGHUP, SIGTERM, SIGINT, SIGQUIT}) {
    // The list is longer than a pipe holds, so once it has begun the command waits for a reader until the
    // signal ends it.
    std::array<int, 2> output{};
    ASSERT_EQ(pipe(output.data()), 0);
    std::vector<std::string> command = client.CommandLine({"transaction", "list"});
    // The pointers lead into the strings of `command`, which must stay unchanged until execv has
    // run. The null at the end is how execv finds the end of the list.
    std::vector<char*> arguments;
    for (std::string& word : command) arguments.push_back(word.data());
    arguments.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
      // The kernel kills the child if the test dies first, so a failed run leaves no command
      // waiting on the pipe.
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      StartWithDefaultSignals(kTimeLimitSeconds);
      dup2(output[1], STDOUT_FILENO);
      execv(arguments[0], arguments.data());
      // Reached only when execv fails. _exit leaves without flushing the output buffers copied
      // from the test or running its exit handlers.
      _exit(127);
    }
    // With the parent's writing end closed, a child that dies before printing gives an end of file
    // to the read below, which would otherwise wait for good.
    close(output[1]);
    char first = 0;
    // The first byte shows that the listing has begun. The journal is then checked to exist,
    // without which its absence afterwards would prove nothing.
    ASSERT_EQ(read(output[0], &first, 1), 1);
    ASSERT_TRUE(std::filesystem::exists(journal));
    kill(pid, signal);
    int status = 0;
    waitpid(pid, &status, 0);
    // The reading end stays open until the child has been collected, so that the signal ends the
    // command and not a broken pipe.
    close(output[0]);
    // The command has to die of the signal itself; catching it and leaving with an exit code would
    // hide from a shell what had happened.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << signal;
    EXPECT_FALSE(std::filesystem::exists(journal)) << signal;
  }
  EXPECT_EQ(client.Run({"transaction", "list"}).Rows().size(), 3'000);
}

TEST(DataFolder, OneThatOthersCanChangeIsRefusedAndOneThatTheyCanReadIsWarnedOf) {
  const ZentorClient client;
  const std::string folder = client.Folder().Path();
  // The folder is still empty here, so its mode is corrected without a word. Once it holds files,
  // as after this first run, the mode is reported and left alone.
  chmod(folder.c_str(), 0755);
  ASSERT_EQ(client.Run({"bank", "list"}).exit_code, 0);
  EXPECT_EQ(ModeOf(folder), 0700) << "an empty folder is made the owner's";

  chmod(folder.c_str(), 0750);
  const ProcessResult readable = client.Run({"bank", "list"});
  EXPECT_EQ(readable.exit_code, 0);
  EXPECT_THAT(readable.err, HasSubstr("Other users can read the data folder " + folder + ". `chmod 700 "));

  // 0720 lets just the group write, and 01777 has the sticky bit, as shared temporary folders do.
  // Neither is an excuse: a write bit for anyone but the owner is refused.
  for (const mode_t mode : {0777, 0720, 01777}) {
    chmod(folder.c_str(), mode);
    const ProcessResult writable = client.Run({"bank", "list"});
    EXPECT_EQ(writable.exit_code, 1) << mode;
    EXPECT_THAT(writable.err, HasSubstr("Other users can change the data folder " + folder));
    EXPECT_THAT(writable.err, HasSubstr("`chmod 700 " + folder + "`"));
  }
  chmod(folder.c_str(), 0700);
  EXPECT_EQ(client.Run({"bank", "list"}).err, "");
}

TEST(DataFolder, ThePathToItMayPassThroughLinks) {
  const TemporaryFolder parent;
  std::filesystem::create_directory(parent.PathOf("real"));
  std::filesystem::create_directory_symlink(parent.PathOf("real"), parent.PathOf("link"));
  const std::string statement = parent.Write("statement", StatementFile{.statements = {{}}}.Text());

  // Named with --data, and as the default folder of a home that lies behind a link.
  const std::vector<std::string> given{"--data", parent.PathOf("link/data")};
  // The two empty variables override any values inherited from whoever runs the tests, so the
  // default folder is derived from HOME.
  const std::vector<std::string> home{"HOME=" + parent.PathOf("link/home"), "XDG_DATA_HOME=", "ZENTOR_DATA="};
  for (const auto& [options, environment] :
       {std::pair(given, std::vector<std::string>{}), std::pair(std::vector<std::string>{}, home)}) {
    std::vector<std::string> command{ZentorProgram()};
    command.insert(command.end(), options.begin(), options.end());
    // The options stay in front of the command word. `command` is copied before the import is
    // added because the listing below starts from the same options.
    std::vector<std::string> import = command;
    import.insert(import.end(), {"import", statement});
    const ProcessResult imported = Process(import, {}, environment).Wait();
    EXPECT_EQ(imported.exit_code, 0) << imported;
    command.insert(command.end(), {"account", "list"});
    const ProcessResult listed = Process(command, {}, environment).Wait();
    EXPECT_EQ(listed.exit_code, 0) << listed;
    // The second run must find the store that the first one made, so both have to resolve the link
    // to the same folder.
    EXPECT_EQ(listed.Rows().size(), 1U) << listed;
  }
  EXPECT_TRUE(std::filesystem::is_regular_file(parent.PathOf("real/data/zentor.db")));
  EXPECT_TRUE(std::filesystem::is_regular_file(parent.PathOf("real/home/.local/share/zentor/zentor.db")));
}

TEST(DataFolder, ItsMissingParentsAreMadeForTheOwnerOnly) {
  const TemporaryFolder parent;
  // With a umask of 000 a folder made with ordinary permissions would end up as 0777. Mode 0700
  // can then come only from the program, and that goes for the parents as well as the last folder.
  const ProcessResult result = Process({"bash", "-c", "umask 000 && exec \"$@\"", "zentor", ZentorProgram(),
                                        "--data", parent.PathOf("a/b/data"), "bank", "list"})
                                   .Wait();
  ASSERT_EQ(result.exit_code, 0) << result;
  for (const char* folder : {"a", "a/b", "a/b/data"})
    EXPECT_EQ(ModeOf(parent.PathOf(folder)), 0700) << folder;
}

// Whatever is refused is refused before the folder gets a file.
TEST(DataFolder, OneThatIsNotTheUsersOwnOrHoldsALinkIsRefusedUntouched) {
  const TemporaryFolder elsewhere;
  const std::string target = elsewhere.Write("target", "");
  // The side files of the store are tried as well as the files that the program names itself,
  // since a link in any of these places would lead writes out of the folder.
  for (const char* file :
       {"zentor.db", "zentor.db-journal", "zentor.db-wal", "zentor.db-shm", "settings.ini", "zentor.key"}) {
    const ZentorClient client;
    std::filesystem::create_symlink(target, client.Folder().PathOf(file));
    const ProcessResult result = client.Run({"bank", "list"});
    EXPECT_EQ(result.exit_code, 1) << file;
    EXPECT_THAT(result.err, HasSubstr(client.Folder().PathOf(file) + " is a symbolic link"));
    // The one entry is the link itself, so nothing was created before the refusal.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(client.Folder().Path()), {}), 1) << file;
  }
  EXPECT_EQ(elsewhere.Read("target"), "");

  // Skipping returns from the test here, after the links have been checked for all users.
  if (geteuid() != 0) GTEST_SKIP() << "Only root can give a folder to another user.";
  const ZentorClient client;
  constexpr uid_t kNobody = 65534;
  ASSERT_EQ(chown(client.Folder().Path().c_str(), kNobody, kNobody), 0);
  const ProcessResult result = client.Run({"bank", "list"});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_THAT(result.err,
              HasSubstr("The data folder " + client.Folder().Path() + " belongs to another user"));
  EXPECT_TRUE(std::filesystem::is_empty(client.Folder().Path()));
}

// A pipe in a file's place would wait for a writer that never comes; the command is refused at once, naming
// the file and what stands there. SQLite opens the store's side files as it opens the store.
TEST(DataFolder, APipeAFolderOrASocketInPlaceOfItsFileIsRefusedAndHangsNothing) {
  enum class Kind { kPipe, kFolder, kSocket };
  const std::pair<Kind, const char*> kinds[] = {
      {Kind::kPipe, "a pipe"}, {Kind::kFolder, "a folder"}, {Kind::kSocket, "a socket"}};
  for (const char* file :
       {"settings.ini", "zentor.key", "zentor.db", "zentor.db-journal", "zentor.db-wal", "zentor.db-shm"}) {
    for (const auto& [kind, named] : kinds) {
      SCOPED_TRACE(std::string(file) + " as " + named);
      const ZentorClient client;
      ASSERT_EQ(client.Run({"bank", "list"}).exit_code, 0);
      const std::string path = client.Folder().PathOf(file);
      std::filesystem::remove(path);
      // Binding is what creates the socket's entry in the folder. The descriptor is kept so that
      // it can be closed after both commands have run; -1 marks the cases that have none.
      const int socket_made = kind == Kind::kSocket ? socket(AF_UNIX, SOCK_STREAM, 0) : -1;
      if (kind == Kind::kSocket) {
        sockaddr_un address{.sun_family = AF_UNIX, .sun_path = {}};
        // The copy adds no terminator. One byte is held back and the array starts zeroed, so the
        // path ends in a null.
        path.copy(address.sun_path, sizeof(address.sun_path) - 1);
        ASSERT_EQ(bind(socket_made, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
      } else {
        ASSERT_EQ(kind == Kind::kPipe ? mkfifo(path.c_str(), 0600) : mkdir(path.c_str(), 0700), 0);
      }
      // `log ofx` is asked for a log and not for the store, yet it must be refused over the same
      // files as `account list`.
      for (const std::vector<std::string>& command :
           {std::vector<std::string>{"account", "list"}, std::vector<std::string>{"log", "ofx"}}) {
        std::vector<std::string> line{"timeout", "-k", "5", "30"};
        for (const std::string& word : client.CommandLine(command)) line.push_back(word);
        const ProcessResult result = Process(line).Wait();
        EXPECT_EQ(result.exit_code, 1) << result;
        EXPECT_THAT(result.err, HasSubstr(path + " is not a file but " + named)) << result;
      }
      if (socket_made >= 0) close(socket_made);
    }
  }
}

// Every command holds the key, and soon the account numbers that it decrypts, so no signal that dumps core
// leaves them in a file: whether at a question or in the middle of a listing, with core files allowed.
TEST(DataFolder, NoCommandLeavesACoreFileThatHoldsTheKey) {
  const ZentorClient client;
  const TemporaryFolder files;
  const std::string statement =
      files.Write("statement", StatementFile{.statements = {{.transactions = Purchases(3'000)}}}.Text());
  ASSERT_EQ(client.Run({"import", statement}).exit_code, 0);
  const std::string key = client.Folder().Read("zentor.key");
  // The account number is new to the folder, so this import stops to ask whether to set it up, and
  // there the signal finds it.
  const std::string other_statement = files.Write(
      "other", StatementFile{.statements = {{.number = "2002", .transactions = Purchases(1)}}}.Text());
  // The pattern decides where the kernel puts a core. A plain name such as `core` lands in the
  // working directory of the process, which the command below makes a fresh folder.
  std::string pattern;
  std::getline(std::ifstream("/proc/sys/kernel/core_pattern"), pattern);
  // A core piped to a handler, or written to a folder of the system's, is out of the test's reach.
  const bool core_lands_here =
      !pattern.empty() && !pattern.starts_with('|') && pattern.find('/') == std::string::npos;

  const struct {
    std::vector<std::string> arguments;
    OnTerminal streams;
    std::string_view shown;
    int signal;
  } kCases[] = {
      {{"import", other_statement}, OnTerminal::kErrors, "Set it up? [Y/n] ", SIGQUIT},
      {{"store", "dump"}, OnTerminal::kOutput, "\n", SIGABRT},
  };
  for (const auto& test : kCases) {
    SCOPED_TRACE(test.arguments.front());
    const TemporaryFolder cores;
    // The shell allows core files of any size, moves to the folder given as $1, then becomes the
    // command. AddressSanitizer would by default turn core files off itself, so that is disabled;
    // a limit of zero seen later must be the program's own doing.
    std::vector<std::string> command{
        "bash", "-c",
        R"(ulimit -c unlimited && cd "$1" && shift && ASAN_OPTIONS=$ASAN_OPTIONS:disable_coredump=0 exec "$@")",
        "zentor", cores.Path()};
    for (const std::string& word : client.CommandLine(test.arguments)) command.push_back(word);
    TerminalSession session(command, test.streams);
    // Waiting for the text ensures that the signal arrives at the intended moment, at the question
    // or amid the dump, and not during start-up.
    ASSERT_TRUE(session.AwaitShown(test.shown));
    std::ostringstream limits;
    limits << std::ifstream(fmt::format("/proc/{}/limits", session.Id())).rdbuf();
    // Both the soft and the hard limit must be zero, although the shell had just raised them. This
    // is checked wherever the system would put its cores.
    EXPECT_THAT(limits.str(), ContainsRegex("Max core file size +0 +0 "));
    session.Signal(test.signal);
    const ProcessResult run = session.Wait();
    // The exit code is that of a process ended by the signal: 131 for SIGQUIT, which is 3, and 134
    // for SIGABRT, which is 6.
    EXPECT_EQ(run.exit_code, 128 + test.signal);
    if (!core_lands_here) continue;
    for (const auto& entry : std::filesystem::directory_iterator(cores.Path())) {
      std::ifstream core(entry.path(), std::ios::binary);
      const std::string content{std::istreambuf_iterator<char>(core), {}};
      EXPECT_EQ(content.find(key), std::string::npos) << entry.path() << " holds the key";
      // An empty core file is tolerated, but one with any content fails even if the key is not
      // found in it, since account numbers could be there too.
      EXPECT_EQ(content.size(), 0U) << entry.path();
    }
  }
  if (!core_lands_here)
    GTEST_SKIP() << "The system's core files, " << pattern << ", are not where a test reads.";
}

TEST(DataFolder, WhatCannotBeWrittenIsNotCalledDamaged) {
  const ZentorClient client;
  ASSERT_EQ(client.Run({"bank", "list"}).exit_code, 0);
  const std::string data_file = client.Folder().PathOf("zentor.db");

  chmod(data_file.c_str(), 0400);
  const ProcessResult read_only = client.Run({"bank", "list"});
  EXPECT_EQ(read_only.exit_code, 1);
  EXPECT_THAT(read_only.err, AllOf(HasSubstr("cannot be written"), Not(HasSubstr("damaged"))));
  // The mode is put back so that the next case fails for the folder's mode and not for the file's.
  chmod(data_file.c_str(), 0600);

  // Root may write into a folder of mode 500.
  if (geteuid() != 0) {
    chmod(client.Folder().Path().c_str(), 0500);
    const ProcessResult locked = client.Run({"bank", "list"});
    // The folder is opened again before the checks, so that whatever they find, the later steps
    // can write there.
    chmod(client.Folder().Path().c_str(), 0700);
    EXPECT_EQ(locked.exit_code, 1);
    EXPECT_THAT(locked.err, AllOf(HasSubstr("cannot be written"), Not(HasSubstr("damaged"))));
  }

  // 8,192 bytes of one letter lack the header that begins a SQLite file. This is the contrast to
  // the cases above: here the content is at fault, and here the word is right.
  client.Folder().Write("zentor.db", std::string(8192, 'x'));
  EXPECT_THAT(client.Run({"bank", "list"}).err, HasSubstr("is damaged or is not Zentor's"));
}

TEST(DataFolder, NoLinkThereIsFollowedToAFileElsewhere) {
  const ZentorClient client;
  ASSERT_EQ(client.Run({"bank", "list"}).exit_code, 0);
  const TemporaryFolder elsewhere;
  const std::string target = elsewhere.Write("target", "mine\n");
  for (const char* log : {"OFXLOG.TXT", "CONNLOG.TXT"}) {
    std::filesystem::create_symlink(target, client.Folder().PathOf(log));
  }
  // Unreachable, but the request is logged first.
  EXPECT_EQ(client.Run({"bank", "add", "Test Bank", "--url", "https://127.0.0.1:9/ofx"}).exit_code, 1);
  // The target keeps its line, so the log entry was neither added to it nor written over it
  // through the link.
  EXPECT_EQ(elsewhere.Read("target"), "mine\n");

  // The linked file is a good store that the program made itself, so the refusal must come from
  // the link and not from what it leads to.
  std::filesystem::rename(client.Folder().PathOf("zentor.db"), elsewhere.PathOf("zentor.db"));
  std::filesystem::create_symlink(elsewhere.PathOf("zentor.db"), client.Folder().PathOf("zentor.db"));
  EXPECT_THAT(client.Run({"bank", "list"}).err, HasSubstr("is a symbolic link"));
}

}  // namespace
}  // namespace zentor
