#include "core/detail/soft_extended.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace arvelle {
namespace {

// GCC and Clang offer 128-bit integers on every 64-bit target (x86-64, aarch64, MinGW).
__extension__ typedef unsigned __int128 Wide;

constexpr int kBias = 16383;
constexpr std::uint16_t kSignBit = 0x8000;
constexpr std::uint16_t kMaxField = 0x7FFF;
constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63;
constexpr std::uint64_t kQuietBit = std::uint64_t{1} << 62;
// The weight of the last significand bit of a denormal: 2^(1 - 16383 - 63).
constexpr int kMinLastBitExponent = 1 - kBias - 63;

enum class Kind { kZero, kFinite, kInfinity, kNaN };

// An extended value taken apart. A finite non-zero value is significand x 2^exponent with
// the significand's top bit set, denormals included.
struct Parts {
  Kind kind;
  bool negative;
  int exponent;
  std::uint64_t significand;
};

[[gnu::always_inline]] inline Parts Unpack(ExtendedBits bits) {
  const bool negative = (bits.signExponent & kSignBit) != 0;
  const int field = bits.signExponent & kMaxField;
  const std::uint64_t significand = bits.significand;
  if (field == kMaxField) {
    return {(significand << 1) == 0 ? Kind::kInfinity : Kind::kNaN, negative, 0, significand};
  }
  if (field == 0) {
    if (significand == 0) return {Kind::kZero, negative, 0, 0};
    const int shift = std::countl_zero(significand);
    return {Kind::kFinite, negative, kMinLastBitExponent - shift, significand << shift};
  }
  return {Kind::kFinite, negative, field - kBias - 63, significand};
}

ExtendedBits Zero(bool negative) { return {0, negative ? kSignBit : std::uint16_t{0}}; }

// The x87's answer to an invalid operation with underflow and invalid masked.
constexpr ExtendedBits kIndefinite = {kIntegerBit | kQuietBit, kSignBit | kMaxField};

// The NaN the x87 gives when an operand is a NaN: that operand made quiet; of two NaNs a
// quiet one before a signalling one, else the one with the larger significand.
ExtendedBits PropagateNaN(const Parts& a, ExtendedBits aBits, const Parts& b, ExtendedBits bBits) {
  ExtendedBits chosen = aBits;
  if (a.kind != Kind::kNaN) {
    chosen = bBits;
  } else if (b.kind == Kind::kNaN) {
    const bool aQuiet = (a.significand & kQuietBit) != 0;
    const bool bQuiet = (b.significand & kQuietBit) != 0;
    if (aQuiet != bQuiet ? bQuiet : b.significand > a.significand) chosen = bBits;
  }
  chosen.significand |= kQuietBit;
  return chosen;
}

// The exact value (significand + sticky) x 2^exponent rounded once to the nearest extended
// value, ties to even, where `sticky` stands for further non-zero bits below the lowest bit
// of `significand`; the significand is not zero. A result beyond the range raises EOverflow.
[[gnu::always_inline]] inline ExtendedBits Round(bool negative, Wide significand, int exponent,
                                                 bool sticky) {
  // Put the leading bit at bit 127.
  const auto high = static_cast<std::uint64_t>(significand >> 64);
  const int zeros = high != 0 ? std::countl_zero(high)
                              : 64 + std::countl_zero(static_cast<std::uint64_t>(significand));
  significand <<= zeros;
  exponent -= zeros;
  // Keep 64 bits, or fewer where the result is a denormal.
  int lastBitExponent = exponent + 64;
  std::uint64_t kept = 0;
  bool half = false;
  bool rest = sticky;
  if (lastBitExponent >= kMinLastBitExponent) [[likely]] {
    kept = static_cast<std::uint64_t>(significand >> 64);
    const auto low = static_cast<std::uint64_t>(significand);
    half = (low >> 63) != 0;
    rest = rest || (low << 1) != 0;
  } else {
    lastBitExponent = kMinLastBitExponent;
    const int drop = lastBitExponent - exponent;  // more than 64
    if (drop < 128) {
      kept = static_cast<std::uint64_t>(significand >> drop);
      half = ((significand >> (drop - 1)) & 1) != 0;
      rest = rest || (significand & ((Wide{1} << (drop - 1)) - 1)) != 0;
    } else if (drop == 128) {
      half = true;  // the leading bit
      rest = rest || (significand << 1) != 0;
    } else {
      rest = true;
    }
  }
  if (half && (rest || (kept & 1) != 0)) {
    if (++kept == 0) {  // a carry out of the top bit
      kept = kIntegerBit;
      ++lastBitExponent;
    }
  }
  if (kept == 0) return Zero(negative);
  std::uint16_t field = 0;
  if ((kept & kIntegerBit) != 0) {
    const int biased = lastBitExponent + 63 + kBias;
    if (biased >= kMaxField) extended_detail::ThrowOverflow();
    field = static_cast<std::uint16_t>(biased);
  }
  return {kept, static_cast<std::uint16_t>((negative ? kSignBit : 0) | field)};
}

// `value` / 2^drop (drop 1 or more) rounded to an integer, ties to even.
std::uint64_t ShiftedRightRounded(std::uint64_t value, int drop) {
  if (drop > 64) return 0;  // below a half
  const std::uint64_t kept = drop == 64 ? 0 : value >> drop;
  const bool half = ((value >> (drop - 1)) & 1) != 0;
  const bool rest = (value & ((std::uint64_t{1} << (drop - 1)) - 1)) != 0;
  return kept + (half && (rest || (kept & 1) != 0) ? 1 : 0);
}

}  // namespace

