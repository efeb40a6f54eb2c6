#!/usr/bin/python3
"""Runs two arvelle-calc programs on the same inputs and demands the same bytes.

usage: scripts/compare-calc.py [--cases N] [--seed S] REFERENCE_COMMAND OTHER_COMMAND

Each command is an arvelle-calc program, possibly behind a runner, given as one shell-quoted
string: "build/gcc/tools/arvelle-calc", "qemu-aarch64 -L /usr/aarch64-linux-gnu
build/aarch64/tools/arvelle-calc", "wine build/mingw/tools/arvelle-calc.exe". Both run on
the default inputs, a set of worked inputs and N generated cases (random and extreme
inputs, under both decimal separators); their exit status, standard output and standard
error must be byte for byte the same. Every --save-every'th case (and each worked one) is
also saved twice into a workbook of its own, a new file and then a sheet added to it: both
workbooks must be byte for byte the same too. Exit status 0 when they are, 1 at the first
difference (printed with the inputs that show it), 2 on bad usage.

Each program runs --batch-size cases per process through arvelle-calc --batch (one
command line per input line, each case's status, output, error output and workbook
coming back framed), since behind wine or qemu a process start costs far more than a
case. A case whose frame does not come back (a batch that stops early) and a case that
differs are run again one process per case, as --batch-size 0 runs every case.
"""

import argparse
import concurrent.futures
import os
import random
import shlex
import subprocess
import sys
import tempfile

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


ENVIRONMENT = dict(os.environ, LC_ALL="C")


def arguments_of(case, extra=()):
    return [part for item in case.items() for part in item] + list(extra)


def workbook_of(index):
    """The name of the workbook case `index` saves into, in a folder of its run's own: the
    same in both modes, since a message about the file names it."""
    return f"--xls=book-{index}.xls"


def run(command, case, cwd=None, extra=()):
    done = subprocess.run(command + arguments_of(case, extra), capture_output=True,
                          env=ENVIRONMENT, check=False, cwd=cwd)
    return done.returncode, done.stdout, done.stderr


def run_saving(command, case, index):
    """The case saved into a new workbook and then once more into the same one: the runs'
    results and the workbook's bytes after each save."""
    with tempfile.TemporaryDirectory() as folder:
        results = []
        for _ in range(2):
            results.append(run(command, case, folder, [workbook_of(index)]))
            path = os.path.join(folder, f"book-{index}.xls")
            results.append(open(path, "rb").read() if os.path.exists(path) else None)
        return tuple(results)


def run_alone(command, index, case, saving):
    """A case in a process of its own (two when it saves)."""
    return run_saving(command, case, index) if saving else run(command, case)


def batch_line(arguments):
    """One input line of arvelle-calc --batch: TAB between the arguments, escapes inside."""
    def escaped(argument):
        return (argument.replace("\\", "\\\\").replace("\t", "\\t").replace("\n", "\\n")
                .replace("\r", "\\r"))
    return "\t".join(escaped(argument) for argument in arguments).encode() + b"\n"


def frames(output):
    """The whole frames at the start of arvelle-calc --batch's output, as (exit status,
    output, error output, workbook bytes or None)."""
    found = []
    at = 0
    while True:
        end = output.find(b"\n", at)
        fields = output[at:end].split(b" ") if end >= 0 else []
        if len(fields) != 5 or fields[0] != b"case" or not all(
                field.lstrip(b"-").isdigit() for field in fields[1:]):
            return found
        code, out_size, err_size, book_size = (int(field) for field in fields[1:])
        at = end + 1
        if at + out_size + err_size + max(book_size, 0) > len(output):
            return found
        out = output[at:at + out_size]
        err = output[at + out_size:at + out_size + err_size]
        at += out_size + err_size
        book = output[at:at + book_size] if book_size >= 0 else None
        at += max(book_size, 0)
        found.append((code, out, err, book))


