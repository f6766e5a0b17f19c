// Bad input to kromat-palette, run as a user runs it: a clear message that
// names the file and the line (or the JSON path), exit status 1, and no
// output file, not even a temporary one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/palette/test_support.h"

namespace {

std::string plist_without(int left_out) {
    std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n"
        "<dict>\n";  // line 4
    for (int i = 0; i < 16; ++i) {
        if (i == left_out) continue;
        text += "\t<key>Ansi " + std::to_string(i) +
                " Color</key>\n\t<dict>\n"
                "\t\t<key>Blue Component</key>\n\t\t<real>0.5</real>\n"
                "\t\t<key>Green Component</key>\n\t\t<real>0.25</real>\n"
                "\t\t<key>Red Component</key>\n\t\t<real>1</real>\n\t</dict>\n";
    }
    return text + "</dict>\n</plist>\n";
}

std::string gimp_entries(int count) {
    std::string text = "GIMP Palette\nName: short\nColumns: 16\n#\n";  // entries from line 5
    for (int i = 0; i < count; ++i) text += std::to_string(i * 16) + " 0 0\tentry\n";
    return text;
}

std::string kitty_with_bad_colour() {
    std::string text = "# kitty\n";
    for (int i = 0; i < 16; ++i) text += "color" + std::to_string(i) + (i == 9 ? " #12345\n" : " #102030\n");
    return text;  // color9 on line 11
}

std::string utf16le(const std::string& ascii) {
    std::string out;
    for (char c : ascii) out += {c, '\0'};
    return out;
}

struct ErrorCase {
    const char* name;      // the input file
    std::string text;      // its content
    std::vector<std::string> extra;  // further arguments
    std::vector<std::string> said;   // pieces the message holds
};

}  // namespace

