#!/usr/bin/env python3
"""The table that ends scripts/test.sh: per tree and group, how many tests
ran, passed, failed and were skipped, with each skip's reason, and the groups
that should exist but were not registered.

Usage: test-summary.py RESULTS-DIR
RESULTS-DIR holds, per tree, <tree>.groups (the groups expected there, one a
line, each with the tool it needs: "group<TAB>tool"), <tree>.json (ctest
--show-only=json-v1 of what was selected), <tree>.xml (ctest --output-junit)
and <tree>.status (ctest's exit status). Exit status 1 when anything failed,
is missing or did not run.
"""
import json
import os
import sys
import xml.etree.ElementTree as ElementTree

GROUPS = ["unit", "companion", "generator", "e2e", "skin", "release", "web", "fuzz"]


def labels_of(test):
    for prop in test.get("properties", []):
        if prop["name"] == "LABELS":
            return prop["value"]
    return []


def skip_reason(output):
    lines = [line.strip() for line in (output or "").splitlines() if line.strip()]
    for line in reversed(lines):
        if "skip" in line.lower():
            return line
    return lines[-1] if lines else "(the test printed no reason)"


def read_tree(results, tree):
    """(rows {group: counts}, problems [text], skips [(group, test, reason)])"""
    expected = {}
    with open(os.path.join(results, tree + ".groups"), encoding="utf-8") as f:
        for line in f:
            group, _, tool = line.rstrip("\n").partition("\t")
            if group:
                expected[group] = tool
    problems, skips = [], []
    rows = {group: dict(ran=0, passed=0, failed=0, skipped=0) for group in expected}

    json_path = os.path.join(results, tree + ".json")
    xml_path = os.path.join(results, tree + ".xml")
    if not os.path.exists(json_path):
        needs = "; ".join(f"{group} needs {tool}" for group, tool in expected.items())
        problems.append(f"{tree}: the tree did not build, so none of its tests ran ({needs})")
        return rows, problems, skips
    registered = json.load(open(json_path, encoding="utf-8")).get("tests", [])
    group_of = {}
    for test in registered:
        known = [label for label in labels_of(test) if label in GROUPS]
        if not known:
            problems.append(f"{tree}: test {test['name']} has no group label")
            continue
        group_of[test["name"]] = known[0]
        rows.setdefault(known[0], dict(ran=0, passed=0, failed=0, skipped=0))

    outcomes = {}
    if os.path.exists(xml_path):
        for case in ElementTree.parse(xml_path).getroot().iter("testcase"):
            output = "".join(node.text or "" for node in case.iter("system-out"))
            status = case.get("status")
            # ctest writes a test that asked to be skipped as "notrun" with
            # <skipped message="SKIP_...">; any other "notrun" (a failed
            # fixture, a missing program) did not run and counts as failed.
            skipped = [node.get("message", "") for node in case.iter("skipped")]
            if status in ("notrun", "skipped") and any(m.startswith("SKIP_") for m in skipped):
                status = "skipped"
            elif status in ("notrun", "skipped"):
                status = "notrun"
            outcomes[case.get("name")] = (status, output)
    for name, group in group_of.items():
        row = rows[group]
        status, output = outcomes.get(name, ("notrun", ""))
        if status == "run":
            row["ran"] += 1
            row["passed"] += 1
        elif status == "skipped":
            row["skipped"] += 1
            skips.append((group, name, skip_reason(output)))
        elif status == "fail":
            row["ran"] += 1
            row["failed"] += 1
        else:
            row["failed"] += 1  # counted as a failure; listed with the skips
            skips.append((group, name, f"DID NOT RUN ({status}), counted as failed"))

    for group, tool in expected.items():
        if not any(g == group for g in group_of.values()):
            problems.append(f"{tree}: group {group} has no tests registered; it needs {tool}")
    status_path = os.path.join(results, tree + ".status")
    if os.path.exists(status_path) and open(status_path).read().strip() not in ("0", ""):
        if not any(row["failed"] for row in rows.values()):
            problems.append(f"{tree}: ctest ended with status {open(status_path).read().strip()}")
    return rows, problems, skips


def main():
    results = sys.argv[1]
    trees = [name[:-len(".groups")] for name in sorted(os.listdir(results)) if name.endswith(".groups")]
    order = ["native", "fuzz", "win32", "win64", "web"]
    trees.sort(key=lambda t: order.index(t) if t in order else len(order))
    total = dict(passed=0, failed=0, skipped=0)
    all_problems, all_skips = [], []
    print()
    print(f"{'tree':8} {'group':10} {'ran':>5} {'passed':>7} {'failed':>7} {'skipped':>8}")
    for tree in trees:
        rows, problems, skips = read_tree(results, tree)
        for group in sorted(rows, key=lambda g: GROUPS.index(g) if g in GROUPS else len(GROUPS)):
            row = rows[group]
            mark = "" if row["ran"] + row["skipped"] else "   MISSING"
            print(f"{tree:8} {group:10} {row['ran']:5} {row['passed']:7} {row['failed']:7} {row['skipped']:8}{mark}")
            for key in total:
                total[key] += row[key]
        all_problems += problems
        all_skips += [(tree,) + skip for skip in skips]
    if all_skips:
        print("\nskipped:")
        for tree, group, name, reason in all_skips:
            print(f"  {tree} {group} {name}: {reason}")
    if all_problems:
        print("\nproblems:")
        for problem in all_problems:
            print(f"  {problem}")
    failed = total["failed"] + len(all_problems)
    line = f"{total['passed']} passed, {failed} failed"
    if total["skipped"]:
        line += f", {total['skipped']} skipped"
    print()
    print(line)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