def run_batch(command, chunk):
    """The cases of `chunk` ((index, case, saving) each) in one arvelle-calc --batch process:
    the result of each case whose frames came back whole, by index, as run_alone gives it."""
    lines = []
    for index, case, saving in chunk:
        if saving:
            lines += [batch_line(arguments_of(case, [workbook_of(index)]))] * 2
        else:
            lines.append(batch_line(arguments_of(case)))
    with tempfile.TemporaryDirectory() as folder:
        done = subprocess.run(command + ["--batch"], input=b"".join(lines), capture_output=True,
                              env=ENVIRONMENT, check=False, cwd=folder)
    got = iter(frames(done.stdout))
    results = {}
    for index, case, saving in chunk:
        runs = [next(got, None) for _ in range(2 if saving else 1)]
        if None in runs:
            break
        if saving:
            results[index] = tuple(part for code, out, err, book in runs
                                   for part in ((code, out, err), book))
        else:
            results[index] = runs[0][:3]
    if len(results) < len(chunk):
        print(f"compare-calc: the batch of {shlex.join(command)} stopped after {len(results)} of "
              f"{len(chunk)} cases (exit {done.returncode}): the rest run one by one",
              file=sys.stderr)
    return results


def compare(reference, other, index, case, saving):
    return run_alone(reference, index, case, saving), run_alone(other, index, case, saving)


def compare_chunk(reference, other, chunk, batched):
    """(expected, got) for every case of `chunk`: batched, where both batches answered for it."""
    if not batched:
        return [compare(reference, other, *item) for item in chunk]
    expected = run_batch(reference, chunk)
    got = run_batch(other, chunk)
    return [(expected[item[0]], got[item[0]])
            if item[0] in expected and item[0] in got else compare(reference, other, *item)
            for item in chunk]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--cases", type=int, default=3000, help="generated cases (3000)")
    parser.add_argument("--seed", type=int, default=14, help="seed of the generated cases")
    parser.add_argument("--jobs", type=int, default=os.cpu_count(),
                        help="batches (or single cases) run at once")
    parser.add_argument("--save-every", type=int, default=25,
                        help="every Nth generated case is saved into workbooks too (25)")
    parser.add_argument("--batch-size", type=int, default=100,
                        help="cases per arvelle-calc --batch process (100); 0 runs each "
                             "case in a process of its own")
    parser.add_argument("reference")
    parser.add_argument("other")
    args = parser.parse_args()
    # The saves run in folders of their own: programs named by a relative path are found from here.
    def program(command):
        return [os.path.abspath(part) if os.path.isfile(part) else part
                for part in shlex.split(command)]

    reference = program(args.reference)
    other = program(args.other)

    cases = [(case, True) for case in WORKED]
    cases += [(case, i % args.save_every == 0)
              for i, case in enumerate(generated(args.cases, args.seed))]
    items = [(index, case, saving) for index, (case, saving) in enumerate(cases)]
    size = max(args.batch_size, 1)
    chunks = [items[start:start + size] for start in range(0, len(items), size)]
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        results = pool.map(
            lambda chunk: compare_chunk(reference, other, chunk, args.batch_size > 0), chunks)
        failures = 0
        for chunk, chunk_results in zip(chunks, results):
            for (index, case, saving), (expected, got) in zip(chunk, chunk_results):
                shown = " ".join(shlex.quote(part) for part in arguments_of(case))
                if got != expected:
                    # Both programs compute deterministically; a difference that does not
                    # come again is the emulator's (wine has been seen to end a run at
                    # start-up with exit 1 and no output under load). Only a repeated
                    # difference counts; the repeat runs the case in processes of its own.
                    expected, got = compare(reference, other, index, case, saving)
                    if got == expected:
                        print(f"compare-calc: differed once, then matched: {shown}",
                              file=sys.stderr)
                if got != expected:
                    print(f"compare-calc: different output for: {shown}", file=sys.stderr)
                    for label, result in (("reference", expected), ("other", got)):
                        runs = result[0::2] if len(result) == 4 else [result]
                        for code, out, err in runs:
                            print(f"--- {label}: exit {code}", file=sys.stderr)
                            print(out.decode(errors="replace") + err.decode(errors="replace"),
                                  file=sys.stderr)
                        if len(result) == 4 and expected[0::2] == got[0::2]:
                            print(f"--- {label}: the workbooks differ "
                                  f"({[len(b) if b else 0 for b in result[1::2]]} bytes)",
                                  file=sys.stderr)
                    pool.shutdown(wait=False, cancel_futures=True)
                    return 1
                first = expected[0] if len(expected) == 4 else expected
                failures += first[0] != 0
    saved = sum(1 for _, saving in cases if saving)
    print(f"compare-calc: {len(cases)} cases ({failures} of them failing in both, {saved} "
          "also saved twice into a workbook), identical output and workbooks")
    return 0


if __name__ == "__main__":
    sys.exit(main())
