#!/usr/bin/env python3
"""Checks README.md and docs/*.md against the repository they describe.

1. Every fenced block marked ```sh is run as written, from the repository root, with bash
   (-e -u -o pipefail), against the release build; a block that exits non-zero or runs longer than
   its time fails the check with the block and its output. A block marked ```sh skip: REASON is
   not run (the reason is printed). A block marked ```json level is a whole level file: the level
   runner plays it by the engine's and by the game's rules with --checks. Other fences (```text,
   ```json, none) are never run.
2. Every path named in backticks that starts with a folder of the repository exists (a path under
   game/Nodes/Events/ may still be directly under game/Nodes/, tests alike). Build outputs
   (build/...) are not checked.
3. Every C++ name in backticks (`BoardInterpreter`, `Cell::kCellAttributeHoney`) is a word of the
   sources, and every option in backticks (`--seed`) is a word of the programs and scripts.
4. Every option that a program's --help lists is named in the document of that program
   (glazons-level: docs/runner.md, glazons-app: docs/app.md, scripts/soak and scripts/fuzz:
   docs/testing.md).
5. In docs/level-format.md every quoted member in backticks ("allow-bonus") is a string literal of
   the sources.

usage: check_doc_commands.py [--no-run] [--timeout S]  (run from anywhere; it works in the root)
Exit code 0 when everything holds, 1 otherwise.
"""
import argparse
import pathlib
import re
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parents[2]
SOURCE_DIRS = ["utility", "data", "collapse", "economy", "garden", "level", "tournament", "network", "native",
               "userinterface", "levelnodes", "game", "platform", "tools", "tests", "bench", "fuzz", "scripts",
               "cmake"]
TOP_FOLDERS = SOURCE_DIRS + ["assets", "docs"]
FENCE = re.compile(r"^```(\S*)\s*(.*)$")


def documents():
    files = [ROOT / "README.md"] + sorted((ROOT / "docs").glob("*.md"))
    return [f for f in files if f.exists()]


def blocks(path):
    """(line number, info, argument, text) of each fenced block."""
    found = []
    lines = path.read_text(encoding="utf-8").splitlines()
    i = 0
    while i < len(lines):
        m = FENCE.match(lines[i])
        if m:
            start = i + 1
            i += 1
            body = []
            while i < len(lines) and not lines[i].startswith("```"):
                body.append(lines[i])
                i += 1
            found.append((start, m.group(1), m.group(2).strip(), "\n".join(body) + "\n"))
        i += 1
    return found


def prose(path):
    """The text outside fenced blocks, with the fenced blocks' text too: names in commands count."""
    return path.read_text(encoding="utf-8")


def run_blocks(timeout):
    failures = []
    ran = skipped = 0
    for doc in documents():
        for line, info, argument, text in blocks(doc):
            where = f"{doc.relative_to(ROOT)}:{line}"
            if info == "json" and argument == "level":
                ran += 1
                failures += play_level(where, text, timeout)
                continue
            if info in ("bash", "shell", "console", "zsh"):
                failures.append(f"{where}: a ```{info} block is neither run nor marked as text: write ```sh "
                                f"(run), ```sh skip: REASON or ```text")
                continue
            if info != "sh":
                continue
            if argument:
                if not argument.startswith("skip:") or not argument[5:].strip():
                    failures.append(f"{where}: a ```sh block takes nothing after it but 'skip: REASON'")
                else:
                    skipped += 1
                    print(f"skipped {where}: {argument[5:].strip()}")
                continue
            ran += 1
            try:
                result = subprocess.run(["bash", "-euo", "pipefail", "-c", text], cwd=ROOT,
                                        stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                        stderr=subprocess.STDOUT, timeout=timeout)
                output = result.stdout.decode("utf-8", "replace")
                if result.returncode != 0:
                    failures.append(f"{where}: exit code {result.returncode}\n--- block\n{text}--- output (last "
                                    f"4000 characters)\n{output[-4000:]}")
                else:
                    print(f"ok {where}")
            except subprocess.TimeoutExpired as expired:
                output = (expired.stdout or b"").decode("utf-8", "replace")
                failures.append(f"{where}: still running after {timeout} s\n--- block\n{text}--- output\n"
                                f"{output[-4000:]}")
    return failures, ran, skipped


def play_level(where, text, timeout):
    """A ```json level block is a whole level file: both rules play it with their checks on."""
    failures = []
    with tempfile.TemporaryDirectory() as folder:
        level = pathlib.Path(folder) / "level.json"
        level.write_text(text, encoding="utf-8")
        for rules in ([], ["--game"]):
            command = ["build/release/glazons-level", *rules, "--checks", "--level", str(level), "--seed", "1",
                       "--auto", "5", "--quiet"]
            try:
                result = subprocess.run(command, cwd=ROOT, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                        stderr=subprocess.STDOUT, timeout=timeout)
                output = result.stdout.decode("utf-8", "replace")
                if result.returncode != 0:
                    failures.append(f"{where}: the level exits {result.returncode} with {' '.join(command[1:-6]) or 'the engine rules'}"
                                    f"\n--- level\n{text}--- output\n{output[-4000:]}")
                else:
                    print(f"ok {where} {' '.join(rules) or 'engine'}")
            except subprocess.TimeoutExpired:
                failures.append(f"{where}: the level still plays after {timeout} s")
    return failures


