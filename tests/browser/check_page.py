#!/usr/bin/env python3
"""Checks a page written by `zelvant page` against the CSV export of the same
data file: as a document (strict HTML5 parse, every SVG well-formed XML,
nothing fetched) and in headless Chromium (the rendered DOM holds every
study's di and 95 % bounds exactly as the export prints them, each square's
centre stands at the x of its di on the axis drawn, labels do not overlap, a
screenshot is not blank, nothing but a plot scrolls sideways on a phone-wide
screen, each plot keeps to its page in print, the browser reports no error).

usage: check_page.py PAGE.html EXPORT.csv [--fault] [--screenshot OUT.png]
Prints one line per failed check and exits 1 if any failed.
"""
import argparse
import csv
import os
import re
import sys
import xml.etree.ElementTree as ElementTree

import html5lib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.dont_write_bytecode = True  # no __pycache__ in the source tree
import chromium  # noqa: E402

HEDGES_OLKIN = "Hedges&Olkin(1985)"
SVG = "{http://www.w3.org/2000/svg}"

failures = []


def fail(message):
    failures.append(message)
    print("FAIL: " + message, file=sys.stderr)


def check_document(data):
    try:
        text = data.decode("utf-8", errors="strict")
    except UnicodeDecodeError as error:
        fail("not UTF-8: %s" % error)
        return
    try:
        html5lib.HTMLParser(strict=True, namespaceHTMLElements=False).parse(text)
    except Exception as error:  # html5lib raises ParseError with the position
        fail("not valid HTML5: %s" % error)
    svgs = re.findall(r"<svg\b.*?</svg>", text, flags=re.S)
    if not svgs:
        fail("no SVG in the page")
    for svg in svgs:
        try:
            root = ElementTree.fromstring(svg)
            if root.tag != SVG + "svg":
                fail("SVG root is %s" % root.tag)
        except ElementTree.ParseError as error:
            fail("SVG not well formed: %s" % error)
    for pattern in (r"<script", r"<link", r"\bsrc=", r"@import", r"url\((?!#)", r"@font-face",
                    r"href=\"(?!#)"):
        if re.search(pattern, text):
            fail("the page may fetch or run something: %s" % pattern)


EXTRA = {}  # the values beyond the report, by code name
VARIANCE = {}  # study -> σdi^2 as computed


def exported_studies(csv_path):
    """study -> {code: text} of the Hedges & Olkin study table, and the fault row."""
    studies, fault = {}, None
    with open(csv_path, newline="", encoding="utf-8") as f:
        for row in csv.DictReader(f):
            if row["record"] == "fault":
                fault = row
            if row["record"] == "extra" and row["value"]:
                EXTRA[row["code"]] = float(row["value"])
            if (row["record"] == "field" and row["section"] == HEDGES_OLKIN and
                    row["table"] == "studies" and row["code"] == "sigmaDiSquared"):
                VARIANCE[int(row["study"])] = float(row["value"])
            if row["record"] != "field" or row["section"] != HEDGES_OLKIN:
                continue
            if row["table"] == "studies" and row["code"] in ("di", "diBound(1)", "diBound(2)"):
                studies.setdefault(int(row["study"]), {})[row["code"]] = row["text"].strip()
    return studies, fault


COLLECT = r"""
(() => {
  const plot = document.getElementById('forest-hedges-olkin');
  const centre = r => ({x: r.left + r.width / 2, y: r.top + r.height / 2, w: r.width});
  const byStudy = cls => {
    const out = {};
    for (const e of plot.querySelectorAll('.' + cls)) out[e.dataset.study] = e;
    return out;
  };
  const texts = {};
  for (const cls of ['study-estimate', 'study-lower', 'study-upper']) {
    const found = byStudy(cls);
    for (const [s, e] of Object.entries(found)) {
      (texts[s] = texts[s] || {})[cls] = e.textContent;
    }
  }
  const squares = {};
  for (const [s, e] of Object.entries(byStudy('study-square'))) squares[s] = centre(e.getBoundingClientRect());
  const points = {};
  for (const [s, e] of Object.entries(byStudy('study-point'))) points[s] = centre(e.getBoundingClientRect());
  const ticks = [...plot.querySelectorAll('line.tick')].map(
      e => ({value: parseFloat(e.dataset.value), x: e.getBoundingClientRect().left}));
  const labels = [...document.querySelectorAll('svg text')].map(e => {
    const r = e.getBoundingClientRect();
    return {svg: e.ownerSVGElement.id || e.closest('figure').id, l: r.left, r: r.right, t: r.top, b: r.bottom};
  });
  const figure = plot.getBoundingClientRect();
  return {texts, squares, points, ticks, labels,
          figure: {x: figure.left + scrollX, y: figure.top + scrollY, w: figure.width, h: figure.height},
          fault: !!document.getElementById('fault'),
          faultText: (document.getElementById('fault') || {}).textContent || ''};
})()
"""


