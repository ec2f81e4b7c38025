// Writes statement files as a bank's web site would:
//
//   StatementFile{.statements = {{.number = "42", .transactions = Purchases(3)}}}.Text()
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zentor {

// One <STMTTRN>.
std::string Posting(std::string_view fitid, std::string_view posted, std::string_view amount,
                    std::string_view name);
// That many, each with a FITID of its own, over the days of 2024.
std::string Purchases(int count);

// An empty text leaves its element out.
struct StatementFile {
  static constexpr std::string_view kCard = "card";

  struct Statement {
    std::string type = "CHECKING";  // Or kCard.
    std::string bank_id = "111000025";
    std::string number = "1001";
    std::string transactions = Purchases(1);
    std::string status = "<CODE>0<SEVERITY>INFO";
    std::string currency = "EUR";
  };

  std::string Text() const;

  std::string org = "HARBOR";
  std::string fid = "4321";
  std::string signon_status = "<CODE>0<SEVERITY>INFO";
  std::string signon_extras{};
  std::vector<Statement> statements{};
  std::string bank_set_extras{};
  std::string further_sets{};
};

}  // namespace zentor