def source_words():
    words = set()
    literals = set()
    options = set()
    for folder in SOURCE_DIRS:
        for path in (ROOT / folder).rglob("*"):
            if not path.is_file() or path.suffix not in {".h", ".cpp", ".py", ".sh", ".java", ".cmake", ".txt", ""}:
                continue
            try:
                text = path.read_text(encoding="utf-8", errors="replace")
            except OSError:
                continue
            words.update(re.findall(r"[A-Za-z_][A-Za-z0-9_]*", text))
            words.add(path.stem)
            literals.update(re.findall(r'"([^"\\\n]{1,80})"', text))
            options.update(re.findall(r"--[a-z][a-z0-9-]*", text))
    for extra in ["CMakeLists.txt", "CMakePresets.json"]:
        text = (ROOT / extra).read_text(encoding="utf-8")
        words.update(re.findall(r"[A-Za-z_][A-Za-z0-9_]*", text))
        options.update(re.findall(r"--[a-z][a-z0-9-]*", text))
    return words, literals, options


def path_exists(token):
    token = token.rstrip("/").split("::")[0]
    candidates = [token]
    for prefix in ("game/Nodes/Events", "tests/game/Nodes/Events"):
        if token == prefix:
            return True
        if token.startswith(prefix + "/"):
            candidates.append(prefix[: -len("/Events")] + token[len(prefix):])
    for candidate in candidates:
        if "*" in candidate:
            if list(ROOT.glob(candidate)):
                return True
        elif (ROOT / candidate).exists():
            return True
    return False


CPP_NAME = re.compile(r"^(?:[A-Za-z_][A-Za-z0-9_]*::)*[A-Za-z_][A-Za-z0-9_]*(?:\(\))?$")


def looks_like_class(token):
    name = token.removesuffix("()")
    last = name.split("::")[-1]
    # CamelCase with an inner capital, a k-constant or a namespace path: names of the code.
    return "::" in name or re.match(r"^(?:[A-Z][a-z0-9]+){2,}[A-Za-z0-9]*$", last) is not None or \
        re.match(r"^(?:GZ|KV)[A-Z]", last) is not None


def check_names():
    failures = []
    words, literals, options = source_words()
    for doc in documents():
        text = prose(doc)
        rel = doc.relative_to(ROOT)
        for token in sorted(set(re.findall(r"`([^`\n]+)`", text))):
            token = token.strip()
            first = token.split()[0].rstrip(":,.") if token.split() else ""
            # A path: the first word names a top folder of the repository.
            if "/" in first and first.split("/")[0] in TOP_FOLDERS and not first.startswith("build/"):
                path = first
                if re.search(r"[<>{}]|\.\.\.|\bN\b", path):
                    continue
                if not path_exists(path):
                    failures.append(f"{rel}: path `{path}` does not exist")
                continue
            if re.match(r"^--[a-z][a-z0-9-]*$", first):
                if first not in options:
                    failures.append(f"{rel}: option `{first}` is in no program or script")
                continue
            if CPP_NAME.match(token) and looks_like_class(token):
                for part in token.removesuffix("()").split("::"):
                    if part not in words:
                        failures.append(f"{rel}: name `{token}` is not in the sources ({part})")
                        break
        if rel.name == "level-format.md":
            for member in sorted(set(re.findall(r'`"([^"`]+)"`', text))):
                if member not in literals:
                    failures.append(f'{rel}: member "{member}" is no string of the sources')
    return failures


# Each program's --help against the document that describes it: an option it lists that the
# document never names is a document out of date.
HELP_DOCS = [
    (["build/release/glazons-level", "--help"], "docs/runner.md"),
    (["build/release/glazons-app", "--help"], "docs/app.md"),
    (["scripts/soak", "--help"], "docs/testing.md"),
    (["scripts/fuzz", "--help"], "docs/testing.md"),
]


def check_help_options():
    failures = []
    for command, doc in HELP_DOCS:
        if not (ROOT / command[0]).exists():
            failures.append(f"{command[0]} is missing: build the release preset first")
            continue
        result = subprocess.run(command, cwd=ROOT, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                stderr=subprocess.STDOUT, timeout=60)
        listed = set(re.findall(r"(?<![\w-])--[a-z][a-z0-9-]*", result.stdout.decode("utf-8", "replace")))
        text = (ROOT / doc).read_text(encoding="utf-8")
        named = set(re.findall(r"(?<![\w-])--[a-z][a-z0-9-]*", text))
        for option in sorted(listed - named - {"--help"}):
            failures.append(f"{doc}: `{' '.join(command)}` lists {option}, which the document never names")
    return failures


def main():
    parser = argparse.ArgumentParser(description="Runs the documents' example commands and checks their names.")
    parser.add_argument("--no-run", action="store_true", help="check the names only")
    parser.add_argument("--timeout", type=int, default=120, help="the longest a block may run (seconds)")
    args = parser.parse_args()

    failures = check_names()
    ran = skipped = 0
    if not args.no_run:
        if not (ROOT / "build/release/glazons-level").exists():
            failures.append("build/release/glazons-level is missing: build the release preset first")
        else:
            run_failures, ran, skipped = run_blocks(args.timeout)
            failures += run_failures
            failures += check_help_options()
            if ran == 0:
                failures.append("no example block ran: the fences were not found")
    for failure in failures:
        print("FAILED " + failure, file=sys.stderr)
    print(f"{ran} blocks run, {skipped} skipped, {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
