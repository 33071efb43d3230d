/*
 * Checks how the platform reads compiled gettext catalogues, chooses plural forms, picks a
 * language from the user's settings and writes numbers in that language's style. BuildCatalogue
 * makes catalogues in memory, so a test can damage chosen bytes of a known layout, while one test
 * has the real msgfmt compile its input. The catalogue and plural parsers answer bad input with an
 * empty result and a reason in the error string, and the refusal tests ask for both. Many checks
 * are tables run through one loop, so a new case is usually a new row.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "platform/text/language_choice.h"
#include "platform/text/local_numbers.h"
#include "platform/text/message_catalog.h"
#include "platform/text/plural_rule.h"

namespace {

using platform::MessageCatalog;
using platform::PluralRule;

// A .mo file as msgfmt lays it out: header, the two string tables, then the strings, each
// followed by a NUL.
std::vector<std::uint8_t> BuildCatalogue(std::vector<std::pair<std::string, std::string>> entries,
                                         bool bigEndian = false) {
    std::vector<std::uint8_t> bytes;
    // Appends a 32-bit number in the chosen byte order. The signature 0x950412de comes out as de
    // 12 04 95 in little-endian order and as 95 04 12 de in big-endian order.
    auto word = [&](std::uint32_t value) {
        for (int i = 0; i < 4; ++i) {
            int shift = bigEndian ? 24 - 8 * i : 8 * i;
            bytes.push_back(static_cast<std::uint8_t>(value >> shift));
        }
    };
    auto count = static_cast<std::uint32_t>(entries.size());
    // The header is seven words, 28 bytes, and each table entry is a length and an offset, 8
    // bytes. With two entries the originals' table starts at 28, the translations' at 44 and the
    // strings at 60.
    std::uint32_t originals = 28, translations = originals + 8 * count;
    std::uint32_t strings = translations + 8 * count;
    // A reader tells the byte order of the whole file from how this signature reads.
    word(0x950412de);
    word(0);
    word(count);
    word(originals);
    word(translations);
    // A hash table of size zero, which the format allows; the offset written after it has nothing
    // to point at and simply names the start of the strings.
    word(0);
    word(strings);
    std::string pool;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> placesOriginal, placesTranslated;
    // Entries keep the caller's order; nothing is sorted here. The recorded length leaves out the
    // closing NUL but counts one inside the text, which is how the forms of a plural share one
    // entry.
    for (auto& [id, text] : entries) {
        placesOriginal.emplace_back(static_cast<std::uint32_t>(id.size()),
                                    strings + static_cast<std::uint32_t>(pool.size()));
        pool += id;
        pool.push_back('\0');
    }
    // A second pass, so that all translations follow all originals. The file thus ends with the
    // NUL of the last translation, which the damage test relies on.
    for (auto& [id, text] : entries) {
        placesTranslated.emplace_back(static_cast<std::uint32_t>(text.size()),
                                      strings + static_cast<std::uint32_t>(pool.size()));
        pool += text;
        pool.push_back('\0');
    }
    // The tables can be written only now, because each offset depends on the sizes of the strings
    // before it.
    for (auto [length, offset] : placesOriginal) {
        word(length);
        word(offset);
    }
    for (auto [length, offset] : placesTranslated) {
        word(length);
        word(offset);
    }
    bytes.insert(bytes.end(), pool.begin(), pool.end());
    return bytes;
}

// Serves as the translation of the empty id, where gettext keeps a catalogue's own fields, one to
// a line.
const std::string kGermanHeader =
    "Language: de\nContent-Type: text/plain; charset=UTF-8\n"
    "Plural-Forms: nplurals=2; plural=(n != 1);\n";

TEST(MessageCatalog, TranslatesTextsAndPluralsAndLeavesTheRestInEnglish) {
    for (bool bigEndian : {false, true}) {
        auto bytes = BuildCatalogue(
            {{"", kGermanHeader},
             {"Play", "Spielen"},
             {"Untranslated", ""},
             {std::string("1 piece\0%d pieces", 16), std::string("1 Teil\0%d Teile", 15)}},
            bigEndian);
        std::string error;
        auto catalog = MessageCatalog::Parse(bytes, &error);
        ASSERT_TRUE(catalog) << error;
        EXPECT_EQ(catalog->Translate("Play"), "Spielen");
        // An empty translation counts as missing, so the original text comes back and not a blank.
        EXPECT_EQ(catalog->Translate("Untranslated"), "Untranslated");
        EXPECT_EQ(catalog->Translate("Quit"), "Quit");
        // The rule n != 1 gives form 0 for 1 and form 1 for 24. The number itself is not filled
        // in; "%d" is returned as it stands.
        EXPECT_EQ(catalog->TranslatePlural("1 piece", "%d pieces", 1), "1 Teil");
        EXPECT_EQ(catalog->TranslatePlural("1 piece", "%d pieces", 24), "%d Teile");
        // For a text the catalogue lacks, the English rule decides: 0 is not 1, so the plural is
        // returned.
        EXPECT_EQ(catalog->TranslatePlural("1 tray", "%d trays", 0), "%d trays");
        // The field is written "Language" in the header, so the lookup ignores case.
        EXPECT_EQ(catalog->HeaderField("language"), "de");
    }
}

TEST(MessageCatalog, RefusesDamagedFilesWithAReason) {
    auto good = BuildCatalogue({{"", kGermanHeader}, {"Play", "Spielen"}});
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}});
    cases.push_back({"cut inside the header", {good.begin(), good.begin() + 10}});
    // Takes away the last three bytes, "en" and the NUL of "Spielen", while the tables still give
    // its full length.
    cases.push_back({"cut inside the strings", {good.begin(), good.end() - 3}});
    auto badMagic = good;
    badMagic[0] ^= 0xff;
    cases.push_back({"no signature", badMagic});
    auto hugeCount = good;
    // Bytes 8 to 11 hold the count. At 0xffffffff entries of 8 bytes each, the table size no
    // longer fits in 32 bits, so a bounds check done in that width would wrap around.
    hugeCount[8] = hugeCount[9] = hugeCount[10] = hugeCount[11] = 0xff;
    cases.push_back({"count past the end", hugeCount});
    auto offsetPastEnd = good;
    // 28 for the header, 8 for the first entry, 4 for the second's length and 3 to reach the high
    // byte: the offset turns from 61 into 0x7f00003d.
    offsetPastEnd[28 + 8 + 4 + 3] = 0x7f;  // the second original's offset
    cases.push_back({"string outside the file", offsetPastEnd});
    auto noNul = good;
    ASSERT_FALSE(noNul.empty());
    noNul.back() = 'x';
    cases.push_back({"string without its NUL", noNul});
    auto badRevision = good;
    // The revision is the second word, and its upper half is the major number. Byte 6 set to 2
    // makes it major revision 2.
    badRevision[6] = 2;
    cases.push_back({"unknown revision", badRevision});
    // The byte 0xff never occurs in UTF-8.
    cases.push_back({"not UTF-8", BuildCatalogue({{"Play", "Spi\xfflen"}})});
    cases.push_back({"another charset",
                     BuildCatalogue({{"", "Content-Type: text/plain; charset=ISO-8859-1\n"}})});
    // A bad rule refuses the whole catalogue, not just its plurals.
    cases.push_back({"an unreadable plural rule",
                     BuildCatalogue({{"", "Plural-Forms: nplurals=2; plural=(n !=;\n"}})});
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(MessageCatalog::Parse(c.bytes, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

TEST(MessageCatalog, ReadsWhatMsgfmtWrites) {
    auto folder = std::filesystem::temp_directory_path() / "jigsaw_catalogue_test";
    std::filesystem::create_directories(folder);
    {
        // The inner block closes the file, so its text is on disk before msgfmt reads it.
        std::ofstream po(folder / "fr.po");
        // The literals break off after \xa8 because the "c" that follows would otherwise be read
        // as one more hex digit.
        po << "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
              "\"Plural-Forms: nplurals=2; plural=(n > 1);\\n\"\n\n"
              "msgid \"Music\"\nmsgstr \"Musique\"\n\n"
              "msgctxt \"menu\"\nmsgid \"Play\"\nmsgstr \"Jouer\"\n\n"
              "msgid \"%d piece\"\nmsgid_plural \"%d pieces\"\n"
              "msgstr[0] \"%d pi\xc3\xa8"
              "ce\"\nmsgstr[1] \"%d pi\xc3\xa8"
              "ces\"\n";
    }
    std::string command =
        "msgfmt -o '" + (folder / "fr.mo").string() + "' '" + (folder / "fr.po").string() + "'";
    if (std::system(command.c_str()) != 0)
        GTEST_SKIP() << "msgfmt (Debian's gettext) is not installed";
    std::ifstream file(folder / "fr.mo", std::ios::binary);
    // Braces are used because with parentheses this could be parsed as a function declaration.
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), {}};
    std::filesystem::remove_all(folder);
    std::string error;
    auto catalog = MessageCatalog::Parse(bytes, &error);
    ASSERT_TRUE(catalog) << error;
    EXPECT_EQ(catalog->Translate("Music"), "Musique");
    // gettext stores a text with a context as context, byte 0x04, text.
    EXPECT_EQ(catalog->Translate("menu\x04Play"), "Jouer");
    // French counts zero as singular.
    EXPECT_EQ(catalog->TranslatePlural("%d piece", "%d pieces", 0),
              "%d pi\xc3\xa8"
              "ce");
    EXPECT_EQ(catalog->TranslatePlural("%d piece", "%d pieces", 2),
              "%d pi\xc3\xa8"
              "ces");
}

TEST(PluralRule, ChoosesTheFormsOfRealLanguages) {
    struct Case {
        const char* rule;
        std::vector<std::pair<std::uint64_t, int>> forms;
    };
    // In the Polish rule 12 ends in 2, but 12 % 100 lies between 10 and 19, so it takes form 2,
    // while 22 takes form 1. In the Arabic rule 100 % 100 is 0, which no earlier test catches,
    // leaving form 5. The last row shows that dividing by zero counts as 0, so only !!n decides.
    const Case cases[] = {
        {"nplurals=2; plural=(n != 1);", {{0, 1}, {1, 0}, {2, 1}, {1000, 1}}},
        {"nplurals=2; plural=(n > 1);", {{0, 0}, {1, 0}, {2, 1}}},
        {"nplurals=1; plural=0;", {{0, 0}, {7, 0}}},
        // Polish
        {"nplurals=3; plural=(n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);",
         {{1, 0}, {2, 1}, {4, 1}, {5, 2}, {12, 2}, {22, 1}, {25, 2}, {112, 2}}},
        // Arabic
        {"nplurals=6; plural=n==0 ? 0 : n==1 ? 1 : n==2 ? 2 : n%100>=3 && n%100<=10 ? 3 : "
         "n%100>=11 ? 4 : 5;",
         {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {11, 4}, {100, 5}, {103, 3}}},
        // A rule that names a form the catalogue does not have reads as the first form.
        {"nplurals=2; plural=n;", {{0, 0}, {1, 1}, {5, 0}}},
        {"nplurals=2; plural=n / 0 + n % 0 + !!n;", {{0, 0}, {3, 1}}},
    };
    for (const Case& c : cases) {
        std::string error;
        auto rule = PluralRule::Parse(c.rule, &error);
        ASSERT_TRUE(rule) << c.rule << ": " << error;
        for (auto [n, form] : c.forms)
            EXPECT_EQ(rule->FormFor(n), form) << c.rule << " n=" << n;
    }
}

TEST(PluralRule, RefusesRulesItCannotTrust) {
    // Two ways for a rule to be too big: this one nests 500 deep, the next is flat but 2000 terms
    // long.
    std::string deep =
        "nplurals=2; plural=" + std::string(500, '(') + "n" + std::string(500, ')') + ";";
    std::string longChain = "nplurals=2; plural=n";
    for (int i = 0; i < 2000; ++i)
        longChain += "+n";
    // The limit on nplurals lies somewhere between the 6 that the Arabic rule needs and the 99
    // refused here. The long number does not fit in 64 bits, and n is the only variable a rule may
    // use.
    const std::string cases[] = {"",
                                 "plural=n!=1;",
                                 "nplurals=2;",
                                 "nplurals=0; plural=0;",
                                 "nplurals=99; plural=0;",
                                 "nplurals=2; plural=n !;",
                                 "nplurals=2; plural=(n;",
                                 "nplurals=2; plural=n ? 1;",
                                 "nplurals=2; plural=99999999999999999999999;",
                                 "nplurals=2; plural=x;",
                                 deep,
                                 longChain};
    for (const std::string& text : cases) {
        std::string error;
        // Only the first 60 characters are shown, as the last two rules run to a thousand or more.
        EXPECT_FALSE(PluralRule::Parse(text, &error)) << text.substr(0, 60);
        EXPECT_FALSE(error.empty()) << text.substr(0, 60);
    }
}

TEST(LanguageChoice, FollowsTheSystemAsGettextDoes) {
    using platform::LocaleEnvironment;
    // English is not in the list because the program's own texts are English. It can still be
    // chosen, and it is the answer when nothing else fits.
    const std::vector<std::string> available = {"de", "es", "fr", "it", "pt_BR"};
    struct Case {
        LocaleEnvironment environment;
        const char* chosen;
    };
    // Within a row an earlier setting wins over a later one, and a colon list is tried from left
    // to right: "nl:fr:de" skips the missing nl and gives fr, while "en:de" stops at English. A
    // region that is not available falls back to its language, or to another region of it, as
    // pt_PT does to pt_BR.
    const Case cases[] = {
        {{"es", "", "", "en_US.UTF-8"}, "es"},
        {{"", "", "", "de_DE.UTF-8"}, "de"},
        {{"", "fr_CA.UTF-8", "", "de_DE.UTF-8"}, "fr"},
        {{"", "", "it_IT.UTF-8", "de_DE.UTF-8"}, "it"},
        {{"nl:fr:de", "", "", "nl_NL.UTF-8"}, "fr"},
        {{"en:de", "", "", "de_DE.UTF-8"}, "en"},
        {{"pt_PT", "", "", "pt_PT.UTF-8"}, "pt_BR"},
        {{"es", "", "", "C.UTF-8"}, "es"},
        {{"es", "", "", ""}, "es"},
        {{"", "", "", "C"}, "en"},
        {{"", "", "", "ja_JP.UTF-8"}, "en"},
        {{"", "", "", "de_AT@euro"}, "de"},
    };
    for (const Case& c : cases) {
        auto preferences = platform::PreferredLanguages(c.environment);
        EXPECT_EQ(platform::ChooseLanguage(preferences, available), c.chosen)
            << c.environment.language << " / " << c.environment.lang;
    }
    // Browsers write tags with hyphens and sometimes in lower case; both have to find the same
    // catalogues as the system's names.
    const std::vector<std::string> browser = {"es-419", "en-US"};
    EXPECT_EQ(platform::ChooseLanguage(platform::PreferredLanguages(browser), available), "es");
    const std::vector<std::string> brazil = {"pt-br"};
    EXPECT_EQ(platform::ChooseLanguage(platform::PreferredLanguages(brazil), available), "pt_BR");
    EXPECT_EQ(platform::NormalizeLanguageTag("pt-br"), "pt_BR");
    EXPECT_EQ(platform::NormalizeLanguageTag("de_DE.UTF-8@euro"), "de_DE");
    EXPECT_EQ(platform::NormalizeLanguageTag("POSIX"), "");
    EXPECT_EQ(platform::NormalizeLanguageTag("../../etc"), "");
}

TEST(LocalNumbers, WriteTheDecimalMarkAndGroupsOfEachLanguage) {
    struct Case {
        const char* language;
        double value;
        int decimals;
        const char* text;
    };
    // Spanish leaves four digits ungrouped, so 1225,5 has no mark while 12.225 does. A value that
    // rounds to zero loses its minus sign: -0.04 becomes 0,0. The French literal is split so that
    // the digits after \xAF are not read as part of the escape.
    const Case cases[] = {
        {"en", 1225.5, 1, "1,225.5"},
        {"de", 1225.5, 1, "1.225,5"},
        {"fr", 1225.5, 1,
         "1\xE2\x80\xAF"
         "225,5"},
        {"es", 1225.5, 1, "1225,5"},
        {"es", 12225, 0, "12.225"},
        {"it", 0.25, 2, "0,25"},
        {"pt_BR", -3.5, 1, "-3,5"},
        {"de", -0.04, 1, "0,0"},
        {"xx", 999, 0, "999"},
        {"en", 1000000, 0, "1,000,000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::FormatDecimalNumber(c.value, c.decimals,
                                                platform::NumberStyleFor(c.language)),
                  c.text)
            << c.language << " " << c.value;
    }
    // The smallest 64-bit value has no positive counterpart in its type, so its digits cannot be
    // found by simply negating it.
    EXPECT_EQ(platform::FormatWholeNumber(INT64_MIN, platform::NumberStyleFor("en")),
              "-9,223,372,036,854,775,808");
    EXPECT_EQ(platform::FormatWholeNumber(1225, platform::NumberStyleFor("de")), "1.225");
}

}  // namespace
