// Positions in the lists of profiles and branding.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

namespace zentor {

// The position of the first entry that matches, or -1.
template <typename Entry, typename Predicate>
int IndexOfFirst(const std::vector<std::unique_ptr<Entry>>& entries, Predicate matches) {
  const auto found = std::ranges::find_if(entries, [&](const auto& entry) { return matches(*entry); });
  return found == entries.end() ? -1 : static_cast<int>(found - entries.begin());
}

// Null outside the list.
template <typename Entry>
Entry* EntryAtIndex(const std::vector<std::unique_ptr<Entry>>& entries, int index) {
  const auto position = static_cast<size_t>(index);
  return position < entries.size() ? entries[position].get() : nullptr;
}

}  // namespace zentor
