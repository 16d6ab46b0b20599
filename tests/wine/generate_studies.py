#!/usr/bin/env python3
"""Writes a fixed set of data files into a directory: two-group files (six and
five items a line) and correlation files, of many sizes, with values of many
magnitudes and decimals, and some that end the run with a fault (a zero
standard deviation, a value beyond the single range, a correlation of 1).
The same seed gives the same files on every machine."""
import random
import sys


def number(rng, low, high, decimals):
    value = rng.uniform(low, high)
    text = f"{value:.{decimals}f}"
    if rng.random() < 0.2 and "." in text:
        text = text.rstrip("0").rstrip(".") or "0"
        if text.startswith("0.") and rng.random() < 0.5:
            text = text[1:]
    return text


def two_group_line(rng, five, scale):
    m1 = number(rng, -scale, scale, rng.choice([0, 1, 2, 4, 6]))
    m2 = number(rng, -scale, scale, rng.choice([0, 1, 2, 4, 6]))
    s1 = number(rng, scale / 500 + 0.01, scale / 2 + 0.1, rng.choice([1, 2, 3, 5]))
    s2 = number(rng, scale / 500 + 0.01, scale / 2 + 0.1, rng.choice([1, 2, 3, 5]))
    n1 = str(rng.randint(2, 400))
    n2 = str(rng.randint(2, 400))
    return ",".join([m1, m2, s1, n1, n2] if five else [m1, m2, s1, s2, n1, n2])


def correlation_line(rng, largest_n=900):
    r = number(rng, -0.98, 0.98, rng.choice([1, 2, 3, 5]))
    return ",".join([r, str(rng.randint(3, largest_n)), str(rng.randint(3, largest_n))])


def main():
    out = sys.argv[1]
    rng = random.Random(20261223)
    files = {}
    for k in [1, 2, 3, 4, 7, 12, 30, 75, 200, 600]:
        for scale in [1.0, 40.0, 5000.0]:
            files[f"g6-k{k}-s{int(scale)}.txt"] = [two_group_line(rng, False, scale) for _ in range(k)]
        files[f"g5-k{k}.txt"] = [two_group_line(rng, True, 30.0) for _ in range(k)]
        files[f"r-k{k}.txt"] = [correlation_line(rng) for _ in range(k)]
        files[f"r-small-k{k}.txt"] = [correlation_line(rng, 40) for _ in range(k)]
    files["g6-zero-sd.txt"] = ["12,10,0,0,10,10", "11,10,2,3,20,15"]
    files["g6-huge.txt"] = ["1e30,-1e30,1e-3,2e-3,10,10", "11,10,2,3,20,15"]
    files["g6-tiny.txt"] = ["1e-30,2e-30,1e-31,3e-31,10,12", "1e-20,0,1e-21,1e-21,7,9"]
    files["g6-equal-means.txt"] = ["10,10,4,4,10,10", "10,10,2,3,20,15", "5,5,1,1,3,3"]
    files["r-one.txt"] = ["1,20,25", ".5,30,30"]
    files["r-near-one.txt"] = [".9999,20,25", "-.9999,30,30", ".99,5,6"]
    files["r-zero.txt"] = ["0,20,25", "0,30,30"]
    for name, lines in files.items():
        with open(f"{out}/{name}", "w", newline="") as f:
            f.write("".join(line + "\r\n" for line in lines))


main()
