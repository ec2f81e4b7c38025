#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "testbank/order.h"
#include "testbank/reply.h"

namespace zentor::testbank {

// The files that anybody may fetch: the list of institutions, and the bank's marketing content.
class Downloads {
 public:
  static constexpr std::string_view kMarketingIndexPath = "/marketing/index.ini";

  explicit Downloads(std::string origin) : m_origin(std::move(origin)) {}

  [[nodiscard]] bool Obey(const Order& order);
  // Nothing for a path that is none of these files.
  std::optional<Reply> Answer(std::string_view path) const;

 private:
  std::string InstitutionList() const;
  std::string MarketingIndex() const;
  std::string InformationPage() const;

  std::string m_origin;
  int m_institutions = 3;
  bool m_list_damaged = false;
  int m_images = 2;
  std::string m_missing;
};

}  // namespace zentor::testbank
