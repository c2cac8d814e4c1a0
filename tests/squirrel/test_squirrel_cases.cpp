// Table-driven Squirrel cases: every tests/squirrel/cases/*.txt file is one test that runs each of
// its cases through the qsscript runner and compares standard output and the exit code.
//
// Case file format:
//   # comment (only before the first case)
//   === case name
//   script lines
//   --- output        expected standard output, one line per line (each ends with a newline)
//   --- sorted        the same, but compared after sorting the lines (hash-ordered output)
//   --- error         the run must exit with 1; each following line is a pattern ('*' matches any
//                     text) that must match one line of the error report, in order
// Trailing blank lines of a section are ignored. Scripts run in a scratch folder of their own.
// QS_SQUIRREL_CASE=<text> runs only the cases whose name contains <text>.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct SCase {
    std::string name;
    // Number of the "=== " line in the case file, counted from 1, so that a failure can point to
    // it.
    int line = 0;
    std::string script;
    std::vector<std::string> output;
    bool sorted = false;
    bool expectError = false;
    std::vector<std::string> errorPatterns;
};

struct SRun {
    std::string out;
    std::string err;
    // Stays -1 for a run that did not exit normally, which matches neither of the exit codes a
    // case can expect.
    int exitCode = -1;
};

void dropTrailingBlanks(std::vector<std::string>& lines) {
    while (!lines.empty() && lines.back().empty())
        lines.pop_back();
}

std::vector<SCase> parseCases(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<SCase> cases;
    std::vector<std::string> scriptLines;
    enum class ESection { None, Script, Output, Error } section = ESection::None;
    // Closes the case at the back of the list: the buffered script lines become its script, and
    // trailing blank lines are dropped from every section. It does nothing before the first case.
    auto finish = [&] {
        if (cases.empty())
            return;
        SCase& c = cases.back();
        dropTrailingBlanks(scriptLines);
        for (const std::string& l : scriptLines)
            c.script += l + "\n";
        scriptLines.clear();
        dropTrailingBlanks(c.output);
        dropTrailingBlanks(c.errorPatterns);
    };
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // The header test comes before the section tests, so a line starting with "=== " opens a
        // new case even inside a script or an expected output.
        if (line.rfind("=== ", 0) == 0) {
            finish();
            SCase c;
            c.name = line.substr(4);
            c.line = number;
            cases.push_back(c);
            section = ESection::Script;
        } else if (section == ESection::None) {
            // Everything above the first header is skipped, whether or not it starts with '#'.
            continue;
        } else if (line == "--- output" || line == "--- sorted") {
            cases.back().sorted = line == "--- sorted";
            section = ESection::Output;
        } else if (line == "--- error") {
            cases.back().expectError = true;
            section = ESection::Error;
        } else if (section == ESection::Script) {
            scriptLines.push_back(line);
        } else if (section == ESection::Output) {
            cases.back().output.push_back(line);
        } else {
            cases.back().errorPatterns.push_back(line);
        }
    }
    // No header follows the last case, so it has to be closed here or it would keep an empty
    // script.
    finish();
    return cases;
}

// '*' matches any run of characters; everything else matches itself.
bool globMatch(const std::string& pattern, const std::string& text) {
    // star is the last '*' seen and mark is where the text it covers ends. On a mismatch the star
    // takes one more character and matching resumes after it. With "a*c" on "abcc" the star first
    // covers nothing, then "b", then "bc", and the final "c" matches the end. Only the latest star
    // needs to be retried.
    size_t p = 0, t = 0, star = std::string::npos, mark = 0;
    while (t < text.size()) {
        // Tested before the literal comparison, so a '*' in the pattern is a wildcard even when
        // the text has a '*' there.
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            mark = t;
        } else if (p < pattern.size() && pattern[p] == text[t]) {
            ++p;
            ++t;
        } else if (star != std::string::npos) {
            p = star + 1;
            t = ++mark;
        } else {
            return false;
        }
    }
    // Stars left over at the end of the text match nothing and may be skipped; any other leftover
    // character means no match.
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

