/*
 * Builds each reply from the current settings when its path is asked for, so an order shows in the
 * very next answer. The index names the information page and the logo, and that page names its
 * pictures, all under the same origin, so a client that follows them comes back to Answer.
 */
#include "testbank/downloads.h"

#include <fmt/core.h>

#include "platform/os/text.h"

namespace zentor::testbank {
namespace {

constexpr std::string_view kInstitutionListPath = "/zt0600/data/zrfi.txt";
constexpr std::string_view kInformationPath = "/marketing/about.html";
constexpr std::string_view kImageFolder = "/marketing/images/";
constexpr int kFirstBID = 9500;

}  // namespace

bool Downloads::Obey(const Order& order) {
  if (order.Is("institutions", 1, 1)) {
    const std::optional<int32_t> count = order.Number(0, 0);
    if (!count) return false;
    if (!order.Argument(1).empty() && order.Argument(1) != "damaged") return order.Refuse(1, "\"damaged\"");
    m_institutions = *count;
    // Set by each such order, so that one without the word makes the list whole again.
    m_list_damaged = !order.Argument(1).empty();
  } else if (order.Is("images", 1, 1)) {
    const std::optional<int32_t> count = order.Number(0, 0);
    if (!count) return false;
    m_images = *count;
    m_missing = order.Argument(1);
  } else {
    return false;
  }
  return true;
}

std::optional<Reply> Downloads::Answer(std::string_view path) const {
  if (path == kInstitutionListPath) return Reply{InstitutionList()};
  if (path == kMarketingIndexPath) return Reply{MarketingIndex()};
  if (path == kInformationPath) return Reply{InformationPage(), "text/html; charset=utf-8"};
  // Any other name in the folder gets a picture, whether or not the page names it.
  if (!path.starts_with(kImageFolder) || path.substr(kImageFolder.size()) == m_missing) return std::nullopt;
  return Reply{fmt::format("The picture at {}", path), "image/png"};
}

std::string Downloads::InstitutionList() const {
  std::string list = fmt::format("ZRFILIST\r\n{}\r\n", m_institutions);
  for (int i = 0; i < m_institutions; ++i) {
    list += fmt::format("{}\tTest Bank {}\t{}/\r\n", kFirstBID + i, i + 1, m_origin);
  }
  // The cut falls wherever half the bytes end; with one institution or more, the count at the top
  // still announces them all.
  if (m_list_damaged) list.resize(list.size() / 2);
  return list;
}

std::string Downloads::MarketingIndex() const {
  return fmt::format(
      "[INDEX]\nexpires=20990101\n"
      "[FINFOTAB]\nurl={0}{1}\nlink={0}/\npublished=20240101\n"
      "[BIGLOGO]\nurl={0}{2}logo.png\npublished=20240101\n",
      m_origin, kInformationPath, kImageFolder);
}

std::string Downloads::InformationPage() const {
  std::string page = "<html><body><h1>About the Test Bank</h1>\n";
  for (int i = 1; i <= m_images; ++i) {
    page += fmt::format("<img src=\"{}{}{}.png\">\n", m_origin, kImageFolder, i);
  }
  return page + "</body></html>\n";
}

}  // namespace zentor::testbank
