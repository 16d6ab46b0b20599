#!/usr/bin/env python3
"""Checks the page of `zelvant analyze --format html` against the JSON of the
same run, in headless Chromium: every study named in the forest plot with its
effect and interval as the JSON's values give them (natural scale, 2
decimals) and its weight (1 decimal); the pooled estimate with its limits;
the axis' ticks placed linearly in log(value) for a ratio measure and in the
value otherwise; I² and tau² in the heterogeneity line; the subgroups with
their subtotals; the funnel's axis label; the bubble plot's moderator; the
language (English with no CJK glyph, or Chinese); no request to the network,
no script but the page's own, no dialog; and the SVG, PNG and CSV downloads.

usage: check_figures.py PAGE.html RUN.json [--lang en|zh-TW] [--names NAMES.txt]
                        [--screenshot OUT.png SELECTOR]
--names: the studies' names as the file has them, one a line (hostile names
are checked as text). Prints one line per failed check and exits 1 if any.
"""
import argparse
import json
import math
import os
import re
import shutil
import sys
import tempfile
import time
import xml.etree.ElementTree as ElementTree

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import chromium  # noqa: E402

RATIOS = {"OR", "RR", "ROM", "IRR", "PETO"}
CJK = re.compile(r"[\u2e80-\u9fff\uac00-\ud7a3\uf900-\ufaff\uff00-\uffef]")
failures = []


def fail(message):
    failures.append(message)
    print("FAIL: " + message, file=sys.stderr)


def fixed(value, digits):
    text = "%.*f" % (digits, value)
    if text.strip("-0.") == "" and text.startswith("-"):
        text = text[1:]
    return text


COLLECT = r"""
(() => {
  const figure = id => document.querySelector('#' + id + '-figure svg');
  const texts = (root, sel) => root ? [...root.querySelectorAll(sel)].map(e => e.textContent) : [];
  const byIndex = (root, sel) => {
    const out = {};
    if (root) for (const e of root.querySelectorAll(sel)) out[e.dataset.index] = e.textContent;
    return out;
  };
  const forest = figure('forest');
  const ticks = root => root ? [...root.querySelectorAll('line.tick')].map(e => {
    const r = e.getBoundingClientRect();
    return {label: e.dataset.value, x: r.left + r.width / 2, y: r.top + r.height / 2,
            cls: e.getAttribute('class')};
  }) : [];
  const squares = {};
  if (forest) for (const e of forest.querySelectorAll('rect.study-square')) {
    const r = e.getBoundingClientRect();
    squares[e.dataset.index] = {x: r.left + r.width / 2, w: r.width};
  }
  const sub = figure('subgroups');
  return {
    labels: byIndex(forest, 'text.study-label'),
    effects: byIndex(forest, 'text.study-effect'),
    weights: byIndex(forest, 'text.study-weight'),
    squares,
    pooled: texts(forest, '.pooled-row[data-kind=overall] .pooled-effect'),
    prediction: texts(forest, '.prediction-effect'),
    heterogeneity: texts(forest, 'text.heterogeneity'),
    forestTicks: ticks(forest),
    nullLine: forest && forest.querySelector('line.null-line') ?
        forest.querySelector('line.null-line').getBoundingClientRect().left : null,
    subgroupHeadings: texts(sub, 'text.subgroup-heading'),
    subtotals: texts(sub, '.pooled-row[data-kind=subtotal] .pooled-effect'),
    subgroupTest: texts(sub, 'text.subgroup-test'),
    funnelLabels: texts(figure('funnel'), 'text.axis-label'),
    funnelFilled: figure('funnel') ? figure('funnel').querySelectorAll('circle.funnel-filled').length : 0,
    bubbleLabel: texts(figure('bubble'), 'text.moderator-label'),
    bubbles: figure('bubble') ? figure('bubble').querySelectorAll('circle.bubble').length : 0,
    bodyText: document.body.innerText,
    svgText: [...document.querySelectorAll('svg')].map(s => s.textContent).join('\n'),
    scripts: document.querySelectorAll('script').length,
    images: document.querySelectorAll('img, iframe, object, embed').length,
    handlers: [...document.querySelectorAll('*')].filter(
        e => [...e.attributes].some(a => a.name.startsWith('on'))).length,
    studyCells: [...document.querySelectorAll('#studies-table tbody th')].map(e => e.textContent),
    buttons: [...document.querySelectorAll('button.download')].map(
        b => ({kind: b.dataset.kind, target: b.dataset.target, text: b.textContent})),
  };
})()
"""