def check_in_browser(page, studies, fault, expect_fault, screenshot_path):
    browser = chromium.Browser()
    try:
        browser.open(page)
        seen = browser.evaluate(COLLECT)
        # Texts: every study of the export, exactly as printed.
        for study, codes in sorted(studies.items()):
            shown = seen["texts"].get(str(study), {})
            for code, cls in (("di", "study-estimate"), ("diBound(1)", "study-lower"),
                              ("diBound(2)", "study-upper")):
                if code in codes and shown.get(cls) != codes[code]:
                    fail("study %d %s: page shows %r, export %r" %
                         (study, code, shown.get(cls), codes[code]))
                if code not in codes and cls in shown:
                    fail("study %d shows %s the run never computed" % (study, code))
        extra = set(seen["texts"]) - {str(s) for s in studies}
        if extra:
            fail("page shows studies the export does not have: %s" % sorted(extra)[:5])
        # Geometry: the axis drawn is linear, and each mark stands at its di.
        ticks = seen["ticks"]
        if len(ticks) < 2:
            fail("the axis has fewer than two ticks")
            return
        first, last = ticks[0], ticks[-1]
        scale = (last["x"] - first["x"]) / (last["value"] - first["value"])
        at = lambda v: first["x"] + (v - first["value"]) * scale  # noqa: E731
        for tick in ticks:
            if abs(at(tick["value"]) - tick["x"]) > 0.5:
                fail("tick %s off the linear axis" % tick["value"])
        marks = dict(seen["points"], **seen["squares"])
        for study, codes in sorted(studies.items()):
            mark = marks.get(str(study))
            if "di" not in codes:
                continue
            if mark is None:
                fail("study %d has no mark" % study)
                continue
            expected = at(float(codes["di"]))
            if abs(mark["x"] - expected) > 1.0:
                fail("study %d: mark at x %.2f, its di %s is at %.2f" %
                     (study, mark["x"], codes["di"], expected))
        # Rows stand at one fixed spacing, also where the drawing is split.
        ys = [marks[str(s)]["y"] for s in sorted(studies) if str(s) in marks]
        steps = [b - a for a, b in zip(ys, ys[1:])]
        if steps and (steps[0] <= 0 or any(abs(step - steps[0]) > 0.5 for step in steps)):
            fail("rows are not at one fixed spacing: %s" % sorted(set(round(x, 1) for x in steps))[:5])
        # Labels of one plot never overlap.
        by_plot = {}
        for label in seen["labels"]:
            by_plot.setdefault(label["svg"], []).append(label)
        for name, labels in by_plot.items():
            labels.sort(key=lambda e: (e["t"], e["l"]))
            for a, b in zip(labels, labels[1:]):
                if b["t"] < a["b"] - 1 and b["l"] < a["r"] - 1 and a["l"] < b["r"] - 1:
                    fail("labels overlap in %s at y %.1f" % (name, a["t"]))
                    break
        # The fault notice.
        if expect_fault != seen["fault"]:
            fail("fault notice %s" % ("missing" if expect_fault else "shown without a fault"))
        if fault is not None and fault["text"] not in seen["faultText"]:
            fail("fault notice does not quote the message %r" % fault["text"])
        # Not blank: the top of the page and the plot itself.
        figure = seen["figure"]
        # The top of the page down to the end of the first forest plot.
        shot = browser.screenshot({"x": 0, "y": 0, "width": 1000,
                                   "height": min(figure["y"] + figure["h"] + 16, 1800)})
        if screenshot_path:
            with open(screenshot_path, "wb") as f:
                f.write(shot)
        check_not_blank("page", shot)
        clip = {"x": figure["x"], "y": figure["y"], "width": figure["w"],
                "height": min(figure["h"], 600)}
        check_not_blank("forest plot", browser.screenshot(clip))
        check_heterogeneity_panels(browser, studies)
        check_phone_and_print(browser)
        for error in browser.errors():
            fail("browser reported %s: %s" % error)
    finally:
        browser.close()


BEYOND = r"""
(() => {
  const funnel = document.querySelector('figure.funnel');
  const centre = e => { const r = e.getBoundingClientRect(); return {x: r.left + r.width / 2, y: r.top + r.height / 2}; };
  const out = {funnel: !!funnel, circles: {}, ticks: [],
               diamonds: document.querySelectorAll('#forest-hedges-olkin .pooled-diamond').length,
               prediction: document.querySelectorAll('#forest-hedges-olkin .prediction-interval').length,
               heterogeneity: !!document.querySelector('#heterogeneity table')};
  if (!funnel) return out;
  for (const e of funnel.querySelectorAll('.funnel-study')) out.circles[e.dataset.study] = centre(e);
  for (const e of funnel.querySelectorAll('line.tick[data-value]')) {
    const r = e.getBoundingClientRect();
    if (r.height > r.width) out.ticks.push({value: parseFloat(e.dataset.value), x: r.left});
  }
  return out;
})()
"""


