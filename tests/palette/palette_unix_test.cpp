// kromat-palette as a Unix tool, run as a user runs it: "-" reads standard
// input, output files keep their mode and are not replaced when nobody may
// write them, devices and FIFOs are written into, and the help shows the
// program's name in 80 columns.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/palette/expected_palettes.h"
#include "tests/palette/test_support.h"

namespace {

const std::string CAMPBELL_JSON = std::string(SCHEMES_DIR) + "/campbell.json";
const std::string VGA_GPL = std::string(SCHEMES_DIR) + "/vga.gpl";

std::string raw(const test::Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Runs a shell line in `where`, "$0" standing for kromat-palette.
test::Run shell(const std::string& line, const test::Scratch& where) {
    return test::run("/bin/sh", {"-c", line, KROMAT_PALETTE}, where);
}

mode_t mode_of(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return 0;
    return info.st_mode & 07777;
}

}  // namespace

// "-" is standard input: the format told from the content, or --from; the
// messages say "standard input"; with no -o convert writes palette.pal.
TEST(PaletteUnix, DashReadsStandardInput) {
    test::Scratch scratch;
    const test::Run told = shell("\"$0\" convert - -o out.pal < '" + CAMPBELL_JSON + "'", scratch);
    ASSERT_EQ(told.status, 0) << told.err;
    EXPECT_EQ(told.out, "out.pal: 16 colours from standard input (windows-terminal)\n");
    EXPECT_EQ(test::read_bytes(scratch.file("out.pal")), test::CAMPBELL);

    // Through a pipe, forced: the content alone would say the same, a list
    // format's --order is kept.
    const test::Run forced = shell("cat '" + VGA_GPL + "' | \"$0\" convert - --from gimp", scratch);
    ASSERT_EQ(forced.status, 0) << forced.err;
    EXPECT_EQ(forced.out, "palette.pal: 16 colours from standard input (gimp)\n");
    EXPECT_EQ(test::read_bytes(scratch.file("palette.pal")), test::VGA);

    // export and show; the scheme's name is "palette".
    test::write_text(scratch.file("vga.pal"), raw(test::VGA));
    const test::Run exported = shell("\"$0\" export - --to kitty < vga.pal", scratch);
    ASSERT_EQ(exported.status, 0) << exported.err;
    EXPECT_EQ(exported.out.rfind("# palette\n", 0), 0u) << exported.out;
    EXPECT_NE(exported.out.find("color4 #0000aa\n"), std::string::npos) << exported.out;
    const test::Run shown = shell("\"$0\" show - < vga.pal", scratch);
    ASSERT_EQ(shown.status, 0) << shown.err;
    EXPECT_EQ(shown.out.rfind("standard input (pal)\n", 0), 0u) << shown.out;

    // Errors name standard input; an empty one is no palette.
    const test::Run junk = shell("printf 'no colours\\n' | \"$0\" convert - -o junk.pal", scratch);
    EXPECT_EQ(junk.status, 1);
    EXPECT_NE(junk.err.find("kromat-palette: standard input: looks like text in no format"), std::string::npos)
        << junk.err;
    const test::Run empty = shell("\"$0\" convert - -o empty.pal < /dev/null", scratch);
    EXPECT_EQ(empty.status, 1);
    EXPECT_NE(empty.err.find("standard input: looks like an empty file"), std::string::npos) << empty.err;
    const test::Run bad_line = shell("printf 'color0 #000000\\ncolor1 #12\\n' | \"$0\" convert - -o bad.pal", scratch);
    EXPECT_NE(bad_line.err.find("standard input:2: '#12'"), std::string::npos) << bad_line.err;
    for (const char* name : {"junk.pal", "empty.pal", "bad.pal"}) {
        EXPECT_FALSE(std::filesystem::exists(scratch.file(name))) << name;
    }
}

// An output file that nobody may write is refused, in every command that
// writes one, and stays as it was; --force replaces it and keeps its mode.
TEST(PaletteUnix, ReadOnlyOutputNeedsForce) {
    test::Scratch scratch;
    test::write_text(scratch.file("vga.pal"), raw(test::VGA));
    struct Case {
        std::vector<std::string> args;
        const char* out;
    };
    const std::vector<Case> cases = {
        {{"convert", CAMPBELL_JSON, "-o", "kept.pal"}, "kept.pal"},
        {{"export", "vga.pal", "--to", "kitty", "-o", "kept.conf"}, "kept.conf"},
        {{"show", "vga.pal", "--png", "kept.png"}, "kept.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.out);
        test::write_text(scratch.file(c.out), "old");
        ASSERT_EQ(::chmod(scratch.file(c.out).c_str(), 0444), 0);
        const test::Run refused = test::run(KROMAT_PALETTE, c.args, scratch);
        EXPECT_EQ(refused.status, 1);
        EXPECT_NE(refused.err.find(std::string("kromat-palette: ") + c.out + ": is read-only; give --force to replace it"),
                  std::string::npos)
            << refused.err;
        EXPECT_EQ(test::read_text(scratch.file(c.out)), "old");
        std::vector<std::string> forced = c.args;
        forced.push_back("--force");
        const test::Run replaced = test::run(KROMAT_PALETTE, forced, scratch);
        ASSERT_EQ(replaced.status, 0) << replaced.err;
        EXPECT_NE(test::read_text(scratch.file(c.out)), "old");
        EXPECT_EQ(mode_of(scratch.file(c.out)), 0444u);
    }
    // -f is --force.
    ASSERT_EQ(::chmod(scratch.file("kept.pal").c_str(), 0400), 0);
    EXPECT_EQ(test::run(KROMAT_PALETTE, {"convert", "vga.pal", "-o", "kept.pal", "-f"}, scratch).status, 0);
    EXPECT_EQ(test::read_bytes(scratch.file("kept.pal")), test::VGA);
    // Nothing else was left in the folder.
    EXPECT_EQ(scratch.names().size(), 4u);
}

// A file that is replaced keeps its mode (not 0666 less the umask); a
// link keeps pointing at the file it named; a FIFO is written into.
TEST(PaletteUnix, ReplacedFilesKeepModeLinksAndFifos) {
    test::Scratch scratch;
    for (const mode_t mode : {mode_t{0600}, mode_t{0640}, mode_t{0755}}) {
        SCOPED_TRACE(mode);
        test::write_text(scratch.file("out.pal"), "old");
        ASSERT_EQ(::chmod(scratch.file("out.pal").c_str(), mode), 0);
        const test::Run r = shell("umask 022 && \"$0\" convert '" + CAMPBELL_JSON + "' -o out.pal", scratch);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(test::read_bytes(scratch.file("out.pal")), test::CAMPBELL);
        EXPECT_EQ(mode_of(scratch.file("out.pal")), mode);
    }
    std::filesystem::create_symlink("out.pal", scratch.file("link.pal"));
    const test::Run linked = test::run(KROMAT_PALETTE, {"convert", VGA_GPL, "-o", "link.pal"}, scratch);
    ASSERT_EQ(linked.status, 0) << linked.err;
    EXPECT_TRUE(std::filesystem::is_symlink(scratch.file("link.pal")));
    EXPECT_EQ(test::read_bytes(scratch.file("out.pal")), test::VGA);

    ASSERT_EQ(::mkfifo(scratch.file("fifo").c_str(), 0600), 0);
    // (A FIFO replaced by a file leaves the reader waiting: it is stopped.)
    const test::Run fed = shell("cat fifo > got & reader=$!; \"$0\" convert '" + CAMPBELL_JSON +
                                    "' -o fifo; status=$?; (sleep 5; kill $reader 2>/dev/null) & wait $reader; exit $status",
                                scratch);
    ASSERT_EQ(fed.status, 0) << fed.err;
    struct stat info {};
    ASSERT_EQ(::lstat(scratch.file("fifo").c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    EXPECT_EQ(test::read_bytes(scratch.file("got")), test::CAMPBELL);
}

// Root replacing someone's file leaves it theirs (a user cannot give a
// file away, so this needs root).
TEST(PaletteUnix, ReplacedFilesKeepTheirOwner) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root may give a file to another user";
    test::Scratch scratch;
    test::write_text(scratch.file("theirs.pal"), "old");
    ASSERT_EQ(::chown(scratch.file("theirs.pal").c_str(), 4321, 4322), 0);
    const test::Run r = test::run(KROMAT_PALETTE, {"convert", VGA_GPL, "-o", "theirs.pal"}, scratch);
    ASSERT_EQ(r.status, 0) << r.err;
    struct stat info {};
    ASSERT_EQ(::stat(scratch.file("theirs.pal").c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 4321u);
    EXPECT_EQ(info.st_gid, 4322u);
    EXPECT_EQ(test::read_bytes(scratch.file("theirs.pal")), test::VGA);
}

// Usage names the program, not the path it was called by; help lines fit
// 80 columns; the formats that cannot be written say so.
TEST(PaletteUnix, HelpNamesTheProgramIn80Columns) {
    test::Scratch scratch;
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--help"}, {"convert", "--help"}, {"export", "--help"}, {"show", "--help"}}) {
        SCOPED_TRACE(args[0]);
        const test::Run r = test::run(KROMAT_PALETTE, args, scratch);
        ASSERT_EQ(r.status, 0);
        const std::string sub = args.size() > 1 ? " " + args[0] : "";
        EXPECT_NE(r.out.find("Usage: kromat-palette" + sub + " [OPTIONS]"), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find(KROMAT_PALETTE), std::string::npos);
        std::istringstream lines(r.out);
        int count = 0;
        for (std::string line; std::getline(lines, line); ++count) EXPECT_LE(line.size(), 80u) << line;
        EXPECT_GT(count, 40);
        // Wrapped lines keep their words: the widest table entry's end.
        EXPECT_NE(r.out.find("its bright one)"), std::string::npos);
        for (const char* read_only : {"base16 ", "pal ", "terminator ", "vscode "}) {
            const size_t at = r.out.find(std::string("\n  ") + read_only);
            ASSERT_NE(at, std::string::npos) << read_only;
            size_t end = r.out.find('\n', at + 1);  // the entry and its wrapped lines
            while (end != std::string::npos && r.out.compare(end, 5, "\n    ") == 0) end = r.out.find('\n', end + 1);
            std::string entry = r.out.substr(at + 1, end - at - 1);
            for (size_t wrap; (wrap = entry.find("\n ")) != std::string::npos;) {  // one line again
                const size_t text = entry.find_first_not_of(" ", wrap + 1);
                entry.replace(wrap, text - wrap, " ");
            }
            EXPECT_NE(entry.find("read only"), std::string::npos) << entry;
        }
    }
    const test::Run wrong = test::run(KROMAT_PALETTE, {"convert", "x", "--from", "nothing"}, scratch);
    EXPECT_EQ(wrong.status, 2);
    EXPECT_NE(wrong.err.find("--from"), std::string::npos) << wrong.err;
}
