#!/usr/bin/env python3
"""How long a page takes to open in headless Chromium: for each page given,
five loads in one browser, the median of the navigation's load end and of its
first contentful paint (the browser's own timings), and the page's size.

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
        print("%-28s %10s %9s %12s %12s" % ("page", "bytes", "elements", "load (ms)",
                                             "paint (ms)"))
        for page in sys.argv[1:]:
            loads, paints, elements = [], [], 0
            for _ in range(5):
                browser.open(page)
                timing = browser.evaluate(TIMING)
                loads.append(timing["load"])
                if timing["paint"] is not None:
                    paints.append(timing["paint"])
                elements = timing["elements"]
            paint = "%12.0f" % statistics.median(paints) if paints else "%12s" % "-"
            print("%-28s %10d %9d %12.0f %s" % (os.path.basename(page), os.path.getsize(page),
                                                 elements, statistics.median(loads), paint))
    finally:
        browser.close()


if __name__ == "__main__":
    main()