def check_heterogeneity_panels(browser, studies):
    """The random-effects diamond and its prediction interval, the heterogeneity
    panel and the funnel: a circle per study at the x of its di on the funnel's
    own axis, lower the larger its standard error."""
    seen = browser.evaluate(BEYOND)
    if not seen["heterogeneity"]:
        fail("no heterogeneity panel")
    complete = "randomEffectsDReml" in EXTRA
    if complete and seen["diamonds"] != 2:
        fail("%d diamonds in the Hedges & Olkin plot, not the fixed and the random-effects one"
             % seen["diamonds"])
    if complete and seen["prediction"] != 1:
        fail("no prediction interval in the Hedges & Olkin plot")
    if not complete:
        return
    if len(seen["circles"]) != len(VARIANCE):
        fail("funnel: %d circles for %d studies" % (len(seen["circles"]), len(VARIANCE)))
    ticks = sorted(seen["ticks"], key=lambda t: t["value"])
    if len(ticks) < 2:
        fail("funnel: fewer than two ticks")
        return
    scale = (ticks[-1]["x"] - ticks[0]["x"]) / (ticks[-1]["value"] - ticks[0]["value"])
    order = sorted(VARIANCE, key=lambda s: VARIANCE[s])
    for study, mark in seen["circles"].items():
        di = float(studies[int(study)]["di"])
        expected = ticks[0]["x"] + (di - ticks[0]["value"]) * scale
        if abs(mark["x"] - expected) > 1.0 + abs(scale) * 5e-7:
            fail("funnel: study %s at x %.2f, its di at %.2f" % (study, mark["x"], expected))
    ys = [seen["circles"][str(s)]["y"] for s in order if str(s) in seen["circles"]]
    if any(b < a - 0.01 for a, b in zip(ys, ys[1:])):
        fail("funnel: a larger standard error stands higher")


LAYOUT = r"""
(() => ({
  width: document.documentElement.clientWidth,
  scroll: document.documentElement.scrollWidth,
  plots: [...document.querySelectorAll('figure.plot')].map(f => ({
    breakBefore: getComputedStyle(f).breakBefore,
    breakInside: getComputedStyle(f).breakInside,
    svg: f.querySelector('svg') ? f.querySelector('svg').getBoundingClientRect().width : 0,
    width: f.getBoundingClientRect().width})),
}))()
"""


def check_phone_and_print(browser):
    """On a phone-wide screen nothing but a plot's own frame scrolls sideways;
    in print each plot begins a page and its drawing fits the page's width."""
    browser.call("Emulation.setDeviceMetricsOverride",
                 {"width": 375, "height": 740, "deviceScaleFactor": 2, "mobile": True},
                 session=True)
    phone = browser.evaluate(LAYOUT)
    if phone["scroll"] > phone["width"] + 1:
        fail("on a phone the page is %dpx wide for %dpx" % (phone["scroll"], phone["width"]))
    browser.call("Emulation.clearDeviceMetricsOverride", session=True)
    browser.call("Emulation.setEmulatedMedia", {"media": "print"}, session=True)
    printed = browser.evaluate(LAYOUT)
    for plot in printed["plots"]:
        if plot["breakBefore"] != "page" or plot["breakInside"] != "avoid":
            fail("in print a plot does not keep to its page: %s" % plot)
        if plot["svg"] > plot["width"] + 1:
            fail("in print a plot is wider than the page: %s" % plot)
    browser.call("Emulation.setEmulatedMedia", {"media": ""}, session=True)


def check_not_blank(what, png):
    width, height, rows = chromium.png_pixels(png)
    counts = {}
    for row in rows[::2]:
        for pixel in row[::2]:
            counts[pixel] = counts.get(pixel, 0) + 1
    total = sum(counts.values())
    background = max(counts.values())
    dark = sum(n for p, n in counts.items() if sum(p) < 200)
    if total - background < total * 0.01 or dark == 0:
        fail("%s screenshot is blank (%dx%d)" % (what, width, height))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("page")
    parser.add_argument("export")
    parser.add_argument("--fault", action="store_true", help="the run ended with a fault")
    parser.add_argument("--screenshot", help="keep the screenshot of the page's top here (PNG)")
    args = parser.parse_args()
    with open(args.page, "rb") as f:
        check_document(f.read())
    studies, fault = exported_studies(args.export)
    if not studies:
        fail("the export holds no study of the Hedges & Olkin table")
    if args.fault != (fault is not None):
        fail("the export %s a fault" % ("lacks" if args.fault else "holds"))
    check_in_browser(args.page, studies, fault, args.fault, args.screenshot)
    if failures:
        sys.exit(1)
    print("ok: %d studies" % len(studies))


if __name__ == "__main__":
    main()
