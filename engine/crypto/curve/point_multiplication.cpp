#include <optional>

#include "engine/crypto/curve/curve.h"
#include "engine/crypto/integer/arithmetic.h"
#include "engine/crypto/integer/montgomery.h"

namespace zentor {
namespace {

// Its elements are in Montgomery form.
class PrimeField {
 public:
  MpStatus Load(ByteSpan prime) {
    if (const MpStatus status = ctMpFromBytes(prime, m_prime); ctFailed(status)) return status;
    if (const MpStatus status = ctMontN0(m_prime, m_n0); ctFailed(status)) return status;
    return ctToMont(CT_MPINT(1), m_prime, m_one);
  }

  MpStatus Read(ByteSpan bytes, CT_MPINT& x) const {
    const MpStatus status = ctMpFromBytes(bytes, x);
    return ctFailed(status) ? status : ctToMont(x, m_prime, x);
  }
  MpStatus Write(const CT_MPINT& x, MutableBytes out) const {
    return ctMpToBytesFixed(ctFromMont(x, m_prime, m_n0), out);
  }

  const CT_MPINT& One() const { return m_one; }
  CT_MPINT Mul(const CT_MPINT& a, const CT_MPINT& b) const { return ctMontMul(a, b, m_prime, m_n0); }
  CT_MPINT Sqr(const CT_MPINT& a) const { return ctMontSqr(a, m_prime, m_n0); }
  CT_MPINT Twice(const CT_MPINT& a) const { return Add(a, a); }
  CT_MPINT Thrice(const CT_MPINT& a) const { return Add(Twice(a), a); }

  CT_MPINT Add(CT_MPINT a, const CT_MPINT& b) const {
    ctMpAddTo(b, a);
    ctMpSubIfNotBelow(m_prime, a);
    return a;
  }

  CT_MPINT Sub(CT_MPINT a, const CT_MPINT& b) const {
    while (!ctMpSubIfNotBelow(b, a)) ctMpAddTo(m_prime, a);
    return a;
  }

  MpStatus Invert(CT_MPINT& x) const {
    const MpStatus status = ctModInv(ctFromMont(x, m_prime, m_n0), m_prime, x);
    return ctFailed(status) ? status : ctToMont(x, m_prime, x);
  }

 private:
  CT_MPINT m_prime;
  uint32_t m_n0 = 0;
  CT_MPINT m_one;
};

struct AffinePoint {
  CT_MPINT x;
  CT_MPINT y;
};

struct CombTable {
  // Nothing unless the bytes are a table for this point and scalar.
  static std::optional<CombTable> Read(ByteSpan bytes, ByteSpan coordinates, const CT_MPINT& k) {
    constexpr size_t kHeaderSize = 2;
    constexpr size_t kMaxTeeth = 8;
    if (bytes.size() < kHeaderSize) return std::nullopt;
    const CombTable table{bytes[0], bytes[1], coordinates.size(), bytes.subspan(kHeaderSize)};
    if (table.teeth > kMaxTeeth || ctMpBitLength(k) > table.teeth * table.spacing) return std::nullopt;
    if (table.entries.size() != ((size_t{1} << table.teeth) - 1) * table.entry_size) return std::nullopt;
    return ctItemEqual(table.Entry(1), coordinates) ? std::optional(table) : std::nullopt;
  }

  // Entry 0, the point at infinity, is not stored and has no bytes.
  ByteSpan Entry(size_t n) const {
    return n == 0 ? ByteSpan() : entries.subspan((n - 1) * entry_size, entry_size);
  }

  size_t teeth;
  size_t spacing;
  size_t entry_size;
  ByteSpan entries;
};

bool IsInfinity(ByteSpan coordinates) {
  return WithoutLeadingZeros(coordinates).empty();
}

// Holds the running result as (x / z^2, y / z^3); z is zero at infinity.
class PointComputation {
 public:
  MpStatus Load(const CT_EC_CURVE& curve, ByteSpan coordinates) {
    if (const MpStatus status = m_field.Load(curve.field); ctFailed(status)) return status;
    if (const MpStatus status = m_field.Read(curve.a, m_a); ctFailed(status)) return status;
    m_a_is_minus_three = ctMpIsZero(m_field.Add(m_a, m_field.Thrice(m_field.One())));
    return ReadPoint(coordinates, m_base);
  }

  // The signed binary method of IEEE 1363.
  void Multiply(const CT_MPINT& k) {
    m_z = CT_MPINT();
    const CT_MPINT h = ctMpMul(CT_MPINT(3), k);
    const AffinePoint negative{m_base.x, m_field.Sub(CT_MPINT(), m_base.y)};
    for (size_t bit = ctMpBitLength(h) - 1; bit >= 1; --bit) {
      Double();
      if (ctMpTestBit(bit, h) != ctMpTestBit(bit, k)) Add(ctMpTestBit(bit, h) ? m_base : negative);
    }
  }

  // The fixed-base comb method: each doubling serves one bit of the scalar under every tooth.
  MpStatus MultiplyByComb(const CT_MPINT& k, const CombTable& table) {
    m_z = CT_MPINT();
    for (size_t bit = table.spacing; bit-- > 0;) {
      Double();
      size_t n = 0;
      for (size_t tooth = table.teeth; tooth-- > 0;) n = 2 * n + ctMpTestBit(tooth * table.spacing + bit, k);
      if (IsInfinity(table.Entry(n))) continue;
      AffinePoint entry;
      if (const MpStatus status = ReadPoint(table.Entry(n), entry); ctFailed(status)) return status;
      Add(entry);
    }
    return MpStatus::kOk;
  }

