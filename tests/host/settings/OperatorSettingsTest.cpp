// The operator's settings file: read when present, empty when absent, and a file that is not a
// flat object of texts is named in one warning and leaves every setting empty.
#include <gtest/gtest.h>

#include <fstream>

#include "host/core/Log.h"
#include "host/settings/OperatorSettings.h"
#include "host/storage/StoreFiles.h"

namespace qv::test {
namespace {

TEST(OperatorSettingsTest, AFileOfTextsIsReadAndAnythingElseLeavesEverySettingEmpty) {
    TempDir dir;
    const fs::path file = dir.path() / "operator.json";
    struct Case {
        const char* what;
        const char* text;  // null: no file
        const char* placement;
        bool warned;
    };
    const Case cases[] = {
        {"no file", nullptr, "", false},
        {"texts", R"({"rewardPlacementId": "a1b2c3d4e5f607", "pingHost": "x.example"})", "a1b2c3d4e5f607", false},
        {"not json", "{rewardPlacementId:", "", true},
        {"not an object", R"(["a1b2c3d4e5f607"])", "", true},
        {"a number", R"({"rewardPlacementId": 7})", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(file);
        if (c.text) std::ofstream(file) << c.text;
        LogCapture log;
        OperatorSettings::Load(file);
        EXPECT_EQ(OperatorSettings::Get().Text("rewardPlacementId"), c.placement);
        EXPECT_EQ(OperatorSettings::Get().Has("pingHost"), std::string(c.what) == "texts");
        EXPECT_EQ(HasWarningOrError(log), c.warned);
        if (c.warned) EXPECT_TRUE(log.contains(file.string()));
    }
    EXPECT_TRUE(OperatorSettings::IsSecret("medleyAppKey"));
    EXPECT_FALSE(OperatorSettings::IsSecret("medleyAppId"));
    OperatorSettings::Load(dir.path() / "none.json");
}

}  // namespace
}  // namespace qv::test
