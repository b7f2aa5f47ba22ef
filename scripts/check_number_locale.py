#!/usr/bin/env python3
"""Fails when C/C++ code reads or writes numbers through the process locale.

Under a Dutch or German locale the C library reads "0.55" as 0 and writes 0.5
as "0,5". Numbers go through the core's DoubleExtension (from_chars/to_chars)
or the engine's text_util; this scan finds calls that bypass them.

  check_number_locale.py <source-root>   scan the tree, print file:line per finding
  check_number_locale.py --self-test     check the rules on a table of snippets
"""

import os
import re
import sys

ROOTS = ("packages", "pdf_engine", "brima_preprocess", "tools", "fuzz", "bench")
EXTENSIONS = (".c", ".cc", ".cpp", ".cxx", ".h", ".hh", ".hpp")
# Test code reads tool output under the test's own C locale; it is not scanned.
SKIPPED_DIRS = {"tests", "test", "build", ".git"}

# The one place per library allowed to do what a rule forbids.
ALLOWED = {
    # qpdf reads reals with atof; the engine's wrapper reads its own text instead.
    "getNumericValue": {"pdf_engine/src/pdf_number.cpp"},
    # The runner puts LC_NUMERIC back to "C" once Qt has set it from LANG.
    "setlocale": {"packages/pkg_simple_runner/src/simple_runner.cpp"},
}

READERS = re.compile(
    r"(?<![\w.>])(?:std::)?(strtod|strtof|strtold|atof|stod|stof|stold|wcstod|wcstof|wcstold)\s*\(")
PRINTF = re.compile(
    r"(?<![\w.>])(?:std::)?(printf|fprintf|sprintf|snprintf|vprintf|vfprintf|vsprintf|vsnprintf|"
    r"dprintf|asprintf|wprintf|fwprintf|swprintf)\s*\(")
SCANF = re.compile(
    r"(?<![\w.>])(?:std::)?(scanf|fscanf|sscanf|vscanf|vfscanf|vsscanf|wscanf|swscanf)\s*\(")
TO_STRING = re.compile(r"(?<![\w.>])(?:std::)?to_string\s*\(")
STREAM_FLOAT = re.compile(
    r"\bstd::(fixed|scientific|defaultfloat|hexfloat|showpoint|setprecision)\b")
GLOBAL_LOCALE = re.compile(r"\bstd::locale::global\s*\(|\bsetlocale\s*\(")
QPDF_NUMBER = re.compile(r"\.\s*getNumericValue\s*\(")
FMT_LOCALE = re.compile(r"\{[^{}:]*:[^{}]*L[^{}]*\}")

PRINTF_CONVERSION = re.compile(
    r"%(?:%|([-+ #0']*)(?:\*|\d+)?(?:\.(?:\*|\d+))?(?:hh|h|ll|l|L|q|j|z|t)?([a-zA-Z]))")
SCANF_CONVERSION = re.compile(r"%(?:%|\*?\d*(?:hh|h|ll|l|L|q|j|z|t)?([a-zA-Z\[]))")
FLOATING = set("fFeEgGaA")
FLOAT_ARGUMENT = re.compile(
    r"^\s*(?:[-+]?(?:\d+\.\d*|\.\d+|\d+[eE])|static_cast<\s*(?:long\s+)?(?:double|float)\s*>"
    r"|\(\s*(?:double|float)\s*\))")