  // Leaves the bytes alone at infinity.
  MpStatus WriteAffine(MutableBytes coordinates) const {
    if (ctMpIsZero(m_z)) return MpStatus::kOk;
    const PrimeField& f = m_field;
    const size_t size = coordinates.size() / 2;
    CT_MPINT inverse = m_z;
    MpStatus status = f.Invert(inverse);
    if (!ctFailed(status)) status = f.Write(f.Mul(m_x, f.Sqr(inverse)), coordinates.first(size));
    if (!ctFailed(status)) {
      status = f.Write(f.Mul(m_y, f.Mul(inverse, f.Sqr(inverse))), coordinates.last(size));
    }
    return status;
  }

 private:
  MpStatus ReadPoint(ByteSpan coordinates, AffinePoint& point) const {
    const size_t size = coordinates.size() / 2;
    const MpStatus status = m_field.Read(coordinates.first(size), point.x);
    return ctFailed(status) ? status : m_field.Read(coordinates.last(size), point.y);
  }

  // 3x^2 + a z^4, by a shorter way for the usual values of a.
  CT_MPINT TangentSlope() const {
    const PrimeField& f = m_field;
    if (ctMpIsZero(m_a)) return f.Thrice(f.Sqr(m_x));
    const CT_MPINT z2 = f.Sqr(m_z);
    if (m_a_is_minus_three) return f.Thrice(f.Mul(f.Sub(m_x, z2), f.Add(m_x, z2)));
    return f.Add(f.Thrice(f.Sqr(m_x)), m_a == f.One() ? f.Sqr(z2) : f.Mul(m_a, f.Sqr(z2)));
  }

  void Double() {
    if (ctMpIsZero(m_z)) return;
    const PrimeField& f = m_field;
    const CT_MPINT slope = TangentSlope();
    const CT_MPINT twice_y2 = f.Twice(f.Sqr(m_y));
    const CT_MPINT s = f.Twice(f.Mul(m_x, twice_y2));
    m_z = f.Twice(f.Mul(m_y, m_z));
    m_x = f.Sub(f.Sqr(slope), f.Twice(s));
    m_y = f.Sub(f.Mul(slope, f.Sub(s, m_x)), f.Twice(f.Sqr(twice_y2)));
  }

  void Add(const AffinePoint& point) {
    const PrimeField& f = m_field;
    if (ctMpIsZero(m_z)) {
      m_x = point.x;
      m_y = point.y;
      m_z = f.One();
      return;
    }
    const CT_MPINT z2 = f.Sqr(m_z);
    const CT_MPINT dx = f.Sub(f.Mul(point.x, z2), m_x);
    const CT_MPINT dy = f.Sub(f.Mul(point.y, f.Mul(z2, m_z)), m_y);
    if (ctMpIsZero(dx) && ctMpIsZero(dy)) return Double();
    const CT_MPINT dx2 = f.Sqr(dx);
    const CT_MPINT dx3 = f.Mul(dx2, dx);
    const CT_MPINT v = f.Mul(m_x, dx2);
    m_x = f.Sub(f.Sub(f.Sqr(dy), dx3), f.Twice(v));
    m_y = f.Sub(f.Mul(dy, f.Sub(v, m_x)), f.Mul(m_y, dx3));
    m_z = f.Mul(m_z, dx);
  }

  PrimeField m_field;
  CT_MPINT m_a;
  bool m_a_is_minus_three = false;
  AffinePoint m_base;
  CT_MPINT m_x;
  CT_MPINT m_y;
  CT_MPINT m_z;
};

MpStatus MultiplyCoordinates(const CT_EC_CURVE& curve, ByteSpan scalar, ByteSpan coordinates,
                             MutableBytes out, ByteSpan comb_table) {
  CT_MPINT k;
  PointComputation computation;
  if (const MpStatus status = ctMpFromBytes(scalar, k); ctFailed(status)) return status;
  if (const MpStatus status = computation.Load(curve, coordinates); ctFailed(status)) return status;
  const std::optional<CombTable> table = CombTable::Read(comb_table, coordinates, k);
  if (!table || ctFailed(computation.MultiplyByComb(k, *table))) computation.Multiply(k);
  return computation.WriteAffine(out);
}

}  // namespace

MethodOutput MultiplyPoint(const CT_EC_CURVE& curve, ByteSpan scalar, ByteSpan point, MutableBytes out,
                           ByteSpan comb_table) {
  const size_t length = 2 * ((size_t{curve.field_bits} + 7) / 8) + 1;
  if (point.size() != length) return {MethodStatus::kBadInput};
  if (out.size() < length) return {MethodStatus::kOutputTooSmall};
  const ByteSpan coordinates = point.subspan(1);
  const MutableBytes product = out.subspan(1, coordinates.size());
  out.front() = kUncompressedPoint;
  ctMemSet(product, 0);
  if (IsInfinity(coordinates) || WithoutLeadingZeros(scalar).empty()) return {MethodStatus::kOk, length};
  return {static_cast<MethodStatus>(MultiplyCoordinates(curve, scalar, coordinates, product, comb_table)),
          length};
}

}  // namespace zentor