def check_ticks(ticks, ratio, where):
    """The ticks' x positions are linear in log(value) (ratios) or in value."""
    points = []
    for t in ticks:
        value = float(t["label"])
        if ratio and value <= 0:
            fail("%s: a tick at %s on a log axis" % (where, t["label"]))
            return
        points.append((math.log(value) if ratio else value, t["x"]))
    if len(points) < 3:
        fail("%s: %d ticks" % (where, len(points)))
        return
    (v0, x0), (v1, x1) = points[0], points[-1]
    for v, x in points:
        expected = x0 + (v - v0) / (v1 - v0) * (x1 - x0)
        if abs(expected - x) > 0.6:
            fail("%s: tick %g at x %.2f, expected %.2f on a %s axis"
                 % (where, v, x, expected, "log" if ratio else "linear"))
    return points


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("page")
    parser.add_argument("json")
    parser.add_argument("--lang", default="en")
    parser.add_argument("--names")
    parser.add_argument("--screenshot", nargs=2, action="append", default=[])
    parser.add_argument("--downloads", action="store_true")
    args = parser.parse_args()
    run = json.load(open(args.json, encoding="utf-8"))
    ratio = run["measure"] in RATIOS
    studies = run["studies"]

    browser = chromium.Browser(width=1300, height=900)
    downloads = tempfile.mkdtemp(prefix="zelvant-downloads-")
    try:
        browser.call("Network.enable", session=True)
        browser.call("Page.setDownloadBehavior",
                     {"behavior": "allow", "downloadPath": downloads}, session=True)
        browser.open(args.page)
        page = browser.evaluate(COLLECT)

        # Every study named, with its effect, interval and weight as the JSON gives them.
        if len(page["labels"]) != len(studies):
            fail("%d study labels for %d studies" % (len(page["labels"]), len(studies)))
        # A label too long for its column ends in "…" after a whole character.
        def whole(label):
            for s in studies:
                if label == s["study"] or (label.endswith("\u2026") and
                                           s["study"].startswith(label[:-1])):
                    return s["study"]
            return label
        for i, label in page["labels"].items():
            if "\ufffd" in label:
                fail("the label %r is cut inside a character" % label)
            page["labels"][i] = whole(label)
        shown = sorted(page["labels"].values())
        named = sorted(s["study"] for s in studies)
        if shown != named:
            fail("the study labels differ from the JSON's: %r vs %r" % (shown[:5], named[:5]))
        expected_texts = set()
        for s in studies:
            back = s["transformed"] or s
            expected_texts.add((s["study"], "%s [%s, %s]" % (
                fixed(back["yi"], 2), fixed(back["ci_lb"], 2), fixed(back["ci_ub"], 2)),
                fixed(s["weight"], 1) + "%"))
        seen = set((page["labels"][i], page["effects"].get(i), page["weights"].get(i))
                   for i in page["labels"])
        if seen != expected_texts:
            fail("effects or weights differ: %r" % sorted(seen ^ expected_texts)[:4])
        back = run["transformed"] or run["model"]
        model = run["model"]
        pooled = "%s [%s, %s]" % (fixed(back["estimate"], 2), fixed(back["ci_lb"], 2),
                                  fixed(back["ci_ub"], 2))
        if page["pooled"] != [pooled]:
            fail("pooled estimate %r, expected %r" % (page["pooled"], pooled))
        if model.get("pi_lb") is not None:
            prediction = "[%s, %s]" % (fixed(back["pi_lb"], 2), fixed(back["pi_ub"], 2))
            if page["prediction"] != [prediction]:
                fail("prediction interval %r, expected %r" % (page["prediction"], prediction))
        line = " ".join(page["heterogeneity"])
        if model["I2"] is not None and "I\u00b2 = %s%%" % fixed(model["I2"], 0) not in line:
            fail("no I\u00b2 = %s%% in %r" % (fixed(model["I2"], 0), line))
        if model["tau2"] and "tau\u00b2 = " not in line:
            fail("no tau\u00b2 in %r" % line)
        tau2 = re.search(r"tau\u00b2 = ([0-9.]+)", line)
        if tau2 and abs(float(tau2.group(1)) - model["tau2"]) > 0.0006:
            fail("tau\u00b2 %s, the JSON's %r" % (tau2.group(1), model["tau2"]))

        # The axis: log ticks such as 0.1 0.2 0.5 1 2 5 10 for a ratio, linear
        # otherwise; the line of no effect at 1 (or 0); squares where their values are.
        points = check_ticks(page["forestTicks"], ratio, "forest axis")
        labels = [t["label"] for t in page["forestTicks"]]
        if ratio and not set(["0.5", "1", "2"]) <= set(labels) and "1" not in labels:
            fail("ratio ticks %r" % labels)
        if points:
            (v0, x0), (v1, x1) = points[0], points[-1]
            to_x = lambda v: x0 + (v - v0) / (v1 - v0) * (x1 - x0)
            if page["nullLine"] is not None and abs(to_x(0.0) - page["nullLine"]) > 0.6:
                fail("the null line at x %.2f, expected %.2f" % (page["nullLine"], to_x(0.0)))
            for i, square in page["squares"].items():
                label = page["labels"][i]
                # Of the studies of this name (names may repeat), the nearest.
                values = [s["yi"] if ratio else (s["transformed"] or s)["yi"]
                          for s in studies if s["study"] == label]
                if not values:
                    fail("no study named %r" % label)
                    continue
                value = min(values, key=lambda v: abs(to_x(v) - square["x"]))
                if not points[0][0] <= value <= points[-1][0]:
                    continue  # drawn past the axis: an arrow, no square
                if abs(to_x(value) - square["x"]) > 0.6:
                    fail("%s: square at x %.2f, expected %.2f" % (label, square["x"], to_x(value)))

        if "subgroups" in run:
            names = [g["group"] for g in run["subgroups"]]
            if page["subgroupHeadings"] != names:
                fail("subgroup headings %r, expected %r" % (page["subgroupHeadings"], names))
            wanted = []
            for g in run["subgroups"]:
                b = g["transformed"] or g
                wanted.append("%s [%s, %s]" % (fixed(b["estimate"], 2), fixed(b["ci_lb"], 2),
                                               fixed(b["ci_ub"], 2)))
            if page["subtotals"] != wanted:
                fail("subtotals %r, expected %r" % (page["subtotals"], wanted))
            q = "Q = %s" % fixed(run["subgroup_test"]["Q"], 2)
            if not any(q in t for t in page["subgroupTest"]):
                fail("the test between subgroups %r lacks %r" % (page["subgroupTest"], q))
        if len(studies) >= 2:
            error = "Standard error" if args.lang == "en" else "\u6a19\u6e96\u8aa4"
            if error not in page["funnelLabels"]:
                fail("funnel axis labels %r lack %r" % (page["funnelLabels"], error))
            filled = (run.get("trim_and_fill") or {}).get("k0") or 0
            if page["funnelFilled"] != filled:
                fail("%d filled studies in the funnel, the JSON's k0 %r"
                     % (page["funnelFilled"], filled))
        if "meta_regression" in run and len(run["meta_regression"]["coefficients"]) == 2:
            moderator = run["meta_regression"]["coefficients"][1]["term"]
            if page["bubbleLabel"] != [moderator]:
                fail("bubble plot label %r, expected %r" % (page["bubbleLabel"], moderator))
            if page["bubbles"] != len(studies):
                fail("%d bubbles for %d studies" % (page["bubbles"], len(studies)))

        # The language.
        every_text = page["bodyText"] + page["svgText"]
        names_text = "".join(s["study"] for s in studies)
        if args.lang == "en":
            stray = CJK.findall(every_text.replace(names_text, ""))
            if [c for c in stray if c not in names_text]:
                fail("CJK glyphs on an English page: %r" % "".join(stray[:10]))
        elif "\u68ee\u6797\u5716" not in every_text:
            fail("the Chinese page has no \u68ee\u6797\u5716 (forest plot)")

        # Names are text: no element, handler or script of theirs.
        if args.names:
            for name in open(args.names, encoding="utf-8").read().splitlines():
                if name not in page["labels"].values():
                    fail("the name %r is not shown as text in the forest plot" % name)
                if name not in page["studyCells"]:
                    fail("the name %r is not shown as text in the studies table" % name)
        if page["scripts"] != 1:
            fail("%d script elements, expected the page's one" % page["scripts"])
        if page["images"] or page["handlers"]:
            fail("%d images/frames and %d event handler attributes"
                 % (page["images"], page["handlers"]))
        kinds = sorted(set(b["text"] for b in page["buttons"]))
        if kinds != ["CSV", "PNG", "SVG"]:
            fail("download buttons %r" % kinds)

        # The downloads, made in the page from its own elements.
        if args.downloads:
            for target, kind in (("forest-figure", "svg"), ("forest-figure", "png"),
                                 ("studies-table", "csv")):
                browser.evaluate(
                    "document.querySelector('button.download[data-target=\"%s\"][data-kind=\"%s\"]')"
                    ".click()" % (target, kind))
            expected = {"forest.svg", "forest.png", "studies.csv"}
            deadline = time.monotonic() + 20
            while time.monotonic() < deadline:
                present = set(os.listdir(downloads))
                if expected <= present:
                    break
                time.sleep(0.1)
            present = set(os.listdir(downloads))
            if not expected <= present:
                fail("downloads %r, expected %r" % (sorted(present), sorted(expected)))
            else:
                try:
                    root = ElementTree.parse(os.path.join(downloads, "forest.svg")).getroot()
                    text = "".join(root.itertext())
                    for s in studies:
                        if s["study"] not in text:
                            fail("the downloaded SVG does not name %r" % s["study"])
                except ElementTree.ParseError as error:
                    fail("the downloaded SVG is not XML: %s" % error)
                data = open(os.path.join(downloads, "forest.png"), "rb").read()
                if data[:8] != b"\x89PNG\r\n\x1a\n":
                    fail("the downloaded PNG is not a PNG")
                else:
                    width, height, rows = chromium.png_pixels(data)
                    colours = set()
                    for row in rows[::7]:
                        colours.update(row[::7])
                    if len(colours) < 3:
                        fail("the downloaded PNG is blank")
                csv_text = open(os.path.join(downloads, "studies.csv"), encoding="utf-8-sig").read()
                import csv as csv_module
                import io
                rows_read = list(csv_module.reader(io.StringIO(csv_text)))
                if [r[0] for r in rows_read[1:]] != [s["study"] for s in studies]:
                    fail("the CSV's studies differ from the JSON's")

        for out, selector in args.screenshot:
            rect = browser.evaluate(
                "(() => {const r = document.querySelector(%s).getBoundingClientRect();"
                "return {x: r.left + scrollX, y: r.top + scrollY, width: r.width, height: r.height};})()"
                % json.dumps(selector))
            with open(out, "wb") as f:
                f.write(browser.screenshot(rect))

        # Nothing fetched from the network, no dialog opened, no error.
        for event in browser.events:
            method = event.get("method")
            params = event.get("params", {})
            if method == "Network.requestWillBeSent":
                url = params.get("request", {}).get("url", "")
                if not url.startswith(("file:", "blob:", "data:")):
                    fail("a request to %s" % url)
            if method == "Page.javascriptDialogOpening":
                fail("a dialog opened: %r" % params.get("message"))
        for error in browser.errors():
            fail("browser error: %r" % (error,))
    finally:
        browser.close()
        shutil.rmtree(downloads, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