TEST(PaletteErrors, BadInputIsNamedWithItsLineAndLeavesNoFile) {
    const std::vector<ErrorCase> cases = {
        {"cut.json", "{\n  \"name\": \"Cut\",\n  \"black\": \"#000000\",\n  \"red\": \"#aa0000\",", {},
         {"cut.json:4:", "JSON", "unexpected end of input"}},
        {"no5.itermcolors", plist_without(5), {}, {"no5.itermcolors:4:", "Ansi 5 Color"}},
        {"bad.Xresources", "! colours\n*.color0: #000000\n*.color1: #12345\n", {},
         {"bad.Xresources:3:", "'#12345'", "#rrggbb"}},
        {"bad.conf", kitty_with_bad_colour(), {}, {"bad.conf:11:", "'#12345'"}},
        {"bad.json", "{\"name\": \"x\", \"black\": \"#000000\", \"purple\": \"#12345\"}", {},
         {"bad.json: /purple:", "'#12345'"}},
        {"short.gpl", gimp_entries(15), {}, {"short.gpl:19:", "entry 16", "--fill"}},
        {"bad.gpl", "GIMP Palette\n0 0 0\n0 0 300\n", {}, {"bad.gpl:3:", "0..255"}},
        {"jasc.pal", "JASC-PAL\n0100\n16\n0 0 0\n1 1 1\n", {},
         {"jasc.pal:5:", "announces 16 colours", "ends after 2"}},
        {"two.vtrgb", "0,1,2\n3,4,5\n", {}, {"two.vtrgb:2:", "3 (red, green, blue)"}},
        {"uneven.vtrgb", "0,1,2\n3,4,5\n6,7\n", {}, {"uneven.vtrgb:3:", "2 values"}},
        {"bright.itermcolors",
         "<?xml version=\"1.0\"?>\n<plist>\n<dict>\n<key>Ansi 0 Color</key>\n<dict>\n"
         "<key>Red Component</key>\n<real>1.5</real>\n</dict>\n</dict>\n</plist>\n",
         {}, {"bright.itermcolors:7:", "Ansi 0 Color Red Component", "0 to 1"}},
        {"broken.itermcolors", "<?xml version=\"1.0\"?>\n<plist>\n<dict>\n<key>Ansi 0 Color</key>\n</plist>\n", {},
         {"broken.itermcolors:5:", "XML"}},
        {"comment.yaml", "base00: #002b36\nbase01: \"073642\"\n", {}, {"comment.yaml:1:", "quote"}},
        {"syntax.toml", "[colors.normal]\nblack = \"#000000\"\nred = \n", {}, {"syntax.toml:3:", "TOML"}},
        {"settings.json", "{\"schemes\": [{\"name\": \"One\"}, {\"name\": \"Two\"}]}", {},
         {"settings.json: /schemes:", "One, Two", "--scheme"}},
        {"settings2.json", "{\"schemes\": [{\"name\": \"One\"}]}", {"--scheme", "Three"},
         {"settings2.json: /schemes:", "no scheme named 'Three'"}},
        {"short.pal", std::string(47, '\x01'), {}, {"short.pal (47 bytes)", "3 bytes"}},
        {"long.pal", std::string(49, '\x01'), {}, {"long.pal (49 bytes): a palette file has exactly 48 bytes"}},
        {"long.dat", std::string(49, '\x01'), {}, {"long.dat: looks like binary data, 49 bytes (a palette file has 48)"}},
        {"forced.dat", std::string(47, '\x01'), {"--from", "pal"}, {"forced.dat (47 bytes): a palette file has exactly 48"}},
        {"notes.txt", "nothing here\n", {}, {"notes.txt", "--from"}},
        // A binary property list that is cut or garbage, by name and not.
        {"garbage.itermcolors", "bplist00\x01\x02garbage, no offset table", {},
         {"garbage.itermcolors: a damaged binary property list"}},
        {"garbage", std::string("bplist00\xDF\x10\x11", 11) + std::string(40, '\xFF'), {},
         {"garbage: a damaged binary property list"}},
        // UTF-16 without its mark: said so, and no --from reads it.
        {"nobom.json", utf16le("{\"name\": \"x\", \"black\": \"#000000\"}\n"), {},
         {"nobom.json: looks like UTF-16 text without a byte order mark"}},
        {"nobom.conf", utf16le("color0 #000000\ncolor1 #aa0000\n"), {"--from", "kitty"},
         {"nobom.conf: looks like UTF-16 text without a byte order mark"}},
        // A line of 30,000 digits, letters or blanks ends in a message.
        {"digits.txt", std::string(30000, '7') + "\n", {}, {"digits.txt: looks like text in no format"}},
        {"letters.conf", "color0 " + std::string(30000, 'x') + "\n", {}, {"letters.conf:1: '" + std::string(40, 'x')}},
        {"blanks.Xresources", "*color0:" + std::string(30000, ' ') + "#\n", {}, {"blanks.Xresources:1: '#' is not a colour"}},
        // A number JSON cannot hold, a name that is no string: file and place.
        {"huge.json", "{\"name\": \"x\",\n \"black\": 1e999}", {}, {"huge.json:2:", "1e999"}},
        {"named.json", "{\"name\": 5, \"black\": \"#000000\"}", {}, {"named.json: /name: not a string"}},
        {"listed.json", "{\"schemes\": [{\"name\": [\"a\"]}]}", {}, {"listed.json: /schemes/0/name: not a string"}},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.name);
        test::Scratch scratch;
        test::write_text(scratch.file(c.name), c.text);
        std::vector<std::string> args = {"convert", c.name, "-o", "out.pal"};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const test::Run r = test::run(KROMAT_PALETTE, args, scratch);
        EXPECT_EQ(r.status, 1);
        for (const std::string& piece : c.said) EXPECT_NE(r.err.find(piece), std::string::npos) << piece << " in " << r.err;
        EXPECT_EQ(scratch.names(), std::vector<std::string>{c.name});  // no out.pal, no temporary
    }
}

// What --fill rescues is a complete file; without it the old output stays.
TEST(PaletteErrors, FillCompletesAndAFailureKeepsTheOldOutput) {
    test::Scratch scratch;
    test::write_text(scratch.file("short.gpl"), gimp_entries(15));
    test::write_text(scratch.file("out.pal"), "old");
    EXPECT_EQ(test::run(KROMAT_PALETTE, {"convert", "short.gpl", "-o", "out.pal"}, scratch).status, 1);
    EXPECT_EQ(test::read_text(scratch.file("out.pal")), "old");
    const test::Run filled = test::run(KROMAT_PALETTE, {"convert", "short.gpl", "-o", "out.pal", "--fill", "black"}, scratch);
    ASSERT_EQ(filled.status, 0) << filled.err;
    const test::Bytes out = test::read_bytes(scratch.file("out.pal"));
    ASSERT_EQ(out.size(), 48u);
    EXPECT_EQ(out[14 * 3], 55);  // entry 15 of the file, red 224: 224 * 63 / 255 = 55.3, rounded 55
    EXPECT_EQ(out[15 * 3], 0);   // entry 16 filled black
}

