#!/usr/bin/env python3
"""Whether two outputs are the same text with the same numbers: every part
but the numbers byte for byte, each number within a relative 1e-12 (the C
libraries of the two systems round exp, log and the gamma function of a few
values to neighbouring doubles, which the shortest text then shows).

  same_numbers.py A B   (exit status 0 when they are the same)"""
import re
import sys

NUMBER = re.compile(rb"-?\d+(?:\.\d+)?(?:[eE][-+]?\d+)?")


def main():
    a, b = (open(path, "rb").read() for path in sys.argv[1:3])
    if NUMBER.split(a) != NUMBER.split(b):
        print("the texts around the numbers differ")
        return 1
    for x, y in zip(NUMBER.findall(a), NUMBER.findall(b)):
        u, v = float(x), float(y)
        if abs(u - v) > 1e-12 * max(abs(u), abs(v)):
            print(f"{x.decode()} and {y.decode()} differ")
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
