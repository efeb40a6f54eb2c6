#!/usr/bin/python3
"""Prints the sine and cosine of a few doubles rounded correctly to the 64-bit significand
of the extended format, each as an exact sum hi + lo of two doubles, for the table of
tests/core/trig_test.cpp that every platform must reproduce bit for bit.

Exact integer and rational arithmetic only:  /usr/bin/python3 scripts/trig_rounded.py
"""
from fractions import Fraction

from trig_constants import GUARD_BITS, PI, round_to_bits

BITS = 400  # fixed-point bits of the series; the arguments lie far above 2^-BITS

ARGUMENTS = [
    # the calculation: 0, 51.43, 90, 102.86, 180, 308.58 and 449.99 degrees in radians,
    # t * 3.141592653 / 180 rounded to a double as the program does
    *(float(Fraction(t) * Fraction("3.141592653") / 180) for t in
      ("0.01", "51.43", "90", "102.86", "180", "308.58", "449.99")),
    0.5, 1.0, 2.0, 3.0, 10.0, 100.0, 1e6, 1e15,
    2.0**-20, 0.785, 0.7853981633974483,
    float.fromhex("0x1.921fb54442d18p+0"),   # the double nearest pi/2
    float.fromhex("0x1.921fb54442d18p+1"),   # the double nearest pi
    float.fromhex("0x1.6c6cbc45dc8dep+5"),   # the double closest to a multiple of pi/2
    float.fromhex("0x1.b951f1572eba5p+23"),
    float.fromhex("0x1.fffffffffffffp+52"),  # the last double below 2^53
]


def sin_cos_fixed(r):
    """sin and cos of |r| <= 1 given as r·2^BITS, both as integers scaled by 2^BITS."""
    one = 1 << BITS
    square = (r * r) >> BITS
    sin, cos, term_s, term_c, k = 0, 0, r, one, 0
    while term_s or term_c:
        sin += term_s
        cos += term_c
        term_s = -(term_s * square >> BITS) // ((2 * k + 2) * (2 * k + 3))
        term_c = -(term_c * square >> BITS) // ((2 * k + 1) * (2 * k + 2))
        k += 1
    return sin, cos


def sin_cos(x):
    """sin x and cos x as Fractions, accurate far beyond 2^-300 relative."""
    half_pi = PI / 2
    q = round(Fraction(x) / half_pi)
    r = Fraction(x) - q * half_pi  # |r| <= pi/4; the error of PI is 2^-GUARD_BITS·q
    assert GUARD_BITS > 550
    s, c = sin_cos_fixed(round(r * 2**BITS))
    s, c = Fraction(s, 2**BITS), Fraction(c, 2**BITS)
    return [(s, c), (c, -s), (-s, -c), (-c, s)][q % 4]


def split(value):
    extended = round_to_bits(value, 64)
    # Correct unless the value lies within the series' error of a halfway point.
    margin = Fraction(1, 2**280)
    assert round_to_bits(value * (1 + margin), 64) == round_to_bits(value * (1 - margin), 64)
    hi = float(extended)
    lo = float(extended - Fraction(hi))
    assert Fraction(hi) + Fraction(lo) == extended
    return hi, lo


def main():
    for x in ARGUMENTS:
        s, c = sin_cos(x)
        sh, sl = split(s)
        ch, cl = split(c)
        print(f"    {{{x.hex()}, {{{sh.hex()}, {sl.hex()}}}, {{{ch.hex()}, {cl.hex()}}}}},")


if __name__ == "__main__":
    main()
