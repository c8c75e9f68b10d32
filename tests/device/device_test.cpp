/*
 * Checks the device that stands in for a real phone, the global slot that holds the current
 * device, and two pure text functions, one accepting web addresses and one turning locale names
 * into language names. The headless device keeps what its setters were given and reports it
 * through its getters, so no hardware is involved. The installed device and the log sink are
 * global, so a test that changes one puts it back before its locals go away. The two text
 * functions are checked by tables, one test per row.
 */
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/install.h"
#include "engine/device/locale_language.h"
#include "engine/headless/headless_device.h"
#include "platform/device.h"
#include "platform/log.h"

namespace unveil {
namespace {

// Each value is read before any setter runs, so these are the defaults other tests start from. The
// safe area covers the whole screen, and a frame rate of -1 means that none was asked for.
TEST(HeadlessDevice, StartsAsAPortraitEnglishPhoneWithoutNetwork) {
  HeadlessDevice d;
  EXPECT_EQ(d.screen_width(), 720);
  EXPECT_EQ(d.screen_height(), 1280);
  const SafeArea a = d.safe_area();
  EXPECT_EQ(a.x, 0);
  EXPECT_EQ(a.y, 0);
  EXPECT_EQ(a.width, 720);
  EXPECT_EQ(a.height, 1280);
  EXPECT_EQ(d.system_language(), "English");
  EXPECT_FALSE(d.network_reachable());
  EXPECT_EQ(d.target_frame_rate(), -1);
  EXPECT_EQ(d.version(), UNVEIL_VERSION);
  EXPECT_FALSE(d.quit_requested());
}

TEST(HeadlessDevice, ReadsBackWhatTheTestSets) {
  HeadlessDevice d;
  // The screen comes before the safe area because setting it resets the area; in the other order
  // the area set below would be lost. With its top at 90 and a height of 2250, that area ends
  // exactly at the screen's 2340.
  d.set_screen(1080, 2340);
  EXPECT_EQ(d.safe_area().height, 2340) << "a new screen resets the safe area to all of it";
  d.set_safe_area({0, 90, 1080, 2250});
  d.set_system_language("Japanese");
  d.set_network_reachable(true);
  d.set_target_frame_rate(60);
  d.set_keep_awake(true);
  d.set_platform_name("android");
  d.set_version("9.9");
  // Quitting only records a request, so the device goes on answering afterwards.
  d.quit();

  EXPECT_EQ(d.screen_width(), 1080);
  EXPECT_EQ(d.screen_height(), 2340);
  EXPECT_EQ(d.safe_area().y, 90);
  EXPECT_EQ(d.safe_area().height, 2250);
  EXPECT_EQ(d.system_language(), "Japanese");
  EXPECT_TRUE(d.network_reachable());
  EXPECT_EQ(d.target_frame_rate(), 60);
  EXPECT_TRUE(d.keep_awake());
  EXPECT_EQ(d.platform_name(), "android");
  EXPECT_EQ(d.version(), "9.9");
  EXPECT_TRUE(d.quit_requested());
}

TEST(HeadlessDevice, OpensOnlyWebAddressesAndRecordsThem) {
  HeadlessDevice d;
  std::vector<std::string> log;
  set_log_quiet(true);
  // The sink still gets its lines while the log is quiet. It writes to a local vector, so it must
  // be taken out before this test returns.
  set_log_sink([&](LogLevel, std::string_view line) { log.emplace_back(line); });
  EXPECT_TRUE(d.open_url("https://example.org/privacy"));
  EXPECT_FALSE(d.open_url("file:///etc/passwd"));
  // The line break would let an address split the log line that reports its refusal, so the check
  // below looks for one in the logged text.
  EXPECT_FALSE(d.open_url("https://x.org/\n; rm -rf ~"));
  set_log_sink({});
  set_log_quiet(false);

  EXPECT_EQ(d.opened_urls(), std::vector<std::string>{"https://example.org/privacy"});
  // Stops the test here if a refusal was not logged, since the next lines index both entries.
  ASSERT_EQ(log.size(), 2u);
  EXPECT_NE(log[0].find("file:///etc/passwd"), std::string::npos);
  EXPECT_EQ(log[1].find('\n'), std::string::npos) << "the refusal stays one line";
}

TEST(InstalledDevice, IsHeadlessUntilInstalledAndRestoredByNull) {
  HeadlessDevice mine;
  // A language other than the default makes the check below fail if this device were current
  // before it is installed.
  mine.set_system_language("Thai");
  EXPECT_EQ(device().system_language(), "English");
  install_device(&mine);
  EXPECT_EQ(&device(), &mine);
  // The slot holds a bare pointer to a local, so it must be reset before `mine` goes out of scope,
  // or later calls to device() would use a dead object.
  install_device(nullptr);
  EXPECT_NE(&device(), &mine);
}

struct UrlCase {
  const char* url;
  bool web;
};
// GoogleTest finds this by argument lookup, so it must stay in the namespace of UrlCase. Without
// it the struct would print as raw bytes. Going through PrintToString escapes the line breaks and
// tabs that some rows contain.
void PrintTo(const UrlCase& c, std::ostream* os) { *os << ::testing::PrintToString(std::string(c.url)); }

class WebUrl : public ::testing::TestWithParam<UrlCase> {};

TEST_P(WebUrl, AcceptsOnlyHttpAndHttpsWithAHost) {
  EXPECT_EQ(is_web_url(GetParam().url), GetParam().web) << '"' << GetParam().url << '"';
}

INSTANTIATE_TEST_SUITE_P(Cases, WebUrl,
                         ::testing::Values(UrlCase{"http://example.org", true},
                                           UrlCase{"https://example.org/a?b=c#d", true},
                                           UrlCase{"HTTPS://EXAMPLE.ORG", true},
                                           UrlCase{"hTtP://example.org:8080/", true},
                                           UrlCase{"javascript:alert(1)", false},
                                           UrlCase{"file:///etc/passwd", false},
                                           UrlCase{"ftp://example.org", false},
                                           UrlCase{"http://", false},
                                           UrlCase{"https:///path", false},
                                           UrlCase{"http:example.org", false},
                                           UrlCase{"http://exa mple.org", false},
                                           UrlCase{"http://example.org/\nx", false},
                                           UrlCase{"http://example.org\t", false},
                                           UrlCase{" http://example.org", false},
                                           UrlCase{"", false}));

struct LocaleCase {
  const char* locale;
  const char* name;
};
// Plain quotes are enough here, as no locale in the table holds a control character.
void PrintTo(const LocaleCase& c, std::ostream* os) { *os << '"' << c.locale << '"'; }

class LocaleLanguage : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(LocaleLanguage, MapsToTheEnglishName) {
  EXPECT_EQ(language_name_for_locale(GetParam().locale), GetParam().name) << GetParam().locale;
}

// Only the language part counts for most names: the region, an encoding such as ".UTF-8" and a
// modifier such as "@euro" change nothing, and letter case is ignored. Chinese is the exception,
// where the script or region decides: Hans, CN and SG give Simplified, Hant, TW and HK give
// Traditional, and a bare "zh" stays undecided. "in" is the old code for Indonesian.
INSTANTIATE_TEST_SUITE_P(
    Cases, LocaleLanguage,
    ::testing::Values(LocaleCase{"ko", "Korean"}, LocaleCase{"ko_KR.UTF-8", "Korean"}, LocaleCase{"en_US", "English"},
                      LocaleCase{"es-MX", "Spanish"}, LocaleCase{"fr_CA", "French"}, LocaleCase{"de_DE@euro", "German"},
                      LocaleCase{"ja_JP", "Japanese"}, LocaleCase{"zh_CN", "ChineseSimplified"},
                      LocaleCase{"zh-Hans", "ChineseSimplified"}, LocaleCase{"zh_SG", "ChineseSimplified"},
                      LocaleCase{"zh_TW", "ChineseTraditional"}, LocaleCase{"zh-Hant-HK", "ChineseTraditional"},
                      LocaleCase{"zh_HK.UTF-8", "ChineseTraditional"}, LocaleCase{"zh", "Chinese"},
                      LocaleCase{"ru_RU", "Russian"}, LocaleCase{"id_ID", "Indonesian"}, LocaleCase{"in", "Indonesian"},
                      LocaleCase{"pt_BR", "Portuguese"}, LocaleCase{"th_TH", "Thai"}, LocaleCase{"vi_VN", "Vietnamese"},
                      LocaleCase{"NL_nl", "Dutch"}, LocaleCase{"C", "Unknown"}, LocaleCase{"POSIX", "Unknown"},
                      LocaleCase{"", "Unknown"}, LocaleCase{"xx_YY", "Unknown"}));

}  // namespace
}  // namespace unveil
