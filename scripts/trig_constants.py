#!/usr/bin/python3
"""Prints the constants of core/trig.cpp: the bits of 2/pi and pi/4 for the argument
reduction and the Taylor coefficients of the sine and cosine, each rounded to the 64-bit
significand of the extended format and split into a double and a short remainder.

Exact integer and rational arithmetic only (pi from Machin's formula), so the output does
not depend on the platform's floating point:  /usr/bin/python3 scripts/trig_constants.py
"""
from fractions import Fraction
from math import factorial

GUARD_BITS = 640


def arctan_inverse(n, bits):
    """atan(1/n) * 2^bits, truncated, for an integer n > 1 (alternating series)."""
    total, term, k = 0, (1 << bits) // n, 0
    n2 = n * n
    while term:
        total += term // (2 * k + 1) if k % 2 == 0 else -(term // (2 * k + 1))
        term //= n2
        k += 1
    return total


def pi_fixed(bits):
    """pi * 2^bits, correct to within a few units of the last place."""
    return 16 * arctan_inverse(5, bits) - 4 * arctan_inverse(239, bits)


PI = Fraction(pi_fixed(GUARD_BITS), 1 << GUARD_BITS)


def fraction_bits(value, bits):
    """floor(value * 2^bits) for 0 < value < 1, as a list of 64-bit words, most significant first."""
    n = (value.numerator << bits) // value.denominator
    return [(n >> (64 * i)) & (2**64 - 1) for i in reversed(range(bits // 64))]


def round_to_bits(value, bits):
    """value rounded to nearest, ties to even, to a significand of the given bits."""
    if value == 0:
        return value
    sign = -1 if value < 0 else 1
    value = abs(value)
    exponent = 0
    while value >= 2:
        value /= 2
        exponent += 1
    while value < 1:
        value *= 2
        exponent -= 1
    scaled = value * 2 ** (bits - 1)
    n = scaled.numerator // scaled.denominator
    rest = scaled - n
    if rest > Fraction(1, 2) or (rest == Fraction(1, 2) and n % 2 == 1):
        n += 1
    return sign * Fraction(n) * Fraction(2) ** (exponent - bits + 1)


def split(value):
    """An extended value as hi + lo: hi its nearest double, lo the exact rest."""
    extended = round_to_bits(value, 64)
    hi = float(extended)
    lo = float(extended - Fraction(hi))
    assert Fraction(hi) + Fraction(lo) == extended
    return hi, lo


def words(name, ws, comment):
    print(f"// {comment}")
    print(f"constexpr std::uint64_t {name}[{len(ws)}] = {{")
    print("    " + ", ".join(f"0x{w:016x}" for w in ws) + ",")
    print("};")


def coefficients(name, first_k, last_k, odd, comment):
    print(f"// {comment}")
    print(f"constexpr Coefficient {name}[] = {{")
    for k in range(first_k, last_k + 1):
        n = 2 * k + 1 if odd else 2 * k
        hi, lo = split(Fraction((-1) ** k, factorial(n)))
        print(f"    {{{hi.hex()}, {lo.hex()}}},  // {'-' if k % 2 else '+'}1/{n}!")
    print("};")


if __name__ == "__main__":
    words("kTwoOverPi", fraction_bits(2 / PI, 256), "2/pi to 256 bits after the binary point.")
    words("kPiOverFour", fraction_bits(PI / 4, 128), "pi/4 to 128 bits after the binary point.")
    coefficients("kSinCoefficients", 1, 9, True, "sin r = r + r^3 (c1 + c2 r^2 + ... + c9 r^16)")
    coefficients("kCosCoefficients", 2, 10, False, "cos r = 1 - r^2/2 + r^4 (c2 + c3 r^2 + ... + c10 r^16)")
