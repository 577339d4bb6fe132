/*
 * Looks up user interface texts by section and key, first in small files made for the test and
 * then in the file shipped with the program. Lookups that fail give a marker or the caller's
 * default and are noted in a list that belongs to the class, not to the object.
 */
#include "common/LanguageTexts.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

TEST(LanguageTexts, ReadsTextsAndRecordsMissingKeys) {
    TempDir dir;
    TempDir::WriteFile(dir / "KorvelNG.txt", "[Version]\r\nVers=2.2\r\n[Allg]\r\nMsgOnlyNumeric=Nur Ziffern$erlaubt\r\n"
                                             "Ger\xe4t=Ger\xe4t\r\n");
    // The list is static and may hold entries from earlier tests, so it has to be emptied before
    // its exact contents can be compared.
    LanguageTexts::ClearMissingKeys();
    const LanguageTexts texts(dir / "KorvelNG.txt");
    EXPECT_EQ(texts.Text("Version", "Vers"), "2.2");
    EXPECT_EQ(texts.Text("allg", "msgonlynumeric"), "Nur Ziffern$erlaubt");
    // Text keeps the dollar sign as it is; TextLines turns it into a line break.
    EXPECT_EQ(texts.TextLines("Allg", "MsgOnlyNumeric"), "Nur Ziffern\nerlaubt");
    EXPECT_EQ(texts.Text("Allg", "Gerät"), "Gerät");
    EXPECT_EQ(texts.Text("Allg", "Fehlt"), "**");
    // A default replaces the stars, but the key is recorded as missing all the same.
    EXPECT_EQ(texts.Text("MainForm", "QXTYP_IP", ""), "");
    EXPECT_EQ(LanguageTexts::MissingKeys(), (std::vector<std::string>{"Allg.Fehlt", "MainForm.QXTYP_IP"}));
    LanguageTexts::ClearMissingKeys();
    EXPECT_TRUE(LanguageTexts::MissingKeys().empty());
}

TEST(LanguageTexts, MissingFileGivesStarsForEveryText) {
    TempDir dir;
    const LanguageTexts texts(dir / "fehlt.txt");
    EXPECT_FALSE(texts.Exists());
    EXPECT_EQ(texts.Text("Allg", "MsgOnlyNumeric"), "**");
    // Each dollar sign gives its own line feed, so two of them leave an empty line.
    EXPECT_EQ(LanguageTexts::ExpandLineBreaks("a$$b"), "a\n\nb");
}

TEST(LanguageTexts, ShippedFileHasItsVersionAndTheTypeTexts) {
    const LanguageTexts texts(std::filesystem::path(KORVEL_SOURCE_DIR) / "resources" / "KorvelNG.txt");
    ASSERT_TRUE(texts.Exists());
    EXPECT_EQ(texts.Text("Version", "Vers"), "2.2");
    const char* keys[] = {"QXTYP_ISDN",  "QXTYP_ISDNGSM", "QXTYP_ISDNTCP",  "QXTYP_IPGSM",
                          "QXTYP_PSTNGSM", "QXTYP_PSTNIP", "QXTYP_PSTN",     "QXTYP_IPGPRS",
                          "QXTYP_ISDNGPRS", "QXTYP_IP",    "QXTYP_GSM",      "QXTYP_UMTSGSM"};
    // Runs parallel to keys and must keep the same order. Key and text are not always alike:
    // QXTYP_ISDNTCP stands for ISDNIP.
    const char* extensions[] = {"ISDN",   "ISDNGSM",  "ISDNIP", "IPGSM", "PSTNGSM", "PSTNIP",
                                "PSTN",   "IPGPRS",   "ISDNGPRS", "IP",  "GSM",     "UMTSGSM"};
    for (int type = 0; type < 12; ++type) {
        EXPECT_EQ(texts.Text("TypText", keys[type]), extensions[type]) << type;
    }
}
