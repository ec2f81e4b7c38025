#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/eb_types.h"

namespace zentor {

class ParseMktMsgIndex;

// The marketing cookie that a bank gave at sign-on, and that goes with the request for its marketing index.
// A new object reads the stored one.
class OneToOneMkt {
 public:
  explicit OneToOneMkt(BID bid);
  ~OneToOneMkt();

  const std::string& GetCookie() const { return m_cookie; }
  // Stores a cookie that is new and not empty, and makes the bank's index expire.
  void SetCookie(std::string_view cookie);

  // False when none is stored.
  bool ReadFromZEB();
  void WriteToZEB() const;
  void DeleteFromZEB() const;

 private:
  std::string RecordKey() const;

  BID m_bid;
  std::string m_cookie;
  std::unique_ptr<ParseMktMsgIndex> m_index;  // Null when the host has none.
};

}  // namespace zentor