std::string readAll(const fs::path& file) {
    // A file that can't be opened reads as an empty string.
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    // A final newline does not produce an extra empty line, and a last line without one is still
    // kept.
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

std::string joinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines)
        text += l + "\n";
    return text;
}

SRun runScript(const fs::path& dir, const std::string& script) {
    // Emptying the folder keeps files written by one case from reaching the next one.
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the command reads it.
    std::ofstream(dir / "case.nut", std::ios::binary) << script;
    // The redirections take effect after the cd, so both output files land in the scratch folder.
    // A script that hangs is terminated after 20 seconds and killed 5 seconds later if it is still
    // there; the resulting status is neither 0 nor 1, so the case fails. Standard input is empty.
    const std::string command = "cd '" + dir.string() + "' && QSSCRIPT_TEST=quill timeout -k 5 20 '" +
                                QS_QSSCRIPT + "' case.nut > stdout.txt 2> stderr.txt < /dev/null";
    const int status = std::system(command.c_str());
    SRun run;
    run.out = readAll(dir / "stdout.txt");
    run.err = readAll(dir / "stderr.txt");
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// Empty when the run matches the case, else a description of the mismatch.
std::string check(const SCase& c, const SRun& run) {
    std::ostringstream why;
    const int wantExit = c.expectError ? 1 : 0;
    if (run.exitCode != wantExit)
        why << "exit code " << run.exitCode << ", expected " << wantExit << "\n";
    std::string expected = joinLines(c.output);
    std::string actual = run.out;
    std::string rest;
    if (c.expectError) {
        // In an error case the report may follow the expected output on stdout. With expected
        // "1\n" and stdout "1\nboom\n", "boom\n" moves to rest and the output counts as equal. If
        // stdout doesn't begin with the expected text, actual stays whole and the comparison below
        // reports it.
        if (actual.compare(0, expected.size(), expected) == 0) {
            rest = actual.substr(expected.size());
            actual = expected;
        }
        // Stderr is appended after the stdout remainder, so the patterns are looked up in that
        // order.
        rest += run.err;
    }
    if (c.sorted) {
        // Sorting removes only the order: a repeated line must still occur the same number of
        // times on both sides.
        std::vector<std::string> want = c.output, got = splitLines(actual);
        std::sort(want.begin(), want.end());
        std::sort(got.begin(), got.end());
        expected = joinLines(want);
        actual = joinLines(got);
        if (got == want)
            actual = expected;
    }
    if (actual != expected)
        why << "output differs\n--- expected\n" << expected << "--- actual stdout\n" << run.out;
    if (c.expectError) {
        std::vector<std::string> lines = splitLines(rest);
        // at only moves forward, which enforces the order of the patterns. Lines that match
        // nothing are passed over.
        size_t at = 0;
        for (const std::string& pattern : c.errorPatterns) {
            while (at < lines.size() && !globMatch(pattern, lines[at]))
                ++at;
            if (at == lines.size()) {
                why << "error report has no line matching: " << pattern << "\n--- error report\n"
                    << rest;
                break;
            }
            // Steps past the matched line so that one line can't satisfy two patterns.
            ++at;
        }
    }
    // Stderr is shown only as a help for a case that has already failed; output there does not
    // fail a case by itself. Error cases are left out because their stderr is part of rest.
    if (!why.str().empty() && !run.err.empty() && !c.expectError)
        why << "--- stderr\n" << run.err;
    return why.str();
}

std::vector<std::string> caseFiles() {
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(fs::path(QS_SOURCE_DIR) / "tests/squirrel/cases"))
        if (entry.path().extension() == ".txt")
            files.push_back(entry.path().filename().string());
    // Directory iteration has no defined order, so sorting keeps the test order stable.
    std::sort(files.begin(), files.end());
    return files;
}

