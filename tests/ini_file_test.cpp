/*
 * Tests IniFile against real files in temporary directories. Reading covers how a section and key
 * are found, how a value is trimmed and unquoted, fallbacks for missing or unreadable files, the
 * length cut and integer parsing. It also covers the four encodings a file may come in. Writing
 * covers where a new or replaced entry goes while every other byte is kept, refusal of entries
 * that could not read back, unwritable paths, and keeping a symlink and the file's mode with no
 * leftover temporary file. Each test builds its own files, so no state is shared.
 */
#include "settings/ini_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>

#include "settings/ini_text.h"
#include "settings_test_files.h"

namespace morv {
namespace {

using test::ReadBytes;
using test::TemporaryDirectory;
using test::WriteBytes;

// No case stores this value, so getting it back shows the key was not found rather than empty.
constexpr std::u16string_view kFallback = u"(fallback)";

struct ReadCase {
    const char* name;
    std::string_view file;  // UTF-8
    std::u16string_view section;
    std::u16string_view key;
    std::optional<std::u16string_view> expected;  // nullopt: the fallback comes back
};

// Surrounding blanks go first, then a single enclosing pair of matching quotes, so blanks inside
// the quotes stay. Names match ignoring Latin and Cyrillic case. Only the first section with the
// name is searched, so in "only first section searched" the later [S] is never seen.
TEST(IniFileRead, FollowsTheProfileLineRules) {
    const ReadCase cases[] = {
        {"plain", "[s]\nk=v\n", u"s", u"k", u"v"},
        {"blanks trimmed", "[ s ]\n\t k \v= \t v w \t\n", u"s", u"k", u"v w"},
        {"CR LF", "[s]\r\nk=v\r\n", u"s", u"k", u"v"},
        {"CR", "[s]\rk=v\rx=y", u"s", u"k", u"v"},
        {"no final line break", "[s]\nk=v", u"s", u"k", u"v"},
        {"comment", "[s]\n;k=v\n", u"s", u"k", std::nullopt},
        {"indented comment", "[s]\n  ;k=v\n", u"s", u"k", std::nullopt},
        {"hash is no comment", "[s]\n#k=v\n", u"s", u"#k", u"v"},
        {"semicolon in value", "[s]\nk=a;b\n", u"s", u"k", u"a;b"},
        {"equals in value", "[s]\nk=a=b\n", u"s", u"k", u"a=b"},
        {"line without equals", "[s]\nk\n", u"s", u"k", std::nullopt},
        {"empty value is not missing", "[s]\nk=\n", u"s", u"k", u""},
        {"blank value", "[s]\nk=  \t\n", u"s", u"k", u""},
        {"double quotes", "[s]\nk=\"v\"\n", u"s", u"k", u"v"},
        {"single quotes", "[s]\nk='v'\n", u"s", u"k", u"v"},
        {"quotes keep blanks", "[s]\nk= \"  v  \" \n", u"s", u"k", u"  v  "},
        {"only one pair", "[s]\nk=\"\"x\"\"\n", u"s", u"k", u"\"x\""},
        {"unmatched quotes", "[s]\nk=\"v'\n", u"s", u"k", u"\"v'"},
        {"lone quote", "[s]\nk=\"\n", u"s", u"k", u"\""},
        {"empty quotes", "[s]\nk=''\n", u"s", u"k", u""},
        {"key keeps quotes", "[s]\n\"k\"=v\n", u"s", u"\"k\"", u"v"},
        {"blank inside key", "[s]\nmy key = v\n", u"s", u"my key", u"v"},
        {"Latin case", "[SeCtIoN]\nKEY=v\n", u"section", u"key", u"v"},
        {"Cyrillic case", "[Раздел]\nКлюч=v\n", u"РАЗДЕЛ", u"кЛЮЧ", u"v"},
        {"Cyrillic yo", "[Ёлка]\nЁ=v\n", u"ёЛКА", u"ё", u"v"},
        {"first key wins", "[s]\nk=1\nK=2\n", u"s", u"k", u"1"},
        {"only first section searched", "[s]\na=1\n[t]\n[S]\nk=2\n", u"s", u"k", std::nullopt},
        {"key in a later section", "[s]\n[t]\nk=2\n", u"s", u"k", std::nullopt},
        {"lines before any section", "k=v\n[s]\n", u"s", u"k", std::nullopt},
        {"no section named empty", "k=v\n[s]\n", u"", u"k", std::nullopt},
        {"empty section name", "[]\nk=v\n", u"", u"k", u"v"},
        {"text after bracket ignored", "[s] junk ] x\nk=v\n", u"s", u"k", u"v"},
        {"missing bracket tolerated", "[s\nk=v\n", u"s", u"k", u"v"},
        {"header with equals", "[s]\n[t]=x\nk=v\n", u"s", u"k", std::nullopt},
        {"missing section", "[s]\nk=v\n", u"x", u"k", std::nullopt},
        {"missing key", "[s]\nk=v\n", u"s", u"x", std::nullopt},
        {"empty file", "", u"s", u"k", std::nullopt},
    };
    TemporaryDirectory dir;
    // One IniFile serves every case while the file is rewritten beneath it, so each ReadString
    // must read the file afresh.
    const IniFile ini(dir / "Morv.ini");
    for (const ReadCase& c : cases) {
        WriteBytes(dir / "Morv.ini", c.file);
        EXPECT_EQ(ini.ReadString(c.section, c.key, kFallback), c.expected.value_or(kFallback))
            << c.name;
    }
}

TEST(IniFileRead, MissingOrUnreadableFileGivesTheFallback) {
    TemporaryDirectory dir;
    std::filesystem::create_directory(dir / "Morv.ini");
    // An absent file, a file in a missing directory, and a directory where the file should be.
    const std::filesystem::path paths[] = {dir / "absent.ini", dir / "no-dir" / "Morv.ini",
                                           dir / "Morv.ini"};
    for (const auto& path : paths) {
        const IniFile ini(path);
        EXPECT_EQ(ini.ReadString(u"s", u"k", kFallback), kFallback) << path;
        EXPECT_EQ(ini.ReadInteger(u"s", u"k", 42), 42) << path;
    }
}

TEST(IniFileRead, ReturnsAtMost2047UnitsWithoutSplittingAPair) {
    const std::u16string pair = u"\U0001F600";
    struct Case {
        std::u16string value;
        std::u16string expected;
    };
    // 3000 units are cut to 2047. 2047 copies of я, two bytes each in UTF-8, come back whole, so
    // the limit counts UTF-16 units. 2045 a, a surrogate pair and b make 2048 units, and the cut
    // after the pair gives 2047. 2046 a and a pair also make 2048, but cutting at 2047 would split
    // the pair, so the pair is dropped and 2046 units come back.
    const Case cases[] = {
        {std::u16string(3000, u'a'), std::u16string(2047, u'a')},
        {std::u16string(2047, u'я'), std::u16string(2047, u'я')},
        {std::u16string(2045, u'a') + pair + u"b", std::u16string(2045, u'a') + pair},
        {std::u16string(2046, u'a') + pair, std::u16string(2046, u'a')},
    };
    TemporaryDirectory dir;
    IniFile ini(dir / "Morv.ini");
    for (const Case& c : cases) {
        // Removing the file makes each write create a fresh file holding only this entry.
        std::filesystem::remove(ini.Path());
        EXPECT_TRUE(ini.WriteString(u"s", u"k", c.value).Succeeded());
        EXPECT_EQ(ini.ReadString(u"s", u"k", kFallback), c.expected) << c.value.size();
    }
    // The quotes go first, then the length is cut.
    WriteBytes(ini.Path(), "[s]\nk=\"" + std::string(2047, 'a') + "\"\n");
    EXPECT_EQ(ini.ReadString(u"s", u"k", kFallback), std::u16string(2047, u'a'));
}

TEST(IniFileRead, ReadsIntegersByTheIntegerTextRule) {
    struct Case {
        std::optional<std::string_view> value;  // nullopt: no such key
        std::int32_t expected;
    };
    // 77 is the fallback. Text that is not a whole integer, like 12.0, 12a or a bare 0x, gives it,
    // and so does 2147483648, one past the int32 range. Hex is read after 0x, 0X, $ or x, even
    // with a leading minus. Blanks around a value are trimmed, but inside quotes only a leading
    // blank is accepted and a trailing one fails.
    const Case cases[] = {
        {"5000", 5000}, {"-3", -3},       {"0x1", 1},         {"0X1F", 31},       {"2", 2},
        {"yes", 77},    {"65537", 65537}, {"12.0", 77},       {"12a", 77},        {"$1F", 31},
        {"x10", 16},    {"-0x10", -16},   {"0x", 77},         {"", 77},           {" 7 ", 7},
        {"\" 7\"", 7},  {"\"7 \"", 77},   {"2147483648", 77}, {std::nullopt, 77},
    };
    TemporaryDirectory dir;
    const IniFile ini(dir / "Morv.ini");
    for (const Case& c : cases) {
        // A missing value writes a section with no k line at all.
        WriteBytes(dir / "Morv.ini", c.value ? "[s]\nk=" + std::string(*c.value) + "\n" : "[s]\n");
        EXPECT_EQ(ini.ReadInteger(u"s", u"k", 77), c.expected) << c.value.value_or("(missing)");
    }
}

// The same settings in every encoding a Morv.ini may come in, with CR LF line ends.
struct EncodingCase {
    const char* fixture;
    IniEncoding encoding;
    std::string_view enDash;  // how the file holds "–" ...
    std::string_view emDash;  // ... and "—"
};

// Each fixture holds the same entries. The dash is the one spot a rewrite changes, and it is
// located by these byte forms.
const EncodingCase kEncodings[] = {
    {"utf8.ini", IniEncoding::kUtf8, "\xE2\x80\x93", "\xE2\x80\x94"},
    {"utf8_bom.ini", IniEncoding::kUtf8WithBom, "\xE2\x80\x93", "\xE2\x80\x94"},
    {"utf16le_bom.ini", IniEncoding::kUtf16LeWithBom, std::string_view("\x13\x20", 2),
     std::string_view("\x14\x20", 2)},
    {"windows1251.ini", IniEncoding::kWindows1251, "\x96", "\x97"},
};

std::filesystem::path Fixture(const char* name) {
    return test::TestDataDirectory() / "settings" / name;
}

TEST(IniFileEncoding, ReadsEveryEncoding) {
    for (const EncodingCase& c : kEncodings) {
        // The fixture must exist and be non-empty, or every later check would only test fallbacks.
        const std::string bytes = ReadBytes(Fixture(c.fixture));
        ASSERT_FALSE(bytes.empty()) << c.fixture;
        EXPECT_EQ(IniText::FromBytes(bytes).Encoding(), c.encoding) << c.fixture;
        const IniFile ini(Fixture(c.fixture));
        EXPECT_EQ(ini.ReadString(u"Razd", u"Key", kFallback), u"–") << c.fixture;
        EXPECT_EQ(ini.ReadString(u"Any", u"Key", kFallback), u"«»") << c.fixture;
        EXPECT_EQ(ini.ReadInteger(u"Form", u"Height", 0), 500) << c.fixture;
        EXPECT_EQ(ini.ReadString(u"РАЗДЕЛ", u"ключ", kFallback), u"значение") << c.fixture;
    }
}

TEST(IniFileEncoding, RewriteKeepsTheEncodingAndEveryOtherByte) {
    for (const EncodingCase& c : kEncodings) {
        TemporaryDirectory dir;
        const std::string before = ReadBytes(Fixture(c.fixture));
        WriteBytes(dir / "Morv.ini", before);
        EXPECT_TRUE(IniFile(dir / "Morv.ini").WriteString(u"Razd", u"Key", u"—").Succeeded());
        std::string expected = before;
        // The only expected change is the first en dash's bytes becoming the em dash's, in the
        // fixture's own encoding.
        expected.replace(expected.find(c.enDash), c.enDash.size(), c.emDash);
        EXPECT_EQ(ReadBytes(dir / "Morv.ini"), expected) << c.fixture;
    }
}

TEST(IniFileEncoding, CodePageFileBecomesUtf8WhenAValueDoesNotFit) {
    TemporaryDirectory dir;
    std::filesystem::copy_file(Fixture("windows1251.ini"), dir / "Morv.ini");
    // → has no Windows-1251 byte, so the whole file is saved as UTF-8 without a BOM. It then
    // matches utf8.ini byte for byte apart from that value, CR LF line ends included.
    EXPECT_TRUE(IniFile(dir / "Morv.ini").WriteString(u"Razd", u"Key", u"→").Succeeded());
    std::string expected = ReadBytes(Fixture("utf8.ini"));
    expected.replace(expected.find("–"), std::string_view("–").size(), "→");
    EXPECT_EQ(ReadBytes(dir / "Morv.ini"), expected);
}

TEST(IniFileEncoding, Utf16FileTakesAnyCharacter) {
    TemporaryDirectory dir;
    std::filesystem::copy_file(Fixture("utf16le_bom.ini"), dir / "Morv.ini");
    IniFile ini(dir / "Morv.ini");
    EXPECT_TRUE(ini.WriteString(u"Any", u"Key", u"\U0001F600→").Succeeded());
    // The BOM FF FE stays, and a character outside the BMP is stored and read back.
    EXPECT_TRUE(ReadBytes(dir / "Morv.ini").starts_with("\xFF\xFE"));
    EXPECT_EQ(ini.ReadString(u"Any", u"Key", kFallback), u"\U0001F600→");
}

TEST(IniFileEncoding, NewFileIsUtf8WithoutBomWithLf) {
    TemporaryDirectory dir;
    EXPECT_TRUE(IniFile(dir / "Morv.ini").WriteString(u"Razd", u"Key", u"–").Succeeded());
    EXPECT_EQ(ReadBytes(dir / "Morv.ini"), "[Razd]\nKey=\xE2\x80\x93\n");
}

struct WriteCase {
    const char* name;
    std::string_view before;
    std::u16string_view section, key, value;
    std::string_view after;
};

TEST(IniFileWrite, PlacesEntriesAndKeepsEverythingElse) {
    // A replaced entry keeps its key's spelling and the blanks around the value. A new key goes
    // after the section's last key line, before trailing comments and blank lines. A new section
    // goes at the end, after a line break if the file lacks one, and new lines use the file's CR
    // LF, CR or LF. Values with outer blanks or outer quotes are wrapped in quotes, so reading
    // strips exactly that pair.
    const WriteCase cases[] = {
        {"replaced in place, spelling and blanks kept", "; c\n[S]\n  KEY = old  \nz=1\n", u"s",
         u"key", u"new", "; c\n[S]\n  KEY = new  \nz=1\n"},
        {"quoted value replaced", "[s]\nk=\"old\"\n", u"s", u"k", u"v", "[s]\nk=v\n"},
        {"empty value filled", "[s]\nk=\n", u"s", u"k", u"v", "[s]\nk=v\n"},
        {"first key replaced", "[s]\nk=1\nk=2\n", u"s", u"k", u"9", "[s]\nk=9\nk=2\n"},
        {"Cyrillic names matched", "[Раздел]\nКлюч=1\n", u"РАЗДЕЛ", u"ключ", u"2",
         "[Раздел]\nКлюч=2\n"},
        {"new key after the last key line", "[s]\na=1\n; tail\n\n[t]\nb=2\n", u"s", u"c", u"3",
         "[s]\na=1\nc=3\n; tail\n\n[t]\nb=2\n"},
        {"new key after a header without keys", "[s]\n; only\n[t]\n", u"s", u"k", u"v",
         "[s]\nk=v\n; only\n[t]\n"},
        {"new key in the first of two sections", "[s]\na=1\n[t]\n[s]\nk=old\n", u"s", u"k", u"new",
         "[s]\na=1\nk=new\n[t]\n[s]\nk=old\n"},
        {"new key after an unterminated line", "[s]\na=1", u"s", u"k", u"v", "[s]\na=1\nk=v\n"},
        {"new key after an unterminated header", "[s]", u"s", u"k", u"v", "[s]\nk=v\n"},
        {"new section appended", "[t]\nb=2\n", u"s", u"k", u"v", "[t]\nb=2\n[s]\nk=v\n"},
        {"line break added first", "[t]\nb=2", u"s", u"k", u"v", "[t]\nb=2\n[s]\nk=v\n"},
        {"file's CR LF used", "[t]\r\nb=2\r\n", u"s", u"k", u"v", "[t]\r\nb=2\r\n[s]\r\nk=v\r\n"},
        {"file's CR used", "[t]\rb=2", u"t", u"k", u"v", "[t]\rb=2\rk=v\r"},
        {"lines before any section kept", "k=1\n[s]\n", u"s", u"k", u"2", "k=1\n[s]\nk=2\n"},
        {"empty file", "", u"s", u"k", u"v", "[s]\nk=v\n"},
        {"blanks quoted", "", u"s", u"k", u" v ", "[s]\nk=\" v \"\n"},
        {"enclosing quotes quoted", "", u"s", u"k", u"\"q\"", "[s]\nk=\"\"q\"\"\n"},
        {"lone quote as is", "", u"s", u"k", u"'", "[s]\nk='\n"},
    };
    for (const WriteCase& c : cases) {
        TemporaryDirectory dir;
        WriteBytes(dir / "Morv.ini", c.before);
        EXPECT_TRUE(IniFile(dir / "Morv.ini").WriteString(c.section, c.key, c.value).Succeeded());
        EXPECT_EQ(ReadBytes(dir / "Morv.ini"), c.after) << c.name;
    }
}

TEST(IniFileWrite, ValuesReadBackUnchanged) {
    // Each value is written to an existing section and to a new one and then read back from both.
    // Meanwhile [t] and the leading comment must stay as they were.
    const std::u16string_view values[] = {
        u"–",
        u"«»",
        u"“”",
        u"  blanks  ",
        u"\tx",
        u"x\v",
        u"\"quoted\"",
        u"'single'",
        u"\"",
        u"'",
        u"\"'",
        u"\"\"",
        u"",
        u"a=b;c",
        u"[]",
        u"()",
        u"x\U0001F600",
        u"; not a comment",
        u"Привет, мир",
    };
    TemporaryDirectory dir;
    IniFile ini(dir / "Morv.ini");
    WriteBytes(ini.Path(), "; keep me\n[s]\nk=old\n[t]\nx=1\n");
    for (std::u16string_view value : values) {
        EXPECT_TRUE(ini.WriteString(u"s", u"k", value).Succeeded());
        EXPECT_TRUE(ini.WriteString(u"new", u"k", value).Succeeded());
        EXPECT_EQ(ini.ReadString(u"s", u"k", kFallback), value);
        EXPECT_EQ(ini.ReadString(u"new", u"k", kFallback), value);
        EXPECT_EQ(ini.ReadInteger(u"t", u"x", 0), 1);
    }
    EXPECT_TRUE(ReadBytes(ini.Path()).starts_with("; keep me\n[s]\nk="));
}

TEST(IniFileWrite, WritesIntegersInPlainDecimal) {
    // INT32_MIN is written with all its decimal digits and reads back unchanged.
    const std::pair<std::int32_t, std::string_view> cases[] = {
        {0, "0"}, {1000, "1000"}, {-3, "-3"}, {INT32_MIN, "-2147483648"}};
    TemporaryDirectory dir;
    IniFile ini(dir / "Morv.ini");
    for (const auto& [value, text] : cases) {
        std::filesystem::remove(ini.Path());
        EXPECT_TRUE(ini.WriteInteger(u"s", u"k", value).Succeeded());
        EXPECT_EQ(ReadBytes(ini.Path()), "[s]\nk=" + std::string(text) + "\n");
        EXPECT_EQ(ini.ReadInteger(u"s", u"k", 7), value);
    }
}

TEST(IniFileWrite, RefusesEntriesThatWouldNotReadBack) {
    struct Case {
        std::u16string_view section, key, value;
    };
    // Each case would change how the file parses: line breaks in a value; ], a line break or a
    // leading blank in a section; =, a trailing blank, or a leading ; or [ in a key. Each write
    // fails with the path message and leaves the file unchanged byte for byte.
    const Case cases[] = {
        {u"s", u"k", u"a\nb"}, {u"s", u"k", u"a\rb"}, {u"s", u"k", u"\r\n[x]\r\nk=1"},
        {u"s]", u"k", u"v"},   {u"s\n", u"k", u"v"},  {u" s", u"k", u"v"},
        {u"s", u"k=", u"v"},   {u"s", u"k ", u"v"},   {u"s", u";k", u"v"},
        {u"s", u"[k", u"v"},
    };
    TemporaryDirectory dir;
    const std::string before = "[s]\nk=old\n";
    WriteBytes(dir / "Morv.ini", before);
    IniFile ini(dir / "Morv.ini");
    for (const Case& c : cases) {
        EXPECT_EQ(ini.WriteString(c.section, c.key, c.value).Message(),
                  "Unable to write to " + ini.Path().string());
        EXPECT_EQ(ReadBytes(dir / "Morv.ini"), before);
    }
}

TEST(IniFileWrite, FailsWithTheFullPathWhenTheFileCannotBeWritten) {
    TemporaryDirectory dir;
    std::filesystem::create_directory(dir / "Morv.ini");
    // A directory in the file's place, and a file in a missing directory. The last check shows a
    // failed write does not create that directory.
    const std::filesystem::path paths[] = {dir / "Morv.ini", dir / "missing" / "Morv.ini"};
    for (const auto& path : paths) {
        IniFile ini(path);
        const IniWriting text = ini.WriteString(u"s", u"k", u"v");
        EXPECT_TRUE(text.Failed()) << path;
        EXPECT_EQ(text.Message(), "Unable to write to " + path.string());
        const IniWriting number = ini.WriteInteger(u"s", u"k", 1);
        EXPECT_TRUE(number.Failed()) << path;
        EXPECT_EQ(number.Message(), text.Message());
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
}

TEST(IniFileWrite, ConstructionTouchesNoFile) {
    TemporaryDirectory dir;
    const IniFile ini(dir / "Morv.ini");
    EXPECT_EQ(ini.ReadString(u"s", u"k", kFallback), kFallback);
    EXPECT_FALSE(std::filesystem::exists(dir / "Morv.ini"));
}

TEST(IniFileWrite, KeepsModeAndLinkAndLeavesNoTemporaryFile) {
    TemporaryDirectory dir;
    WriteBytes(dir / "real.ini", "[s]\nk=1\n");
    // Morv.ini is a symlink to real.ini with mode 0640. After the write the link is still a link,
    // and the target holds the new bytes and keeps its mode. The directory holds just the two
    // entries, so no temporary file is left.
    std::filesystem::permissions(dir / "real.ini", std::filesystem::perms(0640));
    std::filesystem::create_symlink("real.ini", dir / "Morv.ini");
    ASSERT_TRUE(IniFile(dir / "Morv.ini").WriteString(u"s", u"k", u"2").Succeeded());

    EXPECT_TRUE(std::filesystem::is_symlink(dir / "Morv.ini"));
    EXPECT_EQ(ReadBytes(dir / "real.ini"), "[s]\nk=2\n");
    EXPECT_EQ(std::filesystem::status(dir / "real.ini").permissions(),
              std::filesystem::perms(0640));
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        ++entries;
    }
    EXPECT_EQ(entries, 2);
}

// Permission bits do not stop root, so these run only for other users.
TEST(IniFileWrite, RespectsPermissions) {
    if (test::RunningAsRoot())
        GTEST_SKIP() << "permission bits do not apply to root";
    namespace fs = std::filesystem;
    TemporaryDirectory dir;
    const fs::path file = dir / "Morv.ini";

    WriteBytes(file, "[s]\nk=1\n");
    fs::permissions(file, fs::perms(0444));
    EXPECT_TRUE(IniFile(file).WriteString(u"s", u"k", u"2").Failed());
    EXPECT_EQ(ReadBytes(file), "[s]\nk=1\n");

    // A read-only directory cannot take the temporary file: the file is rewritten in place.
    fs::permissions(file, fs::perms(0644));
    fs::permissions(dir.Path(), fs::perms(0555));
    ASSERT_TRUE(IniFile(file).WriteString(u"s", u"k", u"3").Succeeded());
    EXPECT_EQ(ReadBytes(file), "[s]\nk=3\n");

    fs::permissions(dir.Path(), fs::perms(0755));
    fs::remove(file);
    // With the file removed and the directory read-only again, there is nowhere to create the
    // file, so the write must fail without creating it.
    fs::permissions(dir.Path(), fs::perms(0555));
    EXPECT_TRUE(IniFile(file).WriteString(u"s", u"k", u"4").Failed());
    EXPECT_FALSE(fs::exists(file));
}

}  // namespace
}  // namespace morv
