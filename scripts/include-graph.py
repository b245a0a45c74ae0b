#!/usr/bin/env python3
"""Measures the include structure and the size of C++ folders.

    scripts/include-graph.py [options] DIR...

For each DIR: its units (a header and the .cpp/.inl of the same name are one unit), the quoted include
edges between those units, and the strongly connected components of that graph (the include cycles),
the largest with its members. With --sizes, the largest files and the longest functions of each DIR
(a brace-matching scan of its .cpp files; comments, strings and preprocessor lines are skipped).

Options:
  -r, --recursive   take the units of DIR's subfolders too (default: DIR's own files only)
  --sizes           also list the largest files and the longest functions
  --top N           how many files and functions to list (default 10)
  --all-cycles      list every cycle, not only the largest
  --edges           list every edge

A quoted include is looked up next to the including file, then in DIR, then in DIR's parent and in the
repository's engine/, source/ and tools/ folders (the include roots of the build). Only edges to units of
DIR count. Python 3 standard library only.
"""
import argparse
import os
import re
import sys

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
EXTS = (".h", ".cpp", ".inl")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def list_files(folder, recursive):
    out = []
    if recursive:
        for root, dirs, files in os.walk(folder):
            dirs.sort()
            out += [os.path.join(root, f) for f in sorted(files) if f.endswith(EXTS)]
    else:
        out = [os.path.join(folder, f) for f in sorted(os.listdir(folder))
               if f.endswith(EXTS) and os.path.isfile(os.path.join(folder, f))]
    return out


def unit_of(path):
    return os.path.splitext(path)[0]


def resolve(inc, including, folder):
    roots = [os.path.dirname(including), folder, os.path.dirname(folder)]
    roots += [os.path.join(REPO, d) for d in ("engine", "source", "tools")]
    for r in roots:
        p = os.path.normpath(os.path.join(r, inc))
        if os.path.isfile(p):
            return p
    return None


def graph(folder, recursive):
    files = list_files(folder, recursive)
    units = sorted({unit_of(f) for f in files})
    edges = {u: set() for u in units}
    for f in files:
        src = unit_of(f)
        with open(f, encoding="utf-8", errors="replace") as fh:
            for line in fh:
                m = INCLUDE.match(line)
                if not m:
                    continue
                p = resolve(m.group(1), f, folder)
                if p is None:
                    continue
                dst = unit_of(p)
                if dst in edges and dst != src:
                    edges[src].add(dst)
    return units, edges


def sccs(units, edges):
    """Tarjan's algorithm, iterative."""
    index, low, on, stack, out = {}, {}, set(), [], []
    counter = 0
    for root in units:
        if root in index:
            continue
        work = [(root, iter(sorted(edges[root])))]
        index[root] = low[root] = counter
        counter += 1
        stack.append(root)
        on.add(root)
        while work:
            v, it = work[-1]
            advanced = False
            for w in it:
                if w not in index:
                    index[w] = low[w] = counter
                    counter += 1
                    stack.append(w)
                    on.add(w)
                    work.append((w, iter(sorted(edges[w]))))
                    advanced = True
                    break
                if w in on:
                    low[v] = min(low[v], index[w])
            if advanced:
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[v])
            if low[v] == index[v]:
                comp = []
                while True:
                    w = stack.pop()
                    on.discard(w)
                    comp.append(w)
                    if w == v:
                        break
                out.append(sorted(comp))
    return out


def strip_code(text):
    """Blanks comments, string and character literals and preprocessor lines, keeping line breaks."""
    out = []
    i, n = 0, len(text)
    at_line_start = True
    while i < n:
        c = text[i]
        if at_line_start and c in " \t":
            out.append(c)
            i += 1
            continue
        if at_line_start and c == "#":
            while i < n and text[i] != "\n":
                if text[i] == "\\" and i + 1 < n and text[i + 1] == "\n":
                    out.append("\n")
                    i += 2
                    continue
                i += 1
            continue
        at_line_start = False
        if text.startswith("//", i):
            while i < n and text[i] != "\n":
                i += 1
            continue
        if text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append("\n" * text.count("\n", i, j))
            i = j
            continue
        m = re.match(r'R"([^(\s]*)\(', text[i:i + 20]) if c == "R" else None
        if m and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            end = ")" + m.group(1) + '"'
            j = text.find(end, i + m.end())
            j = n if j < 0 else j + len(end)
            out.append('""' + "\n" * text.count("\n", i, j))
            i = j
            continue
        if c in "\"'":
            if c == "'" and i > 0 and text[i - 1].isalnum():  # digit separator 1'000
                i += 1
                continue
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(c + c)
            i = j + 1
            continue
        if c == "\n":
            at_line_start = True
        out.append(c)
        i += 1
    return "".join(out)


TRANSPARENT = re.compile(r"\b(namespace|class|struct|union)\b")
TRAILING = {"const", "override", "final", "noexcept", "mutable", "try"}


