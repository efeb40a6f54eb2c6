#!/usr/bin/python3
"""Runs two arvelle-calc programs on the same inputs and demands the same bytes.

usage: scripts/compare-calc.py [--cases N] [--seed S] REFERENCE_COMMAND OTHER_COMMAND

Each command is an arvelle-calc program, possibly behind a runner, given as one shell-quoted
string: "build/gcc/tools/arvelle-calc", "qemu-aarch64 -L /usr/aarch64-linux-gnu
build/aarch64/tools/arvelle-calc", "wine build/mingw/tools/arvelle-calc.exe". Both run on
the default inputs, a set of worked inputs and N generated cases (random and extreme
inputs, under both decimal separators); their exit status, standard output and standard
error must be byte for byte the same. Exit status 0 when they are, 1 at the first
difference (printed with the inputs that show it), 2 on bad usage.
"""

import argparse
import concurrent.futures
import os
import random
import shlex
import subprocess
import sys

FIELDS = ("--diameter", "--bolts", "--angle", "--force", "--mx", "--my")

# Inputs whose results are worked out in the tests, and the failures.
WORKED = [
    {},
    {"--bolts": "1"},
    {"--bolts": "7"},
    {"--bolts": "7", "--separator": ","},
    {"--diameter": "3000,5", "--separator": ","},
    {"--diameter": "3000.5", "--separator": ","},
    {"--angle": " abc"},
    {"--bolts": "0"},
    {"--bolts": "65537"},
    {"--bolts": "64"},
    {"--bolts": "192"},
    {"--bolts": "320"},
    {"--diameter": "1e14", "--bolts": "3"},
    {"--diameter": "1e200", "--bolts": "4"},
    {"--diameter": "1e400"},
    {"--angle": "1e17"},
    {"--force": "0", "--mx": "0", "--my": "0"},
    {"--diameter": "0"},
    {"--diameter": "-2121.32", "--bolts": "8", "--angle": "22.5"},
]


def number(rng, separator):
    """One input text: ordinary engineering values most of the time, extremes sometimes."""
    kind = rng.randrange(10)
    if kind < 5:
        value = f"{rng.uniform(-5000, 5000):.{rng.randrange(0, 6)}f}"
    elif kind < 7:
        value = f"{rng.uniform(0, 10):.{rng.randrange(1, 20)}f}"
    elif kind < 9:
        sign = rng.choice(["", "-"])
        value = f"{sign}{rng.uniform(1, 10):.{rng.randrange(0, 17)}f}e{rng.randrange(-330, 330)}"
    else:
        value = rng.choice(["0", "-0", "1e4932", "1e-4940", "9007199254740992", "0.005",
                            "1e15", "123456789012345678", " 1 ", "1.", ".5", "x"])
    return value.replace(".", separator)


def generated(count, seed):
    rng = random.Random(seed)
    for _ in range(count):
        separator = rng.choice([".", ","])
        case = {field: number(rng, separator) for field in FIELDS if rng.randrange(4) != 0}
        # Keep the tables short: most cases have a few bolts, some up to a few hundred.
        bolts = rng.randrange(20)
        if bolts < 14:
            case["--bolts"] = str(rng.randrange(0, 40))
        elif bolts < 16:
            case["--bolts"] = str(rng.randrange(40, 400))
        elif bolts < 18:
            case["--bolts"] = f"{rng.uniform(0, 30):.2f}".replace(".", separator)
        else:
            case.pop("--bolts", None)
        case["--separator"] = separator
        yield case


def run(command, case):
    arguments = [part for item in case.items() for part in item]
    env = dict(os.environ, LC_ALL="C")
    done = subprocess.run(command + arguments, capture_output=True, env=env, check=False)
    return done.returncode, done.stdout, done.stderr


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--cases", type=int, default=3000, help="generated cases (3000)")
    parser.add_argument("--seed", type=int, default=14, help="seed of the generated cases")
    parser.add_argument("--jobs", type=int, default=os.cpu_count(), help="cases run at once")
    parser.add_argument("reference")
    parser.add_argument("other")
    args = parser.parse_args()
    reference = shlex.split(args.reference)
    other = shlex.split(args.other)

    cases = WORKED + list(generated(args.cases, args.seed))
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        results = pool.map(lambda case: (case, run(reference, case), run(other, case)), cases)
        failures = 0
        for case, expected, got in results:
            if got != expected:
                shown = " ".join(shlex.quote(part) for item in case.items() for part in item)
                print(f"compare-calc: different output for: {shown}", file=sys.stderr)
                for label, result in (("reference", expected), ("other", got)):
                    print(f"--- {label}: exit {result[0]}", file=sys.stderr)
                    print(result[1].decode(errors="replace") + result[2].decode(errors="replace"),
                          file=sys.stderr)
                pool.shutdown(wait=False, cancel_futures=True)
                return 1
            failures += expected[0] != 0
    print(f"compare-calc: {len(cases)} cases ({failures} of them failing in both), "
          "identical output")
    return 0


if __name__ == "__main__":
    sys.exit(main())
