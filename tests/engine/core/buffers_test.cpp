/*
 * Checks the memory and buffer classes that records are built from, mostly by writing values,
 * moving the cursor back and reading them again. The fixture routes allocation through a memory
 * object that can be told to run out, so the tests can also look at what is left after a failed
 * growth. Other tests feed damaged bytes, full buffers and wrong indexes, and compare the exact
 * stored bytes of tagged items. Nested objects and pointer arrays build on the same parts.
 */
#include <array>
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "app/host/interfaces/host_memory.h"
#include "engine/core/eb_array.h"
#include "engine/core/eb_nested_object.h"
#include "engine/core/tag_buff.h"
#include "engine/host/globals.h"
#include "engine/store/zeb.h"
#include "platform/ofx/values/oe_date_time.h"
#include "platform/ofx/values/oe_precision_integer.h"
#include "platform/ofx/values/oe_string.h"
#include "tests/support/host_test.h"

namespace zentor {
namespace {

using Bytes = std::vector<uint8_t>;
using testing::ElementsAre;
using enum TAGBUFF_RETCD;

// True when Write takes the type. long and size_t differ in width between platforms, so an item
// written from one would have no single stored form; the assertion below makes the build fail if
// such a type gets in.
template <typename T>
concept Storable = requires(TagBuff buff, T value) {
  buff.Write(1, value);
};
static_assert(Storable<int32_t> && Storable<BID> && !Storable<long> && !Storable<size_t> && !Storable<bool>);

class RationedMemory : public HostMemory {
 public:
  // Returns null without touching the old block, as realloc does, so the caller still owns its
  // data after a failure.
  void* ReallocBlock(void* block, size_t size) override {
    return exhausted ? nullptr : HostMemory::ReallocBlock(block, size);
  }

  bool exhausted = false;
};

class Buffers : public HostTest {
 protected:
  Buffers() { Use(m_memory); }
  // Runs before m_memory is destroyed, so the globals do not keep pointing at a dead object for
  // the next test.
  ~Buffers() override { Use(HostMemory::Instance()); }

