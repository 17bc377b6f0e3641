/*
 * Tests LoadSettings and SaveSettings on the INI settings file. Loading covers defaults for a
 * missing file, each entry's reading rule, four encodings, damaged and huge files, and entries
 * that straddle the 1 MB read pieces. Saving covers the layout of a first save, check boxes as 1
 * or 0, round trips, and rewriting that keeps foreign lines. The file also covers failure
 * messages, cutting text at a line break, and placing the file beside the real executable.
 * Expected values are built by applying a change to default MorvSettings.
 */
#include "settings/morv_settings.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "settings/ini_file.h"
#include "settings_test_files.h"

namespace morv {
namespace {

using test::ReadBytes;
using test::TemporaryDirectory;
using test::WriteBytes;

// These defaults recur in every expected file below.
TEST(LoadSettings, MissingFileGivesTheDefaults) {
    TemporaryDirectory dir;
    const MorvSettings s = LoadSettings(dir / "Morv.ini");
    EXPECT_EQ(s.Height, 296);
    EXPECT_EQ(s.Width, 223);
    EXPECT_EQ(s.Top, 0);
    EXPECT_EQ(s.Left, 0);
    EXPECT_EQ(s.ExcerptLength, 10);
    EXPECT_EQ(s.FontSize, 8);
    EXPECT_TRUE(s.CheckGuillemets && s.CheckCurlyQuotes && s.CheckParentheses &&
                s.CheckCustomPair && s.CheckSpeakers);
    EXPECT_EQ(s.CustomPair, u"[]");
    EXPECT_EQ(s.ParagraphSkip, 0);
    EXPECT_EQ(s.Separator, u"\u2013");
}

TEST(LoadSettings, AppliesEachEntrysReadingRule) {
    struct Case {
        std::string_view file;
        std::function<void(MorvSettings&)> expect;  // the change from the defaults
    };
    // Numbers take ReadIntegerText's forms with no clamping, and unreadable text keeps the
    // default. A box counts as on only when the low 16 bits equal 1. So 65537, -65535 and 0x1 stay
    // on, while 2 and 65536 turn it off. Names match regardless of case. Surrounding quotes are
    // stripped, an empty Any value clears the pair, and Razd is decoded from UTF-8.
    const Case cases[] = {
        {"[Symb]\nValue=5000\n", [](MorvSettings& s) { s.ExcerptLength = 5000; }},
        {"[kegl]\nValue=-3\n", [](MorvSettings& s) { s.FontSize = -3; }},
        {"[Symb]\nValue=12.0\n", [](MorvSettings&) {}},
        {"[Symb]\nValue=12a\n", [](MorvSettings&) {}},
        {"[Symb]\nValue=$1F\n", [](MorvSettings& s) { s.ExcerptLength = 31; }},
        {"[Symb]\nValue=\n", [](MorvSettings&) {}},
        {"[KolAfter]\nValue=0x10\n", [](MorvSettings& s) { s.ParagraphSkip = 16; }},
        {"[Form]\nHeight=-1\nWidth=$FFFFFFFF\nTop=-20\nLeft=3000\n",
         [](MorvSettings& s) {
             s.Height = -1;
             s.Width = -1;
             s.Top = -20;
             s.Left = 3000;
         }},
        {"[Choise]\nKavEl=0x1\n", [](MorvSettings&) {}},
        {"[Choise]\nKavEl=2\n", [](MorvSettings& s) { s.CheckGuillemets = false; }},
        {"[Choise]\nKavEl=yes\n", [](MorvSettings&) {}},
        {"[Choise]\nKavEl=65537\n", [](MorvSettings&) {}},
        {"[Choise]\nKavEl=-65535\n", [](MorvSettings&) {}},  // low 16 bits are 1
        {"[Choise]\nKavEl=65536\n", [](MorvSettings& s) { s.CheckGuillemets = false; }},
        {"[Choise]\nKavEl=\n", [](MorvSettings&) {}},
        {"[Choise]\nKavEl=0\nKavEn=0\nkrug=0\nChBany=0\nChBProvResp=0\n",
         [](MorvSettings& s) {
             // Every box off at once, one key each.
             s.CheckGuillemets = s.CheckCurlyQuotes = s.CheckParentheses = s.CheckCustomPair =
                 s.CheckSpeakers = false;
         }},
        {"[CHOISE]\nKRUG=0\n", [](MorvSettings& s) { s.CheckParentheses = false; }},
        {"[Any]\nKey=\n", [](MorvSettings& s) { s.CustomPair.clear(); }},
        {"[Any]\nKey=\"<>\"\n", [](MorvSettings& s) { s.CustomPair = u"<>"; }},
        {"[Razd]\nKey=:\n", [](MorvSettings& s) { s.Separator = u":"; }},
        {"[Razd]\nKey=\xE2\x80\x94\n", [](MorvSettings& s) { s.Separator = u"—"; }},
        {"[Save]\nTrackChanges=1\n", [](MorvSettings& s) { s.TrackChanges = true; }},
        {"[Save]\nTrackChanges=2\n", [](MorvSettings&) {}},
        {"[Notices]\nWithoutBoxes=1\n", [](MorvSettings& s) { s.NoticesWithoutBoxes = true; }},
        {"[notices]\nwithoutboxes=0x1\n", [](MorvSettings& s) { s.NoticesWithoutBoxes = true; }},
        {"[Notices]\nWithoutBoxes=yes\n", [](MorvSettings&) {}},
    };
    // One directory for all cases; each case overwrites the file.
    TemporaryDirectory dir;
    for (const Case& c : cases) {
        WriteBytes(dir / "Morv.ini", c.file);
        MorvSettings expected;
        c.expect(expected);
        EXPECT_EQ(LoadSettings(dir / "Morv.ini"), expected) << c.file;
    }
}

TEST(LoadSettings, ReadsEveryEncoding) {
    // The same content in each encoding must give identical values.
    for (const char* fixture : {"utf8.ini", "utf8_bom.ini", "utf16le_bom.ini", "windows1251.ini"}) {
        const MorvSettings s = LoadSettings(test::TestDataDirectory() / "settings" / fixture);
        EXPECT_EQ(s.Height, 500) << fixture;
        EXPECT_EQ(s.CustomPair, u"«»") << fixture;
        EXPECT_EQ(s.Separator, u"–") << fixture;
    }
}

TEST(LoadSettings, BadFilesGiveWhatCanBeRead) {
    // A fixed formula fills 1 MB with arbitrary bytes, so the input repeats on every run.
    std::string garbage(1 << 20, '\0');
    for (std::size_t i = 0; i < garbage.size(); ++i) {
        garbage[i] = static_cast<char>((i * 2654435761u) >> 13);
    }
    const std::string longLine(4 << 20, 'x');
    struct Case {
        std::string file;
        std::function<void(MorvSettings&)> expect;
    };
    // Garbage gives defaults, and a 4 MB line does not hide later entries. An overlong Any value
    // is cut to 2047 units, while an overlong number is ignored. A 4 MB section name never closed
    // is passed over. The UTF-16LE case gives its explicit length of 32 because it holds NUL
    // bytes. A BOM followed by one odd byte gives defaults.
    const Case cases[] = {
        {garbage, [](MorvSettings&) {}},
        {"[Symb]\nValue=7\n" + longLine + "\n[Razd]\nKey=:\n",
         [](MorvSettings& s) {
             s.ExcerptLength = 7;
             s.Separator = u":";
         }},
        {"[Any]\nKey=" + longLine + "\n[kegl]\nValue=" + longLine + "\n",
         [](MorvSettings& s) { s.CustomPair = std::u16string(2047, u'x'); }},
        {"[" + longLine + "\n[Symb]\nValue=9\n", [](MorvSettings& s) { s.ExcerptLength = 9; }},
        {std::string("\xFF\xFE[\0S\0y\0m\0b\0]\0\n\0V\0a\0l\0u\0e\0=\0003\0\n", 32),
         [](MorvSettings& s) { s.ExcerptLength = 3; }},
        {"\xFF\xFE\x01", [](MorvSettings&) {}},
    };
    TemporaryDirectory dir;
    for (const Case& c : cases) {
        WriteBytes(dir / "Morv.ini", c.file);
        MorvSettings expected;
        c.expect(expected);
        // Only the first 40 bytes are printed, since some files are megabytes long.
        EXPECT_EQ(LoadSettings(dir / "Morv.ini"), expected) << c.file.substr(0, 40);
    }
}

// The file is read in pieces of 1 MB: entries across a piece's end must be read all the same.
TEST(LoadSettings, EntriesAcrossAPieceEndAreRead) {
    // The blanks and quotes around "–" are stripped; the string counts bytes, and "–" takes three.
    const std::string entries = "[Razd]\r\nKey= \"–\" \r\n[Symb]\r\nValue=12\r\n";
    MorvSettings expected;
    expected.Separator = u"–";
    expected.ExcerptLength = 12;
    TemporaryDirectory dir;
    // The entries start at byte offset before. The loop runs from their ending exactly at 1 MB to
    // their starting one byte past it, so the piece end falls at every offset inside them.
    for (std::size_t before = (1 << 20) - entries.size(); before <= (1 << 20) + 1; ++before) {
        WriteBytes(dir / "Morv.ini", std::string(before - 2, ';') + "\r\n" + entries);
        ASSERT_EQ(LoadSettings(dir / "Morv.ini"), expected) << before;
    }
    // The 2-byte BOM plus 2^19-1 two-byte units is exactly 2^20 bytes, so the line break opens the
    // second piece.
    std::string utf16 = "\xFF\xFE";  // a long comment, then [Symb] Value=3
    for (int i = 0; i < (1 << 19) - 1; ++i)
        utf16 += std::string(";\0", 2);
    utf16 += std::string("\n\0[\0S\0y\0m\0b\0]\0\n\0V\0a\0l\0u\0e\0=\0003\0", 30);
    for (std::size_t odd = 0; odd < 2; ++odd) {
        // One extra byte after the BOM shifts every later unit by a byte. The entry no longer
        // reads, and ExcerptLength stays at its default of 10.
        WriteBytes(dir / "Morv.ini", utf16.substr(0, 2) + std::string(odd, ' ') + utf16.substr(2));
        EXPECT_EQ(LoadSettings(dir / "Morv.ini").ExcerptLength, odd ? 10 : 3) << odd;
    }
}

// A first save writes every section in fixed order with LF endings, and the Razd separator as its
// UTF-8 bytes.
TEST(SaveSettings, FirstSaveWritesEverySectionInOrder) {
    TemporaryDirectory dir;
    EXPECT_TRUE(SaveSettings(dir / "Morv.ini", MorvSettings{}).Succeeded());
    EXPECT_EQ(ReadBytes(dir / "Morv.ini"),
              "[Form]\nHeight=296\nWidth=223\nTop=0\nLeft=0\n"
              "[Symb]\nValue=10\n"
              "[kegl]\nValue=8\n"
              "[Choise]\nKavEl=1\nKavEn=1\nkrug=1\nChBany=1\nChBProvResp=1\n"
              "[Any]\nKey=[]\n"
              "[KolAfter]\nValue=0\n"
              "[Razd]\nKey=\xE2\x80\x93\n"
              "[Save]\nTrackChanges=0\n"
              "[Notices]\nWithoutBoxes=0\n");
}

TEST(SaveSettings, WritesCheckBoxesAsOneOrZero) {
    MorvSettings onlyAny;
    onlyAny.CheckGuillemets = onlyAny.CheckCurlyQuotes = onlyAny.CheckParentheses =
        onlyAny.CheckSpeakers = false;
    TemporaryDirectory dir;
    EXPECT_TRUE(SaveSettings(dir / "Morv.ini", onlyAny).Succeeded());
    const IniFile ini(dir / "Morv.ini");
    const std::pair<std::u16string_view, int> expected[] = {
        {u"KavEl", 0}, {u"KavEn", 0}, {u"krug", 0}, {u"ChBany", 1}, {u"ChBProvResp", 0}};
    for (const auto& [key, value] : expected) {
        // The "?" default makes a missing key fail visibly instead of matching.
        EXPECT_EQ(ini.ReadString(u"Choise", key, u"?"), value ? u"1" : u"0");
    }
}

TEST(SaveSettings, EveryEntryComesBack) {
    MorvSettings a;
    a.Height = 640;
    a.Width = 1024;
    a.Top = -8;
    a.Left = 2000;
    a.ExcerptLength = 5000;  // unclamped: the window clamps at the next start
    a.FontSize = 14;
    a.CheckGuillemets = false;
    a.CheckParentheses = false;
    a.CustomPair = u"«»";
    a.CheckSpeakers = false;
    a.ParagraphSkip = 3;
    a.Separator = u" – ";
    a.TrackChanges = true;
    a.NoticesWithoutBoxes = true;
    MorvSettings b;
    b.CheckCurlyQuotes = false;
    b.CheckCustomPair = false;
    b.CustomPair = u"\"\"";
    b.Separator = u":";
    MorvSettings c;
    c.CustomPair = u"";
    c.Separator = u"'–'";
    MorvSettings d;
    d.CustomPair = u"“”";
    d.Separator = u"\t—";
    TemporaryDirectory dir;
    // The same file is reused, so each save after the first rewrites an existing file. Values with
    // edge blanks, a tab, or quotes must come back unchanged.
    for (const MorvSettings& settings : {a, b, c, d, MorvSettings{}}) {
        EXPECT_TRUE(SaveSettings(dir / "Morv.ini", settings).Succeeded());
        EXPECT_EQ(LoadSettings(dir / "Morv.ini"), settings);
    }
}

TEST(SaveSettings, RewriteKeepsCommentsAndUnknownEntriesByteForByte) {
    TemporaryDirectory dir;
    // The file uses CR LF, an upper-case section name, and a key with blanks around '='.
    WriteBytes(dir / "Morv.ini",
               "; Morv settings\r\n"
               "[FORM]\r\n"
               "height = 100\r\n"
               "Colour=blue\r\n"
               "; geometry above\r\n"
               "\r\n"
               "[Extra]\r\n"
               "Anything=at all ; really\r\n"
               "[Razd]\r\n"
               "Key=:\r\n");
    MorvSettings s;
    s.Height = 300;
    s.Separator = u"–";
    EXPECT_TRUE(SaveSettings(dir / "Morv.ini", s).Succeeded());
    // The found key keeps its case and spacing, and only its value changes. Missing keys go after
    // the section's last entry, before its comment and blank line. Missing sections follow at the
    // end in standard order, using the file's CR LF.
    EXPECT_EQ(ReadBytes(dir / "Morv.ini"),
              "; Morv settings\r\n"
              "[FORM]\r\n"
              "height = 300\r\n"
              "Colour=blue\r\n"
              "Width=223\r\n"
              "Top=0\r\n"
              "Left=0\r\n"
              "; geometry above\r\n"
              "\r\n"
              "[Extra]\r\n"
              "Anything=at all ; really\r\n"
              "[Razd]\r\n"
              "Key=\xE2\x80\x93\r\n"
              "[Symb]\r\nValue=10\r\n"
              "[kegl]\r\nValue=8\r\n"
              "[Choise]\r\nKavEl=1\r\nKavEn=1\r\nkrug=1\r\nChBany=1\r\nChBProvResp=1\r\n"
              "[Any]\r\nKey=[]\r\n"
              "[KolAfter]\r\nValue=0\r\n"
              "[Save]\r\nTrackChanges=0\r\n"
              "[Notices]\r\nWithoutBoxes=0\r\n");
}

TEST(SaveSettings, FailedWriteNamesTheFile) {
    TemporaryDirectory dir;
    // A directory at the file's path makes the write fail.
    std::filesystem::create_directory(dir / "Morv.ini");
    const IniWriting saved = SaveSettings(dir / "Morv.ini", MorvSettings{});
    EXPECT_TRUE(saved.Failed());
    EXPECT_EQ(saved.Message(), "Unable to write to " + (dir / "Morv.ini").string());
}

// A text field can still end up holding a line break (text set from elsewhere): what comes
// before it is stored, and every later entry is still written.
TEST(SaveSettings, StoresATextCutAtItsFirstLineBreakAndGoesOn) {
    // Everything from the first CR or LF on is dropped, so "\r\n[x]\r\nk=1" stores an empty value
    // and adds no section. « is stored as its two UTF-8 bytes.
    const std::pair<std::u16string_view, std::string_view> cases[] = {
        {u"(\n)", "("},
        {u"«\r\n»", "\xC2\xAB"},
        {u"\r\n[x]\r\nk=1", ""},
        {u"a\rb\nc", "a"},
    };
    for (const auto& [value, stored] : cases) {
        MorvSettings s;
        s.CustomPair = value;
        s.Separator = value;
        TemporaryDirectory dir;
        ASSERT_TRUE(SaveSettings(dir / "Morv.ini", s).Succeeded());
        const std::string key = "Key=" + std::string(stored) + "\n";
        EXPECT_EQ(ReadBytes(dir / "Morv.ini"),
                  "[Form]\nHeight=296\nWidth=223\nTop=0\nLeft=0\n"
                  "[Symb]\nValue=10\n"
                  "[kegl]\nValue=8\n"
                  "[Choise]\nKavEl=1\nKavEn=1\nkrug=1\nChBany=1\nChBProvResp=1\n"
                  "[Any]\n" +
                      key +
                      "[KolAfter]\nValue=0\n"
                      "[Razd]\n" +
                      key + "[Save]\nTrackChanges=0\n[Notices]\nWithoutBoxes=0\n");
    }
}

TEST(SettingsFilePath, IsBesideTheResolvedExecutable) {
    TemporaryDirectory dir;
    std::filesystem::create_directories(dir / "real");
    std::filesystem::create_directories(dir / "links");
    WriteBytes(dir / "real" / "Morv", "");
    std::filesystem::create_symlink(dir / "real" / "Morv", dir / "links" / "Morv");
    // canonical also resolves links in the temporary path, so both calls must land on this exact
    // path.
    const std::filesystem::path real = std::filesystem::canonical(dir / "real");
    EXPECT_EQ(SettingsFilePath(dir / "real" / "Morv"), real / "Morv.ini");
    EXPECT_EQ(SettingsFilePath(dir / "links" / "Morv"), real / "Morv.ini");
}

}  // namespace
}  // namespace morv
