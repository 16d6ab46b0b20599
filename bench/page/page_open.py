#!/usr/bin/env python3
"""How long a page takes to open in headless Chromium: for each page given,
seven loads in one browser; the fastest and the median of the navigation's
load end (the whole page parsed and laid out) and the median of its first
contentful paint (the browser's own timings), and the page's size. The
fastest load is the figure least disturbed by other work on the machine.

usage: page_open.py PAGE.html...
"""
import os
import statistics
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                "tests", "browser"))
import chromium  # noqa: E402

TIMING = r"""
(() => {
  const n = performance.getEntriesByType('navigation')[0];
  const paint = performance.getEntriesByName('first-contentful-paint')[0];
  return {load: n.loadEventEnd, paint: paint ? paint.startTime : null,
          elements: document.getElementsByTagName('*').length};
})()
"""


def main():
    browser = chromium.Browser()
    try:
        print("%-20s %10s %9s %12s %12s %11s" % ("page", "bytes", "elements", "load min",
                                                   "load median", "paint (ms)"))
        for page in sys.argv[1:]:
            loads, paints, elements = [], [], 0
            for _ in range(7):
                browser.open(page)
                timing = browser.evaluate(TIMING)
                loads.append(timing["load"])
                if timing["paint"] is not None:
                    paints.append(timing["paint"])
                elements = timing["elements"]
            paint = "%11.0f" % statistics.median(paints) if paints else "%11s" % "-"
            print("%-20s %10d %9d %12.0f %12.0f %s" % (
                os.path.basename(page), os.path.getsize(page), elements, min(loads),
                statistics.median(loads), paint))
    finally:
        browser.close()


if __name__ == "__main__":
    main()
