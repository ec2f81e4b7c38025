#include "bench/command_costs.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <fmt/core.h>

#include "app/host/host.h"
#include "bench/stored_rows.h"
#include "bench/targets.h"
#include "platform/os/sqlite.h"

namespace zentor {

StoreFolder::StoreFolder() {
  if (const char* named = std::getenv("ZENTOR_BENCH_STORES"); named != nullptr && *named != '\0') {
    m_path = named;
    std::filesystem::create_directories(m_path);
  } else {
    m_path = m_temporary.Path();
  }
}

std::string StoreFolder::PathOf(std::string_view name) const {
  return (std::filesystem::path(m_path) / name).string();
}

std::vector<std::string> MeasuredCommand(const ZentorClient& client,
                                         const std::vector<std::string>& arguments) {
  std::vector<std::string> command = client.CommandLine(arguments);
  if (const char* other = std::getenv("ZENTOR_BENCH_PROGRAM"); other != nullptr && *other != '\0') {
    command.front() = other;
  }
  return command;
}

void CopyStore(const ZentorClient& from, const ZentorClient& to) {
  std::filesystem::copy(
      from.Folder().Path(), to.Folder().Path(),
      std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
  sync();
}

std::string DataFileOf(const ZentorClient& client) {
  return client.Folder().PathOf(Host::kDataFile);
}

double MegabytesOf(const ProcessResult& result) {
  return static_cast<double>(result.peak_memory_kib) * 1024 / 1e6;
}

bool Succeeds(const ProcessResult& result) {
  if (result.exit_code != 0) fmt::print(stderr, "{}", result.err);
  return result.exit_code == 0;
}

Cost RunCommand(const ZentorClient& store, const std::vector<std::string>& arguments) {
  return MedianOf([&] {
    const ZentorClient copy;
    CopyStore(store, copy);
    ProcessResult result;
    const double seconds = SecondsFor([&] { result = Process(MeasuredCommand(copy, arguments)).Wait(); });
    if (result.exit_code != 0) fmt::print(stderr, "{}", result.err);
    return Cost{seconds, MegabytesOf(result), result.exit_code == 0};
  });
}

// Reads the rows of those types whose keys lie between two, in the store's order, and writes each out.
Cost ReadDirectly(const ZentorClient& store, int64_t first_type, int64_t last_type,
                  const std::string& first_key, const std::string& last_key) {
  return MedianOf([&] {
    const ZentorClient copy;
    CopyStore(store, copy);
    Cost cost;
    cost.seconds = SecondsFor([&] {
      SqlConnection connection(DataFileOf(copy), SqlConnection::Mode::kReadOnly);
      SqlStatement select(connection,
                          "SELECT type, key, sequence, id, body FROM records WHERE type BETWEEN ? AND ? AND "
                          "key BETWEEN ? AND ? "
                          "ORDER BY type, key, sequence");
      std::FILE* out = std::fopen("/dev/null", "w");
      SqlRows rows = select.Run(first_type, last_type, first_key, last_key);
      for (; rows.HasRow(); rows.Next()) {
        const ByteSpan key = rows.Bytes(1);
        const ByteSpan body = rows.Bytes(4);
        std::fwrite(key.data(), 1, key.size(), out);
        std::fwrite(body.data(), 1, body.size(), out);
      }
      cost.succeeded = !rows.Failed();
      std::fclose(out);
    });
    return cost;
  });
}

Cost DeleteDirectly(const ZentorClient& store, int64_t type, const std::string& first_key,
                    const std::string& last_key) {
  return MedianOf([&] {
    const ZentorClient copy;
    CopyStore(store, copy);
    Cost cost;
    cost.seconds = SecondsFor([&] {
      SqlConnection connection(DataFileOf(copy), SqlConnection::Mode::kReadWrite);
      SqlStatement remove(connection, "DELETE FROM records WHERE type = ? AND key BETWEEN ? AND ?");
      cost.succeeded = connection.Execute("PRAGMA synchronous = FULL; BEGIN") &&
                       !remove.Run(type, first_key, last_key).Failed() && connection.Execute("COMMIT");
    });
    return cost;
  });
}

Cost InsertInto(const ZentorClient& store, const std::vector<RecordRow>& rows) {
  return MedianOf([&] {
    const ZentorClient copy;
    CopyStore(store, copy);
    Cost cost;
    cost.seconds = SecondsFor([&] { cost.succeeded = InsertDirectly(DataFileOf(copy), rows); });
    return cost;
  });
}

}  // namespace zentor