def lex(text):
    """The code with comments blanked and string and character literals emptied
    (positions and line breaks kept), and the literals' contents by position."""
    code = []
    literals = []  # (start offset in code, content); code keeps the text's offsets
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            end = text.find("\n", i)
            end = n if end < 0 else end
            code.append(" " * (end - i))
            i = end
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            code.append(re.sub(r"[^\n]", " ", text[i:end]))
            i = end
        elif c == "R" and text.startswith('"', i + 1) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")) \
                and re.match(r'R"([^()\\ ]{0,16})\(', text[i:]):
            delim = re.match(r'R"([^()\\ ]{0,16})\(', text[i:]).group(1)
            close = text.find(")" + delim + '"', i)
            end = n if close < 0 else close + len(delim) + 2
            body_start = i + 3 + len(delim)
            literals.append((i, text[body_start:max(body_start, end - len(delim) - 2)]))
            code.append('R"' + re.sub(r"[^\n]", " ", text[i + 2:end - 1]) + '"')
            i = end
        elif c in "\"'":
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            end = min(j + 1, n)
            if c == '"':
                literals.append((i, text[i + 1:end - 1]))
            code.append(c + " " * (end - i - 2) + (c if end - i >= 2 else ""))
            i = end
        else:
            code.append(c)
            i += 1
    return "".join(code), literals


def call_literals(code, literals, start):
    """The literals inside the call whose "(" ends at `start`."""
    depth, i = 1, start
    while i < len(code) and depth:
        if code[i] == "(":
            depth += 1
        elif code[i] == ")":
            depth -= 1
        i += 1
    return [text for at, text in literals if start <= at < i], code[start:i - 1]


def floating_format(fmt, pattern):
    for m in pattern.finditer(fmt):
        if pattern is PRINTF_CONVERSION:
            flags, conv = m.group(1), m.group(2)
            if conv and (conv in FLOATING or "'" in (flags or "")):
                return True
        elif m.group(1) and m.group(1) in FLOATING:
            return True
    return False


def findings(path, text):
    code, literals = lex(text)
    line_starts = [0] + [m.end() for m in re.finditer("\n", code)]

    def line_of(offset):
        lo, hi = 0, len(line_starts)
        while hi - lo > 1:
            mid = (lo + hi) // 2
            if line_starts[mid] <= offset:
                lo = mid
            else:
                hi = mid
        return lo + 1

    out = []

    def report(offset, rule, why):
        if path in ALLOWED.get(rule, ()):
            return
        line = line_of(offset)
        source = text.splitlines()[line - 1].strip() if text.splitlines() else ""
        out.append((line, rule, why, source))

    for m in READERS.finditer(code):
        report(m.start(), m.group(1), "reads through the C locale; use DoubleExtension::readDouble")
    for pattern, conversion in ((PRINTF, PRINTF_CONVERSION), (SCANF, SCANF_CONVERSION)):
        for m in pattern.finditer(code):
            strings, _ = call_literals(code, literals, m.end())
            if not strings:
                report(m.start(), m.group(1), "format is not a literal; cannot tell it holds no number")
            elif any(floating_format(s, conversion) for s in strings):
                report(m.start(), m.group(1), "floating-point or grouped conversion follows the C locale")
    for m in TO_STRING.finditer(code):
        _, args = call_literals(code, literals, m.end())
        if FLOAT_ARGUMENT.match(args):
            report(m.start(), "to_string", "to_string of a floating value follows the C locale")
    for m in STREAM_FLOAT.finditer(code):
        report(m.start(), m.group(1), "floating-point stream output; use doubleToString")
    for m in GLOBAL_LOCALE.finditer(code):
        rule = "setlocale" if "setlocale" in m.group(0) else "locale::global"
        report(m.start(), rule, "changes the process locale")
    for m in QPDF_NUMBER.finditer(code):
        report(m.start(), "getNumericValue", "qpdf reads reals with atof; use pdfe::numericValue")
    for at, s in literals:
        if FMT_LOCALE.search(s) and re.search(r"(?:fmt|std)::(?:v?format|print)", code[max(0, at - 200):at]):
            report(at, "format-L", "locale-specific format")
    return sorted(out)


def scan(root):
    problems = []
    for top in ROOTS:
        base = os.path.join(root, top)
        for folder, dirs, files in os.walk(base):
            dirs[:] = sorted(d for d in dirs if d not in SKIPPED_DIRS)
            for name in sorted(files):
                if not name.endswith(EXTENSIONS):
                    continue
                full = os.path.join(folder, name)
                rel = os.path.relpath(full, root).replace(os.sep, "/")
                with open(full, encoding="utf-8", errors="replace") as f:
                    text = f.read()
                for line, rule, why, source in findings(rel, text):
                    problems.append(f"{rel}:{line}: {rule}: {why}\n    {source}")
    return problems


SELF_TEST = [
    # (snippet, rules expected, in order of line)
    ("double v = std::strtod(s.c_str(), nullptr);", ["strtod"]),
    ("double v = strtof(p, &e);\nauto w = std::stod(t);\nx = atof(s);", ["strtof", "stod", "atof"]),
    ("long v = std::strtoll(s, nullptr, 10); int i = std::stoi(t);", []),
    ("double mystrtod(const char*); y = mystrtod(p); z = obj.stod(p); q = p->atof(x);", []),
    ("// strtod reads with the locale\n/* std::stod(x) */ int a;", []),
    ('const char* s = "std::strtod(x)"; char c = \'"\';', []),
    ('auto s = R"(strtod(x) "%f")";', []),
    ('std::snprintf(buf, sizeof buf, "%04d-%02d", y, m);', []),
    ('std::snprintf(buf, sizeof buf, "%.4f", v);', ["snprintf"]),
    ('printf("%d%%f %s\\n", n, s);', []),
    ('fprintf(stderr,\n    "%s %g\\n", a, b);', ["fprintf"]),
    ('printf("%\'d", n);', ["printf"]),
    ('vsnprintf(buf, n, fmt, args);', ["vsnprintf"]),
    ('sscanf(s, "Page: %d", &n);', []),
    ('std::sscanf(line.c_str(), "Size: %lf x %lf", &w, &h);', ["sscanf"]),
    ('x = std::to_string(count) + std::to_string(0.5) + std::to_string(static_cast<double>(n));', ["to_string", "to_string"]),
    ("out << std::fixed << std::setprecision(2) << v;", ["fixed", "setprecision"]),
    ('std::setlocale(LC_ALL, "");\nstd::locale::global(std::locale(""));', ["setlocale", "locale::global"]),
    ("double w = box.getArrayItem(0).getNumericValue();", ["getNumericValue"]),
    ('auto t = fmt::format("{:L}", v); auto u = fmt::format("{:04d}-{:.3f}", y, v);', ["format-L"]),
]


def self_test():
    failed = 0
    for snippet, expected in SELF_TEST:
        got = [rule for _, rule, _, _ in findings("snippet.cpp", snippet)]
        if got != expected:
            failed += 1
            print(f"FAIL {snippet!r}: expected {expected}, found {got}")
    allowed = findings("pdf_engine/src/pdf_number.cpp", "return o.getNumericValue();")
    if allowed:
        failed += 1
        print(f"FAIL the engine wrapper is flagged: {allowed}")
    print(f"{len(SELF_TEST) + 1 - failed} of {len(SELF_TEST) + 1} guard cases pass")
    return 1 if failed else 0


def main(argv):
    if len(argv) == 2 and argv[1] == "--self-test":
        return self_test()
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 64
    problems = scan(argv[1])
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} locale-dependent number call(s): read and write numbers through "
              "DoubleExtension (pkg_core) or text_util (pdf_engine)")
        return 1
    print("no locale-dependent number calls")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