// The parameter is a bare file name such as "name.txt"; the test adds the folder.
class SquirrelCases : public testing::TestWithParam<std::string> {};

TEST_P(SquirrelCases, MatchExpectedOutput) {
    const fs::path file = fs::path(QS_SOURCE_DIR) / "tests/squirrel/cases" / GetParam();
    const std::vector<SCase> cases = parseCases(file);
    // A file that parses to nothing would otherwise pass without running a script.
    ASSERT_FALSE(cases.empty()) << file << " holds no cases";
    // One scratch folder per case file, named by its stem; runScript clears it for each case in
    // turn.
    const fs::path scratch = fs::path(QS_BINARY_DIR) / "squirrel_cases" / file.stem();
    const char* only = std::getenv("QS_SQUIRREL_CASE");
    int failed = 0;
    for (const SCase& c : cases) {
        if (only && c.name.find(only) == std::string::npos)
            continue;
        const std::string why = check(c, runScript(scratch, c.script));
        if (!why.empty()) {
            ++failed;
            // Non-fatal, so the remaining cases in the file still run.
            ADD_FAILURE() << GetParam() << ":" << c.line << ": case \"" << c.name << "\"\n"
                          << "--- script\n" << c.script << why;
        }
    }
    if (failed)
        ADD_FAILURE() << GetParam() << ": " << failed << " of " << cases.size() << " cases fail";
    fs::remove_all(scratch);
}

// GoogleTest accepts only letters, digits and underscores here, so "a-b.txt" becomes "fa_b". Names
// must also be unique, so two stems may not differ only in punctuation.
std::string testName(const testing::TestParamInfo<std::string>& info) {
    std::string name = fs::path(info.param).stem().string();
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return "f" + name;
}

// The folder is listed when the test program runs, so an added case file becomes a test without a
// change here.
INSTANTIATE_TEST_SUITE_P(Files, SquirrelCases, testing::ValuesIn(caseFiles()), testName);

// qsscript runs a compiled script as it runs its source, and names a damaged compiled file.
TEST(Qsscript, RunsCompiledScripts) {
    const fs::path dir = fs::path(QS_BINARY_DIR) / "squirrel_cases" / "compiled";
    // The first run only produces good.cnut: it compiles a one-line program that prints each
    // argument followed by "|" and writes the closure to disk.
    const SRun writer = runScript(dir, "local f = compilestring(\"foreach (a in ARGS) print(a + \\\"|\\\")\");\n"
                                       "writeclosuretofile(\"good.cnut\", f);\n");
    ASSERT_EQ(writer.exitCode, 0) << writer.err;
    std::string bytes = readAll(dir / "good.cnut");
    ASSERT_GT(bytes.size(), 8u);
    // Half of the bytes makes the damaged file; the size check above means that at least 4 bytes
    // remain.
    std::ofstream(dir / "cut.cnut", std::ios::binary) << bytes.substr(0, bytes.size() / 2);

    // Works like runScript but must not clear the folder, since the compiled files are in it. It
    // also passes the arguments x and y.
    const auto run = [&](const char* file) {
        const std::string command = "cd '" + dir.string() + "' && timeout -k 5 20 '" + QS_QSSCRIPT + "' " + file +
                                    " x y > stdout.txt 2> stderr.txt < /dev/null";
        const int status = std::system(command.c_str());
        SRun r;
        r.out = readAll(dir / "stdout.txt");
        r.err = readAll(dir / "stderr.txt");
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return r;
    };
    const SRun good = run("good.cnut");
    EXPECT_EQ(good.exitCode, 0) << good.err;
    // ARGS holds just the two arguments, without the name of the script.
    EXPECT_EQ(good.out, "x|y|");
    const SRun cut = run("cut.cnut");
    EXPECT_EQ(cut.exitCode, 1);
    // The damaged file must end in a normal error exit whose message names it, not in a crash.
    EXPECT_NE(cut.err.find("cut.cnut"), std::string::npos) << cut.err;
    fs::remove_all(dir);
}

} // namespace