// A bad command line is status 2 with the reason; the output file of the
// same name as the input is refused before anything is written.
TEST(PaletteErrors, BadCommandLines) {
    test::Scratch scratch;
    test::write_text(scratch.file("vga.pal"), std::string(48, '\0'));
    const test::Run no_format = test::run(KROMAT_PALETTE, {"export", "vga.pal", "--to", "base16"}, scratch);
    EXPECT_EQ(no_format.status, 2);
    EXPECT_NE(no_format.err.find("--to"), std::string::npos) << no_format.err;
    EXPECT_EQ(test::run(KROMAT_PALETTE, {}, scratch).status, 2);
    EXPECT_EQ(test::run(KROMAT_PALETTE, {"convert"}, scratch).status, 2);
    const test::Run same = test::run(KROMAT_PALETTE, {"convert", "vga.pal"}, scratch);
    EXPECT_EQ(same.status, 1);
    EXPECT_NE(same.err.find("is the input itself"), std::string::npos) << same.err;
    const test::Run order = test::run(KROMAT_PALETTE, {"convert", "vga.pal", "-o", "x.pal", "--order", "pc"}, scratch);
    EXPECT_EQ(order.status, 1);
    EXPECT_NE(order.err.find("--order"), std::string::npos) << order.err;
    const test::Run version = test::run(KROMAT_PALETTE, {"--version"}, scratch);
    EXPECT_EQ(version.status, 0);
    EXPECT_NE(version.out.find("kromat-palette"), std::string::npos);
    const test::Run help = test::run(KROMAT_PALETTE, {"--help"}, scratch);
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("bright-from-normal"), std::string::npos);
    EXPECT_EQ(scratch.names(), std::vector<std::string>{"vga.pal"});
}

// A 30,000-character line is an error in every command that reads a file,
// told from its content or forced to any format: never a crash (a regex
// over the line once overflowed the stack), never an output.
TEST(PaletteErrors, LongLinesInEveryCommand) {
    test::Scratch scratch;
    const std::vector<std::string> lines = {std::string(30000, '9'), std::string(30000, 'q'), std::string(30000, ' ') + "x",
                                            "[" + std::string(30000, '['), "{" + std::string(30000, '"')};
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        test::write_text(scratch.file("long"), lines[i] + "\n");
        const std::vector<std::vector<std::string>> commands = {
            {"convert", "long", "-o", "out.pal"},
            {"export", "long", "--to", "kitty", "-o", "out.conf"},
            {"show", "long", "--png", "out.png"},
            {"convert", "long", "-o", "out.pal", "--from", "xresources"},
            {"convert", "long", "-o", "out.pal", "--from", "alacritty"},
            {"convert", "long", "-o", "out.pal", "--from", "base16"},
            {"convert", "long", "-o", "out.pal", "--from", "windows-terminal"},
            {"convert", "long", "-o", "out.pal", "--from", "iterm2"},
        };
        for (const auto& args : commands) {
            SCOPED_TRACE(args[0] + " " + args.back());
            const test::Run r = test::run(KROMAT_PALETTE, args, scratch);
            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(r.err.rfind("kromat-palette: long", 0), 0u) << r.err;
            EXPECT_EQ(scratch.names(), std::vector<std::string>{"long"});
        }
    }
}

// UTF-16 without its byte order mark is said to be so, told and forced
// alike, and without the hint to force a format: no reader takes it.
TEST(PaletteErrors, Utf16WithoutItsMarkSuggestsNoFormat) {
    test::Scratch scratch;
    test::write_text(scratch.file("nobom.json"), utf16le("{\"name\": \"x\", \"black\": \"#000000\"}\n"));
    for (const std::vector<std::string>& extra : {std::vector<std::string>{}, {"--from", "windows-terminal"}}) {
        std::vector<std::string> args = {"convert", "nobom.json", "-o", "out.pal"};
        args.insert(args.end(), extra.begin(), extra.end());
        const test::Run r = test::run(KROMAT_PALETTE, args, scratch);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err,
                  "kromat-palette: nobom.json: looks like UTF-16 text without a byte order mark (save it as UTF-8, "
                  "or with one)\n");
    }
}