  static void Use(AppMem& memory) {
    InitGlobals(nullptr, nullptr, &memory, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  }

  // Returns at most the first bytes of the item, so a long value can be checked by its head alone.
  template <typename T>
  static Bytes Written(uint16_t tag, const T& value, size_t first = 100) {
    TagBuff buff;
    EXPECT_EQ(buff.Write(tag, value), kOk);
    return {buff.Bytes().begin(), buff.Bytes().begin() + std::min<size_t>(first, buff.Length())};
  }

  RationedMemory m_memory;
};

TEST_F(Buffers, ItemsHaveTheirStoredForm) {
  // The first two bytes are one number, low byte first: the tag in the lower 11 bits and a size
  // code above them. 0x0866 is tag 0x66 = 102 with code 1, for two bytes of data.
  EXPECT_THAT(Written(102, int16_t{5}), ElementsAre(0x66, 0x08, 0x05, 0x00));
  EXPECT_THAT(Written(106, "Hello"), ElementsAre(0x6A, 0x20, 0x06, 0x48, 0x65, 0x6C, 0x6C, 0x6F, 0x00));
  // Text counts its closing zero. "abc" makes 4 bytes and fits code 3, which needs no length,
  // while the 6 bytes of "Hello" take code 4 and a length byte.
  EXPECT_THAT(Written(1, "abc"), ElementsAre(0x01, 0x18, 'a', 'b', 'c', 0));
  EXPECT_THAT(Written(2047, int32_t{-2}), ElementsAre(0xFF, 0x1F, 0xFE, 0xFF, 0xFF, 0xFF));
  EXPECT_THAT(Written(5, Bytes(255), 3), ElementsAre(0x05, 0x20, 0xFF));
  // 300 is too much for one length byte, so code 5 announces two: 0x2C, 0x01 is 0x012C = 300.
  EXPECT_THAT(Written(5, Bytes(300), 4), ElementsAre(0x05, 0x28, 0x2C, 0x01));
  // 2048 needs a twelfth bit and would run into the size code, so the tag is refused.
  EXPECT_EQ(ToNumber(TagBuff().Write(2048, 'x')), -7996);
}

TEST_F(Buffers, ValuesReadBackAndAreFoundFromTheCursorOn) {
  TagBuff buff;
  buff.Write(1, OEDateTime(2003, 7, 15, 9, 30));
  buff.Write(2, OEPrecisionInteger(-1250, 2));
  buff.Write(3, std::string(40'000, 'x'));
  buff.Write(2, "second");
  buff.Rewind();

  OEDateTime date;
  OEPrecisionInteger amount;
  OEString text;
  // After the first two reads the cursor stands behind the first item 2, so FindTag skips item 3
  // and stops at the second item 2.
  EXPECT_TRUE(buff.Read(date) == kOk && buff.Read(amount) == kOk && buff.FindTag(2) == kOk &&
              buff.Read(text) == kOk);
  EXPECT_EQ(date, OEDateTime(2003, 7, 15, 9, 30));
  EXPECT_EQ(amount.ToString(), "-12.50");
  EXPECT_EQ(text, "second");
  // Item 1 lies behind the cursor and is not found, while Items().Find below looks through the
  // whole body.
  EXPECT_EQ(buff.FindTag(1), kEndOfData);
  EXPECT_EQ(buff.Items().Find(3)->Text().size(), 40'000U);
}

TEST_F(Buffers, NumbersReadAcrossWidths) {
  const Bytes body{0x01, 0x00, 0xFF, 0x02, 0x08, 0xFF, 0xFF, 0x03, 0x18,
                   0x34, 0x12, 0xFF, 0xFF, 0x04, 0x10, 1,    2,    3};
  const TagItems items(body);
  // One byte reads as unsigned, 255. The two bytes of item 2 take the sign of the type asked for,
  // -1 or 65,535, and a narrower type gets the low bytes, 0x1234. Three bytes are no number, so
  // the caller's default comes back.
  EXPECT_EQ(items.Find(1)->Get<int32_t>(), 255);
  EXPECT_EQ(items.Find(2)->Get<int32_t>(), -1);
  EXPECT_EQ(items.Find(2)->Get<uint32_t>(), 65'535U);
  EXPECT_EQ(items.Find(3)->Get<int16_t>(), 0x1234);
  EXPECT_EQ(items.Find(4)->Get<int32_t>(77), 77);
}

TEST_F(Buffers, ADamagedBodyIsNeverReadPastItsEnd) {
  // In turn: nothing, half a tag, a number short of a byte, half a length, and a length far beyond
  // the data. The target must keep its old value in all of them.
  for (const Bytes& body : {Bytes{}, Bytes{0x66}, Bytes{0x66, 0x08, 0x05}, Bytes{0x05, 0x28, 0x2C},
                            Bytes{0x05, 0x38, 0xFF, 0xFF, 0xFF, 0xFF, 1}}) {
    std::string text = "kept";
    EXPECT_EQ(TagBuff(body, BytesUse::kBorrow).Read(text), kEndOfData);
    EXPECT_EQ(text, "kept");
    EXPECT_EQ(TagItems(body).AreWhole(), body.empty()) << body.size();
  }
  // Two whole items take 3 + 4 = 7 bytes; the third promises two bytes and has one.
  const Bytes whole_then_cut{0x01, 0x00, 0x07, 0x02, 0x08, 0x34, 0x12, 0x03, 0x08, 0x34};
  EXPECT_TRUE(TagItems(ByteSpan(whole_then_cut).first(7)).AreWhole());
  EXPECT_FALSE(TagItems(whole_then_cut).AreWhole());

  const Bytes unterminated{0x01, 0x10, 'a', 'b', 'c'};
  const TagItem item = *TagItem::Parse(unterminated);
  std::array<char, 3> field{};
  OEDateTime date;
  EXPECT_EQ(item.Text(), "abc");
  // The last place of the field is kept for a zero, so only two of the three characters fit.
  EXPECT_EQ(item.Read(field), kOk);
  EXPECT_STREQ(field.data(), "ab");
  EXPECT_EQ(item.Read(date), kWrongLength);
}

TEST_F(Buffers, AFailedWriteLeavesNoPartialItemAndTheBodyIsNeverStored) {
  TagBuff body;
  body.Write(1, Bytes(65'000));
  // The first item takes 65,000 + 4 bytes and another 604 do not fit. The length stays as it was,
  // but the body remembers the failure: saving it is refused, and a buffer that nests it is no
  // longer intact either.
  EXPECT_EQ(body.Write(2, Bytes(600)), kEndOfData);
  EXPECT_EQ(body.Length(), 65'004U);
  EXPECT_FALSE(ZEB().Save({RecordType::kBrand}, body, ZEB_SEARCH_METHOD::kAdd));

  TagBuff outer;
  outer.WriteNested(1, body);
  EXPECT_FALSE(outer.IsIntact());
}

TEST_F(Buffers, CopyingTakesTheDataAndNotTheSpareRoom) {
  TagBuff buff;
  buff.Write(1, Bytes(400, 7));
  // Source and target are the same buffer, so growing may move the very block being copied. 400
  // bytes and a head of 4, taken twice, make 808.
  EXPECT_EQ(buff.CopyFromTagBuff(buff), kOk);
  EXPECT_EQ(buff.Length(), 808U);
  EXPECT_EQ(buff.Bytes().back(), 7);
}

TEST_F(Buffers, DataSurvivesWhenMemoryRunsOut) {
  IoBuffBig buff(4, 16);
  EXPECT_EQ(buff.Write(int32_t{42}), IOB_RETCD::kOk);
  m_memory.exhausted = true;
  // The number filled the first 4 bytes, so this write has to ask for memory and fails.
  EXPECT_EQ(buff.Write('x'), IOB_RETCD::kCannotGrow);
  int32_t value = 0;
  // Going back further than the start stops at the start.
  buff.BufferOffset(-100);
  EXPECT_EQ(buff.Read(value), IOB_RETCD::kOk);
  EXPECT_EQ(value, 42);
}

TEST_F(Buffers, ACallersBlockIsNeverOverrun) {
  std::array<uint8_t, 7> block{};
  IoBuffBig buff{std::span<uint8_t>(block)};
  buff.SetBufferSize(1000);
  // Six letters and the closing zero fill the 7 bytes exactly. Asking for 1000 bytes above did not
  // make the caller's block any larger.
  EXPECT_EQ(buff.Write("letter"), IOB_RETCD::kOk);
  EXPECT_EQ(buff.Write('x'), IOB_RETCD::kOutOfRoom);

  std::array<char, 4> text{};
  buff.BufferOffset(-7);
  // The field is filled without a closing zero, and the cursor moves on by 4, so the next read
  // gets "er" and the zero.
  EXPECT_EQ(buff.Read(text), IOB_RETCD::kOk);
  EXPECT_THAT(text, ElementsAre('l', 'e', 't', 't'));
  EXPECT_EQ(buff.Read(text), IOB_RETCD::kOk);
  EXPECT_STREQ(text.data(), "er");
  EXPECT_EQ(IoBuffBig(block, BytesUse::kBorrow).Write('x'), IOB_RETCD::kOutOfRoom);
}

TEST_F(Buffers, ArraysKeepTheirOrderThroughGrowingShrinkingAndCopying) {
  std::array<int, 3> values{};
  EBVoidPtrArray array(0);
  array.AddPtr(&values[0]);
  array.AddPtr(&values[2]);
  array.InsertPtrAt(&values[1], 1);
  const EBVoidPtrArray copy = array;
  // Indexes 3 and -1 are out of range and change nothing; deleting 0 twice leaves the last
  // pointer. The copy was taken before and must not notice.
  for (int index : {3, -1, 0, 0}) array.DeletePtr(index);

  EXPECT_THAT((std::vector{array[0], array[1], array[-1]}), ElementsAre(&values[2], nullptr, nullptr));
  EXPECT_THAT((std::vector{copy[0], copy[1], copy[2]}), ElementsAre(&values[0], &values[1], &values[2]));
}

TEST_F(Buffers, AnArrayStopsTheProcessRatherThanDropAnItem) {
  EBVoidPtrArray array(20'000);
  while (!array.IsFull()) array.AddPtr(this);
  EXPECT_EQ(array.GetItemCount(), 32'767);
  // The statement runs in a child process, so the array here is unchanged afterwards.
  EXPECT_DEATH(array.AddPtr(this), "array is full");

  EBVoidPtrArray small(1);
  small.AddPtr(this);
  m_memory.exhausted = true;
  EXPECT_DEATH(small.AddPtr(this), "no memory");
}

// The operators are named from the object's side: << fills it from the body, >> writes it into the
// body. Comparing with another kind of nested object throws std::bad_cast.
class Named : public EBNestedObject {
 public:
  explicit Named(std::string name = "") : m_name(std::move(name)) {}

  void operator<<(TagBuff& body) override { EXPECT_EQ(body.Read(m_name), kOk); }
  void operator>>(TagBuff& body) const override { body.Write(1, m_name); }
  bool operator==(const EBNestedObject& other) const override {
    return m_name == dynamic_cast<const Named&>(other).m_name;
  }

 private:
  std::string m_name;
};

TEST_F(Buffers, NestedListsReadBackInOrder) {
  EBNestedObjectList list(9);
  for (const char* name : {"skipped", "", "two"}) list.AddItem(std::make_unique<Named>(name));
  TagBuff record;
  list.AppendItemsToTagBuff(record);
  record.Rewind();

  EBNestedObjectList read(9);
  // Without an object to fill, the item is still passed over, so "skipped" is missing from the
  // list read and the two lists match only after it is deleted from the first.
  EXPECT_FALSE(read.ExtractItem(record, nullptr));
  while (read.ExtractItem(record, std::make_unique<Named>())) {
  }
  EXPECT_FALSE(read == list);
  list.DeletePtr(0);
  EXPECT_TRUE(read == list);
}

}  // namespace
}  // namespace zentor