SoftExtended SoftExtended::FromInteger(std::uint64_t value) {
  if (value == 0) return SoftExtended();
  const int shift = std::countl_zero(value);
  return FromBits({value << shift, static_cast<std::uint16_t>(kBias + 63 - shift)});
}

#if ARVELLE_HAS_X87_LONG_DOUBLE
long double SoftExtended::ToLongDouble() const {
  long double value = 0.0L;
  std::memcpy(&value, &bits_.significand, sizeof bits_.significand);
  std::memcpy(reinterpret_cast<char*>(&value) + sizeof bits_.significand, &bits_.signExponent,
              sizeof bits_.signExponent);
  return value;
}
#endif

double SoftExtended::ToDouble() const {
  const Parts v = Unpack(bits_);
  const std::uint64_t sign = v.negative ? std::uint64_t{1} << 63 : 0;
  switch (v.kind) {
    case Kind::kZero:
      return std::bit_cast<double>(sign);
    case Kind::kInfinity:
      return std::bit_cast<double>(sign | (std::uint64_t{0x7FF} << 52));
    case Kind::kNaN:  // the x87 keeps the top 52 bits of the fraction, made quiet
      return std::bit_cast<double>(sign | (std::uint64_t{0xFFF} << 51) |
                                   ((v.significand >> 11) & ((std::uint64_t{1} << 52) - 1)));
    case Kind::kFinite:
      break;
  }
  // 53 bits, or fewer for a double subnormal, whose last bit weighs 2^-1074.
  int lastBitExponent = std::max(v.exponent + 63 - 52, -1074);
  const int drop = lastBitExponent - v.exponent;  // 11 or more
  std::uint64_t kept = ShiftedRightRounded(v.significand, drop);
  if (kept == std::uint64_t{1} << 53) {  // a carry out of the top bit
    kept >>= 1;
    ++lastBitExponent;
  }
  std::uint64_t field = 0;
  if ((kept >> 52) != 0) {
    const int biased = lastBitExponent + 52 + 1023;
    if (biased >= 0x7FF) extended_detail::ThrowOverflow();
    field = static_cast<std::uint64_t>(biased);
  }
  return std::bit_cast<double>(sign | (field << 52) | (kept & ((std::uint64_t{1} << 52) - 1)));
}

SoftExtended SoftExtended::RoundedToInteger() const {
  const Parts v = Unpack(bits_);
  if (v.kind != Kind::kFinite || v.exponent >= 0) return *this;
  SoftExtended result = FromInteger(ShiftedRightRounded(v.significand, -v.exponent));
  if (v.negative) result.bits_.signExponent |= kSignBit;
  return result;
}

SoftExtended SoftExtended::ScaledByPowerOfTwo(int power) const {
  const Parts v = Unpack(bits_);
  if (v.kind != Kind::kFinite) return *this;
  return FromBits(Round(v.negative, v.significand, v.exponent + power, false));
}

