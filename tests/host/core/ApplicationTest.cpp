/*
 * Checks the process-wide facts and settings that Application serves, from the build's names and
 * the quit request to the data directory, device identifier and clock. Application is reached
 * through static calls, so what one test sets would still be there for the next; the tests
 * therefore put defaults back. ScopedEnv does the same for environment variables, and a fixture
 * gives the identifier tests their own directory on disk. Those tests drop the remembered
 * identifier so that the next request has to go back to the file, which stands in for a restart.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include <unistd.h>

#include "host/core/Application.h"
#include "host/core/BuildInfo.h"
#include "host/core/Log.h"

namespace qv {
namespace {
namespace fs = std::filesystem;

// Sets or unsets an environment variable for one test and puts the old value back afterwards.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        // The old value is copied into a string before set() runs, because the pointer from getenv
        // may not survive a later setenv or unsetenv.
        if (const char* old = std::getenv(name)) old_ = old;
        set(value);
    }
    ~ScopedEnv() { set(old_); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // An empty optional removes the variable, while an empty string leaves it set to nothing. The
    // XDG cases below need both states.
    void set(const std::optional<std::string>& value) {
        if (value) setenv(name_, value->c_str(), 1);
        else unsetenv(name_);
    }
    // Kept as a bare pointer and used again in the destructor, so the name must outlive this
    // object; the tests pass string literals.
    const char* name_;
    std::optional<std::string> old_;
};

// A fresh data directory per test, removed afterwards; the application state is reset around it.
class ApplicationDataTest : public ::testing::Test {
protected:
    // The process id and test name keep parallel runs apart, and remove_all clears what an
    // interrupted run with the same id may have left. The data directory itself is not set here,
    // so each test has to point Application at root_ or below it.
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root_ = fs::temp_directory_path() /
                ("qv-app-" + std::to_string(getpid()) + "-" + info->name());
        fs::remove_all(root_);
        fs::create_directories(root_);
        Application::ForgetDeviceIdentifier();
    }
    void TearDown() override {
        // An empty path drops the explicit directory, so later tests see the lookup through the
        // environment again.
        Application::SetDataDirectory({});
        Application::ForgetDeviceIdentifier();
        fs::remove_all(root_);
    }

    static std::string readFile(const fs::path& file) {
        std::ifstream in(file);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static void writeFile(const fs::path& file, const std::string& text) {
        // The temporary stream is destroyed at the end of the statement, which flushes and closes
        // the file before the caller goes on to have it read.
        std::ofstream(file, std::ios::trunc) << text;
    }
    static bool looksLikeId(const std::string& id) {
        return id.size() == 32 && id.find_first_not_of("0123456789abcdef") == std::string::npos;
    }

    fs::path root_;
};

TEST(ApplicationFacts, NamesAndVersionComeFromTheBuild) {
    EXPECT_EQ(Application::productName(), "Quorvale");
    EXPECT_EQ(Application::version(), QUORVALE_VERSION);
    const std::string v = Application::version();
    // Two dots and otherwise only digits give the shape of 1.2.3, with no suffix allowed.
    EXPECT_EQ(std::count(v.begin(), v.end(), '.'), 2) << v;
    EXPECT_EQ(v.find_first_not_of("0123456789."), std::string::npos) << v;
    EXPECT_EQ(Application::packageId(), QUORVALE_PACKAGE_ID);
    EXPECT_FALSE(Application::packageId().empty());
}

TEST(ApplicationFacts, QuitIsRequestedUntilCleared) {
    Application::ClearQuit();
    EXPECT_FALSE(Application::isQuitRequested());
    EXPECT_EQ(Application::quitStatus(), 0);

    Application::Quit(3);
    EXPECT_TRUE(Application::isQuitRequested());
    EXPECT_EQ(Application::quitStatus(), 3);
    // Quit without an argument means status 0, and the latest call replaces the 3 asked for
    // earlier.
    Application::Quit();
    EXPECT_EQ(Application::quitStatus(), 0);

    Application::Quit(2);
    Application::ClearQuit();
    EXPECT_FALSE(Application::isQuitRequested());
    EXPECT_EQ(Application::quitStatus(), 0);
}

TEST(ApplicationFacts, TargetFrameRate) {
    EXPECT_EQ(Application::targetFrameRate(), 60);
    Application::SetTargetFrameRate(30);
    EXPECT_EQ(Application::targetFrameRate(), 30);
    // Zero and negative rates both select the default of 60. Ending on such a value also leaves
    // the default in place for other tests.
    Application::SetTargetFrameRate(0);
    EXPECT_EQ(Application::targetFrameRate(), 60);
    Application::SetTargetFrameRate(-5);
    EXPECT_EQ(Application::targetFrameRate(), 60);
}

TEST(ApplicationFacts, ContentDirectoryDefaultsToBuildDataAndIsSettable) {
    EXPECT_EQ(Application::contentDirectory(), fs::path(QUORVALE_SOURCE_DATA_DIR));
    Application::SetContentDirectory("/elsewhere/data");
    EXPECT_EQ(Application::contentDirectory(), fs::path("/elsewhere/data"));
    Application::SetContentDirectory({});
    EXPECT_EQ(Application::contentDirectory(), fs::path(QUORVALE_SOURCE_DATA_DIR));
}

TEST(ApplicationDataDirectory, FollowsXdgThenHome) {
    struct Case {
        std::optional<std::string> xdg;
        const char* expected;
    };
    // An absolute XDG_DATA_HOME gets "quorvale" appended. Unset, empty and relative values are all
    // passed over in favour of .local/share under HOME.
    const Case cases[] = {
        {"/srv/xdg", "/srv/xdg/quorvale"},
        {std::nullopt, "/home/player/.local/share/quorvale"},
        {"", "/home/player/.local/share/quorvale"},
        {"relative/share", "/home/player/.local/share/quorvale"},
    };
    // An explicit directory would win over both variables, so it is cleared before the environment
    // is tried.
    Application::SetDataDirectory({});
    ScopedEnv home("HOME", "/home/player");
    for (const Case& c : cases) {
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        EXPECT_EQ(Application::dataDirectory(), fs::path(c.expected)) << c.xdg.value_or("(unset)");
    }
}

TEST(ApplicationDataDirectory, ExplicitDirectoryWinsUntilCleared) {
    ScopedEnv home("HOME", "/home/player");
    ScopedEnv xdg("XDG_DATA_HOME", "/srv/xdg");
    Application::SetDataDirectory("/games/saves");
    // An explicit directory is used exactly as given, without the "quorvale" that the environment
    // lookup appends.
    EXPECT_EQ(Application::dataDirectory(), fs::path("/games/saves"));
    Application::SetDataDirectory({});
    EXPECT_EQ(Application::dataDirectory(), fs::path("/srv/xdg/quorvale"));
}

TEST_F(ApplicationDataTest, DeviceIdIsMadeOnceAndSurvivesARestart) {
    // None of these three levels exists yet, so the first request for the identifier has to create
    // the whole chain before it can write the file.
    fs::path dir = root_ / "not" / "yet" / "there";
    Application::SetDataDirectory(dir);
    std::string id = Application::deviceUniqueIdentifier();
    EXPECT_TRUE(looksLikeId(id)) << id;
    EXPECT_EQ(Application::deviceUniqueIdentifier(), id);
    EXPECT_NE(readFile(dir / "device-id").find(id), std::string::npos);

    // With the remembered value gone, getting the same identifier again shows that it was read
    // from the file.
    Application::ForgetDeviceIdentifier();
    EXPECT_EQ(Application::deviceUniqueIdentifier(), id);

    // A later run takes whatever valid identifier the file holds.
    const std::string kept = "0123456789abcdef0123456789abcdef";
    writeFile(dir / "device-id", kept + "\n");
    Application::ForgetDeviceIdentifier();
    EXPECT_EQ(Application::deviceUniqueIdentifier(), kept);
}

TEST_F(ApplicationDataTest, MalformedDeviceIdIsReplaced) {
    // The last entry has the right length but ends in g, which is not a hexadecimal digit, so a
    // length check alone would let it through.
    const char* malformed[] = {
        "",
        "not an id",
        "0123456789ABCDEF0123456789ABCDEF",   // upper case
        "0123456789abcdef0123456789abcde",    // 31 digits
        "0123456789abcdef0123456789abcdef0",  // 33 digits
        "0123456789abcdef0123456789abcdeg",
    };
    Application::SetDataDirectory(root_);
    for (const char* text : malformed) {
        writeFile(root_ / "device-id", text);
        Application::ForgetDeviceIdentifier();
        std::string id = Application::deviceUniqueIdentifier();
        EXPECT_TRUE(looksLikeId(id)) << "file held '" << text << "', got " << id;
        EXPECT_NE(readFile(root_ / "device-id").find(id), std::string::npos) << text;
        // Forgetting a second time tells a replacement that was written to disk from one that is
        // made anew on each request.
        Application::ForgetDeviceIdentifier();
        EXPECT_EQ(Application::deviceUniqueIdentifier(), id) << text;
    }
}

TEST_F(ApplicationDataTest, EachDataDirectoryHasItsOwnId) {
    Application::SetDataDirectory(root_ / "first");
    std::string first = Application::deviceUniqueIdentifier();
    // There is no ForgetDeviceIdentifier between the switches, so changing the directory must by
    // itself stop the remembered identifier from being returned.
    Application::SetDataDirectory(root_ / "second");
    std::string second = Application::deviceUniqueIdentifier();
    EXPECT_NE(first, second);
    Application::SetDataDirectory(root_ / "first");
    EXPECT_EQ(Application::deviceUniqueIdentifier(), first);
}

TEST(ApplicationClock, UtcMillisecondsAgreeWithTheSystemClock) {
    long long before = static_cast<long long>(std::time(nullptr)) * 1000;
    long long millis = Application::utcMillisecondsSinceEpoch();
    // std::time counts whole seconds, so the extra 1000 covers the part it cuts off. At 12.345 s
    // the bounds are 12000 and 13000, and 12345 lies between them.
    long long after = static_cast<long long>(std::time(nullptr)) * 1000 + 1000;
    EXPECT_GE(millis, before);
    EXPECT_LT(millis, after);

    auto now = std::chrono::duration_cast<std::chrono::milliseconds>(Application::utcNow().time_since_epoch());
    EXPECT_GE(now.count(), millis);
    // The minute of slack lets a stalled machine pass, while a wrong unit or epoch would still
    // fail.
    EXPECT_LT(now.count(), millis + 60'000);
}

}  // namespace
}  // namespace qv
