#include "codec/ConfigReaders.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The versions at the edges of every range go to the reader of their range.
TEST(ConfigReadersTest, VersionsGoToTheReaderOfTheirRange) {
    struct Case {
        std::uint16_t Version;
        const char* Reader;
    };
    const Case cases[] = {
        {0x0000, ""},
        {0x0001, "DynaSpFktV291"},
        {0x0291, "DynaSpFktV291"},
        {0x0292, "DynaSpFktV328"},
        {0x0314, "DynaSpFktV328"},
        {0x0329, "DynaSpFktV328"},
        {0x032A, "DynaSpFktV330"},
        {0x0330, "DynaSpFktV330"},
        {0x0331, "DynaSpFktV430"},
        {0x0424, "DynaSpFktV430"},
        {0x0425, "DynaSpFktV425"},
        {0x0426, "DynaSpFktV430"},
        {0x0430, "DynaSpFktV430"},
        {0x0431, "Dyna_Speicher_Fkt"},
        {0x0610, "Dyna_Speicher_Fkt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Version);
        EXPECT_EQ(std::string(ConfigReaderOf(c.Version).Name), c.Reader);
    }
}

// Every importer row has its importer, and only the 2.91 import leaves the document modified.
TEST(ConfigReadersTest, ImporterRowsHaveTheirFactories) {
    for (const ConfigReaderRow& row : ConfigReaderRows()) {
        SCOPED_TRACE(row.Name);
        EXPECT_EQ(row.Make != nullptr, row.Kind == ConfigReaderKind::Importer);
        EXPECT_EQ(row.MarksModified, std::string(row.Name) == "DynaSpFktV291");
    }
}

} // namespace