SoftExtended SoftExtended::Add(SoftExtended a, SoftExtended b, bool subtract) {
  Parts x = Unpack(a.bits_);
  Parts y = Unpack(b.bits_);
  if (x.kind == Kind::kNaN || y.kind == Kind::kNaN) {
    return FromBits(PropagateNaN(x, a.bits_, y, b.bits_));
  }
  y.negative = y.negative != subtract;
  if (x.kind == Kind::kInfinity || y.kind == Kind::kInfinity) {
    if (x.kind == y.kind && x.negative != y.negative) return FromBits(kIndefinite);
    extended_detail::ThrowOverflow();
  }
  if (y.kind == Kind::kZero) {
    // x + 0 is x; the sum of two zeros is negative only when both are.
    if (x.kind == Kind::kZero) return FromBits(Zero(x.negative && y.negative));
    return a;
  }
  if (x.kind == Kind::kZero) {
    b.bits_.signExponent = static_cast<std::uint16_t>((b.bits_.signExponent & kMaxField) |
                                                      (y.negative ? kSignBit : 0));
    return b;
  }
  if (x.exponent < y.exponent || (x.exponent == y.exponent && x.significand < y.significand)) {
    std::swap(x, y);
  }
  // Both significands 62 bits up, leaving room for the carry of the sum; the bits of the
  // smaller operand shifted out beyond the 62 guard bits leave one sticky bit, far below
  // the bit that decides the rounding.
  const Wide larger = Wide{x.significand} << 62;
  Wide smaller = Wide{y.significand} << 62;
  const int distance = x.exponent - y.exponent;
  if (distance >= 126) {
    smaller = 1;
  } else if (distance > 0) {
    const bool lost = (smaller & ((Wide{1} << distance) - 1)) != 0;
    smaller >>= distance;
    if (lost) smaller |= 1;
  }
  const Wide sum = x.negative == y.negative ? larger + smaller : larger - smaller;
  if (sum == 0) return SoftExtended();  // an exact cancellation gives +0
  return FromBits(Round(x.negative, sum, x.exponent - 62, false));
}

SoftExtended operator*(SoftExtended a, SoftExtended b) {
  const Parts x = Unpack(a.bits_);
  const Parts y = Unpack(b.bits_);
  if (x.kind == Kind::kNaN || y.kind == Kind::kNaN) {
    return SoftExtended::FromBits(PropagateNaN(x, a.bits_, y, b.bits_));
  }
  const bool negative = x.negative != y.negative;
  if (x.kind == Kind::kInfinity || y.kind == Kind::kInfinity) {
    if (x.kind == Kind::kZero || y.kind == Kind::kZero) return SoftExtended::FromBits(kIndefinite);
    extended_detail::ThrowOverflow();
  }
  if (x.kind == Kind::kZero || y.kind == Kind::kZero) return SoftExtended::FromBits(Zero(negative));
  return SoftExtended::FromBits(
      Round(negative, Wide{x.significand} * y.significand, x.exponent + y.exponent, false));
}

SoftExtended operator/(SoftExtended a, SoftExtended b) {
  const Parts x = Unpack(a.bits_);
  const Parts y = Unpack(b.bits_);
  if (y.kind == Kind::kZero && x.kind != Kind::kNaN) {
    extended_detail::ThrowDivisionByZero(x.kind == Kind::kZero);
  }
  if (x.kind == Kind::kNaN || y.kind == Kind::kNaN) {
    return SoftExtended::FromBits(PropagateNaN(x, a.bits_, y, b.bits_));
  }
  const bool negative = x.negative != y.negative;
  if (x.kind == Kind::kInfinity) {
    if (y.kind == Kind::kInfinity) return SoftExtended::FromBits(kIndefinite);
    extended_detail::ThrowOverflow();
  }
  if (x.kind == Kind::kZero || y.kind == Kind::kInfinity) {
    return SoftExtended::FromBits(Zero(negative));
  }
  // 65 quotient bits: the 64 that are kept and the one that decides the rounding; the
  // remainder says whether anything follows.
  const Wide dividend = Wide{x.significand} << 64;
  Wide quotient = dividend / y.significand;
  Wide remainder = dividend - quotient * y.significand;
  int exponent = x.exponent - y.exponent - 64;
  if ((quotient >> 64) == 0) {
    remainder <<= 1;
    quotient <<= 1;
    if (remainder >= y.significand) {
      remainder -= y.significand;
      quotient |= 1;
    }
    --exponent;
  }
  return SoftExtended::FromBits(Round(negative, quotient, exponent, remainder != 0));
}

std::partial_ordering operator<=>(SoftExtended a, SoftExtended b) {
  const Parts x = Unpack(a.bits_);
  const Parts y = Unpack(b.bits_);
  if (x.kind == Kind::kNaN || y.kind == Kind::kNaN) return std::partial_ordering::unordered;
  if (x.kind == Kind::kZero && y.kind == Kind::kZero) return std::partial_ordering::equivalent;
  if (x.negative != y.negative) {
    return x.negative ? std::partial_ordering::less : std::partial_ordering::greater;
  }
  // Same sign: the encodings order the magnitudes (denormals below normals, the top bit
  // of the significand set in every normal value).
  const auto magnitude = [](ExtendedBits bits) {
    return (Wide{static_cast<std::uint16_t>(bits.signExponent & kMaxField)} << 64) |
           bits.significand;
  };
  const Wide p = magnitude(a.bits_);
  const Wide q = magnitude(b.bits_);
  if (p == q) return std::partial_ordering::equivalent;
  return (p < q) != x.negative ? std::partial_ordering::less : std::partial_ordering::greater;
}

}  // namespace arvelle
