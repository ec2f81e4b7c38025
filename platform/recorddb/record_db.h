// The record database under a ZEL file: rows of id, key and data in one SQLite file.
//
// Two indexes order the rows, one by id and one by the bytes of the key. Both allow duplicates, which keep
// the order in which they were added. An open database stands on at most one row, the current row. Changes
// reach the file together, when it is closed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zentor::recorddb {

enum class [[nodiscard]] Code : int32_t{
    kOk = 0,
    kAfterKey = 2,   // A search stands on the nearest row after its key.
    kBeforeKey = 3,  // A search stands on the nearest row before its key.
    kEndOfIndex = -1,
    kNotOpen = -2,
    kAlreadyOpen = -3,
    kNoCurrentRow = -4,
    kCannotOpen = -101,
    kNotADatabase = -102,  // Another program's file, or one that was cut short.
    kFileExists = -103,
    kDamaged = -200,  // Also any other failure to read or write.
};

enum class Index : uint8_t { kId = 1, kKey = 2 };
enum class Direction { kNext = 1, kPrevious = 2, kFirst = 3, kLast = 4 };
enum class FindMethod { kAtOrAfter = 3, kAtOrBefore = 5 };

struct Row {
  uint32_t id = 0;
  std::string key;
  std::vector<uint8_t> data;
};

// A place in one index.
struct SearchKey {
  Index index = Index::kKey;
  uint32_t id = 0;
  std::string key;
};

class Database;

// The state of one database file, closed at first. Destroying it closes the file.
struct ControlBlock {
  ControlBlock();
  ~ControlBlock();

  std::unique_ptr<Database> database;
};

// Opening needs the file to exist, and creating needs it not to.
Code dbopen(ControlBlock& block, const std::string& path);
Code dbcreate(ControlBlock& block, const std::string& path);

// Writes the changes out. When that fails the database stays open.
Code cidclose(ControlBlock& block);

// Checks the file's structure, and that the indexes agree with the rows. `damage` receives the first few
// faults found, in words, or nothing for a whole file.
Code bcheck(ControlBlock& block);
Code bcheck(ControlBlock& block, std::string& damage);

// A free text about the file as a whole.
Code cgetcust(ControlBlock& block, std::string& text);
Code csetcust(ControlBlock& block, std::string_view text);

// The place that `row` has in an index.
SearchKey dsetkey(Index index, const Row& row);

// These two move the current row. They leave it where it was when they answer kEndOfIndex.
Code cidfind(ControlBlock& block, const SearchKey& key, FindMethod method);
Code dseq(ControlBlock& block, Index index, Direction direction);

// Adds a row, which becomes the current one.
Code dadd(ControlBlock& block, const Row& row);

// These three act on the current row. After a deletion a walk goes on from where the row was.
Code cidread(ControlBlock& block, Row& row);
Code dupdate(ControlBlock& block, const Row& row);
Code ddelete(ControlBlock& block);

// The steps of a repair.

// Adds to `target` every row that can still be read from a damaged file, and closes `target`.
Code bbuild(const std::string& damaged_path, ControlBlock& target);

// Checks a file that is not open.
Code z_ccheck(const std::string& path);

// Opens a file to copy from; it cannot be changed.
Code bopen(ControlBlock& block, const std::string& path);

// Creates a file to copy into, in place of any that is there.
Code bcreate(ControlBlock& block, const std::string& path);

// Adds all of `source`'s rows to `target`.
Code dbuild(ControlBlock& source, ControlBlock& target);

// Closes without writing anything.
Code mclose(ControlBlock& block);

}  // namespace zentor::recorddb
