#!/usr/bin/python3
"""Finds the doubles below 2^53 that come closest to a multiple of pi/2, the hardest
arguments for the reduction of a sine or cosine, and prints them as hexadecimal doubles
for tests/core/trig_test.cpp.

In the binade [2^k, 2^(k+1)) a double is m·2^(k-52) with 2^52 <= m < 2^53, and its
distance to j·pi/2 is 2^(k-52)·|m - j·alpha| with alpha = pi/2·2^(52-k). The pairs (j, m)
that make |m - j·alpha| small are the convergents of alpha's continued fraction, its
semiconvergents and their multiples; the best few of each binade are printed.
Exact rational arithmetic only:  /usr/bin/python3 scripts/trig_hard_cases.py
"""
import math
from fractions import Fraction

from trig_constants import PI

PER_BINADE = 4
LOW, HIGH = 2**52, 2**53


def convergents(alpha, limit):
    """(p, q) of the continued fraction of alpha with p below limit, and the partial quotients."""
    result = []
    p0, q0, p1, q1 = 1, 0, int(alpha), 1
    x = alpha - int(alpha)
    quotients = [int(alpha)]
    result.append((p1, q1))
    while x and p1 < limit:
        x = 1 / x
        a = int(x)
        x -= a
        quotients.append(a)
        p0, q0, p1, q1 = p1, q1, a * p1 + p0, a * q1 + q0
        result.append((p1, q1))
    return result, quotients


def candidates(alpha):
    found = set()
    conv, quotients = convergents(alpha, HIGH)
    for i, (p, q) in enumerate(conv):
        semis = [(p, q)]
        if i + 1 < len(quotients) and i >= 1:
            pp, qq = conv[i - 1]
            semis += [(pp + a * p, qq + a * q) for a in range(1, min(quotients[i + 1], 64))]
        for sp, sq in semis:
            if sp <= 0:
                continue
            first = max(1, -(-LOW // sp))
            for t in range(first, first + 3):
                if LOW <= t * sp < HIGH:
                    found.add((t * sp, t * sq))
    return found


def main():
    cases = []
    for k in range(0, 53):
        alpha = PI / 2 * Fraction(2) ** (52 - k)
        scored = []
        for m, j in candidates(alpha):
            distance = abs(m - j * alpha) * Fraction(2) ** (k - 52)
            scored.append((distance, m, k))
        scored.sort()
        cases += scored[:PER_BINADE]
    cases.sort()
    print(f"// {len(cases)} doubles, the closest first; the closest lies "
          f"2^{math.log2(cases[0][0]):.1f} from its multiple of pi/2.")
    for distance, m, k in cases:
        x = float(Fraction(m) * Fraction(2) ** (k - 52))
        print(f"    {x.hex()},  // 2^{math.log2(distance):.1f}")


if __name__ == "__main__":
    main()