def functions(path):
    """(lines, start line, name) of each function body at namespace or class scope."""
    with open(path, encoding="utf-8", errors="replace") as fh:
        code = strip_code(fh.read())
    found = []
    scopes = []  # True: a scope whose braces hold functions (namespace, class)
    header_start = 0
    i, n = 0, len(code)
    while i < n:
        c = code[i]
        if c in ";}":
            if c == "}" and scopes:
                scopes.pop()
            header_start = i + 1
            i += 1
            continue
        if c != "{":
            i += 1
            continue
        header = code[header_start:i]
        flat = " ".join(header.split())
        before = flat.rstrip()
        last = re.findall(r"[A-Za-z_]\w*$", before)
        init_list = re.search(r"\)[^()]*[^:]:[^:]", flat + " ") is not None
        if init_list and last and last[0] not in TRAILING:
            i = skip_braces(code, i)  # a member initialiser's braces: still the header
            continue
        if TRANSPARENT.search(flat) and "(" not in flat or flat.startswith("extern"):
            scopes.append(True)
            header_start = i + 1
            i += 1
            continue
        paren = flat.find("(")
        body = before.endswith(")") or (last and last[0] in TRAILING) or re.search(r"\)\s*->", flat)
        balanced = flat.count("(") == flat.count(")")
        if paren > 0 and body and balanced and "=" not in flat[:paren]:
            end = skip_braces(code, i)
            name, at = declarator(header)
            first = code.count("\n", 0, header_start + at) + 1
            last_line = code.count("\n", 0, end) + 1
            found.append((last_line - first + 1, first, name))
            i = end
            header_start = i
            continue
        i = skip_braces(code, i)
        continue
    return found


def declarator(header):
    """The function's name and its offset in the header: the name before the last parameter list
    (a macro's arguments are kept: TEST_F(Suite, Case))."""
    groups, depth, open_at = [], 0, 0
    for k, ch in enumerate(header):
        if ch == ":" and depth == 0 and groups and header[k - 1] != ":" and header[k + 1:k + 2] != ":":
            break  # a constructor's member initialisers follow
        if ch == "(":
            if depth == 0:
                open_at = k
            depth += 1
        elif ch == ")":
            depth -= 1
            if depth == 0:
                groups.append((open_at, k))
    while len(groups) > 1 and re.search(r"\b(noexcept|throw|decltype)\s*$", header[:groups[-1][0]]):
        groups.pop()
    if not groups:
        return "?", 0
    op, cl = groups[-1]
    m = re.search(r"(operator\s*\S+?|[\w:~]+)\s*$", header[:op])
    if not m:
        return "?", op
    name = m.group(1)
    if name.split("::")[-1].isupper() or name.startswith("TEST"):
        name += " ".join(header[op:cl + 1].split())
    return name, m.start(1)


def skip_braces(code, i):
    depth = 0
    n = len(code)
    while i < n:
        if code[i] == "{":
            depth += 1
        elif code[i] == "}":
            depth -= 1
            if depth == 0:
                return i + 1
        i += 1
    return n


def rel(p):
    return os.path.relpath(p, REPO)


def report(folder, args):
    folder = os.path.abspath(folder)
    units, edges = graph(folder, args.recursive)
    comps = sorted(sccs(units, edges), key=len, reverse=True)
    cycles = [c for c in comps if len(c) > 1]
    nedges = sum(len(v) for v in edges.values())
    short = lambda u: os.path.relpath(u, folder)
    print(f"== {rel(folder)}/{' (recursive)' if args.recursive else ''}")
    print(f"units: {len(units)}  include edges: {nedges}  cycles: {len(cycles)}  "
          f"units in cycles: {sum(len(c) for c in cycles)}")
    if cycles:
        big = cycles[0]
        print(f"largest cycle: {len(big)} units: {' '.join(short(u) for u in big)}")
        for c in (cycles[1:] if args.all_cycles else []):
            print(f"cycle: {len(c)} units: {' '.join(short(u) for u in c)}")
    else:
        print("largest cycle: none")
    if args.edges:
        for u in units:
            for v in sorted(edges[u]):
                print(f"edge: {short(u)} -> {short(v)}")
    if args.sizes:
        files = list_files(folder, True)
        sizes = []
        for f in files:
            with open(f, encoding="utf-8", errors="replace") as fh:
                sizes.append((sum(1 for _ in fh), rel(f)))
        sizes.sort(reverse=True)
        print(f"largest files ({len(files)} files, {sum(s for s, _ in sizes)} lines):")
        for s, f in sizes[:args.top]:
            print(f"  {s:6d}  {f}")
        funcs = []
        for f in files:
            if f.endswith(".cpp"):
                funcs += [(ln, rel(f), start, name) for ln, start, name in functions(f)]
        funcs.sort(key=lambda t: (-t[0], t[1], t[2]))
        print(f"longest functions ({len(funcs)} functions):")
        for ln, f, start, name in funcs[:args.top]:
            print(f"  {ln:6d}  {f}:{start}  {name}")
    print()


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("dirs", nargs="*", default=["source", "engine/flixel"])
    ap.add_argument("-r", "--recursive", action="store_true")
    ap.add_argument("--sizes", action="store_true")
    ap.add_argument("--top", type=int, default=10)
    ap.add_argument("--all-cycles", action="store_true")
    ap.add_argument("--edges", action="store_true")
    args = ap.parse_args()
    for d in args.dirs:
        if not os.path.isdir(d):
            print(f"include-graph: {d}: no such folder", file=sys.stderr)
            return 2
        report(d, args)
    return 0


if __name__ == "__main__":
    sys.exit(main())
